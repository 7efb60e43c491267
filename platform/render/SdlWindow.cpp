/*
 * Opens a resizable SDL window with a renderer and ties it to a world's frame loop. Open has to
 * succeed before Attach, because the stages registered there use the window and renderer without
 * checking them. In the Poll stage the current size goes to the world first and waiting events
 * follow, converted with that same size; the Render stage clears to one fixed colour and presents.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include "platform/engine/World.h"

namespace cueplay::render {

// Undoes Open in reverse order. Each step has its own test because Open can stop half way and
// leave later members unset.
SdlWindow::~SdlWindow() {
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_initialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Set before the window is created, so the destructor balances the subsystem start even when a
    // later step fails.
    _initialised = true;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        error = SDL_GetError();
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // No GPU (a virtual display, a remote session): the software renderer draws the same picture.
    if (!_renderer)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlWindow::Attach(engine::World& world) {
    // The stages refer to this object and the world without owning them, so both must live as long
    // as the stages can run.
    world.AddStage(engine::FrameStage::Poll, [this, &world] { Poll(world); });
    world.AddStage(engine::FrameStage::Render, [this] { Present(); });
}

void SdlWindow::Poll(engine::World& world) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    world.Screen().width = w;
    world.Screen().height = h;
    int winW = 0;
    int winH = 0;
    SDL_GetWindowSize(_window, &winW, &winH);
    // Pixels per window point: 800 points with 1600 pixels of output give 2, so x 100 becomes 200.
    // A zero window size falls back to 1 instead of dividing by zero.
    float sx = winW > 0 ? static_cast<float>(w) / static_cast<float>(winW) : 1.0f;
    float sy = winH > 0 ? static_cast<float>(h) / static_cast<float>(winH) : 1.0f;
    // SDL reports y down in window points; the engine's screen space is pixels with y up.
    auto toScreen = [&](int x, int y) {
        return engine::Vec2{static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy};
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
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.PrimaryDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.PrimaryUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
                // Key repeat is filtered out, so holding Escape counts once.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat)
                    input.EscapePressed();
                break;
            default:
                break;
        }
    }
}

void SdlWindow::Present() {
    SDL_SetRenderDrawColor(_renderer, 0x1e, 0x23, 0x2b, 0xff);
    SDL_RenderClear(_renderer);
    SDL_RenderPresent(_renderer);
}

}  // namespace cueplay::render
