/*
 * Checks the macro button and the working banner by the draw commands they record and the state
 * they report, not by pixels. The button tests follow a graphic from a page still loading to a
 * drawn region, then the lamp and a click. The banner tests put messages into a gathering model
 * and then run a frame, because the banner takes up the model's state as frames run. The frame
 * lengths determine the expected fade, pop and phase values, so changing one means working out the
 * numbers after it again.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/WorkingBanner.h"
#include "UI/KitTestUtil.h"
#include "gui/GuiTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using P = MorvekTheme::Palette;

using gfxtest::Still;

namespace {

struct Work : ::testing::Test {
    Work() {
        folder.AddPage(1);
        // These two are the only graphics the fixture adds; 9999, used below, has no entry.
        gfx.Set(504, Still(1));
        gfx.Set(715, Still(1));
        tree.Root()->SetSize({800, 600});
    }
    size_t Regions(const CanvasItem& item) { return kittest::CountOf(item, CanvasCommandType::TextureRectRegion); }
    void Frame(double dt = 0) {
        // Polled before the frame, so that pages which have finished loading can be drawn in it.
        // With dt 0 queued redraws run while animations stand still.
        Gfx::TextureStore::Poll();
        tree.ProcessFrame(dt);
    }
    // Members are destroyed in reverse order, so the tree goes before the table and the page
    // folder its widgets were set up with.
    gfxtest::PageFolder folder;
    GfxTable gfx;
    SceneTree tree;
};

Core::Protocol::Working Working(uint8_t kind, int32_t amount, int32_t graphic, uint32_t counter) {
    // Fields not set below stay zero. An activity of 0 means no work, which makes the banner fade
    // out.
    Core::Protocol::Working w{};
    w.Activity = kind;
    w.Amount = amount;
    w.Graphic = graphic;
    w.GainCounter = counter;
    return w;
}

} // namespace

TEST_F(Work, MacroButtonRedrawsUntilItsGraphicIsDrawn) {
    auto* b = new MacroButton(gfx, 504, "Autogolpe", "Golpea solo");
    tree.Root()->AddChild(b);
    b->SetSize({200, 40});
    Frame();
    EXPECT_TRUE(b->Pending());  // page still loading: no graphic, drawn again next frame
    EXPECT_EQ(Regions(*b), 0u);
    gfxtest::PageFolder::LoadAll();
    Frame();
    Frame();
    EXPECT_FALSE(b->Pending());
    EXPECT_EQ(Regions(*b), 1u);
    Frame();
    EXPECT_FALSE(b->IsRedrawPendingInternal());  // stops once drawn
    EXPECT_EQ(b->ThemeTypeVariation(), "ButtonMacro");
    EXPECT_TRUE(b->ToggleMode());
}

TEST_F(Work, MacroButtonWithAnUnknownGraphicDoesNotKeepRedrawing) {
    auto* b = new MacroButton(gfx, 9999, "Automagia", "");
    tree.Root()->AddChild(b);
    b->SetSize({200, 40});
    Frame();
    Frame();
    // Without a table entry there is no page to wait for; a button that stayed pending would
    // redraw every frame.
    EXPECT_FALSE(b->Pending());
    EXPECT_FALSE(b->IsRedrawPendingInternal());
}

TEST_F(Work, MacroButtonShowActiveIsSilentAndLightsTheLamp) {
    // Has to exist before the click, since its constructor installs it as the audio instance. The
    // single sound checked at the end also shows that ShowActive played none.
    kittest::FakeAudioSystem audio;
    auto* b = new MacroButton(gfx, 9999, "Autogolpe", "");
    tree.Root()->AddChild(b);
    b->SetSize({200, 40});
    Frame();
    int toggles = 0;
    b->Toggled.Connect([&](bool) { ++toggles; });
    // The button is already off, so nothing changes and no redraw is queued.
    b->ShowActive(false);
    EXPECT_FALSE(b->IsRedrawPendingInternal());
    b->ShowActive(true);
    EXPECT_TRUE(b->ButtonPressed());
    Frame();
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(kittest::CountOf(*b, CanvasCommandType::Circle), 4u);  // lit lamp
    EXPECT_EQ(kittest::CountOf(*b, CanvasCommandType::TextureRect), 1u);  // its glow
    // 12 pixels in from the right edge of the 200 wide button and halfway down its 40.
    EXPECT_EQ(b->LampCentre(), Vector2(188, 20));

    // A press and release at the centre takes the real input path, which emits Toggled and plays
    // the click, unlike ShowActive.
    Vector2 at = b->GetGlobalRect().Position + b->Size() / 2;
    tree.Root()->PushInput(guitest::Click(at, true));
    tree.Root()->PushInput(guitest::Click(at, false));
    Frame();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(b->ButtonPressed());
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});
    EXPECT_EQ(kittest::CountOf(*b, CanvasCommandType::Circle), 3u);  // idle lamp
}

TEST_F(Work, BannerFadesInAndOutAndKeepsTheLastTitle) {
    Core::GatheringModel model;
    auto* b = new WorkingBanner(model, gfx, [] { return 0; });
    tree.Root()->AddChild(b);
    Frame(0.1);
    EXPECT_FALSE(b->Visible());
    model.Take(Working(1, 0, 0, 0));
    Frame(0.1);
    EXPECT_TRUE(b->Visible());
    // Half the level after 0.1 s means the fade takes 0.2 s. Alpha is eased: 1 - (1 - 0.5)^3 =
    // 0.875.
    EXPECT_NEAR(b->ShowLevel(), 0.5f, 1e-6);
    EXPECT_NEAR(b->Modulate().A, 1 - 0.125f, 1e-6);
    Frame(0.1);
    EXPECT_EQ(b->ShowLevel(), 1);
    EXPECT_EQ(kittest::Texts(*b)[0], "Talando");

    model.Take(Working(0, 0, 0, 0));
    Frame(0.1);
    EXPECT_TRUE(b->Visible());
    // The model already reports activity 0, but the banner holds on to the last one so that its
    // title stays while it fades.
    EXPECT_EQ(b->ShownActivity(), 1);
    EXPECT_EQ(kittest::Texts(*b)[0], "Talando");
    // Read before the frame that hides the banner, so that frame must not advance the time either.
    const float t = b->Time();
    Frame(0.1);
    EXPECT_FALSE(b->Visible());
    Frame(0.5);
    EXPECT_EQ(b->Time(), t);  // time stands still while hidden
}

TEST_F(Work, FirstCounterNeverPopsLaterChangesDoOnce) {
    Core::GatheringModel model;
    Core::Protocol::Gain gain{};
    gain.Amount = 2;
    gain.Graphic = 715;
    model.Take(gain);  // counter above 0 before the banner ever shows
    auto* b = new WorkingBanner(model, gfx, [] { return 0; });
    tree.Root()->AddChild(b);
    // The first counter the banner sees is only a starting point; otherwise an old gain would pop
    // as the banner appears.
    model.Take(Working(2, 2, 715, 5));
    Frame(0.05);
    EXPECT_EQ(b->Pop(), 0);

    model.Take(gain);
    model.Take(gain);  // two gains in one frame: one pop
    Frame(0.01);
    // The pop jumps to 1 and loses 3.5 per second within the same frame: 1 - 0.01 * 3.5 = 0.965.
    // The next 0.3 s would take 1.05, so it stops at 0.
    EXPECT_NEAR(b->Pop(), 1 - 0.035f, 1e-5);
    Frame(0.3);
    EXPECT_EQ(b->Pop(), 0);

    // A gain while hidden pops in the first frame shown again.
    model.Take(Working(0, 0, 0, 5));
    Frame(0.3);
    EXPECT_FALSE(b->Visible());
    model.Take(Working(2, 0, 715, 6));
    model.Take(gain);
    // No time passes, so the pop is still exactly 1.
    Frame(0.0);
    EXPECT_EQ(b->Pop(), 1);
}

TEST_F(Work, GainTextOnlyWithAmountAndGraphic) {
    Core::GatheringModel model;
    auto* b = new WorkingBanner(model, gfx, [] { return 0; });
    tree.Root()->AddChild(b);
    // A graphic with an amount of 0 gives only the title and the hint.
    model.Take(Working(1, 0, 715, 0));
    Frame(0.2);
    auto texts = kittest::Texts(*b);
    EXPECT_EQ(texts, (std::vector<std::string>{"Talando", WorkingBanner::Hint}));

    model.Take(Working(1, 12, 715, 0));
    Frame(0.01);
    texts = kittest::Texts(*b);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "+12");
    EXPECT_EQ(texts[3], "en este lugar");
}

TEST(WorkingBanner, StrikeGlowToolSwingAndPopSize) {
    // The glow peaks here at 0.2 and rests at 0.07 at the other phases checked.
    EXPECT_NEAR(WorkingBanner::StrikeGlowAlpha(0.55f), 0.2f, 1e-6);
    EXPECT_NEAR(WorkingBanner::StrikeGlowAlpha(0), 0.07f, 1e-6);
    EXPECT_NEAR(WorkingBanner::StrikeGlowAlpha(0.72f), 0.07f, 1e-6);
    EXPECT_NEAR(WorkingBanner::StrikeGlowAlpha(0.9f), 0.07f, 1e-6);
    EXPECT_NEAR(WorkingBanner::ToolAngle(0.1f, 1, 0), -0.6f, 1e-6);   // resting
    EXPECT_NEAR(WorkingBanner::ToolAngle(0.58f, 1, 0), 0.35f, 1e-6);  // struck
    // Looser tolerance, because just before the end of the cycle the tool may still be a little
    // short of its resting angle.
    EXPECT_NEAR(WorkingBanner::ToolAngle(0.999f, 1, 0), -0.6f, 1e-3); // back by the end
    EXPECT_NEAR(WorkingBanner::ToolAngle(0.58f, 3, 1.0f), std::sin(2.4f) * 0.18f, 1e-6);  // kind 3 sways
}

TEST_F(Work, PopSizesAndCyclePhase) {
    Core::GatheringModel model;
    auto* b = new WorkingBanner(model, gfx, [] { return 504; });
    tree.Root()->AddChild(b);
    model.Take(Working(1, 3, 715, 1));
    // Half of a 0.85 s cycle.
    Frame(0.425);
    EXPECT_NEAR(b->Phase(), 0.5f, 1e-4);
    EXPECT_EQ(b->GainFontSize(), 18);
    // The counter goes from the starting 1 to 2, and that change sets off the pop.
    model.Take(Working(1, 4, 715, 2));
    Frame(0.0);
    EXPECT_EQ(b->Pop(), 1);
    // The sizes fit 18 * (1 + 0.28 * pop), rounded: a full pop gives 23.04, drawn as 23.
    EXPECT_EQ(b->GainFontSize(), 23);
    Frame(1 / 7.0);  // pop 0.5: 20.52 gives 21
    EXPECT_NEAR(b->Pop(), 0.5f, 1e-5);
    EXPECT_EQ(b->GainFontSize(), 21);
}
