#pragma once

#include <string>

namespace cueplay::engine {
class World;
}

struct SDL_Window;
struct SDL_Renderer;

namespace cueplay::render {

// The desktop window: pumps window and input events into the world's input queue each frame and
// presents each frame. Closing the window or Escape-quit asks the world to stop.
class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Open(const std::string& title, int width, int height, std::string& error);
    void Attach(engine::World& world);

    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }

  private:
    void Poll(engine::World& world);
    void Present();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _initialised = false;
};

}  // namespace cueplay::render
