/*
 * Covers the spectator overlay: the info box, the brand block and the curtain that closes while
 * the view changes. Box and brand follow a shared model that the tests feed with states, while the
 * curtain follows a director that also needs the current time. The fixture moves the engine clock
 * and the frame time together, so fades and timed phases run the same way on each run. Id 0 stands
 * for not spectating, and any other id used here starts it.
 */
#include <gtest/gtest.h>

#include "UI/Kit/SpectateBox.h"
#include "UI/Kit/SpectateBrand.h"
#include "UI/Kit/SpectateCurtain.h"
#include "UI/Kit/StatBar.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using Core::Protocol::SpectateState;

namespace {

// The defaults describe a living mage at 40 of 100 health, so a test names just the fields it
// cares about.
SpectateState Watch(int32_t id, std::string name = "Arya", int32_t cls = 2, int32_t maxMana = 50, int32_t hp = 40) {
    SpectateState s{};
    s.Id = id;
    s.Name = std::move(name);
    s.ClassId = cls;
    s.Health = hp;
    s.MaxHealth = 100;
    s.Mana = 10;
    s.MaxMana = maxMana;
    s.Level = 12;
    return s;
}

struct Spectate : ::testing::Test {
    void SetUp() override { kittest::UseResources(); }
    // The clock override is global and would otherwise leak into later tests.
    void TearDown() override { Time::ClearTicksOverrideForTests(); }
    // Frames with the engine clock moving along.
    void Run(double seconds, double step = 0.01) {
        // The small tolerance prevents an extra frame from rounding: ten steps of 0.01 add up to
        // slightly less than 0.1, which would let an eleventh through.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // The clock counts microseconds, so a step of 0.01 s adds 10000. It moves before the
            // frame, so code run in the frame already sees the new time.
            Time::AdvanceForTests(uint64_t(step * 1e6));
            tree.ProcessFrame(step);
        }
    }
    SceneTree tree;
    Core::SpectateModel model;
};

// Only id 2 has a name; the empty result for other ids tests how the box copes with an unknown
// class.
std::optional<std::string> ClassName(int32_t id) {
    if (id == 2) return "Mago";
    return std::nullopt;
}

} // namespace

TEST_F(Spectate, BoxFillsFromTheModelAndFadesWithSpectating) {
    auto* box = new SpectateBox(model, ClassName);
    tree.Root()->AddChild(box);
    Run(0.05);
    EXPECT_FALSE(box->Visible());

    model.Take(Watch(7));
    Run(0.08);
    EXPECT_TRUE(box->Visible());
    // The fade takes 0.16 s, so 0.08 s is half of it.
    EXPECT_NEAR(box->ShowLevel(), 0.5f, 0.02f);
    EXPECT_EQ(box->NameLabel()->Text(), "Arya");
    EXPECT_EQ(box->LevelLabel()->Text(), "Nivel 12");
    EXPECT_EQ(box->ClassLabel()->Text(), "Mago");
    EXPECT_TRUE(box->ClassLabel()->Visible());
    // Min() is the current health here, not a lower limit.
    EXPECT_EQ(box->HealthBar()->Min(), 40);
    EXPECT_EQ(box->HealthBar()->Max(), 100);
    EXPECT_FALSE(box->ManaBar()->TextOverride().has_value());
    // The plate has its own alpha, kept apart from the fade, which runs through Modulate.
    EXPECT_EQ(box->SelfModulate().A, SpectateBox::PlateAlpha);
    Run(0.1);
    EXPECT_EQ(box->Modulate().A, 1);

    // Leaving fades out over 0.16 s and keeps the last texts.
    model.Take(Watch(0));
    Run(0.1);
    EXPECT_TRUE(box->Visible());
    Run(0.07);
    EXPECT_FALSE(box->Visible());
    EXPECT_EQ(box->NameLabel()->Text(), "Arya");
}

TEST_F(Spectate, BoxWritesOnlyWhileSpectatingAndShowsNoManaAndUnknownClass) {
    auto* box = new SpectateBox(model, ClassName);
    tree.Root()->AddChild(box);
    // Class 99 has no name and a maximum mana of 0 means no mana at all, so one label hides and
    // the bar shows a text instead of numbers.
    model.Take(Watch(7, "Bran", 99, 0));
    Run(0.02);
    EXPECT_EQ(box->ManaBar()->TextOverride(), std::optional<std::string>("Sin maná"));
    EXPECT_FALSE(box->ClassLabel()->Visible());

    // A revision seen while not spectating is consumed without writing.
    model.Take(Watch(0));
    // The id 0 state carries the default name "Arya", so "Bran" still standing proves that it was
    // not written.
    Run(0.02);
    EXPECT_EQ(box->NameLabel()->Text(), "Bran");
    model.Take(Watch(7, "Bran", 2, 30));
    Run(0.02);
    EXPECT_FALSE(box->ManaBar()->TextOverride().has_value());
    EXPECT_TRUE(box->ClassLabel()->Visible());
}

