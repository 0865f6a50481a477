// The streamed world on the generated pack, in null mode: chunk planning and building in tiles per
// millisecond (the pack's town and a generated 100 x 100 map), the main thread's worst frame while the focus
// walks across the town's east edge at walking speed, and a still 3 x 3 view of built town chunks per frame,
// beside the same view with every item drawing again.
#include <benchmark/benchmark.h>

#include "bench/PackScene.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "Core/Data/DataSet.h"
#include "Core/Data/MapRecord.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "World/WorldStreamer.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"


using namespace Morvek;
using World::WorldStreamer;

namespace {

constexpr uint16_t Town = 1;
constexpr Vector2i ViewSize{1280, 720};
constexpr double Frame = 1.0 / 60;
constexpr int StepFrames = 12;  // one tile per 200 ms at 60 frames a second

using benchpack::PackData;

// The pack's tables over a world of one generated 100 x 100 map: ground of the pack's kinds, a tree or a rock
// on every seventh tile, a house roof block now and then and a lake.
std::shared_ptr<App::GameData> GeneratedData() {
    auto data = std::make_shared<App::GameData>(*PackData());
    Core::Data::WorldLayout layout;
    layout.SetChunkSize(data->Layout().ChunkSize());
    for (auto range : data->Layout().WaterGround()) layout.AddWaterGround(range);
    Core::Data::LayoutMap m;
    m.Number = 1;
    m.File = "generated.map";
    layout.AddMap(m);
    data->SetLayout(layout);
    Core::Data::MapRecord map(1, "Generada", 100, 100);
    RandomNumberGenerator rng;
    rng.SetSeed(7);
    for (int y = 1; y <= 100; ++y)
        for (int x = 1; x <= 100; ++x) {
            size_t i = size_t(map.Index(x, y));
            bool lake = (x - 70) * (x - 70) + (y - 30) * (y - 30) < 150;
            map.Layers[0][i] = lake ? 1500 : 100 + int32_t(rng.RandiRange(0, 15));
            if (!lake && rng.RandiRange(0, 6) == 0) map.Layers[2][i] = 300 + int32_t(rng.RandiRange(0, 9));
            if (!lake && rng.RandiRange(0, 9) == 0) map.Layers[1][i] = 200 + int32_t(rng.RandiRange(0, 11));
            if (x % 20 < 4 && y % 25 < 3) map.Layers[3][i] = 900 + (x % 3);
        }
    auto bytes = map.Write();
    std::string file(bytes.begin(), bytes.end());
    data->SetFiles([file](std::string_view name) -> std::optional<std::string> {
        if (name == "generated.map") return file;
        return std::nullopt;
    });
    return data;
}

// A streamer under a null-mode tree, its maps around a tile loaded and every page settled.
class Scene {
public:
    Scene(std::shared_ptr<App::GameData> data, Core::Data::WorldTile focus, int32_t radius) {
        DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
        Gfx::Px::SetOrigin(focus);
        _tree = std::make_unique<SceneTree>();
        Streamer = new WorldStreamer(std::move(data));
        Streamer->LoadRadius = radius;
        Streamer->UnloadRadius = radius + 2;
        _tree->Root()->AddChild(Streamer);
        auto* camera = new Camera2D();
        camera->SetZoom({0.641f, 0.641f});
        Camera = camera;
        Streamer->AddChild(camera);
        Streamer->SetFocus(focus.X, focus.Y);
    }
    ~Scene() {
        _tree.reset();
        Gfx::TextureStore::ResetForTests();
        DisplayServer::Shutdown();
    }
    void Step() { _tree->ProcessFrame(Frame); }
    // Frames until the area is built and nothing loads any more.
    void Settle() { benchpack::Settle(*Streamer, [this] { Step(); }); }
    WorldStreamer* Streamer;
    Camera2D* Camera;

private:
    std::unique_ptr<SceneTree> _tree;
};

Core::Data::WorldTile TownTile(int32_t x, int32_t y) { return PackData()->Layout().MapToWorld(Town, x, y); }

// Every chunk that holds a tile of map 1 of the data's layout.
std::vector<uint64_t> MapChunks(const WorldStreamer& s, const App::GameData& data) {
    Core::Data::WorldTile a = data.Layout().MapToWorld(1, 1, 1), b = data.Layout().MapToWorld(1, 100, 100);
    std::vector<uint64_t> keys;
    int32_t cs = s.ChunkSize();
    for (int32_t y = WorldStreamer::FloorDiv(a.Y, cs); y <= WorldStreamer::FloorDiv(b.Y, cs); ++y)
        for (int32_t x = WorldStreamer::FloorDiv(a.X, cs); x <= WorldStreamer::FloorDiv(b.X, cs); ++x) keys.push_back(WorldStreamer::Key(x, y));
    return keys;
}

void Plan(benchmark::State& state, std::shared_ptr<App::GameData> data) {
    if (!data) return state.SkipWithError("no pack");
    Scene scene(data, data->Layout().MapToWorld(1, 50, 50), 1);
    scene.Settle();
    auto keys = MapChunks(*scene.Streamer, *data);
    double tiles = 0;
    for (auto _ : state)
        for (uint64_t key : keys) {
            auto plan = scene.Streamer->Plan(key);
            benchmark::DoNotOptimize(plan);
            tiles += double(scene.Streamer->ChunkSize()) * scene.Streamer->ChunkSize();
        }
    state.counters["tiles_per_ms"] = benchmark::Counter(tiles / 1000, benchmark::Counter::kIsRate);
}
void BM_PlanTown(benchmark::State& state) { Plan(state, PackData()); }
void BM_PlanGenerated(benchmark::State& state) { Plan(state, GeneratedData()); }
BENCHMARK(BM_PlanTown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanGenerated)->Unit(benchmark::kMillisecond);

void Build(benchmark::State& state, std::shared_ptr<App::GameData> data) {
    if (!data) return state.SkipWithError("no pack");
    Scene scene(data, data->Layout().MapToWorld(1, 50, 50), 1);
    scene.Settle();
    std::vector<std::pair<uint64_t, World::ChunkPlan>> plans;
    for (uint64_t key : MapChunks(*scene.Streamer, *data))
        if (auto plan = scene.Streamer->Plan(key)) plans.push_back({key, std::move(*plan)});
    double tiles = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<World::Chunk>> built;
        for (auto& [key, plan] : plans) {
            built.push_back(scene.Streamer->Build(key, plan));
            tiles += double(scene.Streamer->ChunkSize()) * scene.Streamer->ChunkSize();
        }
        state.PauseTiming();
        scene.Streamer->Occluders().Clear();
        for (auto& chunk : built) chunk->Free();
        scene.Step();  // the freed nodes go
        state.ResumeTiming();
    }
    state.counters["tiles_per_ms"] = benchmark::Counter(tiles / 1000, benchmark::Counter::kIsRate);
}
void BM_BuildTown(benchmark::State& state) { Build(state, PackData()); }
void BM_BuildGenerated(benchmark::State& state) { Build(state, GeneratedData()); }
BENCHMARK(BM_BuildTown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGenerated)->Unit(benchmark::kMillisecond);

