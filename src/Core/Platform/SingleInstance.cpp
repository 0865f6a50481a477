/*
 * Decides whether a run may skip the named lock, and takes or drops that lock; a null Lock means
 * it is not held.
 */
#include "Core/Platform/SingleInstance.h"

#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"

namespace Morvek::Core::SingleInstance {

namespace {
// Blank, "0" and "false" in any case are off; other text is on, even "no".
bool On(const std::string& value) {
    std::string v = engine::Str::Trim(value);
    return !v.empty() && v != "0" && !engine::Str::EqualsIgnoreCase(v, "false");
}
} // namespace

bool NoLockNeeded(bool debugBuild, bool allowMultiple, const std::string& devMultiClient, const std::string& machineId) {
    if (!debugBuild) return false;
    return allowMultiple || On(devMultiClient) || !engine::Str::Trim(machineId).empty();
}

// Logs a failure and returns null for it too; TryClaim keeps the two cases apart.
Lock TryAcquire(const std::string& name) {
    auto claimed = engine::platform::NamedLock::TryAcquire(name);
    if (claimed) return std::move(claimed).Value();
    engine::GD::PushError("[lock] " + claimed.ErrorText());
    return nullptr;
}

engine::Result<Lock> TryClaim(const std::string& name) { return engine::platform::NamedLock::TryAcquire(name); }

void Release(Lock& lock) { lock.reset(); }

} // namespace Morvek::Core::SingleInstance