TEST_F(Spectate, BrandBattleLineFollowsThePredicate) {
    bool battle = true;
    auto* brand = new SpectateBrand(model, [&] { return battle; });
    // Without a predicate the battle line stays hidden, even while spectating.
    auto* plain = new SpectateBrand(model);
    tree.Root()->AddChild(brand);
    tree.Root()->AddChild(plain);
    Run(0.05);
    EXPECT_FALSE(brand->Visible());
    EXPECT_FALSE(brand->BattleLabel()->Visible());  // not while spectating is off
    model.Take(Watch(3));
    Run(0.2);
    EXPECT_TRUE(brand->Visible());
    EXPECT_EQ(brand->Modulate().A, 1);
    EXPECT_TRUE(brand->BattleLabel()->Visible());
    EXPECT_FALSE(plain->BattleLabel()->Visible());
    EXPECT_EQ(brand->BattleLabel()->Text(), "Battle Server");
    EXPECT_EQ(brand->SiteLabel()->Text(), SpectateBrand::Site());
    EXPECT_EQ(brand->Logo()->CustomMinimumSize(), Vector2(150, 59));
    battle = false;
    // A single frame is enough, because the predicate is asked again while running and its answer
    // is not stored.
    Run(0.01);
    EXPECT_FALSE(brand->BattleLabel()->Visible());
}

TEST_F(Spectate, LogoSweepTimingAndWidth) {
    Core::SpectateDirector director;
    SpectateCurtain::LogoLayer layer(director);
    struct Case { double t; float sweep; };
    // -1 means no sweep is running. The cases fit a sweep of 1.8 s that starts 1.2 s into a 5 s
    // cycle: 7.1 is 2.1 in the next round, 0.9 s into the sweep, hence 0.5.
    for (auto c : {Case{2.1, 0.5f}, Case{3.0, -1}, Case{1.0, -1}, Case{6.2, 0}, Case{7.1, 0.5f}}) {
        layer.SetTimeForTests(c.t);
        EXPECT_NEAR(layer.Sweep(), c.sweep, 1e-5) << c.t;
    }
    layer.SetSize({1600, 900});
    // The width is not a fixed share of the layer: 720 is 0.45 of 1600, but 620 is 0.62 of 1000.
    EXPECT_FLOAT_EQ(layer.BaseWidth(), 720);
    layer.SetSize({1000, 600});
    EXPECT_FLOAT_EQ(layer.BaseWidth(), 620);
    layer.SetTimeForTests(2.0);
    // Ticking from 2.0 to 2.1 must also hand the new sweep value to the shader.
    layer.Tick(0.1);
    EXPECT_NEAR(layer.Mat()->GetShaderParameter("sweep").AsFloat(), 0.5f, 1e-5);
}

TEST_F(Spectate, CurtainShowsWhileTheDirectorRunsAndPlaysTheCueOnce) {
    kittest::FakeAudioSystem audio;
    Core::SpectateDirector director;
    bool ready = false;
    auto* curtain = new SpectateCurtain(director, [&] { return ready; });
    tree.Root()->AddChild(curtain);
    curtain->SetSize({640, 360});
    Run(0.02);
    EXPECT_FALSE(curtain->Visible());
    EXPECT_TRUE(audio.Sounds.empty());

    // A known start time, set in microseconds; the director is given milliseconds.
    Time::SetTicksUsecForTests(60'000'000);
    director.Take(Watch(5), Time::GetTicksMsec());
    Run(0.02);
    EXPECT_TRUE(curtain->Visible());  // closing
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"spectate_interlude"});
    // As long as ready is false the curtain must not open, however much time passes.
    Run(1.0);  // closed, backdrop and logo in, the area still loading
    EXPECT_TRUE(curtain->Visible());
    EXPECT_EQ(audio.Sounds.size(), 1u);
    // The cue is used up once played, which keeps later frames from repeating the sound.
    EXPECT_FALSE(director.SoundCue());
    EXPECT_TRUE(curtain->Backdrop()->Visible());
    EXPECT_GT(curtain->BackdropMaterial()->GetShaderParameter("fade").AsFloat(), 0);
    EXPECT_EQ(curtain->BackdropMaterial()->GetShaderParameter("rect_size").AsVector2(), Vector2(640, 360));
    EXPECT_TRUE(curtain->Logo()->Visible());
    EXPECT_GT(curtain->Logo()->Time(), 0);
    Run(0.1);
    EXPECT_EQ(audio.Sounds.size(), 1u);

    // Leaving spectator mode opens it; once everything is open it hides and the logo's clock stops.
    director.Take(Watch(0), Time::GetTicksMsec());
    ready = true;
    Run(3.0);
    EXPECT_FALSE(curtain->Visible());
    const double t = curtain->Logo()->Time();
    Run(0.1);
    EXPECT_EQ(curtain->Logo()->Time(), t);
}
