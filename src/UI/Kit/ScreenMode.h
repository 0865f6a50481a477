#pragma once
// The main window's full-screen state, remembered in user://options.cfg ([video] fullscreen) for the next start.
#include "Morvek.h"
#include "engine/core/Error.h"

namespace Morvek::UI {

class ScreenMode {
public:
    static constexpr const char* SettingsPath = "user://options.cfg";

    // Full screen or exclusive full screen.
    static bool IsFullscreen();
    // Switches the window and writes the setting (a missing file is created); the save's result.
    static Error Set(bool on);
    static void Toggle();
    // At start-up: full screen when the setting says so; never switches to windowed, never writes.
    static void Restore();
};

} // namespace Morvek::UI
