// A busy fight on a 1280 x 720 view: 60 figures carrying 300 live effect nodes of every kind (one-shot hits,
// stabs, blood pools, level-ups, revivals, tile effect graphics and projectiles replaced as they free
// themselves; powers, auras, vines, words, typed speech and typing balloons), against the same frame without them, with the particle field round 60 campfires and full rain with its
// splashes. Measures one frame in `null` mode: the process walk, every effect's own step, the owners' per-frame
// placing, the rain and particle ticks, redraws and the draw-list build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "App/ClientSettings.h"
#include "Core/Data/GfxTable.h"
#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/CritFx.h"
#include "Game/Fx/DizzyFx.h"
#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/FxSprite.h"
#include "Game/Fx/FxWorldDouble.h"
#include "Game/Fx/HomeAuraFx.h"
#include "Game/Fx/LevelUpFx.h"
#include "Game/Fx/ParticleField.h"
#include "Game/Fx/ProjectileSprite.h"
#include "Game/Fx/RainFx.h"
#include "Game/Fx/ResurrectFx.h"
#include "Game/Fx/StabFx.h"
#include "Game/Fx/TypedText.h"
#include "Game/Fx/TypingBalloon.h"
#include "Game/Fx/UnboundFx.h"
#include "Game/Fx/VinesFx.h"
#include "Game/Fx/WhirlFx.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "UI/MorvekTheme.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderingServer.h"

using namespace Morvek;
using namespace Morvek::Game;

namespace {

constexpr Vector2i ViewSize{1280, 720};
constexpr int Figures = 60;
constexpr double Frame = 1.0 / 60;
constexpr uint64_t FrameUsec = 16'667;
constexpr int32_t FxGraphic = 30000; // the pack's first effect graphic

// What a figure carries, in turn: each kind is one slot of live effect nodes.
enum class Kind { Crit, Stab, Splat, LevelUp, Revive, Unbound, WhirlBack, WhirlFront, Dizzy, Aura, VinesBack, VinesFront, Words, Typed, Balloon, TileFx, Projectile, Count };

struct Slot {
    Kind kind;
    Node2D* visual;
    ObjectId id;
    Node* node = nullptr;
};

class Fight {
public:
    explicit Fight(int effectNodes) {
        auto& map = world.AddMap(1, 1, 1, 100, 100, false);
        for (int i = 0; i < Figures; ++i) map.Particles.push_back({uint8_t(36 + i % 12 * 2), uint8_t(40 + i / 12 * 2), ParticleField::CampfireGroup});
        world.Load(1);
        auto bytes = FileAccess::GetFileAsBytes("res://data/gfx.lag");
        if (auto parsed = Core::Data::GfxTable::Parse(bytes)) world.gfx = std::move(parsed).Value();
        tree.Root()->AddChild(world.StreamerNode());
        field = new ParticleField(world);
        world.StreamerNode()->AddChild(field);
        rain = new RainFx(world);
        tree.Root()->AddChild(rain);
        Core::Protocol::Weather w;
        w.Rain = 255;
        rain->State().Take(w);
        for (int f = 0; f < Figures; ++f) {
            auto* v = new Node2D();
            v->SetPosition({float(f % 12 * 104 + 20), float(f / 12 * 140 + 120)});
            world.EntitiesNode()->AddChild(v);
            visuals.push_back(v);
        }
        for (int i = 0; i < effectNodes; ++i) slots.push_back({Kind(i % int(Kind::Count)), visuals[size_t(i % Figures)], {}});
        for (Slot& s : slots) Fill(s);
    }

    // One-shot effects that freed themselves give way to new ones, as blows keep landing.
    void Refill() {
        for (Slot& s : slots)
            if (!IsInstanceValid(s.id)) Fill(s);
    }

    void Step() {
        Time::AdvanceForTests(FrameUsec);
        Refill();
        float fade = 0.75f + 0.25f * std::sin(float(frames) * 0.05f);
        for (Slot& s : slots) Place(s, fade);
        rain->Tick(float(Frame), false, 0, focus, Rect2(0, 0, float(ViewSize.X), float(ViewSize.Y)), 1.0f);
        field->Tick(Frame, focus);
        Gfx::TextureStore::Poll(); // as the game's frame collects finished texture loads
        tree.ProcessFrame(Frame);
        ++frames;
    }

    size_t Live() const {
        size_t n = 0;
        for (const Slot& s : slots) n += IsInstanceValid(s.id) ? 1 : 0;
        return n;
    }

