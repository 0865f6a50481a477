// The place stage on the generated pack, full screen at 1280 x 720 with the character list's lens, in offscreen
// mode (the real renderer: the off-screen world, then the lens shader over it): the frames while the town's
// place streams in (from asking for it until it is built and faded in whole), and a frame once it stands, also
// with everything revealed (no blur) beside it. Each frame is timed from the tree's frame to the rasteriser being
// done, as the player waits for it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "Gfx/TextureStore.h"
#include "UI/Kit/PlaceStage.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"

#include "bench/PackScene.h"

using namespace Morvek;
using UI::PlaceStage;

namespace {

constexpr Vector2i ViewSize{1280, 720};
constexpr double Frame = 1.0 / 60;
constexpr Rect2 Lens{297, 93, 686, 334}; // the character list's diorama at this size
constexpr Vector2 Feet{640, 287};

using benchpack::PackData;

// A stage filling an offscreen window, aimed like the character list aims it.
class Scene {
public:
    bool Open() {
        if (!DisplayServer::Initialize(DisplayMode::Offscreen, "bench", ViewSize) || !gl::GlRenderer::Current()) return false;
        _tree = std::make_unique<SceneTree>();
        _tree->Root()->SetSize(ViewSize);
        Stage = new PlaceStage(PackData());
        _tree->Root()->AddChild(Stage);
        Stage->SetLens(Lens);
        Stage->SetFocusPoint(Feet);
        Step();
        return true;
    }
    ~Scene() {
        _tree.reset();
        Gfx::TextureStore::ResetForTests();
        DisplayServer::Shutdown();
    }
    // One frame until the rasteriser is done, in milliseconds.
    double Step() {
        const auto start = std::chrono::steady_clock::now();
        _tree->ProcessFrame(Frame);
        gl::GlRenderer::Current()->Finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    bool Standing() const { return Stage->IsReady() && Stage->Shown() >= 1; }
    PlaceStage* Stage = nullptr;

private:
    std::unique_ptr<SceneTree> _tree;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// From asking for the town's square until it stands; a new stage each time, so its maps load again.
void BM_PlaceStreamingIn(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    std::vector<double> frames;
    for (auto _ : state) {
        Scene scene;
        if (!scene.Open()) return state.SkipWithError("no OpenGL context");
        scene.Stage->Show(1, 50, 43);
        double total = 0;
        for (int i = 0; i < 10000 && !scene.Standing(); ++i) {
            frames.push_back(scene.Step());
            total += frames.back();
        }
        if (!scene.Standing()) return state.SkipWithError("the place never stood");
        state.SetIterationTime(total / 1000);
    }
    state.counters["frames"] = double(frames.size()) / double(state.iterations());
    state.counters["median_frame_ms"] = Median(frames);
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_PlaceStreamingIn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One frame of the place once it stands; with `reveal` 1 the shader draws everything sharp (no blur samples).
void BM_PlaceStanding(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    Scene scene;
    if (!scene.Open()) return state.SkipWithError("no OpenGL context");
    scene.Stage->Show(1, 50, 43);
    for (int i = 0; i < 10000 && !scene.Standing(); ++i) scene.Step();
    if (!scene.Standing()) return state.SkipWithError("the place never stood");
    scene.Stage->SetReveal(float(state.range(0)));
    for (int i = 0; i < 10; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PlaceStanding)->ArgName("reveal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
