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

std::unique_ptr<NamedLock> NamedLock::TryAcquire(const std::string& name, std::string& error) {
    error.clear();
    const std::string path = PathFor(name);
    // No symlinks followed, and never inherited by processes we start.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "no se pudo abrir '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err != EWOULDBLOCK) error = "no se pudo bloquear '" + path + "': " + std::strerror(err);
        return nullptr;
    }
    return std::unique_ptr<NamedLock>(new NamedLock(name, fd));
}

std::unique_ptr<NamedLock> NamedLock::TryAcquire(const std::string& name) {
    std::string error;
    auto lock = TryAcquire(name, error);
    if (!error.empty()) GD::PushError("[lock] " + error);
    return lock;
}

NamedLock::~NamedLock() {
    flock(_fd, LOCK_UN);
    close(_fd);
}

} // namespace engine::platform
