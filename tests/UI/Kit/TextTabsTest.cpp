/*
 * Tests the text tabs: the plain tab that only reports clicks, its console variant, and the toggle
 * buttons that share a button group. Input is pushed at the root by position, so hit testing,
 * hover and the passing of events to parents take part. Appearance is judged by recorded draw
 * commands, text colours and theme variations. Letting the tree settle after each change matters,
 * because layout and redraws are carried out in frames, not in the setters.
 */
#include <gtest/gtest.h>

#include "UI/Kit/ConsoleTabButton.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/TabButtons.h"
#include "UI/Kit/TextTab.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/KitTestUtil.h"
#include "gui/GuiTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/text/TextTypes.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

struct Tabs : ::testing::Test {
    void SetUp() override {
        kittest::UseResources();
        tree.Root()->SetSize({800, 600});
    }
    // Settling here gives the control its final size and clears the first redraw, so a test starts
    // from a quiet state.
    template <typename T> T* Add(T* c, Vector2 at = {20, 20}) {
        tree.Root()->AddChild(c);
        c->SetPosition(at);
        kittest::Settle(tree);
        return c;
    }
    Vector2 Centre(Control* c) { return c->GetGlobalRect().Position + c->Size() / 2; }
    // Sends press and release with the same button, since a toggle button may need both. Targets
    // must not overlap, because the position decides who gets the event.
    void PushPress(Control* c, MouseButton b) {
        tree.Root()->PushInput(guitest::Click(Centre(c), true, b));
        tree.Root()->PushInput(guitest::Click(Centre(c), false, b));
        kittest::Settle(tree);
    }
    SceneTree tree;
};

} // namespace

TEST_F(Tabs, TextTabHeightFollowsFontSize) {
    // The heights fit font size + 6 with a floor of 18: 14 gives 20, while 10 would give 16 and is
    // raised.
    for (auto [size, h] : {std::pair{12, 18.0f}, {10, 18.0f}, {14, 20.0f}}) {
        auto* t = Add(new TextTab("General", "", size));
        EXPECT_EQ(t->GetCombinedMinimumSize().Y, h) << size;
        float tw = MorvekTheme::Fonts::Caps()->GetStringSize("General", HorizontalAlignment::Left, -1, size).X;
        // The text width is rounded up before 10 pixels of padding are added, so 47.3 would give
        // 58.
        EXPECT_EQ(t->GetCombinedMinimumSize().X, std::ceil(tw) + 10);
    }
    // The button version fits font size + 12 with a floor of 24: 13 gives 25, and 10 is raised
    // from 22.
    for (auto [size, h] : {std::pair{13, 25.0f}, {10, 24.0f}}) {
        auto* b = Add(new TextTabButton("Opciones", size));
        EXPECT_EQ(b->GetCombinedMinimumSize().Y, h) << size;
    }
    // Leaving the size out gives the same height as size 13.
    EXPECT_EQ(Add(new TextTabButton("X"))->GetCombinedMinimumSize().Y, 25);
}

TEST_F(Tabs, TextTabRedrawsOnlyOnRealChanges) {
    auto* t = Add(new TextTab("Party", "", 12));
    // Both values are what the tab starts with, so the setters must notice that nothing changed.
    t->SetActive(false);
    t->SetBadge(false);
    EXPECT_FALSE(t->IsRedrawPendingInternal());
    t->SetActive(true);
    EXPECT_TRUE(t->IsRedrawPendingInternal());
    // Without this the redraw from the first call would still be pending and hide what the
    // repeated call does.
    kittest::Settle(tree);
    t->SetActive(true);
    EXPECT_FALSE(t->IsRedrawPendingInternal());
    t->SetBadge(true);
    EXPECT_TRUE(t->IsRedrawPendingInternal());
    kittest::Settle(tree);
    // Active: gold text, two-pixel underline, the badge's three circles.
    EXPECT_EQ(t->TextColor(), P::GoldHi);
    auto rects = kittest::Commands(*t, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->Rect.Size.Y, 2);
    EXPECT_EQ(kittest::CountOf(*t, CanvasCommandType::Circle), 3u);
}

TEST_F(Tabs, OnlyALeftPressClicksATextTab) {
    kittest::FakeAudioSystem audio;
    auto* t = Add(new TextTab("General", "", 12));
    int clicks = 0;
    t->Clicked.Connect([&] { ++clicks; });
    PushPress(t, MouseButton::Right);
    EXPECT_EQ(clicks, 0);
    // A wheel notch arrives as a button press, so the tab has to look at which button it was and
    // not just at the pressed state.
    tree.Root()->PushInput(guitest::Click(Centre(t), true, MouseButton::WheelUp));
    kittest::Settle(tree);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(audio.Sounds.empty());
    PushPress(t, MouseButton::Left);
    EXPECT_EQ(clicks, 1);
    // The sound belongs to accepted clicks; the right button and the wheel left the list empty.
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});
    EXPECT_FALSE(t->Active());  // the owner decides
}

TEST_F(Tabs, WheelOverATextTabReachesItsParentButALeftClickDoesNot) {
    auto* sink = Add(new kittest::PressSink());
    sink->SetSize({300, 100});
    auto* t = new TextTab("General", "", 12);
    sink->AddChild(t);
    t->SetPosition({10, 10});
    kittest::Settle(tree);
    // The tab must let the wheel through so that a scrolling parent keeps working under it.
    tree.Root()->PushInput(guitest::Click(Centre(t), true, MouseButton::WheelDown));
    kittest::Settle(tree);
    EXPECT_EQ(sink->Presses, 1);
    PushPress(t, MouseButton::Left);
    // Still 1: the tab used up the left click, so the parent did not see it.
    EXPECT_EQ(sink->Presses, 1);
}

