/*
 * Checks vines that wind around a figure, drawn by two nodes: one behind the figure in dark
 * colours and one before it in bright ones. Both get the same place and growth, and each draws the
 * parts that run on its side. The static functions give stem points and leaf sizes for a growth
 * and a time, so the tests can compare them with the draw commands.
 */
#include <gtest/gtest.h>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/VinesFx.h"

using namespace fxtest;
using Morvek::Game::VinesFx;

namespace {

// Both nodes must get the same growth and place, or the halves of a vine would not meet at the
// body's edge.
struct Pair {
    Stage stage;
    VinesFx* back = stage.Add(new VinesFx(true));
    VinesFx* front = stage.Add(new VinesFx(false));
    void Grow(float g) {
        back->Place({32, 0}, g);
        front->Place({32, 0}, g);
    }
};

// Counts the commands of one type by their first colour, which tells the dark node's parts from
// the bright node's.
size_t Count(const std::vector<CanvasCommand>& cmds, CanvasCommandType type, Color colour) {
    size_t n = 0;
    for (const auto& c : OfType(cmds, type))
        if (c.Colors[0] == colour) ++n;
    return n;
}

} // namespace

TEST(VinesFx, NothingIsDrawnUntilTheGrowthPassesOneThousandth) {
    Pair p;
    // The limit itself still counts as no growth, so both nodes stay empty at exactly 0.001.
    p.Grow(0.001f);
    EXPECT_TRUE(DrawnBy(p.front).empty());
    EXPECT_TRUE(DrawnBy(p.back).empty());
    // Just above: flat stems on the ground, leaves still under half a pixel and skipped.
    p.Grow(0.01f);
    auto cmds = DrawnBy(p.front);
    EXPECT_FALSE(cmds.empty());
    EXPECT_TRUE(OfType(cmds, CanvasCommandType::Polygon).empty());
    for (const auto& c : OfType(cmds, CanvasCommandType::Line))
        for (Vector2 pt : c.Points) EXPECT_LE(std::abs(pt.Y), 3.1f);
}

TEST(VinesFx, BackNodeDrawsBehindInDarkColoursAndFrontNodeBeforeInBrightOnes) {
    Pair p;
    EXPECT_TRUE(p.back->ShowBehindParent());
    EXPECT_FALSE(p.front->ShowBehindParent());
    p.Grow(1);
    auto back = DrawnBy(p.back), front = DrawnBy(p.front);
    EXPECT_GT(Count(back, CanvasCommandType::Line, VinesFx::StemDark), 0u);
    EXPECT_EQ(Count(back, CanvasCommandType::Line, VinesFx::Stem), 0u);
    EXPECT_GT(Count(front, CanvasCommandType::Line, VinesFx::Stem), 0u);
    EXPECT_EQ(Count(front, CanvasCommandType::Line, VinesFx::StemDark), 0u);
    EXPECT_GT(Count(front, CanvasCommandType::Polygon, VinesFx::Leaf), 0u);
    EXPECT_EQ(Count(front, CanvasCommandType::Polygon, VinesFx::LeafDark), 0u);
    // Every leaf is drawn by one node: five per vine between the two.
    EXPECT_EQ(Count(back, CanvasCommandType::Polygon, VinesFx::LeafDark) + Count(front, CanvasCommandType::Polygon, VinesFx::Leaf), 25u);
    // Crossing segments belong to both nodes, so together they draw more than the 110 segments.
    size_t stems = Count(back, CanvasCommandType::Line, VinesFx::StemDark) + Count(front, CanvasCommandType::Line, VinesFx::Stem);
    EXPECT_GT(stems, 110u);
}

TEST(VinesFx, ASegmentAcrossTheBodysEdgeIsDrawnByBothNodes) {
    for (const auto& vine : VinesFx::Vines) {
        auto pts = VinesFx::Points(vine, 1, 0);
        for (int k = 0; k < VinesFx::Segments; ++k) {
            // A segment crosses the edge when its two end points lie on different sides.
            if (pts[size_t(k)].Front == pts[size_t(k) + 1].Front) continue;
            Pair p;
            p.Grow(1);
            // The points above were computed for time 0. The stems sway with the clock, so it has
            // to read 0 too for the exact comparison of positions below.
            Time::SetTicksUsecForTests(0);
            auto has = [&](VinesFx* node, Color stem) {
                for (const auto& c : OfType(DrawnBy(node), CanvasCommandType::Line))
                    if (c.Colors[0] == stem && c.Points[0] == pts[size_t(k)].At && c.Points[1] == pts[size_t(k) + 1].At) return true;
                return false;
            };
            EXPECT_TRUE(has(p.back, VinesFx::StemDark));
            EXPECT_TRUE(has(p.front, VinesFx::Stem));
            // One crossing is enough. The failure below is reached when no vine has one, so the
            // test cannot pass without having compared anything.
            return;
        }
    }
    FAIL() << "no vine crosses the body's edge";
}

TEST(VinesFx, LeavesReachFullSizeBeforeTheStems) {
    // Leaves grow 1.4 times as fast as the growth value and stop at full size, which they reach at
    // 1 / 1.4 = 0.714.
    EXPECT_LT(VinesFx::LeafSize(3, 0.5f), VinesFx::LeafSize(3, 1 / 1.4f));
    EXPECT_FLOAT_EQ(VinesFx::LeafSize(3, 1 / 1.4f), VinesFx::LeafSize(3, 1));
    EXPECT_LT(VinesFx::LeafSize(19, 1), VinesFx::LeafSize(3, 1)); // smaller near the top
    auto at = VinesFx::Points(VinesFx::Vines[0], 1 / 1.4f, 0);
    auto full = VinesFx::Points(VinesFx::Vines[0], 1, 0);
    // Y runs downward, so the larger value is the lower tip.
    EXPECT_GT(at.back().At.Y, full.back().At.Y); // the stem still has height to gain
    // Taking the wave term out of the tip's Y leaves the plain height of the full-grown stem,
    // 49.92 px above the ground.
    EXPECT_NEAR(full.back().At.Y - 3 * std::cos(1.35f * Mathf::Tau + 0.3f), -49.92f, 1e-3f);
}

TEST(VinesFx, ThePictureDependsOnTheClockNotOnTheFrames) {
    Pair p;
    p.Grow(0.8f);
    auto first = DrawnBy(p.front);
    p.stage.tree.ProcessFrame(0.5); // frames without time passing
    auto again = DrawnBy(p.front);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].Points, again[i].Points);
    // 0.4 s on the clock, in microseconds.
    Time::AdvanceForTests(400'000); // the sway moves
    auto later = DrawnBy(p.front);
    bool moved = false;
    // One differing command is enough, and the shorter list sets the range so that neither is read
    // past its end.
    for (size_t i = 0; i < std::min(first.size(), later.size()); ++i) moved = moved || first[i].Points != later[i].Points;
    EXPECT_TRUE(moved);
}
