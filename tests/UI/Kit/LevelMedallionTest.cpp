/*
 * Checks the level medallion by setting its level, name and progress and then counting or
 * measuring the commands it drew. The fixture adds one medallion of 96 by 89 to a tree and settles
 * it, so each test starts with no redraw outstanding. After a change the tests settle again before
 * they read commands, because the recorded list belongs to the last drawing. The flash is advanced
 * by passing frame times to the tree, so no real time goes by.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

class MedallionTest : public ::testing::Test {
protected:
    MedallionTest() {
        kittest::UseResources();
        medal = new LevelMedallion();
        tree.Root()->AddChild(medal);
        medal->SetSize({96, 89});
        kittest::Settle(tree);
    }
    // Returns null when the text was not drawn. The result points at a command of the current
    // drawing, so tests look the text up again after settling.
    const CanvasCommand* Text(const std::string& text) {
        for (const auto* c : kittest::Commands(*medal, CanvasCommandType::String))
            if (c->Text == text) return c;
        return nullptr;
    }
    SceneTree tree;
    LevelMedallion* medal = nullptr;
};

} // namespace

TEST_F(MedallionTest, OnlyALaterRiseFlashesAndTheFlashFadesOverItsTime) {
    EXPECT_EQ(medal->CustomMinimumSize(), Vector2(96, 89));
    medal->Set(12, "Mago");
    EXPECT_EQ(medal->Flash(), 0) << "the first value never flashes";
    kittest::Settle(tree);
    // Joining two parts gives an equal string in other storage, which shows that names are
    // compared by content.
    medal->Set(12, std::string("Ma") + "go");
    EXPECT_FALSE(medal->IsRedrawPendingInternal()) << "the same level and an equal name";
    medal->Set(11, "Mago");
    EXPECT_EQ(medal->Flash(), 0) << "a lower level does not flash";
    medal->Set(13, "Mago");
    EXPECT_EQ(medal->Flash(), 1);
    tree.ProcessFrame(1.2);
    // After 1.2 seconds half of the flash is left, so it fades evenly over 2.4 seconds.
    EXPECT_NEAR(medal->Flash(), 0.5f, 1e-5);
    medal->Set(14, "Mago");
    EXPECT_EQ(medal->Flash(), 1) << "a further rise restarts it";
    // 3 seconds is more than the whole fade; the value has to stop at 0 and not go negative.
    tree.ProcessFrame(3.0);
    EXPECT_EQ(medal->Flash(), 0);
    // With the flash over, another frame must not ask for a redraw, or an idle medallion would be
    // drawn without end.
    tree.ProcessFrame(0.0);
    EXPECT_FALSE(medal->IsRedrawPendingInternal());
}

TEST_F(MedallionTest, ProgressIsClampedAndTheRingShowsIt) {
    // A negative value is stored as -1, which means no ring, while 0 is kept as a ring with
    // nothing filled. Above 1 the value is cut to 1.
    const std::pair<float, float> cases[] = {{-0.2f, -1}, {1.4f, 1}, {0.5f, 0.5f}, {0, 0}};
    for (auto [in, stored] : cases) {
        medal->SetProgress(in);
        EXPECT_EQ(medal->Progress(), stored) << in;
    }
    medal->Set(5, "");
    medal->SetProgress(-1);
    kittest::Settle(tree);
    // No ring: four studs, each two circles, after the shadow and the two rim circles.
    auto circles = kittest::Commands(*medal, CanvasCommandType::Circle);
    EXPECT_EQ(circles.size(), 3u + 8u + 2u + 6u);
    medal->SetProgress(0.01f);
    kittest::Settle(tree);
    std::vector<size_t> counts;
    for (const auto* c : kittest::Commands(*medal, CanvasCommandType::Polyline)) counts.push_back(c->Points.size());
    // Rim light 32, the track 64, then three arcs of at least four points, the gold ring and the top light.
    ASSERT_GE(counts.size(), 5u);
    EXPECT_EQ(counts[1], 64u);
    // At 0.01 the share of the track's 64 points would be less than one, so the minimum of four
    // points applies.
    EXPECT_EQ(counts[2], 4u);
    EXPECT_EQ(counts[3], 4u);
    EXPECT_EQ(counts[4], 4u);
    medal->SetProgress(0.5f);
    kittest::Settle(tree);
    auto arcs = kittest::Commands(*medal, CanvasCommandType::Polyline);
    // Above the minimum the arc takes its share of the track: 64 * 0.5 = 32 points.
    EXPECT_EQ(arcs[2]->Points.size(), 32u);
    EXPECT_TRUE(kittest::Near(arcs[3]->GetColor(), P::Arcane));
    // Set before SetProgress, so the drawing caused by the change from 0.5 to 1 already uses the
    // maxed colour.
    medal->ProgressMaxed = true;
    medal->SetProgress(1);
    kittest::Settle(tree);
    EXPECT_TRUE(kittest::Near(kittest::Commands(*medal, CanvasCommandType::Polyline)[3]->GetColor(), P::Gold));
}

TEST_F(MedallionTest, TextSizesFollowTheLevelAndTheRibbonShrinksToEleven) {
    medal->Set(99, "Mago");
    kittest::Settle(tree);
    ASSERT_NE(Text("99"), nullptr);
    EXPECT_EQ(Text("99")->FontSize, 32);
    ASSERT_NE(Text("NIVEL"), nullptr);
    EXPECT_EQ(Text("NIVEL")->Points[0].Y, 25);
    EXPECT_EQ(Text("Mago")->FontSize, 14);
    medal->Set(100, "");
    kittest::Settle(tree);
    // The third digit brings the size down from 32 to 26.
    EXPECT_EQ(Text("100")->FontSize, 26);
    EXPECT_EQ(kittest::CountOf(*medal, CanvasCommandType::Polygon), 0u) << "no class, no ribbon";
    const std::string wide = "Caballero de la Orden del Alba Eterna";
    // A short name keeps size 14; a long one shrinks no further than 11, even if it is still wide.
    EXPECT_EQ(medal->RibbonSize(wide), 11);
    medal->Set(100, wide);
    kittest::Settle(tree);
    EXPECT_EQ(Text(wide)->FontSize, 11);
}

TEST(LevelMedallionPoints, ShiftAndClose) {
    const std::vector<Vector2> pts = {{0, 0}, {1, 2}};
    EXPECT_EQ(LevelMedallion::Shift(pts, {0, 2}), (std::vector<Vector2>{{0, 2}, {1, 4}}));
    // Closing appends a copy of the first point, so two points become three and a polyline ends
    // where it began.
    EXPECT_EQ(LevelMedallion::Close(pts), (std::vector<Vector2>{{0, 0}, {1, 2}, {0, 0}}));
}
