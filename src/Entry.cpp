// The game library's one entry: the host calls it with the engine's interface table; the library registers
// its script classes at the Scene level and unregisters them when it is deinitialised.
#include <set>
#include <string>

#include "App/Main.h"
#include "UI/Hud/Hud.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/ClassDB.h"
#include "engine/core/LibraryBoundary.h"
#include "engine/core/OS.h"

namespace {

engine::ClassDB* gClassDb = nullptr;
std::set<std::string> gRegistered;

void RegisterScriptClasses(engine::ClassDB& db) {
    Morvek::App::Main::Register(db);
    Morvek::UI::CharacterCreationScreen::Register(db);
    // The display's test probes only where the engine keeps probes (debug and test builds).
    Morvek::UI::Hud::Register(db, engine::OS::IsDebugBuild());
}

void Initialize(void*, MorvekInitLevel level) {
    if (level != MORVEK_INIT_LEVEL_SCENE || !gClassDb) return;
    engine::GuardCallback("library initialize", nullptr, [] {
        auto before = gClassDb->GetClassList();
        RegisterScriptClasses(*gClassDb);
        for (const auto& name : gClassDb->GetClassList()) gRegistered.insert(name);
        for (const auto& name : before) gRegistered.erase(name);
    });
}

void Deinitialize(void*, MorvekInitLevel level) {
    if (level != MORVEK_INIT_LEVEL_SCENE || !gClassDb) return;
    engine::GuardCallback("library deinitialize", nullptr, [] {
        for (const auto& name : gRegistered) gClassDb->UnregisterClass(name);
    });
    gRegistered.clear();
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool morvek_library_init(const MorvekEngineInterface* engine,
                                                                          MorvekLibraryCallbacks* callbacks) {
    if (!engine || !callbacks || engine->interfaceVersion != MORVEK_LIBRARY_INTERFACE_VERSION || !engine->classDb) return false;
    gClassDb = engine->classDb;
    callbacks->userdata = nullptr;
    callbacks->minimumLevel = MORVEK_INIT_LEVEL_SCENE;
    callbacks->initialize = Initialize;
    callbacks->deinitialize = Deinitialize;
    return true;
}
