#include "engine/core/GD.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::GD {

namespace {

constexpr std::size_t PendingLimit = 8u << 20;  // a stuck disk costs memory up to this, then lines are counted
constexpr std::size_t FileLimit = 64u << 20;    // one run's file; past it the rest stays on the terminal
constexpr auto FlushEvery = std::chrono::milliseconds(500);

// The log file's state; guarded by gLock, apart from the descriptor, which only the writer thread touches
// (and a crash handler, as a last resort).
struct LogFile {
    std::string path;
    int keep = DefaultLogRuns;
    std::string pending;
    std::size_t dropped = 0;
    bool urgent = false, stop = false;
    std::condition_variable wake;
    std::thread writer;
    std::atomic<int> fd{-1};
};

std::mutex gLock;
Sink gSink;
bool gQuiet = false;
LogFile* gFile = nullptr; // set while a log file is open

const char* Prefix(LogLevel level) {
    return level == LogLevel::Warning ? "WARNING: " : level == LogLevel::Error ? "ERROR: " : "";
}

void Stamp(std::string& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buf + n, sizeof buf - n, ".%03d ", ms);
    out += buf;
}

void Write(LogLevel level, const std::string& line) {
    std::lock_guard g(gLock);
    if (gSink) gSink(level, line);
    if (gFile) {
        if (gFile->pending.size() + line.size() < PendingLimit) {
            Stamp(gFile->pending);
            gFile->pending += Prefix(level);
            gFile->pending += line;
            gFile->pending += '\n';
        } else {
            ++gFile->dropped;
        }
        if (level == LogLevel::Error) {
            gFile->urgent = true;
            gFile->wake.notify_one();
        }
    }
    if (gQuiet) return;
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fprintf(out, "%s%s\n", Prefix(level), line.c_str());
    std::fflush(out);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Moves the earlier runs' files along, the oldest dropping out, and opens a fresh file.
int OpenFresh(const LogFile& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(file.path).parent_path(), ec);
    fs::remove(LogFileOfRun(file.path, file.keep - 1), ec);
    for (int run = file.keep - 2; run >= 0; --run)
        fs::rename(LogFileOfRun(file.path, run), LogFileOfRun(file.path, run + 1), ec);
    return ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void RunWriter(LogFile* file) {
    const int fd = OpenFresh(*file);
    if (fd < 0) std::fprintf(stderr, "WARNING: [log] cannot write '%s': %s\n", file->path.c_str(), std::strerror(errno));
    file->fd = fd;
    std::size_t written = 0;
    bool full = false;
    std::string chunk;
    std::unique_lock g(gLock);
    for (;;) {
        file->wake.wait_for(g, FlushEvery, [&] { return file->stop || file->urgent; });
        chunk.swap(file->pending);
        const std::size_t dropped = std::exchange(file->dropped, 0);
        file->urgent = false;
        const bool stop = file->stop;
        g.unlock();
        if (dropped) chunk += "[log] " + std::to_string(dropped) + " lines not written (the disk did not keep up)\n";
        if (fd >= 0 && !full && !chunk.empty()) {
            if (written + chunk.size() > FileLimit) {
                chunk = "[log] the file reached its size limit: the rest of this run is on the terminal only\n";
                full = true;
            }
            if (WriteAll(fd, chunk.data(), chunk.size())) written += chunk.size();
        }
        chunk.clear();
        if (stop) break;
        g.lock();
    }
    if (fd >= 0) {
        file->fd = -1;
        ::close(fd);
    }
}

// A crash: whatever is buffered goes out in one write, without locks (the crashed thread may hold them), once.
std::atomic<bool> gCrashWritten{false};
void WriteOnCrash() {
    if (gCrashWritten.exchange(true)) return;
    if (LogFile* file = gFile) {
        int fd = file->fd.load();
        if (fd >= 0) (void)!::write(fd, file->pending.data(), file->pending.size());
    }
}

void OnFatalSignal(int sig) {
    WriteOnCrash();
    ::raise(sig); // the handler was reset on entry: the default action follows
}

std::terminate_handler gPreviousTerminate = nullptr;
void OnTerminate() {
    WriteOnCrash();
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

void InstallCrashHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
            struct sigaction current{};
            // A handler already in place (a sanitizer's, a debugger's) is left alone.
            if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action{};
            action.sa_handler = OnFatalSignal;
            action.sa_flags = SA_RESETHAND;
            sigemptyset(&action.sa_mask);
            sigaction(sig, &action, nullptr);
        }
        gPreviousTerminate = std::set_terminate(OnTerminate);
        std::atexit(CloseLogFile);
    });
}

} // namespace

void Print(const std::string& line) { Write(LogLevel::Info, line); }
void PushWarning(const std::string& line) { Write(LogLevel::Warning, line); }
void PushError(const std::string& line) { Write(LogLevel::Error, line); }
void SetSink(Sink sink) { std::lock_guard g(gLock); gSink = std::move(sink); }
void SetQuiet(bool quiet) { std::lock_guard g(gLock); gQuiet = quiet; }

std::string LogFileOfRun(const std::string& path, int run) {
    if (run <= 0) return path;
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + std::to_string(run) + p.extension().string())).string();
}

void OpenLogFile(const std::string& path, int keep) {
    {
        std::lock_guard g(gLock);
        if (gFile || path.empty()) return;
        gFile = new LogFile;
        gFile->path = path;
        gFile->keep = keep < 1 ? 1 : keep;
        gFile->writer = std::thread(RunWriter, gFile);
    }
    InstallCrashHandlers();
}

void CloseLogFile() {
    LogFile* file;
    {
        std::lock_guard g(gLock);
        file = gFile;
        if (!file || file->stop) return; // not open, or already being closed
        file->stop = true;
        file->wake.notify_one();
    }
    if (file->writer.get_id() == std::this_thread::get_id()) return; // never from the writer itself
    file->writer.join();
    std::lock_guard g(gLock);
    gFile = nullptr;
    delete file;
}

} // namespace engine::GD
