/*
 * Checks how a kept part of an image is cut to the image and centred in a square with a margin.
 * The result holds the square's side, the source rectangle and the destination offset, which
 * together describe one copy. If nothing of the part remains, the whole image is used; an image
 * without a size gives an empty result.
 */
#include "Core/Models/FaceSquare.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvek::Core;
using engine::Rect2i;
using engine::Vector2i;

// In the first row the side is 20 + 2 * 2 = 24 and the 12 wide part starts at (24 - 12) / 2 = 6. A
// part at 28 in a 32 wide image keeps only 4 pixels, so its side is 8.
TEST(FaceSquare, CentresTheKeptPartWithItsMarginAndFallsBackToTheWholeImage) {
    const struct {
        Rect2i Keep;
        int32_t W, H, Margin;
        FaceSquare Want;
    } cases[] = {
        {{10, 4, 12, 20}, 32, 32, 2, {24, {10, 4, 12, 20}, {6, 2}}}, // tall face: the height decides
        {{0, 0, 20, 7}, 32, 32, 2, {24, {0, 0, 20, 7}, {2, 8}}},     // wide face, odd leftover rounds down
        {{5, 5, 10, 10}, 32, 32, 0, {10, {5, 5, 10, 10}, {0, 0}}},
        {{5, 5, 10, 10}, 32, 32, -3, {10, {5, 5, 10, 10}, {0, 0}}},  // a negative margin is none
        {{28, 28, 10, 10}, 32, 32, 2, {8, {28, 28, 4, 4}, {2, 2}}},  // cut to the image
        {{-6, -6, 10, 10}, 32, 32, 2, {8, {0, 0, 4, 4}, {2, 2}}},
        {{0, 0, 0, 0}, 32, 16, 2, {36, {0, 0, 32, 16}, {2, 10}}},    // nothing to keep: the whole image
        {{40, 40, 5, 5}, 32, 16, 2, {36, {0, 0, 32, 16}, {2, 10}}},  // entirely outside: the whole image
        {{4, 4, -5, 9}, 32, 16, 2, {36, {0, 0, 32, 16}, {2, 10}}},
        {{0, 0, 10, 10}, 0, 16, 2, {}},                               // no image
        {{0, 0, 10, 10}, 16, -1, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceSquare::Of(c.Keep, c.W, c.H, c.Margin), c.Want)
            << c.Keep.Position.X << "," << c.Keep.Position.Y << " " << c.Keep.Size.X << "x" << c.Keep.Size.Y;
}

TEST(FaceSquare, TheCopyStaysInsideBothImagesForAnyRectangle) {
    constexpr int32_t Big = std::numeric_limits<int32_t>::max();
    // The extreme values make position plus size overflow in 32 bits, and the rest sit on or
    // around the image edges.
    const int32_t values[] = {-Big - 1, -40, -1, 0, 1, 7, 31, 32, 33, 500, Big};
    for (int32_t x : values)
        for (int32_t y : values)
            for (int32_t w : values)
                for (int32_t h : values) {
                    const FaceSquare s = FaceSquare::Of({x, y, w, h}, 32, 20, 2);
                    const Rect2i src = s.Source;
                    ASSERT_GT(src.Size.X, 0);
                    ASSERT_GT(src.Size.Y, 0);
                    ASSERT_TRUE(src.Position.X >= 0 && src.Position.Y >= 0 && src.End().X <= 32 && src.End().Y <= 20)
                        << x << "," << y << " " << w << "x" << h;
                    ASSERT_TRUE(s.Destination.X >= 0 && s.Destination.Y >= 0 &&
                                s.Destination.X + src.Size.X <= s.Side && s.Destination.Y + src.Size.Y <= s.Side)
                        << x << "," << y << " " << w << "x" << h;
                }
    // A margin too large for the side's range is dropped instead of overflowing.
    const FaceSquare huge = FaceSquare::Of({0, 0, Big, 1}, Big, 1, FaceSquare::MaxMargin);
    EXPECT_EQ(huge.Side, Big);
    // The width fills the whole side, so only the single row is centred.
    EXPECT_EQ(huge.Destination, Vector2i(0, (Big - 1) / 2));
}
