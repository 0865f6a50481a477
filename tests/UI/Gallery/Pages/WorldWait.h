#pragma once
// For gallery pages that stream the world into an off-screen view: frames are run here until the view has what it
// waits for, so the picture never depends on how fast the maps and texture pages came.
#include <functional>

#include "Morvek.h"
#include "UI/Screens/FakePlaceStage.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/RenderingServer.h"

namespace kitgallery {

inline bool FramesUntil(SceneTree& tree, const std::function<bool()>& done, double dt = 1.0 / 60) {
    const bool reached = screentest::FramesUntil(tree, done, dt);
    // However many frames that took, shaders start the settling frames at the same time.
    Morvek::RenderingServer::SetShaderTimeForTests(0.0);
    return reached;
}

// Frames until a screen's stage shows the place it was last asked for, faded in whole.
inline bool StageStanding(SceneTree& tree, const Morvek::UI::PlaceStageView& stage) {
    return FramesUntil(tree, [&] { return stage.IsReady() && stage.Shown() >= 1; });
}

} // namespace kitgallery
