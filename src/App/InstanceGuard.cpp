/*
 * Decides at start-up whether this process may go on, by taking a machine-wide lock that it then
 * keeps in a static. Claim tries the lock, retries while another client holds it and the wait
 * lasts, and on refusal tells the player and records the exit code that ExitCode later returns.
 * When the refusal is due to another client, FocusOther looks for that client's window by its
 * title.
 */
#include "App/InstanceGuard.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/StringUtil.h"
#include "engine/platform/linux/User32.h"

namespace Morvek::App {

namespace SI = Core::SingleInstance;

SI::Lock InstanceGuard::_held;
int InstanceGuard::_exitCode = 0;

bool InstanceGuard::Claim(bool allowMultiple, double waitSeconds) {
    if (SI::NoLockNeeded(OS::IsDebugBuild(), allowMultiple, OS::GetEnvironment("MRV_DEV_MULTI_CLIENT"),
                         OS::GetEnvironment("MRV_MACHINE_ID")))
        return true;
    _exitCode = 0;
    std::string error;
    auto claim = [&] {
        auto claimed = SI::TryClaim();
        if (claimed) _held = std::move(claimed).Value();
        else error = claimed.ErrorText();
    };
    // A lock this process already holds is kept, so a repeated call succeeds at once.
    if (!_held) claim();
    // The window is not shown yet, so the main thread may wait here. A lock file that cannot be opened will
    // not open by waiting.
    double waited = 0;
    // A wait of 6 s allows up to 24 further attempts, 0.25 s apart; a wait of 0 leaves just the
    // first one. The sleep and RetrySeconds must agree, or the count drifts from real time.
    while (!_held && error.empty() && waited < waitSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        claim();
        waited += RetrySeconds;
    }
    if (_held) return true;

    // An empty error text after a failed claim means another client has the lock; a text means the
    // lock itself failed.
    if (!error.empty()) {
        GD::PushError("[instancia] no se pudo usar el candado de instancia única: " + error);
        OS::Alert("Morvek no pudo comprobar si ya está abierto en esta PC.\n" + error, WindowTitle);
        _exitCode = LockFailedExitCode;
        return false;
    }

    GD::Print("[instancia] Morvek ya está abierto en esta PC: este cliente se cierra");
    OS::Alert("Morvek ya está abierto en esta PC.\nSolo se puede jugar con un cliente a la vez.", WindowTitle);
    // On Windows the real functions; here their X11 stand-in, which does nothing without a display.
    if (OS::GetName() == "Windows" || engine::platform::User32::Available()) InstanceGuard_Win32::FocusOther(WindowTitle);
    return false;
}

void InstanceGuard::Release() {
    if (_held) SI::Release(_held);
}

void InstanceGuard_Win32::FocusOther(const std::string& title) {
    namespace U = engine::platform::User32;
    // A failure here costs only the focus change; Claim still refuses.
    try {
        const std::u32string wanted = Str::ToUtf32(title);
        const uint32_t self = uint32_t(OS::GetProcessId());
        char32_t buffer[TitleCapacity];
        U::HWND found = 0;
        // Returning true moves on to the next window, false ends the search at the first match.
        U::EnumWindows([&](U::HWND window) {
            uint32_t pid = 0;
            U::GetWindowThreadProcessId(window, &pid);
            if (pid == self || !U::IsWindowVisible(window)) return true;
            int n = U::GetWindowTextW(window, buffer, TitleCapacity);
            if (std::u32string_view(buffer, size_t(n)) != wanted) return true;
            found = window;
            return false;
        });
        if (!found) return;
        if (U::IsIconic(found)) U::ShowWindow(found, U::SW_RESTORE);
        U::SetForegroundWindow(found);
    } catch (const std::exception& e) {
        GD::Print(std::string("[instancia] no se pudo traer la ventana al frente: ") + e.what());
    }
}

} // namespace Morvek::App
