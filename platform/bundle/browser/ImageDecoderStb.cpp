// The browser's ImageDecoder: stb_image (Debian's libstb) restricted to PNG and JPEG. Decoding
// must be synchronous (an asset is loaded while a step is built), which the page's own image
// decoders are not.
#include <cstring>

#include "platform/bundle/ImageDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace cueplay::bundle {
namespace {

bool IsPng(std::string_view b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

}  // namespace

std::shared_ptr<render::Texture> ImageDecoder::Decode(std::string_view bytes, const std::string& name,
                                                      std::string& error) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        error = "not a PNG or JPEG image";
        return nullptr;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "the image does not decode";
        return nullptr;
    }
    auto texture = std::make_shared<render::Texture>(w, h, name);
    std::memcpy(texture->MutableData(), pixels, static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    texture->MarkChanged();
    return texture;
}

}  // namespace cueplay::bundle
