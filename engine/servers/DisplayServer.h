#pragma once
// The window and the native event stream behind one seam. A backend (SDL2 + OpenGL, or the built-in
// null backend) is chosen at start-up by the display mode's name; the rest of the engine and the game
// talk only to the static DisplayServer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The engine's window modes; stored in settings, so the numbers are fixed.
enum class WindowMode { Windowed = 0, Minimized = 1, Maximized = 2, Fullscreen = 3, ExclusiveFullscreen = 4 };

// How the host runs: a real window, real pixels without a display, or no rendering at all.
enum class DisplayMode { Window, Offscreen, Null };

// What a backend provides. Everything runs on the main thread.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // Opens the window (or its stand-in). False with a logged reason when it cannot.
    virtual bool Initialize(DisplayMode mode, const std::string& title, Vector2i size) = 0;
    virtual void Shutdown() {}
    // Pumps the native events, handing each to DisplayServer::DispatchRawEvent.
    // Returns true when the user asked to close the window.
    virtual bool PollEvents() = 0;
    // Shows the frame just rendered.
    virtual void Present() = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual WindowMode GetWindowMode() const = 0;
    virtual void SetWindowMode(WindowMode mode) = 0;
    virtual Vector2i GetWindowSize() const = 0;
    virtual void SetWindowSize(Vector2i size) = 0;
    // A blocking message box over the window (OS::Alert). False when the backend has none to show.
    virtual bool ShowAlert(const std::string& text, const std::string& title) { return false; }
};

class DisplayServer {
public:
    using BackendFactory = std::function<std::unique_ptr<DisplayBackend>()>;
    using RawEventHandler = std::function<void(const void* nativeEvent)>;

    static constexpr int MainWindowId = 0;
    static constexpr Vector2i DefaultWindowSize{1280, 720};

    // Backends register themselves by mode name ("window", "offscreen", "null"), usually from a
    // static initialiser in their own source file. A later registration for the same name wins.
    static bool RegisterBackend(const std::string& modeName, BackendFactory factory);
    static bool HasBackend(const std::string& modeName);

    static bool ParseMode(const std::string& name, DisplayMode& out);
    static const char* ModeName(DisplayMode mode);

    // Picks the backend registered for the mode, the null backend when none is. False when the
    // backend cannot start.
    static bool Initialize(DisplayMode mode, const std::string& title, Vector2i size = DefaultWindowSize);
    static void Shutdown();
    static bool IsInitialized();
    static DisplayMode Mode();

    // Returns true when the user asked to close the window.
    static bool PollEvents();
    static void Present();

    static void WindowSetTitle(const std::string& title, int windowId = MainWindowId);
    static std::string WindowGetTitle(int windowId = MainWindowId);
    static WindowMode WindowGetMode(int windowId = MainWindowId);
    static void WindowSetMode(WindowMode mode, int windowId = MainWindowId);
    static Vector2i WindowGetSize(int windowId = MainWindowId);
    static void WindowSetSize(Vector2i size, int windowId = MainWindowId);

    // The input layer sees every native event (the backend's own event type) through this hook.
    static void SetRawEventHandler(RawEventHandler handler);
    // Called by backends for each native event.
    static void DispatchRawEvent(const void* nativeEvent);

    // The input driver registers, from its own source file, how it installs itself: it sets the raw
    // event handler and the input's cursor hook. Viewports install it when they start taking input.
    using InputDriverInstaller = void (*)();
    // Returns the installer it replaces.
    static InputDriverInstaller RegisterInputDriver(InputDriverInstaller install);
    // Does nothing when no input driver is built in.
    static void InstallInputDriver();

    // The backend in use (null before Initialize), for drivers that need their own type.
    static DisplayBackend* Backend();
};

// The backend of the "null" mode, and the stand-in for any mode without a registered backend:
// remembers title, mode and size; no window, no events.
class NullDisplayBackend : public DisplayBackend {
public:
    bool Initialize(DisplayMode mode, const std::string& title, Vector2i size) override;
    bool PollEvents() override { return false; }
    void Present() override {}
    void SetWindowTitle(const std::string& title) override { _title = title; }
    WindowMode GetWindowMode() const override { return _mode; }
    void SetWindowMode(WindowMode mode) override { _mode = mode; }
    Vector2i GetWindowSize() const override { return _size; }
    void SetWindowSize(Vector2i size) override { _size = size; }

private:
    std::string _title;
    WindowMode _mode = WindowMode::Windowed;
    Vector2i _size = DisplayServer::DefaultWindowSize;
};

} // namespace engine
