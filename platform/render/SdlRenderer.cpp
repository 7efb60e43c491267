#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace cueplay::render {
namespace {

// A texture's GPU copy. It may outlive the renderer (textures belong to bundles and players), so
// it frees itself only while the renderer that made it is alive; destroying a renderer frees all
// of its textures anyway.
struct GpuTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::weak_ptr<int> owner;
    ~GpuTexture() {
        if (texture && !owner.expired())
            SDL_DestroyTexture(texture);
    }
};

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

SdlRenderer::SdlRenderer(std::shared_ptr<FontLibrary> fonts) : Renderer(std::move(fonts)) {}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlRendererOptions& options, std::string& error,
                                                 std::shared_ptr<FontLibrary> fonts) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(std::move(fonts)));
    if (options.offscreenSurface) {
        r->_surface =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!r->_surface) {
            error = SDL_GetError();
            return nullptr;
        }
        r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
        if (!r->_renderer) {
            error = SDL_GetError();
            return nullptr;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        r->_videoStarted = true;
        r->_window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!r->_window) {
            error = SDL_GetError();
            return nullptr;
        }
        if (!options.software)
            r->_renderer =
                SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // No GPU (a virtual display, a remote session): the software renderer draws the same picture.
        if (!r->_renderer)
            r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
        if (!r->_renderer) {
            error = SDL_GetError();
            return nullptr;
        }
        // Text entry runs only while an input field edits (it raises on-screen keyboards).
        SDL_StopTextInput();
    }
    SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer() {
    Detach();
    for (auto& [key, entry] : _textCache)
        SDL_DestroyTexture(entry.texture);
    _alive.reset();  // textures still mirrored elsewhere go with the renderer below
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_surface)
        SDL_FreeSurface(_surface);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlRenderer::DriverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0)
        return "?";
    return info.name;
}

void SdlRenderer::Attach(engine::World& world) {
    Detach();
    _world = &world;
    if (_window)
        _pollStage = world.AddStage(engine::FrameStage::Poll, [this] { Poll(*_world); });
    auto size = OutputSize();
    world.Screen().width = size.x;
    world.Screen().height = size.y;
}

void SdlRenderer::Detach() {
    if (_world && _pollStage && engine::World::Current() == _world)
        _world->RemoveStage(_pollStage);
    _pollStage = 0;
    _world = nullptr;
}

engine::Vec2Int SdlRenderer::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {w, h};
}

int SdlRenderer::FingerIndex(long long sdlFinger, bool allocate) {
    auto it = _fingers.find(sdlFinger);
    if (it != _fingers.end())
        return it->second;
    if (!allocate)
        return -1;
    // Finger ids are small and reused, lowest free first, as touch screens number them.
    int index = 0;
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [finger, i] : _fingers)
            taken = taken || i == index;
        if (!taken)
            break;
    }
    _fingers[sdlFinger] = index;
    return index;
}

void SdlRenderer::ReleaseFinger(long long sdlFinger) {
    // The number stays taken until the next poll: the lifted finger is still reported (as ended)
    // in this frame, and a new finger must not share its number.
    _liftedFingers.push_back(sdlFinger);
}

