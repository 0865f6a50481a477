/*
 * Adds one hook per scene tree that runs the audio server's Process, remembering tree ids in a
 * static set shared by all callers.
 */
#include "engine/scene/audio/AudioFrameHook.h"

#include <set>

#include "engine/scene/SceneTree.h"
#include "engine/servers/audio/AudioServer.h"

namespace engine {

void AttachAudioServer(SceneTree* tree) {
    static std::set<ObjectId> attached;
    if (!tree || !attached.insert(tree->GetInstanceId()).second) return;
    tree->AddFrameHook(SceneTree::Stage::PostDelete, [](double delta) { AudioServer::Get()->Process(delta); });
}

} // namespace engine
