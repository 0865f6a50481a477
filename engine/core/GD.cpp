#include "engine/core/GD.h"

#include <cstdio>
#include <mutex>

namespace engine::GD {

namespace {
std::mutex gLock;
Sink gSink;
bool gQuiet = false;

void Write(LogLevel level, const std::string& line) {
    std::lock_guard g(gLock);
    if (gSink) gSink(level, line);
    if (gQuiet) return;
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Warning ? "WARNING: " : level == LogLevel::Error ? "ERROR: " : "";
    std::fprintf(out, "%s%s\n", prefix, line.c_str());
    std::fflush(out);
}
} // namespace

void Print(const std::string& line) { Write(LogLevel::Info, line); }
void PushWarning(const std::string& line) { Write(LogLevel::Warning, line); }
void PushError(const std::string& line) { Write(LogLevel::Error, line); }
void SetSink(Sink sink) { std::lock_guard g(gLock); gSink = std::move(sink); }
void SetQuiet(bool quiet) { std::lock_guard g(gLock); gQuiet = quiet; }

} // namespace engine::GD
