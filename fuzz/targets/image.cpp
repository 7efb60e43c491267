// A picture from a content bundle, decoded the way the player and lint decode it. No picture may
// hang the decoder or make it allocate more than the size limit allows.

#include "fuzz/FuzzSupport.h"
#include "platform/bundle/ImageContainer.h"
#include "platform/bundle/ImageDecoder.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string error;
    std::shared_ptr<render::Texture> texture =
        bundle::ImageDecoder::Decode(fuzzing::Text(data, size), "fuzz", error);
    if (texture) {
        fuzzing::Require(static_cast<uint64_t>(texture->Width()) * static_cast<uint64_t>(texture->Height()) <=
                         bundle::ImageContainer::MAX_PIXELS);
    } else {
        fuzzing::Require(!error.empty());
    }
    return 0;
}
