#include "platform/bundle/PendingImage.h"

#include <SDL_image.h>
#include <SDL_thread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/bundle/ImageDecoder.h"

namespace cueplay::bundle {

struct PendingImage::State {
    enum class Phase { Queued, Decoding, Done };
    std::string bytes;
    std::string name;
    std::string failurePrefix;
    // Changed under the worker's lock; read without it only to see a finished decode.
    std::atomic<Phase> phase = Phase::Queued;
    std::shared_ptr<render::Texture> texture;
    std::string error;

    // Outside the lock: the bytes belong to whoever moved the phase to Decoding.
    void Decode() {
        std::string why;
        texture = ImageDecoder::Decode(bytes, name, why);
        if (!texture)
            error = failurePrefix + why;
        bytes = std::string();
    }
};

namespace {

// The one decoding thread. It lives until the program ends; work still queued then is dropped
// (nobody can wait for it any more).
class Worker {
  public:
    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    std::mutex mutex;
    std::condition_variable done;

    void Push(std::shared_ptr<PendingImage::State> state) {
        {
            std::lock_guard lock(mutex);
            _queue.push_back(std::move(state));
        }
        _wake.notify_one();
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            _stop = true;
        }
        _wake.notify_one();
        if (_thread.joinable())
            _thread.join();
    }

  private:
    Worker() {
        // The decoders set themselves up on first use; done here, once, before two threads can race.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        _thread = std::thread([this] { Run(); });
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_stop) {
                // A decoder's failure sets SDL's error text, which SDL keeps per thread and frees
                // only for threads of its own.
                SDL_TLSCleanup();
                return;
            }
            std::shared_ptr<PendingImage::State> state = std::move(_queue.front());
            _queue.pop_front();
            if (state->phase != PendingImage::State::Phase::Queued)
                continue;  // taken over by a caller that could not wait
            state->phase = PendingImage::State::Phase::Decoding;
            lock.unlock();
            state->Decode();
            lock.lock();
            state->phase = PendingImage::State::Phase::Done;
            done.notify_all();
        }
    }

    std::deque<std::shared_ptr<PendingImage::State>> _queue;
    std::condition_variable _wake;
    std::thread _thread;
    bool _stop = false;
};

}  // namespace

std::shared_ptr<PendingImage> PendingImage::Start(std::string bytes, std::string name,
                                                  std::string failurePrefix) {
    auto state = std::make_shared<State>();
    state->bytes = std::move(bytes);
    state->name = std::move(name);
    state->failurePrefix = std::move(failurePrefix);
    Worker::Get().Push(state);
    return std::make_shared<PendingImage>(state);
}

std::shared_ptr<PendingImage> PendingImage::Done(std::shared_ptr<render::Texture> texture) {
    auto state = std::make_shared<State>();
    state->name = texture ? texture->Name() : std::string();
    state->texture = std::move(texture);
    state->phase = State::Phase::Done;
    return std::make_shared<PendingImage>(state);
}

const std::string& PendingImage::Name() const {
    return _state->name;
}

bool PendingImage::IsDone() const {
    return _state->phase == State::Phase::Done;
}

std::shared_ptr<render::Texture> PendingImage::Wait() {
    if (_state->phase == State::Phase::Done)
        return _state->texture;
    Worker& worker = Worker::Get();
    std::unique_lock lock(worker.mutex);
    if (_state->phase == State::Phase::Queued) {
        _state->phase = State::Phase::Decoding;
        lock.unlock();
        _state->Decode();
        lock.lock();
        _state->phase = State::Phase::Done;
        worker.done.notify_all();
    }
    worker.done.wait(lock, [this] { return _state->phase == State::Phase::Done; });
    return _state->texture;
}

const std::string& PendingImage::Error() const {
    return _state->error;
}

}  // namespace cueplay::bundle
