/*
 * Checks with a TCP connection whether a server answers on the local port, launches the start
 * script when none does, and publishes the outcome as a status and a message. EnsureStarted
 * decides on the caller's thread whether this applies and hands Run to the worker pool. Run
 * probes, launches, then polls until a probe succeeds or the deadline passes. Status and port are
 * atomics, while the lock guards the message, the script override and the deadline.
 */
#include "Dev/LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Morvek.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerThreadPool.h"

namespace Morvek::Dev {

namespace {

std::atomic<int> gStatus{LocalServer::Undecided};
std::atomic<int> gPort{LocalServer::DefaultPort};
std::atomic<bool> gLaunched{false};
std::mutex gLock;
std::string gMessage;
std::optional<std::string> gScript;
double gDeadlineSeconds = LocalServer::DeadlineSeconds;

bool Probe(int port, int ms) {
    // Non-blocking, so connect returns at once and the poll below limits the wait to ms.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, LocalServer::Host, &addr.sin_addr);
    bool up = false;
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc == 0) {
        up = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // A refused connection also wakes poll, so SO_ERROR decides: 0 means connected.
        if (poll(&p, 1, ms) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            up = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    close(fd);
    return up;
}

} // namespace

int LocalServer::Status() { return gStatus.load(); }

std::string LocalServer::Message() {
    std::lock_guard g(gLock);
    return gMessage;
}

void LocalServer::Set(int status, const std::string& message) {
    {
        std::lock_guard g(gLock);
        gMessage = message;
    }
    // Stored after the message, so a reader that sees the new status finds its message, or a later
    // one, already in place.
    gStatus.store(status);
}

std::string LocalServer::ScriptPath() {
    {
        std::lock_guard g(gLock);
        if (gScript) return *gScript;
    }
    std::string project = ProjectSettings::GlobalizePath("res://");
    while (!project.empty() && (project.back() == '/' || project.back() == '\\')) project.pop_back();
    std::error_code ec;
    auto full = std::filesystem::absolute(std::filesystem::path(project) / ".." / "scripts" / "dev-up.sh", ec);
    // Folds the ".." as text, without resolving links: a project in /src/game gives
    // /src/scripts/dev-up.sh.
    return full.lexically_normal().string();
}

std::future<bool> LocalServer::IsUpAsync(int ms) {
    // Read before the thread starts, so a later port change does not affect a probe under way. A
    // caller that drops the returned future waits in its destructor until the probe ends.
    int port = gPort.load();
    return std::async(std::launch::async, [port, ms] {
        try {
            return Probe(port, ms);
        } catch (...) {
            return false;
        }
    });
}

void LocalServer::EnsureStarted(bool allowed) {
    // The script is a shell script here, so the editor run of a debug build on any system qualifies.
    bool runs = FileAccess::FileExists(ScriptPath()) && OS::HasFeature("editor") && OS::IsDebugBuild() && allowed;
    if (!runs) {
        Set(Off, "");
        return;
    }
    WorkerThreadPool::Singleton().AddTask(Run, "local-server");
}

void LocalServer::Run() {
    if (IsUpAsync(FirstProbeMs).get()) return Set(Up, "Servidor local activo");
    const std::string script = ScriptPath();
    if (!FileAccess::FileExists(script)) return Set(Failed, "No se encontró scripts/dev-up.sh");
    // The exchange lets one Run per process launch the script; a later one goes straight to
    // polling until ResetForTests clears the flag.
    if (!gLaunched.exchange(true)) {
        Set(Starting, "Iniciando servidor local (la primera vez compila: puede tardar unos minutos)…");
        int pid = OS::CreateProcess("bash", {script}, false);
        if (pid < 1) return Set(Failed, "No se pudo lanzar dev-up.sh");
        GD::Print("[local-server] dev-up.sh lanzado (pid " + std::to_string(pid) + ")");
    }
    double limit;
    {
        std::lock_guard g(gLock);
        limit = gDeadlineSeconds;
    }
    // The cast drops fractions of a second, so a limit of 0.9 counts as 0 and normally fails on
    // the first pass, before any sleep.
    const int64_t deadline = Time::GetUnixTime() + int64_t(limit);
    for (;;) {
        if (Time::GetUnixTime() >= deadline) return Set(Failed, "El servidor local no levantó (ver .work/dev-up.log)");
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
        if (IsUpAsync(ProbeMs).get()) return Set(Up, "Servidor local listo");
    }
}

void LocalServer::SetPortForTests(int port) { gPort.store(port); }
void LocalServer::SetScriptForTests(std::optional<std::string> path) {
    std::lock_guard g(gLock);
    gScript = std::move(path);
}
void LocalServer::SetDeadlineSecondsForTests(double seconds) {
    std::lock_guard g(gLock);
    gDeadlineSeconds = seconds;
}
void LocalServer::ResetForTests() {
    gStatus.store(Undecided);
    gLaunched.store(false);
    gPort.store(DefaultPort);
    std::lock_guard g(gLock);
    gMessage.clear();
    gScript.reset();
    gDeadlineSeconds = DeadlineSeconds;
}

} // namespace Morvek::Dev
