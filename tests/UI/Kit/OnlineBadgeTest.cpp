/*
 * Checks the online counter badge and the jail icon: when the badge appears, how its number rolls
 * to a new count, and the flash and floating difference that go with a change. The fixture
 * advances time with frames of a fixed step, so the timings do not depend on the real clock.
 * Results are read from the badge's accessors and from the draw commands it recorded. The icon
 * test needs no scene tree and frees its nodes by hand.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/JailIcon.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

struct Badge : ::testing::Test {
    void SetUp() override { kittest::UseResources(); }
    OnlineBadge* Make() {
        auto* b = new OnlineBadge();
        tree.Root()->AddChild(b);
        kittest::Settle(tree);
        return b;
    }
    // The 1e-9 keeps rounding in the summed steps from adding a frame: 0.1 s at 1/60 is six
    // frames, not seven. A time that is no whole number of steps is rounded up.
    void Run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += step) tree.ProcessFrame(step);
    }
    SceneTree tree;
};

} // namespace

TEST_F(Badge, HiddenUntilTheFirstCountWhichShowsAtOnce) {
    auto* b = Make();
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->Online(), -1);
    EXPECT_EQ(b->TooltipText(), "Jugadores en línea");
    // The -1 from before is no earlier count, so there is nothing to roll from or subtract: no
    // flash and no difference.
    b->Set(57);
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Shown(), 57);
    EXPECT_EQ(b->Flare(), 0);
    EXPECT_EQ(b->DeltaText(), "");
    b->Set(57);
    EXPECT_EQ(b->Flare(), 0);
}

TEST_F(Badge, RiseRollsFlashesAndFloatsInGreen) {
    auto* b = Make();
    b->Set(100);
    b->Set(103);
    EXPECT_EQ(b->Flare(), 1);
    EXPECT_EQ(b->DeltaText(), "+3");
    Run(0.1);
    EXPECT_GT(b->Shown(), 100);
    EXPECT_LT(b->Shown(), 103);
    Run(0.25);
    EXPECT_EQ(b->ShownText(), "103");  // within about a third of a second
    kittest::Settle(tree);
    auto strings = kittest::Commands(*b, CanvasCommandType::String);
    // At rest the badge draws two strings, so the floating difference is the third.
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[2]->Text, "+3");
    EXPECT_NEAR(strings[2]->GetColor().A, 1, 1e-5);  // opaque for its first 0.54 s
    // Setting alpha to 1 compares the colour alone, whatever the fade has done to it.
    EXPECT_EQ(Color(strings[2]->GetColor(), 1), P::Forest);
    // The runs now add up to 0.75 s, past the opaque time and the flash; the 0.8 s below make 1.55
    // s, past the whole float.
    Run(0.4);
    EXPECT_LT(kittest::Commands(*b, CanvasCommandType::String)[2]->GetColor().A, 1);
    EXPECT_EQ(b->Flare(), 0);  // the flash lasts 0.71 s
    Run(0.8);
    EXPECT_EQ(b->DeltaText(), "");  // gone after 1.43 s
    EXPECT_EQ(kittest::Commands(*b, CanvasCommandType::String).size(), 2u);
}

TEST_F(Badge, FallFloatsAMinusInCandle) {
    auto* b = Make();
    b->Set(100);
    b->Set(98);
    // The sign is the minus character U+2212, not the ASCII hyphen.
    EXPECT_EQ(b->DeltaText(), "\u22122");
    kittest::Settle(tree);
    auto strings = kittest::Commands(*b, CanvasCommandType::String);
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(Color(strings[2]->GetColor(), 1), P::Candle);
}

TEST_F(Badge, SlowRollIsNeverBelowOneUnitPerSecond) {
    auto* b = Make();
    b->Set(10);
    b->Set(11);
    Run(0.1);
    // 6 x 1 x 0.1 would be 0.6, but the pace is at least 1 per second from the first frame: 0.1 in all.
    EXPECT_GT(b->Shown(), 10.09f);
    // A pace of six times the remaining distance with no floor would still lack about 0.002 after
    // these 60 frames, more than the 0.001 allowed here.
    Run(0.9);
    EXPECT_NEAR(b->Shown(), 11, 1e-3);
}

TEST_F(Badge, ThousandsAreGroupedAndTheDotStaysClearOfTheEdge) {
    auto* b = Make();
    b->Set(1234567);
    EXPECT_EQ(b->ShownText(), MorvekTheme::Money(1234567));
    EXPECT_GE(b->DotX(), 12);
    auto* small = Make();
    small->Set(7);
    EXPECT_GT(small->DotX(), b->DotX());  // a short group is centred
}

TEST(JailIcon, SizedAndTintedAndEmptyWithoutTheImage) {
    kittest::UseResources();
    auto* icon = new JailIcon(24);
    EXPECT_EQ(icon->CustomMinimumSize(), Vector2(24, 24));
    EXPECT_EQ(icon->SelfModulate(), P::InkSoft);
    EXPECT_NE(icon->Texture(), nullptr);
    icon->Free();

    auto* tinted = new JailIcon(16, P::Blood);
    EXPECT_EQ(tinted->SelfModulate(), P::Blood);
    tinted->Free();

    // With the pack missing only the picture goes; the minimum size stays, so a layout around the
    // icon does not shift.
    kittest::UseResources("/nonexistent-pack");
    auto* empty = new JailIcon(20);
    EXPECT_EQ(empty->Texture(), nullptr);
    EXPECT_EQ(empty->CustomMinimumSize(), Vector2(20, 20));
    empty->Free();
    // The resource setting outlives this test, so the default is put back for those that follow.
    kittest::UseResources();
}
