#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace cueplay::bundle {

// A picture being decoded away from the main thread, so that a large one (a colour map) never
// holds up a frame. Start() takes the encoded bytes and queues them for one worker thread, shared
// by every decode and made on first use; the result is taken on the main thread.
//
// Wait() never sits behind a queue: a decode the worker has not begun yet is done at once on the
// caller's thread instead. A failure is a value (no texture, Error() says why), never an exception.
class PendingImage {
  public:
    // `failurePrefix` starts the error text of a failed decode, before the decoder's reason.
    static std::shared_ptr<PendingImage> Start(std::string bytes, std::string name,
                                               std::string failurePrefix);
    // A picture that is already at hand.
    static std::shared_ptr<PendingImage> Done(std::shared_ptr<render::Texture> texture);

    const std::string& Name() const;
    bool IsDone() const;
    // The decoded texture, or null when the bytes were not a picture.
    std::shared_ptr<render::Texture> Wait();
    // Why the decode failed; empty until Wait() has returned null.
    const std::string& Error() const;

    struct State;
    explicit PendingImage(std::shared_ptr<State> state) : _state(std::move(state)) {}

  private:
    std::shared_ptr<State> _state;
};

}  // namespace cueplay::bundle
