#pragma once
// The client's single-instance lock and the rule that lets development runs go without it.
#include <memory>
#include <string>

#include "engine/platform/linux/NamedLock.h"

namespace Morvek::Core::SingleInstance {

inline constexpr const char* LockName = "Morvek.Cliente";

using Lock = std::unique_ptr<engine::platform::NamedLock>;

// True when this run needs no lock: only debug builds may run several clients, when asked to (allowMultiple,
// MRV_DEV_MULTI_CLIENT on) or when the run poses as another machine (MRV_MACHINE_ID set).
bool NoLockNeeded(bool debugBuild, bool allowMultiple, const std::string& devMultiClient, const std::string& machineId);

// Takes the lock without waiting: the held lock, or null.
Lock TryAcquire(const std::string& name = LockName);
// The same, telling "held by another process" (a null lock) from a lock file that cannot be used (a failure
// that says why).
engine::Result<Lock> TryClaim(const std::string& name = LockName);
// Lets go of a held lock.
void Release(Lock& lock);

} // namespace Morvek::Core::SingleInstance
