#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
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

// Mesa's rasterisers that run on the CPU. Behind SDL's accelerated renderer they draw every frame
// through a shader compiler on the processor, several times the cost of SDL's own software
// renderer, and bring a compiler's worth of memory along; only a real GPU is worth the GL path.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name)
        return false;
    std::string text(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (text.find(cpu) != std::string::npos)
            return true;
    return false;
}

// Whether the machine has a graphics device a driver could draw on. Without one, OpenGL could only
// run on the processor, and merely trying it maps a compiler's worth of libraries (tens of
// megabytes that stay resident) and starts a thread per core.
bool HasGpuDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec))
        return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card"))
            return true;
    }
    return false;
}

// The keys that move the keyboard focus and act on what has it.
std::optional<engine::Key> NavigationKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_TAB:
            return engine::Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Enter;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_UP:
            return engine::Key::Up;
        case SDLK_DOWN:
            return engine::Key::Down;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::Key::Escape;
        case SDLK_HOME:
            return engine::Key::Home;
        case SDLK_END:
            return engine::Key::End;
        default:
            return std::nullopt;
    }
}

// The keys an input field edits with while it has the text entry.
EditKey EditKeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE:
            return EditKey::Backspace;
        case SDLK_DELETE:
            return EditKey::Delete;
        case SDLK_LEFT:
            return EditKey::Left;
        case SDLK_RIGHT:
            return EditKey::Right;
        case SDLK_HOME:
            return EditKey::Home;
        case SDLK_END:
            return EditKey::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return EditKey::Submit;
        case SDLK_TAB:
            return EditKey::Tab;
        default:
            return EditKey::None;
    }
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
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        r->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!r->_window) {
            error = SDL_GetError();
            return nullptr;
        }
        const char* asked = std::getenv("SDL_RENDER_DRIVER");
        const bool askedFor = asked && *asked;
        if (!options.software && (askedFor || HasGpuDevice()))
            r->_renderer =
                SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (r->_renderer && !askedFor && DrawsOnTheCpu(r->_renderer)) {
            engine::Log::Info("OpenGL here runs on the processor; drawing with the software renderer");
            SDL_DestroyRenderer(r->_renderer);
            r->_renderer = nullptr;
        }
        // No GPU (a virtual display, a remote session): the software renderer draws the same picture,
        // shown straight through the window system rather than through an OpenGL texture.
        if (!r->_renderer) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
        }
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
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user also ends what video brought up on the side (the session bus
        // connection, hints); someone else's audio or timers keep SDL running.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

std::string SdlRenderer::DriverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0)
        return "?";
    return info.name;
}

