#pragma once
// In a developer's editor run, makes sure a game server runs on this machine: probes the local server port
// and, when nothing answers, starts scripts/dev-up.sh (which starts morvek-devserver) and waits until the
// server answers or gives up. Publishes a status the login screen logs and waits on. Inert in any other run.
#include <future>
#include <optional>
#include <string>

namespace Morvek::Dev {

class LocalServer {
public:
    enum : int { Undecided = 0, Up = 1, Starting = 2, Failed = 3, Off = 4 };

    static constexpr const char* Host = "127.0.0.1";
    static constexpr int DefaultPort = 7666;
    static constexpr int FirstProbeMs = 400;
    static constexpr int ProbeMs = 400;
    static constexpr int PollMs = 2000;
    static constexpr double DeadlineSeconds = 15 * 60;

    // Written on a pool thread, read on the main thread.
    static int Status();
    static std::string Message();

    // Called once at start-up; allowed = no --no-local-server. Returns at once.
    static void EnsureStarted(bool allowed);
    // True when something accepts a connection on the local server port within `ms` milliseconds.
    static std::future<bool> IsUpAsync(int ms);
    // The start script: the project folder's scripts/dev-up.sh (res:// joined with "..", "scripts").
    static std::string ScriptPath();

    // Test seams: another port, script and deadline; back to the start of a run.
    static void SetPortForTests(int port);
    static void SetScriptForTests(std::optional<std::string> path);
    static void SetDeadlineSecondsForTests(double seconds);
    static void ResetForTests();

private:
    static void Run();
    static void Set(int status, const std::string& message);
};

} // namespace Morvek::Dev