void SdlRenderer::Poll(engine::World& world) {
    for (long long finger : _liftedFingers)
        _fingers.erase(finger);
    _liftedFingers.clear();
    auto size = OutputSize();
    world.Screen().width = size.x;
    world.Screen().height = size.y;
    int winW = 0;
    int winH = 0;
    SDL_GetWindowSize(_window, &winW, &winH);
    float sx = winW > 0 ? static_cast<float>(size.x) / static_cast<float>(winW) : 1.0f;
    float sy = winH > 0 ? static_cast<float>(size.y) / static_cast<float>(winH) : 1.0f;
    float h = static_cast<float>(size.y);
    // SDL reports y down in window points; the engine's screen space is pixels with y up.
    auto toScreen = [&](int x, int y) {
        return engine::Vec2{static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
    };
    auto fingerToScreen = [&](float x, float y) {
        return engine::Vec2{x * static_cast<float>(size.x), h - y * h};
    };
    auto& input = world.InputData();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.RequestQuit();
                break;
            case SDL_MOUSEMOTION:
                input.PointerMoved(toScreen(e.motion.x, e.motion.y));
                break;
            // Touches also arrive as mouse events (SDL synthesises them), so the primary pointer
            // follows the first finger as the activities expect.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.PrimaryDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.PrimaryUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                input.TouchDown(FingerIndex(e.tfinger.fingerId, true),
                                fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION: {
                int index = FingerIndex(e.tfinger.fingerId, false);
                if (index >= 0)
                    input.TouchMoved(index, fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int index = FingerIndex(e.tfinger.fingerId, false);
                if (index >= 0)
                    input.TouchUp(index, fingerToScreen(e.tfinger.x, e.tfinger.y));
                ReleaseFinger(e.tfinger.fingerId);
                break;
            }
            case SDL_TEXTINPUT:
                _keyboard.Type(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        if (!e.key.repeat)
                            input.EscapePressed();
                        break;
                    case SDLK_BACKSPACE:
                        _keyboard.Press(EditKey::Backspace);
                        break;
                    case SDLK_DELETE:
                        _keyboard.Press(EditKey::Delete);
                        break;
                    case SDLK_LEFT:
                        _keyboard.Press(EditKey::Left);
                        break;
                    case SDLK_RIGHT:
                        _keyboard.Press(EditKey::Right);
                        break;
                    case SDLK_HOME:
                        _keyboard.Press(EditKey::Home);
                        break;
                    case SDLK_END:
                        _keyboard.Press(EditKey::End);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        _keyboard.Press(EditKey::Submit);
                        break;
                    case SDLK_TAB:
                        _keyboard.Press(EditKey::Tab);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void SdlRenderer::SetTextInputActive(bool active) {
    if (active == _textInputActive)
        return;
    Renderer::SetTextInputActive(active);
    if (!_window)
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlRenderer::BeginFrame(engine::Color clear) {
    ++_frame;
    _triangles = 0;
    _textRuns = 0;
    SDL_SetRenderDrawColor(_renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
    SDL_RenderClear(_renderer);
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture) {
    if (texture.Width() <= 0 || texture.Height() <= 0)
        return nullptr;
    auto* gpu = static_cast<GpuTexture*>(texture.backendCache.get());
    bool ours = gpu && !gpu->owner.expired() && gpu->owner.lock() == _alive;
    if (!ours || gpu->width != texture.Width() || gpu->height != texture.Height()) {
        auto made = std::make_shared<GpuTexture>();
        made->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          texture.Width(), texture.Height());
        if (!made->texture) {
            engine::Log::Error("Cannot make a texture for " + texture.Name() + ": " + SDL_GetError());
            return nullptr;
        }
        made->width = texture.Width();
        made->height = texture.Height();
        made->owner = _alive;
        SDL_SetTextureBlendMode(made->texture, SDL_BLENDMODE_BLEND);
        gpu = made.get();
        texture.backendCache = std::move(made);
        texture.backendRevision = ~0ull;
    }
    if (texture.backendRevision != texture.Revision()) {
        SDL_UpdateTexture(gpu->texture, nullptr, texture.Data(), texture.Width() * 4);
        texture.backendRevision = texture.Revision();
    }
    return gpu->texture;
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty() || indices.empty())
        return;
    SDL_Texture* sdlTexture = texture ? Upload(*texture) : nullptr;
    if (texture && !sdlTexture)
        return;
    float h = static_cast<float>(OutputSize().y);
    std::vector<SDL_Vertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.position.x, h - v.position.y};
        out[i].color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    SDL_RenderGeometry(_renderer, sdlTexture, out.data(), static_cast<int>(out.size()), indices.data(),
                       static_cast<int>(indices.size()));
    _triangles += static_cast<int>(indices.size() / 3);
}

void SdlRenderer::DrawText(const TextDraw& text) {
    if (text.text.empty() || text.pixelSize <= 0)
        return;
    _keyScratch.clear();
    _keyScratch += static_cast<char>('0' + static_cast<int>(text.style));
    _keyScratch += std::to_string(text.pixelSize);
    _keyScratch += '|';
    _keyScratch.append(text.text);
    auto it = _textCache.find(_keyScratch);
    if (it == _textCache.end()) {
        TextEntry entry;
        if (TTF_Font* font = _fonts->Font(text.style, text.pixelSize)) {
            std::string utf8(text.text);
            // White glyphs, tinted per draw: one cached texture serves every colour.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.texture = SDL_CreateTextureFromSurface(_renderer, s);
                entry.width = s->w;
                entry.height = s->h;
                SDL_FreeSurface(s);
                if (entry.texture)
                    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            }
        }
        it = _textCache.emplace(_keyScratch, entry).first;
    }
    TextEntry& entry = it->second;
    entry.lastFrame = _frame;
    if (!entry.texture)
        return;
    SDL_SetTextureColorMod(entry.texture, Channel(text.color.r), Channel(text.color.g),
                           Channel(text.color.b));
    SDL_SetTextureAlphaMod(entry.texture, Channel(text.color.a));
    float h = static_cast<float>(OutputSize().y);
    SDL_FRect dst{std::round(text.topLeft.x), std::round(h - text.topLeft.y), static_cast<float>(entry.width),
                  static_cast<float>(entry.height)};
    if (text.rotation == 0.0f) {
        SDL_RenderCopyF(_renderer, entry.texture, nullptr, &dst);
    } else {
        SDL_FPoint centre{0, 0};
        SDL_RenderCopyExF(_renderer, entry.texture, nullptr, &dst, -text.rotation, &centre, SDL_FLIP_NONE);
    }
    ++_textRuns;
}

bool SdlRenderer::ReadPixels(Texture& out, std::string& error) {
    auto size = OutputSize();
    if (out.Width() != size.x || out.Height() != size.y)
        out.Resize(size.x, size.y);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.MutableData(), size.x * 4) !=
        0) {
        error = SDL_GetError();
        return false;
    }
    out.MarkChanged();
    return true;
}

bool SdlRenderer::SavePng(const Texture& image, const std::string& path, std::string& error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Data()), image.Width(), image.Height(),
                                           32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool SdlRenderer::LoadPng(const std::string& path, Texture& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.Resize(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.MutableData() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    out.MarkChanged();
    return true;
}

void SdlRenderer::EndFrame() {
    if (!_screenshotPath.empty()) {
        Texture pixels;
        std::string error;
        if (!ReadPixels(pixels, error) || !SavePng(pixels, _screenshotPath, error))
            _screenshotError = error.empty() ? "cannot write the screenshot" : error;
        _screenshotPath.clear();
        _screenshotDone = true;
    }
    if (_window)
        SDL_RenderPresent(_renderer);
    // Text drawn in no recent frame is dropped, so a label that changes every frame (a clock)
    // does not pile up textures.
    if (_frame % 60 == 0) {
        for (auto it = _textCache.begin(); it != _textCache.end();) {
            if (_frame - it->second.lastFrame > 120) {
                if (it->second.texture)
                    SDL_DestroyTexture(it->second.texture);
                it = _textCache.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace cueplay::render