bool SdlRenderer::IsVsynced() const {
    SDL_RendererInfo info;
    return _window && SDL_GetRendererInfo(_renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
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
            // The desktop's nearest thing to a phone app going to the background and back.
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    world.OnApplicationFocus.Invoke(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    world.OnApplicationFocus.Invoke(false);
                // Frames are drawn only when they change; a window that lost its picture needs one.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RequestRedraw();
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
                if (std::optional<engine::Key> key = NavigationKey(e.key.keysym.sym))
                    input.KeyDown(*key, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0);
                if (EditKey edit = EditKeyOf(e.key.keysym.sym); edit != EditKey::None)
                    _keyboard.Press(edit);
                break;
            case SDL_KEYUP:
                if (std::optional<engine::Key> key = NavigationKey(e.key.keysym.sym))
                    input.KeyUp(*key);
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

void SdlRenderer::SetTextInputRect(const engine::Rect& rect) {
    Renderer::SetTextInputRect(rect);
    if (!_window)
        return;
    // SDL wants window points with y down.
    int winW = 0;
    int winH = 0;
    SDL_GetWindowSize(_window, &winW, &winH);
    engine::Vec2Int size = OutputSize();
    float sx = size.x > 0 ? static_cast<float>(winW) / static_cast<float>(size.x) : 1.0f;
    float sy = size.y > 0 ? static_cast<float>(winH) / static_cast<float>(size.y) : 1.0f;
    SDL_Rect r{static_cast<int>(rect.x * sx),
               static_cast<int>((static_cast<float>(size.y) - rect.y - rect.height) * sy),
               static_cast<int>(rect.width * sx), static_cast<int>(rect.height * sy)};
    SDL_SetTextInputRect(&r);
}

void SdlRenderer::SetTitle(const std::string& title) {
    Renderer::SetTitle(title);
    if (_window)
        SDL_SetWindowTitle(_window, title.c_str());
}

void SdlRenderer::BeginFrame(engine::Color clear) {
    ++_frame;
    _triangles = 0;
    _textRuns = 0;
    SetClip(std::nullopt);
    SDL_SetRenderDrawColor(_renderer, ColorChannel(clear.r), ColorChannel(clear.g), ColorChannel(clear.b),
                           ColorChannel(clear.a));
    SDL_RenderClear(_renderer);
}

void SdlRenderer::SetClip(std::optional<engine::Rect> clip) {
    if (clip == _clip)
        return;
    Renderer::SetClip(clip);
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // Edges on whole pixels, a pixel belonging to the side its centre lies on; SDL counts rows
    // from the top.
    float h = static_cast<float>(OutputSize().y);
    int x0 = static_cast<int>(std::lround(clip->x));
    int x1 = static_cast<int>(std::lround(clip->x + clip->width));
    int top = static_cast<int>(std::lround(h - (clip->y + clip->height)));
    int bottom = static_cast<int>(std::lround(h - clip->y));
    SDL_Rect rect{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    // An empty rectangle means "no clip" to SDL; one pixel outside the output clips everything.
    if (rect.w == 0 || rect.h == 0)
        rect = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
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

// A textured quad that is a rectangle (turned or not) is drawn as a copy of a texture region: SDL's
// software triangles sample a texture as if it were one texel smaller on each axis, and a copy is
// exact (and quicker). Anything else goes through the triangles.
bool SdlRenderer::CopyQuad(const Texture& texture, SDL_Texture* sdlTexture, std::span<const Vertex> v,
                           std::span<const int> indices, float outputHeight) {
    static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4 || !std::equal(indices.begin(), indices.end(), std::begin(QUAD), std::end(QUAD)))
        return false;
    if (!(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color))
        return false;
    // Corners bottom-left, top-left, top-right, bottom-right with the texture upright on them.
    constexpr float EPS = 1e-4f;
    auto same = [](float a, float b) { return std::abs(a - b) < EPS; };
    float u0 = v[0].uv.x;
    float u1 = v[2].uv.x;
    float t0 = v[1].uv.y;
    float t1 = v[0].uv.y;
    if (!(same(v[1].uv.x, u0) && same(v[3].uv.x, u1) && same(v[2].uv.y, t0) && same(v[3].uv.y, t1) &&
          u1 > u0 && t1 > t0))
        return false;
    auto screen = [&](engine::Vec2 p) { return engine::Vec2{p.x, outputHeight - p.y}; };
    engine::Vec2 p0 = screen(v[0].position);
    engine::Vec2 p1 = screen(v[1].position);
    engine::Vec2 p2 = screen(v[2].position);
    engine::Vec2 p3 = screen(v[3].position);
    engine::Vec2 across = p3 - p0;
    engine::Vec2 up = p1 - p0;
    float w = across.Length();
    float hgt = up.Length();
    if (w <= 0 || hgt <= 0)
        return false;
    float dot = across.x * up.x + across.y * up.y;
    float cross = across.x * up.y - across.y * up.x;
    engine::Vec2 opposite = p2 - p1;
    if (std::abs(dot) > 1e-3f * w * hgt || cross >= 0 || (opposite - across).Length() > 1e-2f)
        return false;  // not a rectangle, or mirrored
    float tw = static_cast<float>(texture.Width());
    float th = static_cast<float>(texture.Height());
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(t0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)),
                 static_cast<int>(std::lround((t1 - t0) * th))};
    if (src.w <= 0 || src.h <= 0)
        return false;
    engine::Vec2 centre = (p0 + p2) * 0.5f;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - hgt * 0.5f, w, hgt};
    const engine::Color& c = v[0].color;
    SDL_SetTextureColorMod(sdlTexture, ColorChannel(c.r), ColorChannel(c.g), ColorChannel(c.b));
    SDL_SetTextureAlphaMod(sdlTexture, ColorChannel(c.a));
    // The same pixels either way for an opaque picture drawn at full strength, at a fraction of
    // the cost.
    SDL_SetTextureBlendMode(sdlTexture, texture.IsOpaque() && ColorChannel(c.a) == 255 ? SDL_BLENDMODE_NONE
                                                                                       : SDL_BLENDMODE_BLEND);
    double angle = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
    if (std::abs(angle) < 1e-3)
        SDL_RenderCopyF(_renderer, sdlTexture, &src, &dst);
    else
        SDL_RenderCopyExF(_renderer, sdlTexture, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
    _triangles += 2;
    return true;
}

bool SdlRenderer::FillQuad(std::span<const Vertex> v, std::span<const int> indices, float outputHeight) {
    static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4 || !std::equal(indices.begin(), indices.end(), std::begin(QUAD), std::end(QUAD)))
        return false;
    // Opaque only: a blended fill rounds its colours unlike the rasteriser's blend.
    const engine::Color& colour = v[0].color;
    if (!(colour == v[1].color && colour == v[2].color && colour == v[3].color) ||
        ColorChannel(colour.a) != 255)
        return false;
    // Bottom-left, top-left, top-right, bottom-right, upright.
    const engine::Vec2 a = v[0].position;
    const engine::Vec2 c = v[2].position;
    if (v[1].position.x != a.x || v[3].position.y != a.y || v[1].position.y != c.y ||
        v[3].position.x != c.x || !(c.x > a.x) || !(c.y > a.y))
        return false;
    // The pixels the two triangles cover as SDL's rasteriser fills them (corners cut to whole
    // pixels, the right and bottom edges left out), in one rectangle fill instead of a test of
    // every pixel of each triangle's bounds.
    auto first = [](float edge) { return static_cast<int>(edge); };
    const float top = outputHeight - c.y;
    const float bottom = outputHeight - a.y;
    SDL_Rect rect{first(a.x), first(top), first(c.x) - first(a.x), first(bottom) - first(top)};
    if (rect.w <= 0 || rect.h <= 0)
        return true;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, ColorChannel(colour.r), ColorChannel(colour.g), ColorChannel(colour.b),
                           255);
    SDL_RenderFillRect(_renderer, &rect);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _triangles += 2;
    return true;
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty() || indices.empty())
        return;
    SDL_Texture* sdlTexture = texture ? Upload(*texture) : nullptr;
    if (texture && !sdlTexture)
        return;
    float h = static_cast<float>(OutputSize().y);
    if (sdlTexture && CopyQuad(*texture, sdlTexture, vertices, indices, h))
        return;
    if (!texture && FillQuad(vertices, indices, h))
        return;
    std::vector<SDL_Vertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.position.x, h - v.position.y};
        out[i].color = {ColorChannel(v.color.r), ColorChannel(v.color.g), ColorChannel(v.color.b),
                        ColorChannel(v.color.a)};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (sdlTexture)
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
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
    SDL_SetTextureColorMod(entry.texture, ColorChannel(text.color.r), ColorChannel(text.color.g),
                           ColorChannel(text.color.b));
    SDL_SetTextureAlphaMod(entry.texture, ColorChannel(text.color.a));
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

void SdlRenderer::WaitForInput(double seconds) {
    // Leaves the event in the queue for the next frame's input step.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0));
}

void SdlRenderer::EndFrame() {
    if (!_screenshotPath.empty() || _captureRequested) {
        auto pixels = std::make_shared<Texture>();
        std::string error;
        bool read = ReadPixels(*pixels, error);
        if (!_screenshotPath.empty()) {
            if (!read || !SavePng(*pixels, _screenshotPath, error))
                _screenshotError = error.empty() ? "cannot write the screenshot" : error;
            _screenshotPath.clear();
            _screenshotDone = true;
        }
        if (_captureRequested && read) {
            _captured = std::move(pixels);
            ++_captureCount;
        } else if (_captureRequested) {
            engine::Log::Error("Cannot read the frame's pixels: " + error);
        }
        _captureRequested = false;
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
