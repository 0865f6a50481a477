#include "engine/platform/linux/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/platform/linux/RuntimeDir.h"

namespace engine::platform {

std::string NamedLock::PathFor(const std::string& name) {
    std::string file;
    for (char c : name) file += (c == '/' || c == '\0') ? '_' : c;
    // The fallbacks of the runtime folder (/tmp) are shared: another user could create the file first and
    // hold it. The user data folder is this user's alone (made 0700).
    const std::string dir = RuntimeDirIsPrivate() ? RuntimeDir() : ProjectSettings::UserDataDir();
    return dir + "/" + file + ".lock";
}

Result<std::unique_ptr<NamedLock>> NamedLock::TryAcquire(const std::string& name) {
    const std::string path = PathFor(name);
    // No symlinks followed, and never inherited by processes we start.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Fail("no se pudo abrir '" + path + "': " + std::strerror(errno));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err != EWOULDBLOCK) return Fail("no se pudo bloquear '" + path + "': " + std::strerror(err));
        return std::unique_ptr<NamedLock>();
    }
    return std::unique_ptr<NamedLock>(new NamedLock(name, fd));
}

NamedLock::~NamedLock() {
    flock(_fd, LOCK_UN);
    close(_fd);
}

} // namespace engine::platform
