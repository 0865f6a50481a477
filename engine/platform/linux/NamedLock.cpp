#include "engine/platform/linux/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/GD.h"
#include "engine/platform/linux/RuntimeDir.h"

namespace engine::platform {

std::string NamedLock::PathFor(const std::string& name) {
    std::string file;
    for (char c : name) file += (c == '/' || c == '\0') ? '_' : c;
    // A shared fallback folder (/tmp) holds every user's files: the user id keeps the names apart.
    if (!RuntimeDirIsPrivate()) file += "." + std::to_string(getuid());
    return RuntimeDir() + "/" + file + ".lock";
}

std::unique_ptr<NamedLock> NamedLock::TryAcquire(const std::string& name) {
    const std::string path = PathFor(name);
    // No symlinks followed (the folder may be shared), and never inherited by processes we start.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        GD::PushError("[lock] cannot open '" + path + "': " + std::strerror(errno));
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err != EWOULDBLOCK) GD::PushError("[lock] cannot lock '" + path + "': " + std::strerror(err));
        return nullptr;
    }
    return std::unique_ptr<NamedLock>(new NamedLock(name, fd));
}

NamedLock::~NamedLock() {
    flock(_fd, LOCK_UN);
    close(_fd);
}

} // namespace engine::platform
