#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace cueplay::engine {

class World;

// Names a routine started on a host. Waiting on it (`co_await handle`) resumes once it has ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsNull() const { return id == 0; }
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;
};

// Anything a routine can wait on: polled once per frame until it says it is done.
template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

class Routine;

namespace detail {

// What the innermost suspended coroutine of a routine is waiting for.
struct WaitState {
    enum class Kind { None, NextFrame, Seconds, RealtimeSeconds, Until } kind = Kind::None;
    uint64_t frame = 0;
    double until = 0.0;
    std::function<bool()> predicate;
};

struct RoutinePromise {
    WaitState wait;
    std::coroutine_handle<RoutinePromise> child;  // the nested routine being awaited, if any
    std::coroutine_handle<> continuation;         // the routine awaiting this one, if nested
    std::exception_ptr error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        return Final{};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class A>
    decltype(auto) await_transform(A&& awaitable);
};

uint64_t CurrentFrame();
double CurrentScaledTime();
double CurrentUnscaledTime();

}  // namespace detail

// A cooperative routine: a C++20 coroutine resumed by the frame loop on the main thread. A Routine
// does nothing until it is started on a host component (Component::StartRoutine) or awaited by
// another routine, which runs it inline and resumes when it ends.
class [[nodiscard]] Routine {
  public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it at once, inline, until its first wait.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        parent.promise().child = _handle;
        _handle.promise().continuation = parent;
        return _handle;
    }
    void await_resume() {
        if (_handle) {
            auto error = _handle.promise().error;
            if (error)
                std::rethrow_exception(error);
        }
    }

  private:
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Runs a capturing lambda as a routine. A coroutine lambda's captures live in the closure, not in
// the coroutine frame, so `StartRoutine([&]() -> Routine {...}())` would leave the routine reading a
// dead temporary; this keeps the closure alive in the routine's own frame.
template <class F>
Routine MakeRoutine(F fn) {
    co_await fn();
}

// co_await NextFrame{}: resume in the next frame's routine step.
struct NextFrame {};
// co_await WaitSeconds{s}: resume once s seconds of scaled time have passed.
struct WaitSeconds {
    double seconds;
};
// co_await WaitSecondsRealtime{s}: the same in unscaled time.
struct WaitSecondsRealtime {
    double seconds;
};
// co_await WaitUntil{pred}: resume in the first routine step where pred() is true (at once if it is
// already true).
struct WaitUntil {
    std::function<bool()> predicate;
};

namespace detail {

struct SuspendWith {
    RoutinePromise* promise;
    WaitState state;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) { promise->wait = std::move(state); }
    void await_resume() noexcept { promise->wait = {}; }
};

struct ChildAwaiter {
    Routine routine;
    RoutinePromise* parent;
    bool await_ready() const noexcept { return routine.await_ready(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
        return routine.await_suspend(h);
    }
    void await_resume() {
        parent->child = {};
        routine.await_resume();
    }
};

inline Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

template <class A>
decltype(auto) RoutinePromise::await_transform(A&& awaitable) {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<T, NextFrame>) {
        return SuspendWith{this, {WaitState::Kind::NextFrame, CurrentFrame(), 0.0, {}}, false};
    } else if constexpr (std::is_same_v<T, WaitSeconds>) {
        double until = CurrentScaledTime() + awaitable.seconds;
        return SuspendWith{this, {WaitState::Kind::Seconds, CurrentFrame(), until, {}}, false};
    } else if constexpr (std::is_same_v<T, WaitSecondsRealtime>) {
        double until = CurrentUnscaledTime() + awaitable.seconds;
        return SuspendWith{this, {WaitState::Kind::RealtimeSeconds, CurrentFrame(), until, {}}, false};
    } else if constexpr (std::is_same_v<T, WaitUntil>) {
        bool ready = awaitable.predicate();
        return SuspendWith{this, {WaitState::Kind::Until, CurrentFrame(), 0.0, awaitable.predicate}, ready};
    } else if constexpr (std::is_same_v<T, Routine>) {
        static_assert(!std::is_lvalue_reference_v<A>,
                      "await a routine by value: co_await Make() or std::move(r)");
        return ChildAwaiter{std::move(awaitable), this};
    } else if constexpr (Pollable<T>) {
        // The awaited object must outlive the wait; it is usually a local of the waiting routine.
        const T* target = &awaitable;
        bool ready = target->IsDone();
        return SuspendWith{
            this,
            {WaitState::Kind::Until, CurrentFrame(), 0.0, [target] { return target->IsDone(); }},
            ready};
    } else {
        static_assert(sizeof(T) == 0, "not awaitable in a routine");
    }
}

}  // namespace detail
}  // namespace cueplay::engine