TEST_F(Tabs, TextTabHoverChangesColourAndUnderline) {
    auto* t = Add(new TextTab("General", "", 12));
    EXPECT_EQ(t->TextColor(), P::BoneMuted);
    tree.Root()->PushInput(guitest::Motion(Centre(t)));
    kittest::Settle(tree);
    EXPECT_TRUE(t->Hovered());
    EXPECT_EQ(t->TextColor(), P::Bone);
    auto rects = kittest::Commands(*t, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 1u);
    // A hovered tab has a one-pixel underline, an active one two pixels.
    EXPECT_EQ(rects[0]->Rect.Size.Y, 1);
    // A point far from the tab but inside the 800 x 600 root, so the pointer leaves the tab
    // without leaving the window.
    tree.Root()->PushInput(guitest::Motion({700, 500}));
    kittest::Settle(tree);
    EXPECT_FALSE(t->Hovered());
}

TEST_F(Tabs, ConsoleTabsCarryChannelAndTooltip) {
    struct Case { const char* text; int channel; const char* tooltip; };
    // Channel 7 is unknown: it gets the tooltip of channel 0, yet Tab() still returns 7.
    for (auto c : {Case{"General", 0, "Todo lo que se dice alrededor y los mensajes del juego"},
                   Case{"Facción", 1, "Chat de tu facción (/faccion)"}, Case{"Party", 2, "Chat de tu party (/pmsg)"},
                   Case{"Otro", 7, "Todo lo que se dice alrededor y los mensajes del juego"}}) {
        auto* t = Add(new ConsoleTabButton(c.text, c.channel));
        EXPECT_EQ(t->Tab(), c.channel);
        EXPECT_EQ(t->TooltipText(), c.tooltip);
        EXPECT_EQ(t->GetCombinedMinimumSize().Y, 18);
    }
}

TEST_F(Tabs, TextTabButtonsAreExclusiveAndAlertColours) {
    kittest::FakeAudioSystem audio;
    auto group = MakeRef<ButtonGroup>();
    // The box places the two buttons side by side; at the same spot, one would take the clicks
    // meant for the other.
    auto* box = Add(new HBoxContainer());
    auto* a = TabButtons::Text("Uno", group, 13);
    auto* b = TabButtons::Text("Dos", group, 13);
    box->AddChild(a);
    box->AddChild(b);
    kittest::Settle(tree);
    PushPress(a, MouseButton::Left);
    EXPECT_TRUE(a->ButtonPressed());
    PushPress(b, MouseButton::Left);
    EXPECT_TRUE(b->ButtonPressed());
    EXPECT_FALSE(a->ButtonPressed());
    // One sound per click: the release of the first button by the group adds none.
    EXPECT_EQ(audio.Sounds.size(), 2u);

    a->SetAlert(true);
    // An alert has two colours, this one while the tab is not selected and WaxHi once it is.
    EXPECT_EQ(a->TextColor(), P::Blood);
    PushPress(a, MouseButton::Left);
    EXPECT_EQ(a->TextColor(), P::WaxHi);
    auto rects = kittest::Commands(*a, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->GetColor(), P::Gold);  // the gold underline stays
}

TEST_F(Tabs, NarrowTextTabButtonStartsTheTextAtZero) {
    auto* b = new TextTabButton("Configuración general");
    // A plain Control does not arrange its children, so the size set below is not overridden by a
    // container.
    auto* holder = Add(new Control());
    holder->AddChild(b);
    b->SetCustomMinimumSize({0, 0});
    kittest::Settle(tree);
    b->SetSize({20, 25});  // narrower than its minimum: the size grows back
    b->SetButtonPressed(true);
    kittest::Settle(tree);
    // Centring a text wider than its button would give a negative start and cut off the first
    // letters, so the position stops at 0.
    EXPECT_GE(b->TextX(), 0);
    int drawn = 0;
    for (const auto* c : kittest::Commands(*b, CanvasCommandType::String)) {
        // Skipping these leaves the text the tab draws itself, which must appear exactly once.
        if (c->GetColor().A == 0) continue;  // the button's own text, made invisible
        EXPECT_GE(c->Points[0].X, 0);
        ++drawn;
    }
    EXPECT_EQ(drawn, 1);
}

TEST_F(Tabs, SmallTabFollowsToggleEvenFromCode) {
    auto group = MakeRef<ButtonGroup>();
    auto* a = Add(TabButtons::Small("Video", group, 120));
    auto* b = Add(TabButtons::Small("Sonido", group, 120), {200, 20});
    EXPECT_EQ(a->CustomMinimumSize(), Vector2(120, 28));
    EXPECT_EQ(a->ThemeTypeVariation(), "ButtonCompact");
    // No click is involved: the style has to follow the toggled state itself, or tabs selected by
    // code would look unselected.
    a->SetButtonPressed(true);
    EXPECT_EQ(a->ThemeTypeVariation(), "ButtonPrimaryCompact");
    b->SetButtonPressed(true);
    EXPECT_EQ(b->ThemeTypeVariation(), "ButtonPrimaryCompact");
    // The group released the first tab when the second was pressed, and that indirect change must
    // restore its style too.
    EXPECT_EQ(a->ThemeTypeVariation(), "ButtonCompact");
    EXPECT_EQ(a->ButtonGroup(), group);
}
