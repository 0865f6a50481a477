/*
 * Checks the geometry that HudLayout computes from a window size alone, and the interface scale
 * picked for that window. For is repeatable: equal sizes give equal layouts, so comparing two
 * layouts tells whether anything moved. Two helpers judge the boxes by containment and overlap, so
 * the tests can run over many sizes without listing coordinates for each.
 */
#include "Core/Models/HudLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;
using engine::Rect2;

namespace {
// Only the far edges get a tolerance, because they are sums of two floats and can be off by a
// rounding error; the near edges are compared directly.
bool Inside(const Rect2& inner, const Rect2& outer) {
    return inner.Position.X >= outer.Position.X && inner.Position.Y >= outer.Position.Y &&
           inner.Position.X + inner.Size.X <= outer.Position.X + outer.Size.X + 1e-3f &&
           inner.Position.Y + inner.Size.Y <= outer.Position.Y + outer.Size.Y + 1e-3f;
}
// A box without area cannot overlap anything, so empty boxes are ruled out before the intersection
// test.
bool Overlap(const Rect2& a, const Rect2& b) {
    return a.Size.X > 0 && a.Size.Y > 0 && b.Size.X > 0 && b.Size.Y > 0 && a.Intersects(b);
}
} // namespace

TEST(HudLayout, BoxesTileTheScreenWithoutOverlapAtCommonSizes) {
    const float sizes[][2] = {{1280, 720}, {1920, 1080}, {1024, 768}, {3840, 2160}, {800, 600}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const HudLayout l = HudLayout::For(w, h);
        EXPECT_EQ(l.Screen, Rect2(0, 0, w, h));
        EXPECT_FLOAT_EQ(l.Minimap.Size.X, 118); // the minimap picture comes out square
        EXPECT_FLOAT_EQ(l.Side.Size.X, HudLayout::SideWidth);
        const Rect2 boxes[] = {l.Console, l.Minimap, l.Side, l.PlayWindow};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Inside(boxes[i], l.Screen)) << i;
            // Starting at i + 1 compares each pair once and no box with itself, which makes six
            // pairs for four boxes.
            for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " " << j;
        }
        // The side column sits at the right edge, the console and minimap share the bottom band under the view.
        EXPECT_FLOAT_EQ(l.Side.Position.X + l.Side.Size.X, w - HudLayout::Rim);
        EXPECT_FLOAT_EQ(l.Console.Position.Y, l.Minimap.Position.Y);
        EXPECT_LT(l.PlayWindow.Position.Y + l.PlayWindow.Size.Y, l.Console.Position.Y);
        EXPECT_GT(l.PagesBottom, l.Side.Position.Y);
        EXPECT_LT(l.PagesBottom, l.Side.Position.Y + l.Side.Size.Y);
    }
}

TEST(HudLayout, TinyOrBadSizesNeverGiveNegativeBoxes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers zero, negative, too small, NaN and infinite sizes. NaN fails ordinary comparisons and
    // infinity survives subtraction, so neither is caught by a simple lower limit.
    const float sizes[][2] = {{0, 0}, {-50, 300}, {100, 80}, {nan, 720}, {1280, std::numeric_limits<float>::infinity()}};
    for (auto [w, h] : sizes) {
        const HudLayout l = HudLayout::For(w, h);
        for (const Rect2& r : {l.Screen, l.Console, l.Minimap, l.Side, l.PlayWindow}) {
            EXPECT_GE(r.Size.X, 0);
            EXPECT_GE(r.Size.Y, 0);
            EXPECT_TRUE(std::isfinite(r.Position.X) && std::isfinite(r.Position.Y));
        }
    }
    EXPECT_EQ(HudLayout::For(1280, 720), HudLayout::For(1280, 720)); // same size, equal layout (no relayout)
    // One pixel of width is enough to make the layouts unequal.
    EXPECT_NE(HudLayout::For(1280, 720), HudLayout::For(1281, 720));
}

TEST(HudLayout, TheInterfaceScaleGivesWayWhereTheWindowCannotHoldTheFrame) {
    // A choice above 1 shrinks to what the window can hold: a height of 900 allows 900 / 720 =
    // 1.25, and 800 allows about 1.11. At 800 x 600 the height would give less than 1, yet a
    // choice of 1 or 0.75 is kept. A NaN choice becomes 1.
    struct Case {
        float chosen, w, h, used;
    } cases[] = {
        {1.5f, 1920, 1080, 1.5f},   {1.25f, 1920, 1080, 1.25f}, {0.75f, 1920, 1080, 0.75f},
        {1.5f, 1280, 720, 1.0f},    {1.25f, 1280, 720, 1.0f},   {0.75f, 1280, 720, 0.75f},
        {1.5f, 1600, 900, 1.25f},   {1.5f, 2560, 1080, 1.5f},   {1.5f, 1920, 800, 800.0f / 720},
        {1.0f, 800, 600, 1.0f} /* never below the player's own choice of 1 */, {0.75f, 800, 600, 0.75f},
        {1.5f, 0, 0, 1.5f} /* no window size known yet */, {std::nanf(""), 1280, 720, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(HudLayout::ScaleFor(c.chosen, c.w, c.h), c.used) << c.chosen << " at " << c.w << " x " << c.h;
}
