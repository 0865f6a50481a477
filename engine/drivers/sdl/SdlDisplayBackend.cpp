/*
 * Runs one SDL window and its OpenGL context for both display modes, which differ in video driver,
 * window flags and swap interval. Initialize builds video, window, context and renderer in that
 * order, and on a failure after video has started it calls Shutdown to undo the part already
 * built. After that the caller polls events and presents frames, while the size and mode queries
 * ask SDL or fall back on the stored values when there is no window.
 */
#include "engine/drivers/sdl/SdlDisplayBackend.h"

#include <SDL2/SDL.h>

#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/drivers/gl/GlContext.h"

namespace engine {

namespace {
const bool gRegistered = [] {
    DisplayServer::RegisterBackend("window", [] { return std::make_unique<SdlDisplayBackend>(); });
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<SdlDisplayBackend>(); });
    return true;
}();
} // namespace

SdlDisplayBackend::~SdlDisplayBackend() { Shutdown(); }

bool SdlDisplayBackend::ShowAlert(const std::string& text, const std::string& title) {
    // Offscreen mode, or an environment with neither display variable, returns false without
    // calling SDL, so no message box is tried where nobody could see it.
    if (_mode != DisplayMode::Window || !(OS::HasEnvironment("DISPLAY") || OS::HasEnvironment("WAYLAND_DISPLAY")))
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0;
}

bool SdlDisplayBackend::Initialize(DisplayMode mode, const std::string& title, Vector2i size) {
    _mode = mode;
    _size = size;
    // Has to come before the video subsystem starts, because SDL picks its driver at that moment.
    if (mode == DisplayMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GD::PushError(std::string("[display] cannot start SDL video: ") + SDL_GetError());
            return false;
        }
        _ownsVideo = true;
    }
    // The GL library stays loaded for the whole process: a later display (tests open several)
    // reuses it, and the driver is never unloaded under its own static data.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. Depth and stencil are requested as 0 bits for the window's own framebuffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (mode == DisplayMode::Window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.X, size.Y, flags);
    if (!_window) {
        // The error is reported before Shutdown, whose SDL calls could replace the text.
        GD::PushError(std::string("[display] cannot open the window: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        GD::PushError(std::string("[display] cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    if (mode == DisplayMode::Window) {
        // Frame pacing: adaptive vsync where the driver has it, plain vsync otherwise.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        // Offscreen frames have no screen to wait for, so swaps are not paced.
        SDL_GL_SetSwapInterval(0);
    }
    // Needs the context made current above. A false result tears down context and window again.
    if (!gl::OnContextCreated(mode == DisplayMode::Offscreen)) {
        Shutdown();
        return false;
    }
    return true;
}

// Goes in reverse order of creation: the renderer is told while its context still exists, then the
// context is deleted, then the window. Cleared pointers make a second call harmless, as when the
// destructor follows an explicit Shutdown.
void SdlDisplayBackend::Shutdown() {
    if (_context) {
        gl::OnContextDestroying();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    // SDL video stays up once started (see Initialize): quitting it would unload the GL driver.
    _ownsVideo = false;
}

// Drains the whole queue even after a quit request, so later events still reach DispatchRawEvent.
// The result is true if a quit or a window close was among them.
bool SdlDisplayBackend::PollEvents() {
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) _size = {e.window.data1, e.window.data2};
        DisplayServer::DispatchRawEvent(&e);
    }
    return quit;
}

// The root viewport's image has to be copied into the back buffer before the swap shows it.
void SdlDisplayBackend::Present() {
    if (!_window) return;
    Vector2i drawable = GetDrawableSize();
    gl::PresentToWindow(drawable);
    SDL_GL_SwapWindow(_window);
}

void SdlDisplayBackend::SetWindowTitle(const std::string& title) {
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

WindowMode SdlDisplayBackend::GetWindowMode() const {
    // An offscreen window has no real mode, so the last one set is reported back.
    if (!_window || _mode == DisplayMode::Offscreen) return _windowMode;
    Uint32 f = SDL_GetWindowFlags(_window);
    // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit plus one more, so it is compared in
    // full and tested first; otherwise desktop fullscreen would be reported as exclusive.
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return WindowMode::Fullscreen;
    if (f & SDL_WINDOW_FULLSCREEN) return WindowMode::ExclusiveFullscreen;
    if (f & SDL_WINDOW_MINIMIZED) return WindowMode::Minimized;
    if (f & SDL_WINDOW_MAXIMIZED) return WindowMode::Maximized;
    return WindowMode::Windowed;
}

void SdlDisplayBackend::SetWindowMode(WindowMode mode) {
    _windowMode = mode;
    if (!_window || _mode == DisplayMode::Offscreen) return;
    switch (mode) {
    case WindowMode::Windowed:
        // Fullscreen is left first, as restoring or maximizing does not end it.
        SDL_SetWindowFullscreen(_window, 0);
        SDL_RestoreWindow(_window);
        break;
    case WindowMode::Minimized: SDL_MinimizeWindow(_window); break;
    case WindowMode::Maximized:
        SDL_SetWindowFullscreen(_window, 0);
        SDL_MaximizeWindow(_window);
        break;
    case WindowMode::Fullscreen: SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
    case WindowMode::ExclusiveFullscreen: SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN); break;
    }
}

Vector2i SdlDisplayBackend::GetWindowSize() const {
    if (!_window) return _size;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

void SdlDisplayBackend::SetWindowSize(Vector2i size) {
    // A size with a zero or negative side is ignored and the old one stays, so 0 x 600 changes
    // nothing.
    if (size.X <= 0 || size.Y <= 0) return;
    _size = size;
    if (_window) SDL_SetWindowSize(_window, size.X, size.Y);
}

Vector2i SdlDisplayBackend::GetDrawableSize() const {
    if (!_window) return _size;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // Falls back to the window size when SDL reports an empty drawable. Normally the two differ by
    // the display scale: an 800 x 600 window at scale 2 gives 1600 x 1200 here.
    if (w <= 0 || h <= 0) return GetWindowSize();
    return {w, h};
}

} // namespace engine
