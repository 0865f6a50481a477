#include "UI/Kit/ScreenMode.h"

#include "App/ClientSettings.h"
#include "App/UserFile.h"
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
    // The other options in the file stay; an unreadable one is kept aside, and what is no file is left alone.
    if (!App::ClientSettings::LoadForRewrite(cfg)) return Error::FileCantOpen;
    cfg.SetValue("video", "fullscreen", Variant(on));
    return cfg.Save(SettingsPath);
}

void ScreenMode::Toggle() { Set(!IsFullscreen()); }

void ScreenMode::Restore() {
    ConfigFile cfg;
    if (App::UserFile::Load(cfg, SettingsPath, "[settings]", "se usan las opciones por defecto") != Error::Ok) return;
    if (cfg.GetValue("video", "fullscreen", Variant(false)).AsBool() && !IsFullscreen())
        DisplayServer::WindowSetMode(WindowMode::Fullscreen, DisplayServer::MainWindowId);
}

} // namespace Morvek::UI
