#pragma once
// The SDL2 display: a window with an OpenGL 3.3 core context ("window" mode), or the same context
// on SDL's offscreen video driver with EGL ("offscreen" mode: real pixels, no display). Installs
// the OpenGL renderer while it runs. Registered for both mode names.
#include <memory>
#include <string>

#include "engine/servers/DisplayServer.h"

struct SDL_Window;

namespace engine {

class SdlDisplayBackend : public DisplayBackend {
public:
    bool Initialize(DisplayMode mode, const std::string& title, Vector2i size) override;
    void Shutdown() override;
    bool PollEvents() override;
    void Present() override;
    void SetWindowTitle(const std::string& title) override;
    WindowMode GetWindowMode() const override;
    void SetWindowMode(WindowMode mode) override;
    Vector2i GetWindowSize() const override;
    void SetWindowSize(Vector2i size) override;
    // Only in "window" mode with a display to show it on.
    bool ShowAlert(const std::string& text, const std::string& title) override;

    // The size of the drawable in pixels (differs from the window size on high-density screens).
    Vector2i GetDrawableSize() const;
    SDL_Window* NativeWindow() const { return _window; }
    ~SdlDisplayBackend() override;

private:
    DisplayMode _mode = DisplayMode::Window;
    SDL_Window* _window = nullptr;
    void* _context = nullptr; // SDL_GLContext
    bool _ownsVideo = false;
    WindowMode _windowMode = WindowMode::Windowed; // what offscreen mode reports
    Vector2i _size;
};

} // namespace engine
