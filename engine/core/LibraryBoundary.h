#pragma once
// The boundary between the engine host and the game library. The host opens the library, looks up the
// one C entry below and calls it with the engine's interface table; the library checks the version,
// fills the callbacks table and returns true. The host then runs the callbacks level by level (the
// library registers its script classes at the Scene level) and from then on reaches the game only
// through the registered classes.
#include <cstdint>

namespace engine {
class ClassDB;
}

extern "C" {

// Raised when the tables below change shape; a library built against another value is refused.
#define MORVEK_LIBRARY_INTERFACE_VERSION 1u
#define MORVEK_LIBRARY_ENTRY_NAME "morvek_library_init"

typedef enum MorvekInitLevel {
    MORVEK_INIT_LEVEL_CORE = 0,
    MORVEK_INIT_LEVEL_SERVERS = 1,
    MORVEK_INIT_LEVEL_SCENE = 2,
    MORVEK_INIT_LEVEL_COUNT = 3,
} MorvekInitLevel;

typedef struct MorvekEngineInterface {
    uint32_t interfaceVersion;  // MORVEK_LIBRARY_INTERFACE_VERSION of the host
    const char* engineVersion;  // "major.minor.patch"
    engine::ClassDB* classDb;   // the registry the library registers its script classes with
} MorvekEngineInterface;

typedef struct MorvekLibraryCallbacks {
    void* userdata;
    MorvekInitLevel minimumLevel; // levels below it are skipped
    void (*initialize)(void* userdata, MorvekInitLevel level);
    void (*deinitialize)(void* userdata, MorvekInitLevel level);
} MorvekLibraryCallbacks;

typedef bool (*MorvekLibraryInitFn)(const MorvekEngineInterface* engine, MorvekLibraryCallbacks* callbacks);

} // extern "C"

namespace engine {
// The engine's own version, for the interface table and logs.
inline constexpr const char* EngineVersion = "4.7.0";
} // namespace engine