    Tests::FxWorldDouble world;
    SceneTree tree;
    ParticleField* field = nullptr;
    RainFx* rain = nullptr;
    std::vector<Node2D*> visuals;
    std::vector<Slot> slots;
    Vector2i focus{47, 44};
    uint64_t frames = 0;

private:
    template <typename T> T* Put(Slot& s, T* node, Vector2 at) {
        node->SetPosition(at);
        s.visual->AddChild(node);
        s.node = node;
        s.id = node->GetInstanceId();
        return node;
    }
    void Keep(Slot& s, Node2D* node) {
        world.EntitiesNode()->AddChild(node);
        s.node = node;
        s.id = node->GetInstanceId();
    }
    void Fill(Slot& s) {
        switch (s.kind) {
        case Kind::Crit: Put(s, new CritFx(), {32, -54.4f}); break;
        case Kind::Stab: Put(s, new StabFx(), {32, -54.4f}); break;
        case Kind::Splat: Put(s, new BloodSplatFx(), {32, -4}); break;
        case Kind::LevelUp: Put(s, new LevelUpFx(), {32, -7.68f}); break;
        case Kind::Revive: Put(s, new ResurrectFx(), {32, -7.68f}); break;
        case Kind::Unbound: Put(s, new UnboundFx(), {32, 0}); break;
        case Kind::WhirlBack: Put(s, new WhirlFx(true), {}); break;
        case Kind::WhirlFront: Put(s, new WhirlFx(false), {}); break;
        case Kind::Dizzy: Put(s, new DizzyFx(), {}); break;
        case Kind::Aura: Put(s, new HomeAuraFx(), {}); break;
        case Kind::VinesBack: Put(s, new VinesFx(true), {}); break;
        case Kind::VinesFront: Put(s, new VinesFx(false), {}); break;
        case Kind::Words:
            Put(s, new FloatingWordsFx("Vas Ort Flam", Color(0.45f, 0.85f, 1, 1), 575, 60, 190, 399.36f, 32, -106.4f, 28.08f, 23, 6), {})
                ->SetZIndex(50);
            break;
        case Kind::Typed: {
            auto* t = Put(s, new TypedText(), {-168, -200});
            t->SetSize({399.36f, 80});
            t->Start("Bienvenido, viajero.\nLas minas están llenas de peligros.", UI::MorvekTheme::Fonts::Body(), 18, 4, Color(1, 1, 1, 1),
                     Color(0, 0, 0, 0.9f), 399.36f, Time::GetTicksMsec(), -3, {2, 2}, Color(0, 0, 0, 0.55f));
            break;
        }
        case Kind::Balloon: Put(s, new TypingBalloon(), {32, -110})->Restart(); break;
        case Kind::TileFx: {
            // An effect graphic of the pack played twice on the figure's tile, in the world's layer.
            Vector2 at = s.visual->Position();
            auto* fx = new FxSprite(world.gfx, Core::Data::FxRecord{FxGraphic, 0, 0}, 1, int32_t(at.X / 64), int32_t(at.Y / 64));
            Keep(s, fx);
            break;
        }
        case Kind::Projectile: {
            Vector2 from = s.visual->Position() + Vector2(32, -40);
            Keep(s, new ProjectileSprite(world.gfx, FxGraphic, from, from + Vector2(300, 120)));
            break;
        }
        case Kind::Count: break;
        }
    }
    // What the character view does every frame for the effects it owns.
    void Place(Slot& s, float fade) {
        switch (s.kind) {
        case Kind::WhirlBack:
        case Kind::WhirlFront: static_cast<WhirlFx*>(s.node)->Place({32, 0}, fade); break;
        case Kind::Dizzy: static_cast<DizzyFx*>(s.node)->Place({32, -96}, fade); break;
        case Kind::Aura: static_cast<HomeAuraFx*>(s.node)->Place({32, 0}, fade); break;
        case Kind::VinesBack:
        case Kind::VinesFront: static_cast<VinesFx*>(s.node)->Place({32, 0}, fade); break;
        case Kind::Typed: {
            auto* t = static_cast<TypedText*>(s.node);
            t->SetCustomMinimumSize({0, t->Height(Time::GetTicksMsec())});
            t->QueueRedraw();
            break;
        }
        default: break;
        }
    }
};

void BM_FightFrameNull(benchmark::State& state) {
    auto user = std::filesystem::temp_directory_path() / ("morvek-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(user);
    setenv("MORVEK_USER_DIR", user.c_str(), 1);
    GD::SetQuiet(true);
    DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
    Time::SetTicksUsecForTests(10'000'000);
    Gfx::Px::SetOrigin({});
    {
        Fight fight(int(state.range(0)));
        for (int i = 0; i < 240; ++i) { // rain eased in, emitters planned, pages loaded, effects out of step
            ResourceLoader::WaitForAllInternal();
            fight.Step();
        }
        for (auto _ : state) fight.Step();
        fight.Refill();
        state.counters["live_effects"] = double(fight.Live());
        state.counters["emitters"] = double(fight.field->EmittersForTests());
        state.counters["splashes"] = double(fight.rain->SplashesForTests());
        size_t items = 0;
        for (const auto& canvas : RenderingServer::LastFrame().Viewports.back().Canvases) items += canvas.Items.size();
        state.counters["items"] = double(items);
    }
    DisplayServer::Shutdown();
    Time::ClearTicksOverrideForTests();
    unsetenv("MORVEK_USER_DIR");
    std::filesystem::remove_all(user);
}
// 0 effect nodes: the same frame with only the rain and the particle field, for the effects' own share.
BENCHMARK(BM_FightFrameNull)->ArgName("effects")->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
