/*
 * Answers operating-system queries on Linux and keeps the few settings that the host or tests put
 * in. Those settings live in file-level variables guarded by one mutex; getters copy them out
 * under it, and slow work such as reading files or showing an alert happens after it is released.
 * Process calls go straight to the system, so a child started by CreateProcess stays a zombie
 * after it ends until IsProcessRunning collects it.
 */
#include "engine/core/OS.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/core/GD.h"

extern char** environ;

namespace engine::OS {

namespace {
// Guards the variables below. It is not recursive, so code holding it must not call another
// function here that locks it.
std::mutex gLock;
std::vector<std::string> gArgs, gUserArgs;
std::set<std::string> gFeatures;
std::vector<std::string> gMachineIdPaths;
AlertHandler gAlertHandler;

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}
} // namespace

std::vector<std::string> GetCmdlineArgs() { std::lock_guard g(gLock); return gArgs; }
std::vector<std::string> GetCmdlineUserArgs() { std::lock_guard g(gLock); return gUserArgs; }
void SetCmdlineArgsInternal(std::vector<std::string> args, std::vector<std::string> userArgs) {
    std::lock_guard g(gLock);
    gArgs = std::move(args);
    gUserArgs = std::move(userArgs);
}

std::string GetUniqueId() {
    std::vector<std::string> paths;
    {
        std::lock_guard g(gLock);
        paths = gMachineIdPaths;
    }
    if (paths.empty()) paths = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // The first file with a non-blank first line wins; an unreadable or blank one passes on to the
    // next.
    for (const auto& p : paths) {
        std::ifstream in(p);
        std::string line;
        if (in && std::getline(in, line)) {
            line = Trimmed(line);
            if (!line.empty()) return line;
        }
    }
    return "";
}
void SetMachineIdPathsForTests(std::vector<std::string> paths) { std::lock_guard g(gLock); gMachineIdPaths = std::move(paths); }

std::string GetName() { return "Linux"; }

bool IsDebugBuild() {
#ifdef MORVEK_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

bool HasFeature(const std::string& feature) {
    // Built-in names are answered before the set is consulted, so SetFeatureInternal cannot switch
    // them on or off.
    if (feature == "linux" || feature == "pc") return true;
    if (feature == "debug") return IsDebugBuild();
    if (feature == "release") return !IsDebugBuild();
    std::lock_guard g(gLock);
    return gFeatures.count(feature) != 0;
}
void SetFeatureInternal(const std::string& feature, bool enabled) {
    std::lock_guard g(gLock);
    if (enabled) gFeatures.insert(feature);
    else gFeatures.erase(feature);
}

std::string GetExecutablePath() {
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, size_t(n));
}

int GetProcessId() { return int(getpid()); }

int CreateProcess(const std::string& path, const std::vector<std::string>& args, bool) {
    if (path.empty()) return -1;
    // argv needs writable, terminated strings, with the program itself first. The pointers stay
    // good because `owned` no longer changes once they are taken.
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(path);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = path.find('/') == std::string::npos ? posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                                                 : posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    // The spawn calls return the error number themselves, which is why rc and not errno goes to
    // strerror.
    if (rc != 0) {
        GD::PushError("[os] cannot start '" + path + "': " + std::strerror(rc));
        return -1;
    }
    return int(pid);
}

bool IsProcessRunning(int pid) {
    if (pid <= 0) return false;
    int status = 0;
    // WNOHANG makes this a poll: 0 means the child still runs, its pid means it has ended and was
    // reaped just now, which discards its exit status.
    pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid) return false;
    // Not our child: fall back to a signal probe.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void SetAlertHandler(AlertHandler handler) {
    std::lock_guard g(gLock);
    gAlertHandler = std::move(handler);
}

void Alert(const std::string& text, const std::string& title) {
    AlertHandler handler;
    {
        std::lock_guard g(gLock);
        // The handler runs on a copy outside the lock, so it may block for as long as the box is
        // open, or call SetAlertHandler, without a deadlock.
        handler = gAlertHandler;
    }
    if (handler && handler(text, title)) return;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

std::string GetEnvironment(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}
bool HasEnvironment(const std::string& name) { return std::getenv(name.c_str()) != nullptr; }

} // namespace engine::OS
