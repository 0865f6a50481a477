#pragma once
// A place stage double for the character screens' tests: it records what a screen asks of the stage. And frames
// run until the real stage has what a test waits for.
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "Gfx/TextureStore.h"
#include "UI/Kit/PlaceStage.h"
#include "UI/Screens/PlaceStageSeam.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"

namespace screentest {

using namespace Morvek;
using namespace Morvek::UI;

// Records what the screen asks of the stage; the swap completes when a test says so.
class FakeStage : public PlaceStageView {
public:
    struct Wanted {
        uint16_t Map;
        int32_t X, Y;
        bool operator==(const Wanted&) const = default;
    };
    void Show(uint16_t map, int32_t x, int32_t y) override {
        if (!wanted.empty() && wanted.back() == Wanted{map, x, y}) return;
        wanted.push_back({map, x, y});
    }
    bool Showing(uint16_t map, int32_t x, int32_t y) const override {
        return !wanted.empty() && wanted.back() == Wanted{map, x, y} && shown >= 1;
    }
    void SetLens(Rect2 r) override { lens = r; }
    Rect2 Lens() const override { return lens; }
    void SetFocusPoint(Vector2 p) override { focus = p; }
    Vector2 FocusPoint() const override { return focus; }
    float Shown() const override { return shown; }
    bool HasPlace() const override { return !wanted.empty() && wanted.back().Map != 0; }
    bool IsReady() const override { return shown >= 1; }
    int32_t BuiltChunks() const override { return chunks; }
    void SetReveal(float r) override { reveal = r; }
    float Reveal() const override { return reveal; }

    std::vector<Wanted> wanted;
    Rect2 lens;
    Vector2 focus;
    float shown = 1;
    int32_t chunks = 0;
    float reveal = 0;
};

// Frames of `dt` seconds until `done` holds and no texture page is pending: map loads and texture pages arrive on
// workers in their own time, so real time passes between frames too (at most a minute). False on time-out.
inline bool FramesUntil(SceneTree& tree, const std::function<bool()>& done, double dt = 1.0 / 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        ResourceLoader::WaitForAllInternal();
        Gfx::TextureStore::Poll();
        if (done() && Gfx::TextureStore::PendingCount() == 0) return true;
        tree.ProcessFrame(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace screentest
