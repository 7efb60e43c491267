/*
 * Keeps a mutex-guarded list of faults that request threads consult through Take, and parks those
 * told to stall on one condition variable. A generation counter marks the moment of release, so a
 * parked thread wakes when the number differs from the one it saw on arrival. Clear also empties
 * the list; Release keeps it.
 */
#include "devserver/FaultPlan.h"

namespace cueplay::devserver {

const char* Fault::Name(Kind kind) {
    switch (kind) {
        case Kind::Refuse:
            return "refused connection";
        case Kind::Stall:
            return "stall";
        case Kind::HttpError:
            return "HTTP error";
        case Kind::MoodleError:
            return "Moodle error";
        case Kind::Truncate:
            return "truncated body";
        case Kind::Garbage:
            return "garbage";
        case Kind::Redirect:
            return "redirect";
    }
    return "?";
}

void FaultPlan::Add(std::string target, Fault fault) {
    std::lock_guard lock(_mutex);
    _rules.push_back({std::move(target), std::move(fault)});
}

void FaultPlan::Clear() {
    std::unique_lock lock(_mutex);
    _rules.clear();
    ++_generation;
    // The same variable signals both ways: it wakes stalled requests here, and they notify it
    // again as the count drops. The wait is capped at five seconds.
    _released.notify_all();
    // Once cleared, no request counts as held any more.
    _released.wait_for(lock, std::chrono::seconds(5), [&] { return _stalled == 0; });
}

void FaultPlan::Release() {
    {
        std::lock_guard lock(_mutex);
        ++_generation;
        // A request that reaches Stall after this returns at once instead of being held.
        _holding = false;
    }
    _released.notify_all();
}

void FaultPlan::Reopen() {
    std::lock_guard lock(_mutex);
    _holding = true;
}

std::optional<Fault> FaultPlan::Take(std::string_view path, std::string_view function) {
    std::lock_guard lock(_mutex);
    for (auto it = _rules.begin(); it != _rules.end(); ++it) {
        const std::string& target = it->Target;
        bool matches = target.starts_with('/')
                           ? (target.ends_with('/') ? path.starts_with(target) : path == target)
                           : !function.empty() && function == target;
        if (!matches)
            continue;
        // Copied before the count drops, because erasing the rule destroys its fault. The oldest
        // matching rule wins; with Times 1 it goes after this hit.
        Fault fault = it->Spec;
        if (it->Spec.Times > 0 && --it->Spec.Times == 0)
            _rules.erase(it);
        return fault;
    }
    return std::nullopt;
}

void FaultPlan::Stall() {
    std::unique_lock lock(_mutex);
    if (!_holding)
        return;
    std::uint64_t generation = _generation;
    ++_stalled;
    _released.wait_for(lock, STALL_LIMIT, [&] { return _generation != generation; });
    --_stalled;
    _released.notify_all();
}

int FaultPlan::Stalled() const {
    std::lock_guard lock(_mutex);
    return _stalled;
}

}  // namespace cueplay::devserver
