#include "Core/Platform/SingleInstance.h"

#include "engine/core/StringUtil.h"

namespace Morvek::Core::SingleInstance {

namespace {
bool On(const std::string& value) {
    std::string v = engine::Str::Trim(value);
    return !v.empty() && v != "0" && !engine::Str::EqualsIgnoreCase(v, "false");
}
} // namespace

bool NoLockNeeded(bool debugBuild, bool allowMultiple, const std::string& devMultiClient, const std::string& machineId) {
    if (!debugBuild) return false;
    return allowMultiple || On(devMultiClient) || !engine::Str::Trim(machineId).empty();
}

Lock TryAcquire(const std::string& name) { return engine::platform::NamedLock::TryAcquire(name); }
Lock TryAcquire(std::string& error, const std::string& name) { return engine::platform::NamedLock::TryAcquire(name, error); }

void Release(Lock& lock) { lock.reset(); }

} // namespace Morvek::Core::SingleInstance
