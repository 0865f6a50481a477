/*
 * Installs a staged update at start-up and launches the new client in place of this one.
 * ApplyAtStart drives it: it checks that updates are enabled, looks for a pending version, takes
 * the single-instance lock, installs with retries, gives the lock back and calls Relaunch. What
 * went wrong is left in two static flags, one for a failed install and one for the exit code after
 * a failed launch. The paths and the test overrides are shared under one mutex.
 */
#include "App/UpdateBoot.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Core/Platform/SingleInstance.h"
#include "Core/Platform/Updater.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"

namespace Morvek::App {

namespace Update = Core::Update;
namespace SI = Core::SingleInstance;

bool UpdateBoot::_applyFailed = false;
int UpdateBoot::_exitCode = 0;

namespace {

struct Paths {
    std::string exe, dir;
};
// Guards the optional values and the sleep function below. It is not recursive, so code that holds
// it must not call a function here that locks it too.
std::mutex gLock;
std::optional<Paths> gPaths;
// An empty override means the real source is asked; a set one wins, even over the debug and editor
// check in Enabled().
std::optional<bool> gEnabled;
std::optional<std::string> gKey;
std::optional<std::string> gVersion;
std::function<void(int)> gSleep;

Paths MakePaths(const std::string& exe) {
    std::string dir = std::filesystem::path(exe).parent_path().string();
    // A bare file name has no parent, so its folder becomes "."; "/opt/game/client" gives
    // "/opt/game".
    return {exe, dir.empty() ? "." : dir};
}

const Paths& GetPaths() {
    std::lock_guard g(gLock);
    // Filled on first use and kept, which is why Exe() and InstallDir() can return references into
    // it after the lock is gone.
    if (!gPaths) gPaths = MakePaths(OS::GetExecutablePath());
    return *gPaths;
}

void Sleep(int ms) {
    std::function<void(int)> sleep;
    {
        std::lock_guard g(gLock);
        // Copied out so that the mutex is free during the wait, and a test's function may call the
        // setters without a deadlock.
        sleep = gSleep;
    }
    if (sleep) sleep(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Another client may be running from this folder: its lock is taken first, waiting a while for a client that
// has just asked for this relaunch.
SI::Lock TakeLock(double waitSeconds) {
    SI::Lock lock = SI::TryAcquire();
    // Counts planned pauses, not clock time: 6.0 seconds at 250 ms gives 24 more tries after the
    // first, and 0 seconds gives just the first.
    for (double waited = 0; !lock && waited < waitSeconds; waited += UpdateBoot::RetryMs / 1000.0) {
        Sleep(UpdateBoot::RetryMs);
        lock = SI::TryAcquire();
    }
    return lock;
}

} // namespace

const std::string& UpdateBoot::Exe() { return GetPaths().exe; }
const std::string& UpdateBoot::InstallDir() { return GetPaths().dir; }

bool UpdateBoot::Enabled() {
    {
        std::lock_guard g(gLock);
        if (gEnabled) return *gEnabled;
    }
    if (OS::IsDebugBuild() || OS::HasFeature("editor")) return false;
    return Update::ConfiguredOn();
}

std::string UpdateBoot::PublicKey() {
    std::lock_guard g(gLock);
    return gKey ? *gKey : Update::PublicKey();
}

std::string UpdateBoot::RunningVersion() {
    {
        std::lock_guard g(gLock);
        if (gVersion) return *gVersion;
    }
    return ProjectSettings::GetSetting("application/config/version", Variant(std::string())).AsString();
}

bool UpdateBoot::ApplyAtStart(const Args& args) {
    if (!Enabled()) return false;
    const std::string& dir = InstallDir();
    std::optional<std::string> pending = Update::Pending(dir, PublicKey());

    // Never touch the folder while another client runs from it (it may be downloading into it). Only an
    // install is worth waiting for; without one the single-instance claim that follows does the one wait.
    SI::Lock lock = TakeLock(pending && args.count("updated") ? UpdatedLockWaitSeconds : 0.0);
    if (!lock) {
        if (pending) GD::Print("[actualizar] hay otro cliente abierto: la actualización se instala en el próximo inicio");
        return false;
    }
    // Cleaning up happens only with the lock held, so it cannot disturb another client's work in
    // the folder.
    if (!pending) {
        Update::CleanUp(dir);
        return false;
    }

    GD::Print("[actualizar] instalando " + *pending);
    std::string error;
    bool installed = false;
    // At most 20 tries with 19 pauses between them, 4.75 seconds of waiting in all. An error that
    // is not retryable ends the loop at once, and the last try is not followed by a pause.
    for (int attempt = 1; attempt <= InstallAttempts && !installed; ++attempt) {
        auto done = Update::Install(dir, PublicKey(), RunningVersion());
        if (done) {
            installed = true;
            break;
        }
        error = done.ErrorText();
        if (!done.Fault().Retryable()) break;
        if (attempt < InstallAttempts) Sleep(RetryMs);
    }
    SI::Release(lock); // the new client takes it
    if (installed) {
        // The returned process id is not needed: the files are already replaced, so this run ends
        // even if the launch failed, and the exit code tells the two apart.
        Relaunch(args);
        return true;
    }
    GD::Print("[actualizar] no se pudo instalar: " + error);
    // Reached after the last attempt or a final error. The present client keeps starting, and
    // ApplyFailed() lets the update window report it.
    _applyFailed = true;
    Update::RemoveStaging(dir);
    return false;
}

int UpdateBoot::Relaunch(const Args& args) {
    // Only the server and the no-login-tour switch are carried over to the new process; other
    // arguments of this run are dropped.
    std::vector<std::string> argv = {"--", "--updated"};
    if (auto it = args.find("server"); it != args.end()) {
        argv.push_back("--server");
        argv.push_back(it->second);
    }
    if (args.count("no-login-tour")) argv.push_back("--no-login-tour");
    int pid = OS::CreateProcess(Exe(), argv, false);
    GD::Print("[actualizar] reiniciando (" + std::to_string(pid) + ")");
    if (pid <= 0) {
        // Nothing would be running otherwise: the installed files stay, so opening Morvek again starts them.
        GD::PushError("[actualizar] no se pudo iniciar '" + Exe() + "'");
        OS::Alert("No se pudo reiniciar Morvek. Abrilo de nuevo.", "Morvek");
        _exitCode = 1;
    }
    return pid;
}

void UpdateBoot::SetExeForTests(const std::string& exe) {
    std::lock_guard g(gLock);
    gPaths = MakePaths(exe);
}
void UpdateBoot::SetEnabledForTests(std::optional<bool> enabled) {
    std::lock_guard g(gLock);
    gEnabled = enabled;
}
void UpdateBoot::SetPublicKeyForTests(std::optional<std::string> key) {
    std::lock_guard g(gLock);
    gKey = std::move(key);
}
void UpdateBoot::SetVersionForTests(std::optional<std::string> version) {
    std::lock_guard g(gLock);
    gVersion = std::move(version);
}
void UpdateBoot::SetSleepForTests(std::function<void(int ms)> sleep) {
    std::lock_guard g(gLock);
    gSleep = std::move(sleep);
}
void UpdateBoot::ResetForTests() {
    {
        std::lock_guard g(gLock);
        gPaths.reset();
        gEnabled.reset();
        gKey.reset();
        gVersion.reset();
        gSleep = nullptr;
    }
    // The flags outlive a single test just as the overrides do, so they are reset with them.
    _applyFailed = false;
    _exitCode = 0;
}

} // namespace Morvek::App
