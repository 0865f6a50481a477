#pragma once
// The start-up half of the self-update: before anything else is built, a staged update is checked, installed
// and the new client started; also the relaunch that both halves use.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Morvek.h"

namespace Morvek::App {

class UpdateBoot {
public:
    using Args = std::map<std::string, std::string>;

    static constexpr int InstallAttempts = 20;
    static constexpr int RetryMs = 250;
    static constexpr double UpdatedLockWaitSeconds = 6.0; // the old client is still on its way out

    // The running executable and its folder ("." when it has none), taken once.
    static const std::string& Exe();
    static const std::string& InstallDir();
    // Installing a staged update failed in this run (read by the update window).
    static bool ApplyFailed() { return _applyFailed; }
    // False in debug builds and editor runs; otherwise the configured verdict.
    static bool Enabled();
    // The exit code the run ends with once the caller quits: non-zero after a relaunch that did not start.
    static int ExitCode() { return _exitCode; }
    // The update verification key (a setting whose default is the project's key).
    static std::string PublicKey();
    // The running build's version (the project setting "application/config/version"); a staged update installs
    // only over an older one.
    static std::string RunningVersion();

    // True when a staged update was installed and the new client started (or the start failed and was
    // shown): the caller then quits with ExitCode().
    static bool ApplyAtStart(const Args& args);
    // Starts the client executable again; returns the new process id, or -1 (logged, shown, ExitCode 1).
    static int Relaunch(const Args& args);

    // Test seams: another executable and folder, a fixed verdict, another key, and what a wait between two
    // attempts does instead of sleeping (none: sleeps).
    static void SetExeForTests(const std::string& exe);
    static void SetEnabledForTests(std::optional<bool> enabled);
    static void SetPublicKeyForTests(std::optional<std::string> key);
    static void SetVersionForTests(std::optional<std::string> version);
    static void SetSleepForTests(std::function<void(int ms)> sleep);
    static void ResetForTests();

private:
    static bool _applyFailed;
    static int _exitCode;
};

} // namespace Morvek::App
