#include "platform/bundle/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace cueplay::bundle {

std::shared_ptr<render::Texture> ImageDecoder::Decode(std::string_view bytes, const std::string& name,
                                                      std::string& error) {
    // Decoding needs neither SDL_Init nor a video device; it runs in headless tools and tests.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* loaded = nullptr;
    if (IMG_isPNG(rw))
        loaded = IMG_LoadPNG_RW(rw);
    else if (IMG_isJPG(rw))
        loaded = IMG_LoadJPG_RW(rw);
    else
        error = "not a PNG or JPEG image";
    SDL_RWclose(rw);
    if (!loaded) {
        if (error.empty())
            error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<render::Texture>(rgba->w, rgba->h, name);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->MutableData() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->MarkChanged();
    return texture;
}

}  // namespace cueplay::bundle
