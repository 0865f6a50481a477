/*
 * Drives two timed notices, BattleBanner and Announcement, by feeding a scene tree small fixed
 * frames, and checks scale, opacity and visibility at chosen moments as they appear, hold and
 * leave. Both must also survive a second Show while the first is still leaving. The remaining
 * tests cover the targeting cursor, whose state is static and so outlives a test, and the raw
 * pixels of its mark.
 */
#include <gtest/gtest.h>

#include "UI/Kit/Announcement.h"
#include "UI/Kit/BattleBanner.h"
#include "UI/Kit/TargetCursor.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/input/Input.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

struct Banners : ::testing::Test {
    void SetUp() override { kittest::UseResources(); }
    // Steps the tree in frames of the given length. The 1e-9 margin absorbs rounding in the
    // repeated sum: ten additions of 0.01 end just under 0.1, which would otherwise add an
    // eleventh frame.
    void Run(double seconds, double step = 0.01) {
        for (double t = 0; t < seconds - 1e-9; t += step) tree.ProcessFrame(step);
    }
    SceneTree tree;
};

} // namespace

TEST_F(Banners, ShortTitlePopsHoldsFadesAndHides) {
    auto* b = new BattleBanner();
    tree.Root()->AddChild(b);
    b->SetSize({1000, 300});
    kittest::Settle(tree);
    EXPECT_FALSE(b->Visible());
    b->Show("1", "", P::Blood, 0.75);
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->TitleLabel()->LabelSettings()->FontSize(), 96);
    EXPECT_FALSE(b->SubtitleLabel()->Visible());
    EXPECT_EQ(b->TitleLabel()->LabelSettings()->FontColor(), P::Blood);
    EXPECT_EQ(b->TitleLabel()->LabelSettings()->ShadowColor(), Color(P::Blood, 0.5f));
    EXPECT_EQ(b->TitleLabel()->Scale(), Vector2(1.6f, 1.6f));
    EXPECT_EQ(b->TitleLabel()->Modulate().A, 0);
    // The pivot is the middle of the title, so it scales about its own centre. The title takes
    // 0.68 of the height: 300 x 0.68 = 204, and half of that is 102.
    EXPECT_EQ(b->TitleLabel()->PivotOffset(), Vector2(500, 102));

    Run(0.16);
    EXPECT_NEAR(b->TitleLabel()->Modulate().A, 1, 1e-4);  // faded in during the pop
    Run(0.07);
    EXPECT_TRUE(b->TitleLabel()->Scale().IsEqualApprox({1, 1}));
    // This reaches 0.97 seconds, just before the fade; the check at 1.12 falls in the middle of
    // it, and by 1.32 the banner is gone.
    Run(0.74);  // holding
    EXPECT_EQ(b->Modulate().A, 1);
    EXPECT_TRUE(b->Visible());
    Run(0.15);
    EXPECT_GT(b->Modulate().A, 0.2f);
    EXPECT_LT(b->Modulate().A, 0.8f);
    Run(0.2);
    EXPECT_FALSE(b->Visible());
}

TEST_F(Banners, LongTitleWithSubtitleAndRestartDuringFade) {
    auto* b = new BattleBanner();
    tree.Root()->AddChild(b);
    b->SetSize({800, 200});
    kittest::Settle(tree);
    EXPECT_EQ(b->SubtitleLabel()->Position(), Vector2(0, 132));
    EXPECT_EQ(b->TitleLabel()->Size(), Vector2(800, 136));
    b->Show("Victoria", "Equipo azul", P::Azure, 0.5);
    EXPECT_EQ(b->TitleLabel()->LabelSettings()->FontSize(), 64);
    EXPECT_TRUE(b->SubtitleLabel()->Visible());
    Run(0.9);  // fading out
    EXPECT_LT(b->Modulate().A, 1);
    b->Show("¡Ya!", "", P::Forest, 2);
    EXPECT_EQ(b->Modulate().A, 1);
    // By the timing of the test above, a 0.5 second hold hides the banner by about 1.07 seconds.
    // This run reaches 1.4, so a hide left over from the first Show would be caught.
    Run(0.5);  // the first show's hide never comes
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Modulate().A, 1);
}

