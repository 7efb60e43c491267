#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cueplay::bundle {

// What a PNG or JPEG file declares about itself, read from its container before any decoder sees
// the bytes. A decoder handed a file whose chunks or segments run past the data may read on into
// nothing, and one handed huge declared dimensions allocates for them before it looks at a single
// pixel; so the whole container is walked first, and a picture is refused when it is cut short,
// malformed, larger than a training module's pictures can be, or (for progressive JPEG) made of so
// many scans that decoding it would take minutes.
class ImageContainer {
  public:
    enum class Format { Png, Jpeg };

    struct Facts {
        Format format = Format::Png;
        uint32_t width = 0;
        uint32_t height = 0;
        // The bytes that belong to the picture, up to its end chunk or marker; anything after is
        // not handed to the decoder.
        size_t length = 0;
    };

    // Pictures are drawn in an 854 x 480 band; a 4K picture leaves room for sharper ones, zoomed
    // or cropped, while one decoded picture stays within about 35 MB.
    static constexpr uint64_t MAX_PIXELS = 3840ull * 2160;
    static constexpr uint32_t MAX_SIDE = 8192;
    // Encoders write about ten scans for a progressive picture; each scan passes over the whole
    // picture again.
    static constexpr int MAX_JPEG_SCANS = 100;

    // The facts, or none with the reason in `error`.
    static std::optional<Facts> Inspect(std::string_view bytes, std::string& error);

  private:
    static std::optional<Facts> InspectPng(std::string_view bytes, std::string& error);
    static std::optional<Facts> InspectJpeg(std::string_view bytes, std::string& error);
    static bool CheckSize(uint32_t width, uint32_t height, std::string& error);
};

}  // namespace cueplay::bundle
