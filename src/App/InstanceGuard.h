#pragma once
// Only one client runs per machine: a lock named "Morvek.Cliente" taken at start-up. A second client tells
// the player, brings the running client's window to the front and ends; one relaunched by the updater waits
// for the old one to let go. A lock file that cannot be used is reported as what it is, never as another client.
#include <string>

#include "Core/Platform/SingleInstance.h"
#include "Morvek.h"

namespace Morvek::App {

class InstanceGuard {
public:
    static constexpr double RetrySeconds = 0.25;
    static constexpr const char* WindowTitle = "Morvek";
    static constexpr int LockFailedExitCode = 1;

    // True when this client may run.
    static bool Claim(bool allowMultiple, double waitSeconds);
    // Gives the lock back.
    static void Release();
    static bool Held() { return _held != nullptr; }
    // The exit code after a refused claim: 0 when another client runs, LockFailedExitCode when the lock file
    // could not be used.
    static int ExitCode() { return _exitCode; }

private:
    static Core::SingleInstance::Lock _held;
    static int _exitCode;
};

// Raises the other client's top-level window (the Windows functions, or their X11 stand-in).
class InstanceGuard_Win32 {
public:
    static constexpr int TitleCapacity = 64;

    static void FocusOther(const std::string& title);
};

} // namespace Morvek::App
