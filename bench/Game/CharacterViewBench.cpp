// The reference street scene: 3 x 3 built chunks of the pack's town and 200 characters walking over them with
// their names and health bars, each stepping to a neighbour tile as its last step ends. Measures one frame in
// `null` mode: the streamer's and every view's process step, the redraws and the draw-list build.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "App/GameData.h"
#include "Core/Data/DataSet.h"
#include "Game/CharacterView.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "World/WorldStreamer.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/DisplayServer.h"

using namespace Morvek;
using Morvek::Game::CharacterView;

namespace {

constexpr uint16_t Town = 1;
constexpr Vector2i ViewSize{1280, 720};
constexpr double Frame = 1.0 / 60;
constexpr uint64_t FrameUsec = 16'667;

std::shared_ptr<App::GameData> PackData() {
    static std::shared_ptr<App::GameData> data = [] {
        GD::SetQuiet(true);
        ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        auto loaded = App::GameData::Load(Core::Data::DataSet::Folder(std::string(MORVEK_PACK_DIR) + "/data"));
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

void BM_TownCharactersFrameNull(benchmark::State& state) {
    auto data = PackData();
    if (!data) return state.SkipWithError("no pack");
    const int count = int(state.range(0));
    DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
    Time::SetTicksUsecForTests(10'000'000);
    const Core::Data::WorldTile centre = data->Layout().MapToWorld(Town, 50, 50);
    Gfx::Px::SetOrigin(centre);
    {
        SceneTree tree;
        auto* streamer = new World::WorldStreamer(data);
        streamer->LoadRadius = 1;
        streamer->UnloadRadius = 3;
        tree.Root()->AddChild(streamer);
        auto* camera = new Camera2D();
        camera->SetZoom({0.641f, 0.641f});
        streamer->AddChild(camera);
        streamer->SetFocus(centre.X, centre.Y);

        // Everyone walks back and forth along a row inside the visible chunks, in step or not.
        const auto& chars = data->Chars();
        std::vector<CharacterView*> views;
        for (int i = 0; i < count; ++i) {
            const int32_t x = centre.X - 20 + (i * 7) % 40, y = centre.Y - 12 + (i * 3) % 24;
            auto* v = new CharacterView(data->Gfx(), chars, i + 1, uint8_t(i % 3 == 0 ? 2 : 1), "Caminante " + std::to_string(i), x, y,
                                        3, 1 + i % 11, 1 + i % 24, i % 7, i % 6, i % 4);
            v->SetHp(uint8_t(i % 3 == 0 ? 20 + i % 80 : CharacterView::NoHpBar));
            v->SetNpcFlags(i % 3 == 0 ? CharacterView::NamedFlag : 0);
            streamer->Entities()->AddChild(v);
            views.push_back(v);
            v->StepEnded.Connect([v, x] {
                const int32_t next = v->Tile.X == x ? x + 1 : x;
                v->MoveTo(next, v->Tile.Y, next > v->Tile.X ? 2 : 4, 0.2, true);
            });
        }
        auto step = [&] {
            Time::AdvanceForTests(FrameUsec);
            Gfx::TextureStore::Poll();
            tree.ProcessFrame(Frame);
        };
        for (int i = 0; i < 100000; ++i) {
            step();
            if (streamer->AreaReady() && streamer->PendingChunks() == 0 && streamer->MapsLoading() == 0 &&
                Gfx::TextureStore::PendingCount() == 0)
                break;
            ResourceLoader::WaitForAllInternal();
        }
        for (auto* v : views) v->MoveTo(v->Tile.X + 1, v->Tile.Y, 2, 0.2, true);
        for (int i = 0; i < 30; ++i) step();
        for (auto _ : state) step();
        state.counters["chunks"] = streamer->BuiltChunks();
        state.counters["characters"] = double(views.size());
    }
    Gfx::TextureStore::ResetForTests();
    DisplayServer::Shutdown();
    Time::ClearTicksOverrideForTests();
}
// 0 characters: the same town frame alone, for the characters' own share.
BENCHMARK(BM_TownCharactersFrameNull)->ArgName("characters")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