// The focus walks from 20 tiles inside the town across its east edge and 20 tiles into the next map,
// one tile per 200 ms; the worst and the median frame of the walk.
void BM_WalkAcrossMapEdge(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    std::vector<double> frames;
    for (auto _ : state) {
        Scene scene(PackData(), TownTile(80, 50), 2);
        scene.Settle();
        frames.clear();
        for (int32_t step = 0; step < 40; ++step) {
            Core::Data::WorldTile at = TownTile(80 + step, 50);
            for (int f = 0; f < StepFrames; ++f) {
                auto start = std::chrono::steady_clock::now();
                scene.Streamer->SetFocus(at.X, at.Y);
                scene.Camera->SetPosition(scene.Streamer->TilePx(at.X, at.Y) + Vector2(float(f * 64 / StepFrames), 0));
                scene.Step();
                frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["worst_frame_ms"] = frames.back();
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
}
BENCHMARK(BM_WalkAcrossMapEdge)->Unit(benchmark::kMillisecond)->Iterations(1);

// A standing view of 3 x 3 built town chunks: nothing changes, or every item of the streamer draws again.
void StillView(benchmark::State& state, bool redrawAll) {
    if (!PackData()) return state.SkipWithError("no pack");
    Scene scene(PackData(), TownTile(50, 50), 1);
    scene.Settle();
    std::vector<CanvasItem*> items;
    std::vector<Node*> stack{scene.Streamer};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* item = dynamic_cast<CanvasItem*>(n)) items.push_back(item);
        for (Node* c : n->GetChildren()) stack.push_back(c);
    }
    for (auto _ : state) {
        if (redrawAll)
            for (CanvasItem* item : items) item->QueueRedraw();
        scene.Step();
    }
    state.counters["chunks"] = scene.Streamer->BuiltChunks();
    state.counters["items"] = double(items.size());
}
void BM_StillTownView(benchmark::State& state) { StillView(state, false); }
void BM_StillTownViewRedrawAll(benchmark::State& state) { StillView(state, true); }
BENCHMARK(BM_StillTownView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillTownViewRedrawAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
