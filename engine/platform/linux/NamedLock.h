#pragma once
// A lock named across the processes of this user: an exclusive flock on "<name>.lock" in a folder only this
// user can write (the per-user runtime folder, else the user data folder). The system lets go of it when the
// process ends, however it ends.
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine::platform {

class NamedLock {
public:
    // Takes the lock without waiting: the held lock, or null while another process holds it; a failure when the
    // lock file cannot be opened or locked, saying why.
    static Result<std::unique_ptr<NamedLock>> TryAcquire(const std::string& name);
    // The lock file's path for a name.
    static std::string PathFor(const std::string& name);

    ~NamedLock(); // releases
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    const std::string& Name() const { return _name; }

private:
    NamedLock(std::string name, int fd) : _name(std::move(name)), _fd(fd) {}
    std::string _name;
    int _fd;
};

} // namespace engine::platform
