#include "platform/bundle/ImageDecoder.h"
#include "platform/bundle/PendingImage.h"

// The browser build has no threads: a picture is decoded on the main thread when it is first
// needed, which keeps the promise that Wait() never sits behind a queue.

namespace cueplay::bundle {

struct PendingImage::State {
    std::string bytes;
    std::string name;
    std::string failurePrefix;
    bool done = false;
    std::shared_ptr<render::Texture> texture;
    std::string error;
};

std::shared_ptr<PendingImage> PendingImage::Start(std::string bytes, std::string name,
                                                  std::string failurePrefix) {
    auto state = std::make_shared<State>();
    state->bytes = std::move(bytes);
    state->name = std::move(name);
    state->failurePrefix = std::move(failurePrefix);
    return std::make_shared<PendingImage>(state);
}

std::shared_ptr<PendingImage> PendingImage::Done(std::shared_ptr<render::Texture> texture) {
    auto state = std::make_shared<State>();
    state->name = texture ? texture->Name() : std::string();
    state->texture = std::move(texture);
    state->done = true;
    return std::make_shared<PendingImage>(state);
}

const std::string& PendingImage::Name() const {
    return _state->name;
}

bool PendingImage::IsDone() const {
    return _state->done;
}

std::shared_ptr<render::Texture> PendingImage::Wait() {
    if (!_state->done) {
        std::string why;
        _state->texture = ImageDecoder::Decode(_state->bytes, _state->name, why);
        if (!_state->texture)
            _state->error = _state->failurePrefix + why;
        _state->bytes = std::string();
        _state->done = true;
    }
    return _state->texture;
}

const std::string& PendingImage::Error() const {
    return _state->error;
}

}  // namespace cueplay::bundle
