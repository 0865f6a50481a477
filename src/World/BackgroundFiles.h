#pragma once
// Resource files the world view needs whole (shaders, texture sets), loaded on the engine's loader threads
// and collected on a later call, so no frame waits for the disk. A file that cannot be loaded is reported once
// and counts as finished, without a resource. Main thread only.
#include <set>
#include <string>
#include <unordered_map>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/core/Resource.h"

namespace Morvek::World {

class BackgroundFiles {
public:
    // Starts the load on first use, collects it once done; true when it had finished before this call.
    // `failure` begins the error line of a file that cannot be loaded (the path follows).
    static bool Finished(const std::string& path, const std::string& failure);
    // The loaded resource, null while loading or after a failure.
    static Ref<Resource> Get(const std::string& path);
    // Ends the loads still running and forgets every file; never used by the game.
    static void ResetForTests();

private:
    static inline std::unordered_map<std::string, Ref<Resource>> _loaded;
    static inline std::set<std::string> _requested;
    static inline std::set<std::string> _failed;
};

} // namespace Morvek::World
