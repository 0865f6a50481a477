/*
 * Checks the rain: a streak overlay over the play area, splashes on the ground, and two looping
 * sound beds for outdoors and indoors. The fixture builds a map that is half land and half water,
 * then feeds a weather message into the rain's state and ticks it by hand, since the strength
 * eases in over time. Overlay, splashes and beds all follow that state, so most tests pour first
 * and then read nodes, shader parameters or volumes. The splash layer is also tested alone,
 * without a map or weather.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Audio/AudioSystem.h"
#include "Audio/SoundWorld.h"
#include "Game/Fx/FxWorldDouble.h"
#include "Game/Fx/RainFx.h"
#include "Gfx/Px.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/shader/ShaderTranslator.h"

namespace Morvek::Tests {
namespace {

using Game::RainFx;
using Splashes = RainFx::SplashLayer;

class RainFxTest : public SoundWorld {
protected:
    void SetUp() override {
        SoundWorld::SetUp();
        Gfx::Px::SetOrigin({});
        // Land on the left half, water on the right.
        auto& map = world.AddMap(1, 1, 1, 60, 40, false);
        // Columns 31 to 60 become water over the full height. The flags are set while the map is
        // still unloaded, so that the world model receives them with it.
        for (int y = 1; y <= 40; ++y)
            for (int x = 31; x <= 60; ++x) map.Flags[size_t(map.Index(x, y))] = Core::Data::MapRecord::FlagWater;
        world.Load(1);
        tree->Root()->AddChild(world.StreamerNode());
        rain = new RainFx(world);
        tree->Root()->AddChild(rain);
    }
    // Rain at full strength, eased in.
    void Pour(uint8_t trigger = 0) {
        // The message only sets a target; 40 ticks of 0.1 s give the easing 4 s to get there.
        // Tests compare with the state's own level and do not assume it has reached exactly 1.
        Core::Protocol::Weather w;
        w.Rain = 255;
        rain->State().Take(w);
        for (int i = 0; i < 40; ++i) Tick(0.1f, trigger);
    }
    void Tick(float dt, uint8_t trigger = 0) { rain->Tick(dt, false, trigger, focus, view, 1.0f); }
    // Gives an empty Variant when the overlay has no shader material, so a missing material shows
    // up as a wrong value and not as a null access.
    Variant Param(const char* name) const {
        auto mat = std::dynamic_pointer_cast<ShaderMaterial>(rain->OverlayForTests()->Material());
        return mat ? mat->GetShaderParameter(name) : Variant();
    }
    // Both sound files are written before the system is built, and FinishLoads runs last, so a
    // caller can expect the beds to start on its next tick with rain.
    void MakeAudio() {
        Core::Data::SoundTable t;
        for (const char* key : {"rain_out", "rain_in"}) {
            t.Add({key, std::string(key) + ".wav", 300, true, 0});
            WriteRes(std::string("assets/sfx/") + key + ".wav", Tone(300));
        }
        auto* audio = new Audio::AudioSystem(t);
        tree->Root()->AddChild(audio);
        FinishLoads();
    }

    FxWorldDouble world;
    RainFx* rain = nullptr;
    // The splash window around this tile spans columns 17 to 43 and rows 12 to 28. It stays inside
    // the 60 x 40 map and crosses the shore at column 31.
    Vector2i focus{30, 20};
    Rect2 view{Vector2(10, 20), Vector2(1000, 600)};
};

TEST_F(RainFxTest, BuildsItsLayerPlayersAndPutsTheSplashesJustBelowTheEntities) {
    EXPECT_EQ(rain->Name(), "RainFx");
    auto* layer = dynamic_cast<CanvasLayer*>(rain->GetNodeOrNull("Rain"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Layer(), 5);
    EXPECT_EQ(rain->OverlayForTests()->GetParent(), layer);
    EXPECT_EQ(rain->OverlayForTests()->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_FALSE(rain->ShownForTests());
    EXPECT_EQ(rain->BedForTests(false)->Name(), "RainOut");
    EXPECT_EQ(rain->BedForTests(true)->Name(), "RainIn");
    EXPECT_EQ(rain->BedForTests(false)->Bus(), "Sfx");
    EXPECT_EQ(rain->BedForTests(true)->Bus(), "Sfx");
    Splashes* splashes = rain->SplashesNodeForTests();
    ASSERT_NE(splashes, nullptr);
    EXPECT_EQ(splashes->Name(), "RainSplashes");
    EXPECT_EQ(splashes->GetParent(), world.StreamerNode());
    EXPECT_EQ(splashes->GetIndex() + 1, world.EntitiesNode()->GetIndex()) << "above the ground, below every character";

    // The splash layer hangs under the streamer, so it does not go along with the rain's own
    // children and has to be freed separately. The second frame is there for a deletion that is
    // queued only during the first.
    rain->QueueFree();
    tree->ProcessFrame(0);
    tree->ProcessFrame(0);
    EXPECT_EQ(world.StreamerNode()->GetNodeOrNull("RainSplashes"), nullptr) << "freed with the rain";
}

TEST(RainStreakShader, TranslatesWithItsFourParameters) {
    const auto t = shader::Translate(RainFx::StreakShader);
    ASSERT_TRUE(t.Ok) << t.Error;
    std::vector<std::string> names;
    for (const auto& u : t.Uniforms) names.push_back(u.Name);
    // The comparison includes the order, so moving a uniform in the shader source fails here as
    // well as renaming one.
    EXPECT_EQ(names, (std::vector<std::string>{"intensity", "view_px", "scroll", "wind"}));
}

TEST_F(RainFxTest, DryKeepsTheOverlayHiddenAndSpawnsNothing) {
    for (int i = 0; i < 10; ++i) Tick(0.1f);
    EXPECT_FALSE(rain->ShownForTests());
    EXPECT_EQ(rain->SplashesForTests(), 0u);
}

TEST_F(RainFxTest, RainShowsTheOverlayOverThePlayAreaWithItsParameters) {
    // The position is set before the rain is poured because the scroll parameter is taken from it
    // during a tick. At zoom 1 and below the wrap it arrives unchanged.
    world.ownPos = Vector2(700, 300);
    Pour();
    ASSERT_TRUE(rain->ShownForTests());
    ColorRect* quad = rain->OverlayForTests();
    EXPECT_EQ(quad->Position(), view.Position);
    EXPECT_EQ(quad->Size(), view.Size);
    EXPECT_FLOAT_EQ(float(Param("intensity").AsFloat()), rain->State().Intensity());
    EXPECT_EQ(Param("view_px").AsVector2(), view.Size);
    EXPECT_EQ(Param("scroll").AsVector2(), Vector2(700, 300));
}

TEST_F(RainFxTest, ScrollStaysInsideItsWrapForAnyPositionAndZoom) {
    Pour();
    struct Case {
        Vector2 pos;
        float zoom;
        Vector2 scroll;
    };
    // The scroll is the position times the zoom, wrapped at 45056 x 49152. So -100 becomes 44956,
    // 45061 becomes 5, and 1000 at zoom 0.5 becomes 500. A plain remainder would keep the sign of
    // a negative position and break the lower bound.
    for (Case c : {Case{{-100, -64}, 1, {45056 - 100, 49152 - 64}}, Case{{45056 + 5, 49152 * 2 + 7}, 1, {5, 7}},
                   Case{{1000, 2000}, 0.5f, {500, 1000}}, Case{{-45056, 0}, 1, {0, 0}}}) {
        world.ownPos = c.pos;
        rain->Tick(0.016f, false, 0, focus, view, c.zoom);
        const Vector2 s = Param("scroll").AsVector2();
        EXPECT_NEAR(s.X, c.scroll.X, 0.01f) << c.pos.X;
        EXPECT_NEAR(s.Y, c.scroll.Y, 0.01f) << c.pos.Y;
        EXPECT_GE(s.X, 0);
        EXPECT_LT(s.X, 45056);
        EXPECT_GE(s.Y, 0);
        EXPECT_LT(s.Y, 49152);
    }
}

TEST_F(RainFxTest, SplashesFallOnGroundAndWaterInTheWindowWithTheirOwnLives) {
    Pour();
    const auto& all = rain->SplashesNodeForTests()->Splashes();
    ASSERT_GT(all.size(), 20u);
    int water = 0, land = 0;
    // The window is 27 x 17 tiles with the focus in its middle: 13 columns to each side and 8 rows
    // up and down. In pixels x runs from 17 * 64 = 1088 up to, but not including, 2816.
    const Vector2 first = Gfx::Px::Tile(focus.X - 13, focus.Y - 8);
    const Vector2 end = first + Vector2(27 * 64, 17 * 64);
    for (const auto& s : all) {
        EXPECT_GE(s.At.X, first.X);
        EXPECT_LT(s.At.X, end.X);
        EXPECT_GE(s.At.Y, first.Y);
        EXPECT_LT(s.At.Y, end.Y);
        EXPECT_GE(s.Size, 0.8f);
        EXPECT_LT(s.Size, 1.3f);
        EXPECT_FLOAT_EQ(s.Life, s.Water ? 0.75f : 0.34f);
        // Water lies from world tile 31 on (the map's cell 1 is world tile 1).
        EXPECT_EQ(s.Water, s.At.X >= 31 * 64) << s.At.X;
        (s.Water ? water : land)++;
    }
    EXPECT_GT(water, 0);
    EXPECT_GT(land, 0);
}

TEST_F(RainFxTest, TheWorldStillUnloadedGetsNoSplashesButStillShowsTheRain) {
    // World() now returns null, so there is no ground to look up for a splash, while the overlay
    // needs only the weather and the view.
    world.noWorld = true;
    Pour();
    EXPECT_TRUE(rain->ShownForTests());
    EXPECT_EQ(rain->SplashesForTests(), 0u);
}

TEST(RainSplashLayer, HoldsAtMostFourHundredAndDropsTheDeadWithoutShifting) {
    Splashes layer;
    // Even numbers are water. Whichever 50 in a row are refused or replaced at the limit, 200 of
    // each kind remain.
    for (int i = 0; i < 450; ++i) layer.Add(Vector2(float(i), 0), i % 2 == 0, 1, 0);
    EXPECT_EQ(layer.Count(), 400u);
    layer.Step(0.3f); // ground splashes (0.34 s) live on
    EXPECT_EQ(layer.Count(), 400u);
    // The total is now 0.35 s, past the 0.34 s of ground splashes and short of the 0.75 s of
    // water.
    layer.Step(0.05f); // every ground one has ended
    EXPECT_EQ(layer.Count(), 200u);
    for (const auto& s : layer.Splashes()) EXPECT_TRUE(s.Water);
    // The dead must give their places back: the layer was full before, and this one is accepted.
    layer.Add(Vector2(), false, 1, 0);
    EXPECT_EQ(layer.Count(), 201u);
    layer.Step(1);
    EXPECT_EQ(layer.Count(), 0u);
}

TEST(RainSplashLayer, WaterDrawsFlattenedRingsAndGroundARingAndThreeDroplets) {
    struct Case {
        bool water;
        float age; // of the splash's life
        size_t arcs, circles;
        float scaleY;
    };
    // The second water ring starts somewhere between a tenth and half of the life, so the two
    // water cases lie on either side of its start.
    for (Case c : {Case{true, 0.1f, 1, 0, 0.45f}, Case{true, 0.5f, 2, 0, 0.45f}, Case{false, 0.5f, 1, 3, 0.42f}}) {
        SceneTree tree;
        auto* layerNode = new Splashes();
        tree.Root()->AddChild(layerNode);
        Splashes& layer = *layerNode;
        layer.Add(Vector2(100, 50), c.water, 1, 0);
        const float life = c.water ? 0.75f : 0.34f;
        // The age is a fraction of the life, so half of it is 0.375 s on water and 0.17 s on
        // ground. No redraw is queued here; the layer has to ask for it itself.
        layer.Step(c.age * life);
        CanvasItem::RunPendingRedrawsInternal();
        std::vector<CanvasCommand> arcs, circles;
        for (const auto& cmd : layer.GetCommandsInternal()) {
            if (cmd.Type == CanvasCommandType::Polyline) arcs.push_back(cmd);
            if (cmd.Type == CanvasCommandType::Circle) circles.push_back(cmd);
        }
        ASSERT_EQ(arcs.size(), c.arcs) << c.water << " " << c.age;
        EXPECT_EQ(circles.size(), c.circles);
        const float f = c.age, g = 1 - f;
        EXPECT_EQ(arcs[0].Transform.Origin, Vector2(100, 50));
        EXPECT_NEAR(arcs[0].Transform.GetScale().Y, c.scaleY, 1e-5f);
        // The ring fades in a straight line: at half its life a ground ring has 0.5 x 0.55 = 0.275
        // alpha.
        EXPECT_NEAR(arcs[0].GetColor().A, g * (c.water ? 0.45f : 0.55f), 1e-4f);
        for (const auto& d : circles) {
            EXPECT_NEAR(d.Transform.GetScale().Y, 1, 1e-5f);
            EXPECT_NEAR(d.Radius, (1 - f * 0.5f) * 1.6f, 1e-4f);
            EXPECT_NEAR(d.GetColor().A, g * 0.7f, 1e-4f);
        }
        if (!circles.empty()) {
            // The first droplet flies along the splash's angle (0) and arcs up.
            EXPECT_NEAR(circles[0].Points[0].X, 10 * f, 1e-4f);
            // Negative Y is up. At half the life the droplet is 5 pixels out and at the top of its
            // arc, 9 pixels high.
            EXPECT_NEAR(circles[0].Points[0].Y, -std::sin(f * float(M_PI)) * 9, 1e-4f);
        }
    }
}

TEST_F(RainFxTest, BedsFollowTheIntensityOutdoorsAndEightyPercentOfTheIndoorLevel) {
    MakeAudio();
    Pour();
    AudioStreamPlayer* out = rain->BedForTests(false);
    AudioStreamPlayer* in = rain->BedForTests(true);
    EXPECT_TRUE(out->Playing());
    EXPECT_FALSE(in->Playing());
    // Volume in decibels is 20 times the base-ten logarithm of the level, so full strength is 0 dB
    // and the indoor factor of 0.8 alone takes off about 1.9 dB.
    EXPECT_NEAR(out->VolumeDb(), 20 * std::log10(rain->State().Intensity()), 1e-3f);

    // The change of place is eased as well, so 4 s pass before the outdoor bed is expected to have
    // stopped.
    for (int i = 0; i < 40; ++i) Tick(0.1f, 1); // under a roof
    EXPECT_FALSE(out->Playing()) << "no streaks indoors: the outdoor bed stops";
    ASSERT_TRUE(in->Playing());
    EXPECT_NEAR(in->VolumeDb(), 20 * std::log10(rain->State().IndoorLevel() * 0.8f), 1e-3f);
    EXPECT_FALSE(rain->ShownForTests());
}

TEST_F(RainFxTest, WithoutTheAudioSystemOrTheSoundTheBedsStaySilent) {
    Pour();
    EXPECT_TRUE(rain->ShownForTests());
    EXPECT_FALSE(rain->BedForTests(false)->Playing());
    // The audio system arrives after the rain is already at full strength, so the bed cannot rely
    // on a start made when the rain began.
    MakeAudio();
    Tick(0.016f);
    EXPECT_TRUE(rain->BedForTests(false)->Playing()) << "retried each frame until the sound is there";
}

} // namespace
} // namespace Morvek::Tests
