#pragma once
// A stable 32-character identifier of this machine, sent in the login hello. It comes from the system's unique
// machine id; where there is none, from a random identifier kept in user://maquina.cfg.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace Morvek::App {

class MachineFingerprint {
public:
    static constexpr size_t Length = 32;
    static constexpr const char* FallbackPath = "user://maquina.cfg";
    // In debug builds a non-empty value stands in for the machine id (several test clients on one machine).
    static constexpr const char* OverrideVariable = "MRV_MACHINE_ID";

    // Computed once per run.
    static std::string Get();
    // Equal sources give equal identifiers; a non-empty source gives 32 lower-case hex digits, an empty one "".
    static std::string Derive(std::string_view source);
    // The identifier as a build of that kind computes it, ignoring the cache.
    static std::string Compute(bool debugBuild);
    // A random GUID in its hyphenated form (xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx).
    static std::string NewGuid();
    static void ResetForTests();

private:
    static inline std::mutex _lock;
    static inline std::string _cached;
};

} // namespace Morvek::App
