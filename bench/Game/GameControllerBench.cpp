// The game controller on the generated pack in null mode: one frame of the town with 200 characters walking
// (3 x 3 built chunks, names and health bars, the moves arriving as server messages), and the dispatch of a
// recorded busy stream of in-game messages, per message.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "Core/Data/DataSet.h"
#include "Game/GameController.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "World/WorldStreamer.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"

using namespace Morvek;
using namespace Morvek::Core::Protocol;

namespace {

constexpr Vector2i ViewSize{1280, 720};
constexpr double Frame = 1.0 / 60;
constexpr int32_t OwnId = 1, FirstId = 100, Characters = 200;
constexpr int32_t StreamLength = 20000;

std::shared_ptr<App::GameData> PackData() {
    static std::shared_ptr<App::GameData> data = [] {
        GD::SetQuiet(true);
        ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        auto loaded = App::GameData::Load(Core::Data::DataSet::Folder(std::string(MORVEK_PACK_DIR) + "/data"));
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

// A character of the crowd: it paces between two open cells of the town.
struct Walker {
    int32_t Id;
    uint8_t X, Y;
    bool Out = false;
};

// The controller entered in the middle of the town under a null-mode tree, its area built and its pages loaded,
// with 200 characters around it: players with names, creatures with health bars (half of them named).
class Scene {
public:
    Scene() {
        DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
        _tree = std::make_unique<SceneTree>();
        Game::GameSetup setup;
        setup.Data = PackData();
        setup.Send = [](const ClientMessage&) {};
        setup.MakeView = Game::MakeViewOf(PackData());
        setup.MakeHud = [] { return Game::MakePlainHud(); };
        setup.ActionPressed = [](std::string_view) { return false; };
        Game = new Game::GameController(std::move(setup), EnterWorld{OwnId, "Ilsa", 7, 1, Pos::Make(1, 50, 50), Facing{3}, false});
        Game->Stream().LoadRadius = 1;
        Game->Stream().UnloadRadius = 3;
        _tree->Root()->AddChild(Game);
        Game->Stream().BoostUntilReady();
        Settle();
        auto town = PackData()->LoadMap(1);
        RandomNumberGenerator rng;
        rng.SetSeed(11);
        for (int32_t i = 0; i < Characters; ++i) {
            uint8_t x = 0, y = 0;
            for (int tries = 0; tries < 1000; ++tries) {
                x = uint8_t(rng.RandiRange(38, 61));
                y = uint8_t(rng.RandiRange(42, 58));
                if (town && !town.Value().BlockedAt(x, y) && !town.Value().BlockedAt(x + 1, y)) break;
            }
            const int32_t id = FirstId + i;
            const bool player = i % 2 == 0;
            Game->OnMessage(CharacterAppear{id, uint8_t(player ? 1 : 2), (player ? "Jugador " : "Lobo ") + std::to_string(i),
                                            Pos::Make(1, x, y), Facing{2}, uint16_t(player ? 1 + i % 12 : 20 + i % 8),
                                            uint16_t(player ? 1 + i % 19 : 0), 0, 0, 0, 0, "", uint8_t(player ? 255 : 40 + i % 60),
                                            uint8_t(player || i % 4 == 1 ? 0x40 : 0)});
            Crowd.push_back({id, x, y});
        }
        Settle();
    }
    ~Scene() {
        _tree.reset();
        Gfx::TextureStore::ResetForTests();
        DisplayServer::Shutdown();
    }
    void Step() { _tree->ProcessFrame(Frame); }
    void Settle() {
        for (int i = 0; i < 100000; ++i) {
            Step();
            auto& s = Game->Stream();
            if (s.AreaReady() && s.PendingChunks() == 0 && s.MapsLoading() == 0 && Gfx::TextureStore::PendingCount() == 0)
                break;
            ResourceLoader::WaitForAllInternal();
        }
        for (int i = 0; i < 5; ++i) Step();
    }
    // The next pace of one walker, as the server sends it.
    CharacterMove Pace(Walker& w) {
        w.Out = !w.Out;
        return CharacterMove{w.Id, Pos::Make(1, uint8_t(w.X + (w.Out ? 1 : 0)), w.Y), Facing{uint8_t(w.Out ? 2 : 4)}};
    }

    Game::GameController* Game;
    std::vector<Walker> Crowd;

private:
    std::unique_ptr<SceneTree> _tree;
};

// One frame of the busy town: every walker paces one tile about every 24 frames (a creature's step time), so
// about eight moves arrive per frame; the frame is the whole tree's.
void BM_TownCrowdFrameNull(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    Scene scene;
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < Characters / 24 + 1; ++i) {
            Walker& w = scene.Crowd[next++ % scene.Crowd.size()];
            scene.Game->OnMessage(scene.Pace(w));
        }
        scene.Step();
    }
    state.counters["views"] = double(scene.Game->ViewCount());
    state.counters["chunks"] = scene.Game->Stream().BuiltChunks();
}
BENCHMARK(BM_TownCrowdFrameNull)->Unit(benchmark::kMillisecond);

// A recorded busy stream: moves and turns most of all, then speech, fights (damage, hp, effects), floor objects,
// sounds, typing, statuses and the display's messages, over the crowd's ids.
std::vector<ServerMessage> BusyStream(Scene& scene) {
    std::vector<ServerMessage> out;
    RandomNumberGenerator rng;
    rng.SetSeed(5);
    for (int32_t n = 0; n < StreamLength; ++n) {
        Walker& w = scene.Crowd[size_t(rng.RandiRange(0, Characters - 1))];
        const Pos near = Pos::Make(1, uint8_t(w.X), uint8_t(w.Y + 1));
        switch (rng.RandiRange(0, 19)) {
        case 0: case 1: case 2: case 3: case 4: case 5: out.push_back(scene.Pace(w)); break;
        case 6: case 7: out.push_back(CharacterTurn{w.Id, Facing{uint8_t(rng.RandiRange(1, 4))}}); break;
        case 8: out.push_back(ChatLine{w.Id, "¿Alguien vende pociones rojas?", 0}); break;
        case 9: out.push_back(Damage{w.Id, int32_t(rng.RandiRange(1, 120)), uint8_t(rng.RandiRange(0, 2))}); break;
        case 10: out.push_back(CharacterHp{w.Id, uint8_t(rng.RandiRange(1, 100))}); break;
        case 11: out.push_back(CharacterEffect{w.Id, int32_t(rng.RandiRange(1, 10)), 0}); break;
        case 12: out.push_back(FloorObject{near, 1, 600 + int32_t(rng.RandiRange(0, 5)), 1, 1}); break;
        case 13: out.push_back(FloorObjectRemove{near}); break;
        case 14: out.push_back(Sound{uint16_t(rng.RandiRange(1, 20)), near}); break;
        case 15: out.push_back(Typing{w.Id, rng.RandiRange(0, 1) == 1}); break;
        case 16: out.push_back(CharacterStatus{w.Id, uint8_t(rng.RandiRange(0, 3))}); break;
        case 17: out.push_back(CharacterAction{w.Id, 1}); break;
        case 18: out.push_back(SystemLine{"Has ganado 12 puntos de experiencia."}); break;
        default: out.push_back(Stats{}); break;
        }
    }
    return out;
}

// The stream dispatched into the controller; a frame runs (untimed) after every 500 messages, so the effects
// the messages start play out and free themselves as in the game.
void BM_DispatchBusyStream(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    Scene scene;
    const auto stream = BusyStream(scene);
    for (auto _ : state) {
        for (size_t i = 0; i < stream.size(); ++i) {
            scene.Game->OnMessage(stream[i]);
            if (i % 500 == 499) {
                state.PauseTiming();
                scene.Step();
                state.ResumeTiming();
            }
        }
    }
    state.counters["per_message"] = benchmark::Counter(double(stream.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchBusyStream)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
