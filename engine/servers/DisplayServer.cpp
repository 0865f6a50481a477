/*
 * Routes window and event calls to a single backend held in process-wide state. Factories are
 * registered under a mode name; Initialize looks one up, builds and starts its backend, and stores
 * it only once it has started. Calls that go through Current get a null backend when none is
 * stored, so they work before Initialize and after Shutdown. Registered factories, the title, the
 * raw event handler and the input driver outlive a Shutdown.
 */
#include "engine/servers/DisplayServer.h"

#include <map>
#include <utility>

#include "engine/core/GD.h"
#include "engine/core/OS.h"

namespace engine {

namespace {
struct State {
    std::map<std::string, DisplayServer::BackendFactory> factories;
    std::unique_ptr<DisplayBackend> backend;
    bool initialized = false;
    DisplayMode mode = DisplayMode::Null;
    std::string title;
    DisplayServer::RawEventHandler rawHandler;
    DisplayServer::InputDriverInstaller inputDriver = nullptr;
};
State& S() {
    static State* s = new State(); // never destroyed: backends register from static initialisers
    return *s;
}

// Before Initialize (unit tests, tools) the null backend stands in, so the calls still work.
DisplayBackend& Current() {
    auto& s = S();
    if (!s.backend) {
        s.backend = std::make_unique<NullDisplayBackend>();
        s.backend->Initialize(DisplayMode::Null, s.title, DisplayServer::DefaultWindowSize);
    }
    return *s.backend;
}
} // namespace

bool NullDisplayBackend::Initialize(DisplayMode, const std::string& title, Vector2i size) {
    _title = title;
    _size = size;
    return true;
}

bool DisplayServer::RegisterBackend(const std::string& modeName, BackendFactory factory) {
    // A second registration under the same name replaces the first.
    S().factories[modeName] = std::move(factory);
    return true;
}

bool DisplayServer::HasBackend(const std::string& modeName) { return S().factories.count(modeName) != 0; }

// An unknown name gives false and leaves `out` as it was.
bool DisplayServer::ParseMode(const std::string& name, DisplayMode& out) {
    if (name == "window") out = DisplayMode::Window;
    else if (name == "offscreen") out = DisplayMode::Offscreen;
    else if (name == "null") out = DisplayMode::Null;
    else return false;
    return true;
}

const char* DisplayServer::ModeName(DisplayMode mode) {
    switch (mode) {
    case DisplayMode::Window: return "window";
    case DisplayMode::Offscreen: return "offscreen";
    case DisplayMode::Null: return "null";
    }
    return "null";
}

bool DisplayServer::Initialize(DisplayMode mode, const std::string& title, Vector2i size) {
    auto& s = S();
    // The old backend goes before the new one starts, so a failed start leaves none stored and the
    // mode at Null.
    Shutdown();
    auto it = s.factories.find(ModeName(mode));
    std::unique_ptr<DisplayBackend> backend;
    if (it != s.factories.end()) backend = it->second();
    // Reached both when no factory is registered and when the factory returns null. With "window"
    // unregistered, the null backend runs, yet Mode() still answers Window, the mode asked for.
    if (!backend) {
        if (mode != DisplayMode::Null)
            GD::PushWarning(std::string("[display] no backend for mode '") + ModeName(mode) + "': running without a window");
        backend = std::make_unique<NullDisplayBackend>();
    }
    if (!backend->Initialize(mode, title, size)) {
        GD::PushError(std::string("[display] cannot start the '") + ModeName(mode) + "' display");
        return false;
    }
    s.backend = std::move(backend);
    s.initialized = true;
    // Looks the backend up at each call instead of capturing it, so the handler outlives a
    // Shutdown and then answers false.
    OS::SetAlertHandler([](const std::string& text, const std::string& title) {
        return S().initialized && S().backend && S().backend->ShowAlert(text, title);
    });
    s.mode = mode;
    s.title = title;
    return true;
}

void DisplayServer::Shutdown() {
    auto& s = S();
    if (s.backend && s.initialized) s.backend->Shutdown();
    s.backend.reset();
    s.initialized = false;
    s.mode = DisplayMode::Null;
}

bool DisplayServer::IsInitialized() { return S().initialized; }
DisplayMode DisplayServer::Mode() { return S().mode; }

bool DisplayServer::PollEvents() { return Current().PollEvents(); }
void DisplayServer::Present() { Current().Present(); }

void DisplayServer::WindowSetTitle(const std::string& title, int) {
    S().title = title;
    Current().SetWindowTitle(title);
}
std::string DisplayServer::WindowGetTitle(int) { return S().title; }
WindowMode DisplayServer::WindowGetMode(int) { return Current().GetWindowMode(); }
void DisplayServer::WindowSetMode(WindowMode mode, int) { Current().SetWindowMode(mode); }
Vector2i DisplayServer::WindowGetSize(int) { return Current().GetWindowSize(); }
void DisplayServer::WindowSetSize(Vector2i size, int) { Current().SetWindowSize(size); }

void DisplayServer::SetRawEventHandler(RawEventHandler handler) { S().rawHandler = std::move(handler); }
void DisplayServer::DispatchRawEvent(const void* nativeEvent) {
    // Without a handler the event is dropped.
    auto& h = S().rawHandler;
    if (h) h(nativeEvent);
}

DisplayServer::InputDriverInstaller DisplayServer::RegisterInputDriver(InputDriverInstaller install) {
    return std::exchange(S().inputDriver, install);
}
void DisplayServer::InstallInputDriver() {
    if (S().inputDriver) S().inputDriver();
}

DisplayBackend* DisplayServer::Backend() { return S().backend.get(); }

} // namespace engine
