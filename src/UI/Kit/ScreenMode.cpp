#include "UI/Kit/ScreenMode.h"

#include "engine/core/ConfigFile.h"
#include "engine/core/Variant.h"
#include "engine/servers/DisplayServer.h"

namespace Morvek::UI {

bool ScreenMode::IsFullscreen() {
    WindowMode mode = DisplayServer::WindowGetMode(DisplayServer::MainWindowId);
    return mode == WindowMode::Fullscreen || mode == WindowMode::ExclusiveFullscreen;
}

Error ScreenMode::Set(bool on) {
    DisplayServer::WindowSetMode(on ? WindowMode::Fullscreen : WindowMode::Windowed, DisplayServer::MainWindowId);
    ConfigFile cfg;
    cfg.Load(SettingsPath);  // a missing or unreadable file starts empty and is written anew
    cfg.SetValue("video", "fullscreen", Variant(on));
    return cfg.Save(SettingsPath);
}

void ScreenMode::Toggle() { Set(!IsFullscreen()); }

void ScreenMode::Restore() {
    ConfigFile cfg;
    if (cfg.Load(SettingsPath) != Error::Ok) return;
    if (cfg.GetValue("video", "fullscreen", Variant(false)).AsBool() && !IsFullscreen())
        DisplayServer::WindowSetMode(WindowMode::Fullscreen, DisplayServer::MainWindowId);
}

} // namespace Morvek::UI
