#include "engine/platform/linux/RuntimeDir.h"

#include <sys/stat.h>

#include "engine/core/OS.h"

namespace engine::platform {

namespace {
// Relative values are ignored, as the XDG base directories say, and so is a folder that does not exist.
std::string Absolute(const std::string& dir) {
    struct stat st {};
    return !dir.empty() && dir[0] == '/' && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : std::string();
}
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
