// The game controller on the generated pack in null mode: one frame of the town with 200 characters walking
// (3 x 3 built chunks, names and health bars, the moves arriving as server messages), and the dispatch of a
// recorded busy stream of in-game messages, per message.
#include <benchmark/benchmark.h>

#include "bench/Game/TownCrowd.h"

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
constexpr int32_t Characters = 200;
constexpr int32_t StreamLength = 20000;

using benchpack::PackData;
using Walker = benchpack::TownCrowd::Walker;

// The town crowd of 200 under a null-mode tree, with the plain stand-in display.
class Scene : benchpack::OwnDisplay, public benchpack::TownCrowd {
public:
    Scene() : OwnDisplay(DisplayMode::Null, ViewSize), TownCrowd(Characters, ViewSize, [] { return Game::MakePlainHud(); }) {}
};

// One frame of the busy town: every walker paces one tile about every 24 frames (a creature's step time), so
// about eight moves arrive per frame; the frame is the whole tree's.
void BM_TownCrowdFrameNull(benchmark::State& state) {
    if (!PackData()) return state.SkipWithError("no pack");
    Scene scene;
    for (auto _ : state) {
        scene.Walk();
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
