/*
 * Turns a picture in memory into a texture: the container check comes first and settles which
 * decoder runs, then SDL_image decodes, SDL converts to RGBA and the rows are copied over. A
 * failure at one of these steps returns null with the reason in `error`, after freeing the
 * surfaces made so far.
 */
#include "platform/bundle/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/bundle/ImageContainer.h"

namespace cueplay::bundle {

std::shared_ptr<render::Texture> ImageDecoder::Decode(std::string_view bytes, const std::string& name,
                                                      std::string& error) {
    std::optional<ImageContainer::Facts> facts = ImageContainer::Inspect(bytes, error);
    if (!facts)
        return nullptr;
    // Decoding needs neither SDL_Init nor a video device; it runs in headless tools and tests. The
    // decoder sees only the bytes the container walk vouched for.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(facts->length));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* loaded =
        facts->format == ImageContainer::Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loader does not close the stream, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    // The size limits were applied to the declared size, so a picture that decodes to another size
    // has not passed them.
    if (static_cast<uint32_t>(loaded->w) != facts->width ||
        static_cast<uint32_t>(loaded->h) != facts->height) {
        error = "the decoded picture is not the size its header declares";
        SDL_FreeSurface(loaded);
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
    // Copied row by row, because a surface's pitch may exceed width * 4 while the texture's rows
    // follow each other without padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->MutableData() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->MarkChanged();
    return texture;
}

}  // namespace cueplay::bundle
