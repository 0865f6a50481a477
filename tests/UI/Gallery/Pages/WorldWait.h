#pragma once
// For gallery pages that stream the world into an off-screen view: frames are run here until the view has what it
// waits for, so the picture never depends on how fast the maps and texture pages came. The waiting frames take no
// time (dt 0), so nothing that moves with time (embers, fades, a camera's glide) depends on how many there were.
#include <functional>

#include "Morvek.h"
#include "UI/Kit/LoginBackdrop.h"
#include "UI/Screens/FakePlaceStage.h"
#include "World/WorldStreamer.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/RenderingServer.h"

namespace kitgallery {

inline bool FramesUntil(SceneTree& tree, const std::function<bool()>& done) {
    const bool reached = screentest::FramesUntil(tree, done, 0.0);
    // However many frames that took, shaders start the settling frames at the same time.
    Morvek::RenderingServer::SetShaderTimeForTests(0.0);
    return reached;
}

// A stage that has not faded in yet swaps to the place asked for at once: frames until it is built there, then the
// fade-in in whole frames.
template <class Stage>
bool StageStanding(SceneTree& tree, const Stage& stage) {
    const bool built = FramesUntil(tree, [&] { return stage.IsReady(); });
    for (int i = 0; i < 5; ++i) tree.ProcessFrame(0.1);
    return built && stage.Shown() >= 1;
}

// The login backdrop's stop built, `seconds` of its tour run in whole frames, the world under its camera built
// again, and the backdrop held there (the settling frames would glide on).
inline void BackdropStanding(SceneTree& tree, Morvek::UI::LoginBackdrop& backdrop, int seconds) {
    FramesUntil(tree, [&] { return backdrop.IsShowing(); });
    for (int i = 0; i < seconds * 10; ++i) tree.ProcessFrame(0.1);
    FramesUntil(tree, [&] { return backdrop.Streamer()->AreaReady() && backdrop.Streamer()->PendingChunks() == 0; });
    backdrop.SetProcess(false);
}

} // namespace kitgallery
