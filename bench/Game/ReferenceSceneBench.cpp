// The town as players meet it at 1280 x 720: 3 x 3 built chunks, a crowd walking with names and health bars, a
// fight among them (hits with their numbers and effects, looping character effects, tile effects and
// projectiles), rain at night, and on top either the real heads-up display with the inventory page and the
// console open (the chat line taking text, the log filling) or the plain stand-in display, side by side in one
// run. Per-frame CPU of the main thread in `null` mode for 50, 200 and 800 characters, and in `offscreen` mode
// (the real renderer, each frame waited for until the rasteriser is done).
#include <benchmark/benchmark.h>

#include "bench/Game/TownCrowd.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Game/Fx/RainFx.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/SidePanel.h"
#include "engine/core/Time.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/ResourceLoader.h"

using namespace Morvek;
using namespace Morvek::Core::Protocol;

namespace {

constexpr Vector2i ViewSize{1280, 720};
constexpr int32_t ProjectileGraphic = 30000; // the pack's first effect graphic
constexpr int Fighters = 24;                 // the crowd's first ones fight
constexpr uint32_t Midnight = 0;
constexpr uint64_t FrameUsec = 16'667;

using benchpack::PackData;

// An options file of the run's own: the display reads and writes it.
struct OwnUserDir {
    OwnUserDir() : Path(std::filesystem::temp_directory_path() / ("morvek-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(Path);
        setenv("MORVEK_USER_DIR", Path.c_str(), 1);
    }
    ~OwnUserDir() {
        unsetenv("MORVEK_USER_DIR");
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::filesystem::path Path;
};

// The engine's clock advanced a frame at a time, so speech, effects and walks last as many frames in every run.
struct FrameClock {
    FrameClock() { Time::SetTicksUsecForTests(10'000'000); }
    ~FrameClock() { Time::ClearTicksOverrideForTests(); }
};

class Reference : OwnUserDir, FrameClock, public benchpack::OwnDisplay, public benchpack::TownCrowd {
public:
    Reference(DisplayMode mode, int characters, bool realHud)
        : OwnDisplay(mode, ViewSize), TownCrowd(characters, ViewSize, [realHud]() -> std::unique_ptr<Game::GameHud> {
              if (!realHud) return Game::MakePlainHud();
              UI::HudSetup s;
              s.Data = PackData();
              s.Enter = EnterWorld{OwnId, "Ilsa", 7, 1, Pos::Make(1, 50, 50), Facing{3}, false};
              s.Entering = [] { return false; };
              s.LocalTime = [] { return int64_t(1767268800); };
              return std::make_unique<UI::Hud>(std::move(s));
          }),
          Hud(realHud ? static_cast<UI::Hud*>(&Game->Hud()) : nullptr) {
        // Rain at night, as the server starts it: the controller runs both.
        Game->OnMessage(Weather{255});
        Game->OnMessage(DayNightClock{Midnight, 255});
        Game->OnMessage(Bag());
        for (int i = 0; i < 200; ++i) Game->OnMessage(SystemLine{"Has ganado " + std::to_string(i) + " puntos de experiencia."});
        if (Hud) {
            Hud->Side()->ShowTab(false);
            Hud->OpenChat("¿Alguien vende pociones?");
        }
        // Looping effects on some of the fighters, until replaced.
        for (int i = 0; i < Fighters; i += 3) Game->OnMessage(CharacterEffect{Crowd[size_t(i)].Id, 1 + i % 10, 65535});
        for (int i = 0; i < 400; ++i) { // rain eased in, pages loaded, the first blows and speech played out
            ResourceLoader::WaitForAllInternal();
            Frame();
        }
    }

    // One frame: the crowd's paces, a line of speech every twelfth frame (a balloon over the speaker and a line in
    // the console, about 25 balloons up at once), the fight's messages, the atmosphere's step and the tree's frame.
    void Frame() {
        Time::AdvanceForTests(FrameUsec);
        Walk();
        Fight();
        if (_frame % 12 == 0) Speak(int(_frame / 12));
        Step();
        if (auto* gl = gl::GlRenderer::Current()) gl->Finish();
        ++_frame;
    }

    UI::Hud* Hud;

private:
    // Every fighter strikes once a second (a blow every 60 frames, out of step with the others), one blow in four
    // a stab or a critical hit; an arrow flies every 15th frame and a spell lands on a tile every 20th.
    void Fight() {
        for (int i = 0; i < Fighters; ++i) {
            if ((_frame + uint64_t(i) * 5) % 60 != 0) continue;
            const uint64_t blow = _blows++;
            const int32_t target = Crowd[size_t(i + 1) % Fighters].Id;
            Game->OnMessage(Damage{target, int32_t(5 + blow % 90), uint8_t(blow % 4 == 0 ? 1 + blow / 4 % 2 : 0)});
            Game->OnMessage(CharacterHp{target, uint8_t(100 - blow % 90)});
        }
        if (_frame % 15 == 0)
            Game->OnMessage(Projectile{Crowd[_frame % Fighters].Id, Crowd[(_frame + 7) % Fighters].Id, ProjectileGraphic});
        if (_frame % 20 == 0) {
            const auto& w = Crowd[(_frame / 20) % Fighters];
            Game->OnMessage(TileEffect{Pos::Make(1, w.X, uint8_t(w.Y + 1)), int32_t(1 + _frame % 10), -1});
        }
    }
    void Speak(int n) {
        Game->OnMessage(ChatLine{Crowd[size_t(n) % Crowd.size()].Id, "¡Cuidado con los lobos del puente, " + std::to_string(n) + "!", 0});
    }
    static Inventory Bag() {
        Inventory inv;
        inv.Slots.resize(20);
        for (int i = 0; i < 18; ++i) {
            ItemSlot& s = inv.Slots[size_t(i)];
            s.Name = "Objeto " + std::to_string(i + 1);
            s.ItemId = uint16_t(1 + i);
            s.Amount = uint16_t(1 + i * 7);
            s.Kind = uint8_t(i % 2 ? 11 : 2);
            s.Graphic = 500 + i;
            s.Equipped = i == 0;
        }
        return inv;
    }
    uint64_t _frame = 0, _blows = 0;
};

void Run(benchmark::State& state, DisplayMode mode) {
    if (!PackData()) return state.SkipWithError("no pack");
    Reference scene(mode, int(state.range(0)), state.range(1) != 0);
    if (mode == DisplayMode::Offscreen && !gl::GlRenderer::Current()) return state.SkipWithError("no OpenGL context");
    for (auto _ : state) scene.Frame();
    state.counters["views"] = double(scene.Game->ViewCount());
    state.counters["chunks"] = scene.Game->Stream().BuiltChunks();
    state.counters["splashes"] = double(scene.Game->Rain().SplashesForTests());
    if (auto* gl = gl::GlRenderer::Current()) {
        state.counters["draw_calls"] = gl->LastFrameStats().DrawCalls;
        state.counters["state_changes"] = gl->LastFrameStats().StateChanges;
        state.counters["vertices"] = double(gl->LastFrameStats().Vertices);
    }
}

// CPU time per frame, `null` mode: nothing drawn, everything up to the draw list and the batcher's input.
void BM_ReferenceFrameNull(benchmark::State& state) { Run(state, DisplayMode::Null); }
BENCHMARK(BM_ReferenceFrameNull)
    ->ArgNames({"characters", "hud"})
    ->ArgsProduct({{50, 200, 800}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// `offscreen`: the CPU column is the main thread's (batching and OpenGL submission included); the time column
// is the wall time until the software rasteriser has finished the frame.
void BM_ReferenceFrameOffscreen(benchmark::State& state) { Run(state, DisplayMode::Offscreen); }
BENCHMARK(BM_ReferenceFrameOffscreen)
    ->ArgNames({"characters", "hud"})
    ->ArgsProduct({{50, 200, 800}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