TEST_F(Banners, AnnouncementSitsAboveTheCentreAndRollsAway) {
    auto* parent = new Control();
    tree.Root()->AddChild(parent);
    parent->SetSize({800, 1000});
    auto* a = new Announcement();
    parent->AddChild(a);
    kittest::Settle(tree);
    EXPECT_FALSE(a->Visible());
    a->Show("Invasión", "");
    EXPECT_FALSE(a->SubtitleLabel()->Visible());
    const Vector2 s = a->Size();
    EXPECT_EQ(a->Position().X, float(Mathf::RoundHalfEven((800 - s.X) / 2)));
    // Centred and then raised by 120 pixels. Rounding keeps the position on whole pixels when the
    // notice has an odd size.
    EXPECT_EQ(a->Position().Y, float(Mathf::RoundHalfEven((1000 - s.Y) / 2 - 120)));
    EXPECT_EQ(a->PivotOffset(), s / 2);
    EXPECT_EQ(a->Scale(), Vector2(1, 0.2f));
    Run(0.26);
    EXPECT_TRUE(a->Scale().IsEqualApprox({1, 1}));
    // At 2.71 seconds the notice is still fully opaque, and by 3.03 it is hidden; the restart test
    // below relies on the 2.9 mark lying between the two.
    Run(2.45);
    EXPECT_EQ(a->Modulate().A, 1);
    Run(0.32);
    EXPECT_FALSE(a->Visible());
}

TEST_F(Banners, AnnouncementOfAHundredPixelsInAThousandPixelParent) {
    auto* parent = new Control();
    tree.Root()->AddChild(parent);
    parent->SetSize({800, 1000});
    auto* a = new Announcement();
    a->SetCustomMinimumSize({300, 100});
    parent->AddChild(a);
    kittest::Settle(tree);
    a->Show("T", "");
    ASSERT_EQ(a->Size().Y, 100);
    // (1000 - 100) / 2 - 120 = 330.
    EXPECT_EQ(a->Position().Y, 330);
}

TEST_F(Banners, AnnouncementRestartKeepsTheNewNoticeAndColourDoesNotLeak) {
    auto* parent = new Control();
    tree.Root()->AddChild(parent);
    parent->SetSize({800, 600});
    auto* a = new Announcement();
    parent->AddChild(a);
    kittest::Settle(tree);
    a->Show("Primera", "con subtítulo", P::Blood);
    EXPECT_TRUE(a->SubtitleLabel()->Visible());
    EXPECT_EQ(a->TitleLabel()->LabelSettings()->FontColor(), P::Blood);
    Run(2.9);  // rolling up
    EXPECT_LT(a->Modulate().A, 1);
    a->Show("Segunda");
    EXPECT_EQ(a->TitleLabel()->LabelSettings()->FontColor(), P::GoldHi);
    EXPECT_EQ(a->Scale(), Vector2(1, 0.2f));
    EXPECT_EQ(a->Modulate(), Color::White());
    // Counted from the first Show this is 3.2 seconds, past the 3.03 by which an undisturbed
    // notice is hidden.
    Run(0.3);  // the first notice's hide would have come by now
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(a->TitleLabel()->Text(), "Segunda");
}

TEST(TargetCursor, SetsEveryShapeOnceAndBuildsTheTextureOnce) {
    kittest::UseResources();
    // An earlier test in the same process may already have built the texture, so the count is
    // compared with its starting value and may rise by one or stay the same.
    const int builds = TargetCursor::BuildsForTests();
    TargetCursor::Set(true);
    TargetCursor::Set(true);
    EXPECT_TRUE(TargetCursor::On());
    EXPECT_LE(TargetCursor::BuildsForTests(), builds + 1);
    const auto texture = Input::GetCustomMouseCursor(CursorShape::Arrow);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 31);
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Help), texture);
    EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::Ibeam), Vector2(15, 15));
    EXPECT_EQ(Input::GetDefaultCursorShape(), CursorShape::Cross);

    TargetCursor::Set(false);
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Arrow), nullptr);
    EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::Arrow), Vector2());
    EXPECT_EQ(Input::GetDefaultCursorShape(), CursorShape::Arrow);
    TargetCursor::Set(true);
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Arrow), texture);  // reused
    // Switched off again because the cursor belongs to the whole process and would carry over into
    // later tests.
    TargetCursor::Set(false);
}

TEST(TargetCursor, MarkUsesTheTwoColoursAndLeavesTheRestClear) {
    auto px = TargetCursor::MarkPixels(0x11223344, 0x55667788);
    ASSERT_EQ(px.size(), 31u * 31 * 4);
    // Rows hold 31 pixels of four bytes, so (15, 15) starts at (15 * 31 + 15) * 4 = 1920. The
    // first byte becomes the highest, so 11 22 33 44 reads as 0x11223344.
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[size_t((y * 31 + x) * 4)];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(at(15, 15), 0x11223344u);  // the hotspot is on the mark
    EXPECT_EQ(at(0, 0), 0u);
    int mark = 0, backing = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            mark += at(x, y) == 0x11223344u;
            backing += at(x, y) == 0x55667788u;
        }
    EXPECT_GT(mark, 40);
    EXPECT_GT(backing, mark);
}
