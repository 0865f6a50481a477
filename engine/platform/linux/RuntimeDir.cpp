#include "engine/platform/linux/RuntimeDir.h"

#include "engine/core/OS.h"

namespace engine::platform {

namespace {
// Relative values are ignored, as the XDG base directories say.
std::string Absolute(const std::string& dir) { return !dir.empty() && dir[0] == '/' ? dir : std::string(); }
} // namespace

std::string RuntimeDir() {
    std::string dir = Absolute(OS::GetEnvironment("XDG_RUNTIME_DIR"));
    if (dir.empty()) dir = Absolute(OS::GetEnvironment("TMPDIR"));
    if (dir.empty()) dir = "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool RuntimeDirIsPrivate() { return !Absolute(OS::GetEnvironment("XDG_RUNTIME_DIR")).empty(); }

} // namespace engine::platform
