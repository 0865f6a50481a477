#include "Core/Models/FigureFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Morvek::Core;
using engine::Rect2;
using engine::Rect2i;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
} // namespace

TEST(FigureFit, ScalesToTheTighterSideCentredAndNeverAboveTheMaximum) {
    const struct {
        Rect2 Bounds;
        float W, H, Max;
        FigureFit Fit;
    } cases[] = {
        {{0, 0, 20, 40}, 38, 38, 1.5f, {0.95f, 9.5f, 0}},     // tall figure: height decides
        {{5, 5, 10, 10}, 38, 38, 1.5f, {1.5f, 11.5f, 11.5f}}, // small figure: the maximum decides
        {{-30, -90, 40, 20}, 38, 38, 1, {0.95f, 0, 9.5f}},    // wide figure, bounds anywhere
        {{0, 0, 64, 64}, 64, 64, 1, {1, 0, 0}},
        {{0, 0, 0, 10}, 38, 38, 1.5f, {0, 19, 19}},          // nothing to fit
        {{0, 0, 10, NaN}, 38, 38, 1.5f, {0, 19, 19}},
        {{0, 0, 10, 10}, 0, 38, 1.5f, {0, 0, 19}},
        {{0, 0, 10, 10}, -4, NaN, 1.5f, {0, 0, 0}},
        {{0, 0, 10, 10}, 38, 38, 0, {0, 19, 19}},
        {{0, 0, 10, 10}, 38, 38, -2, {0, 19, 19}},
        {{0, 0, 10, 10}, 38, 38, NaN, {0, 19, 19}},
        {{0, 0, 10, 10}, 38, 38, Inf, {0, 19, 19}},
    };
    for (auto c : cases) {
        const FigureFit f = FigureFit::Fit(c.Bounds, c.W, c.H, c.Max);
        EXPECT_FLOAT_EQ(f.Scale, c.Fit.Scale) << c.Bounds.Size.X << "x" << c.Bounds.Size.Y << " in " << c.W;
        EXPECT_FLOAT_EQ(f.OffsetX, c.Fit.OffsetX);
        EXPECT_FLOAT_EQ(f.OffsetY, c.Fit.OffsetY);
        if (f.Scale > 0) {  // the scaled bounds lie inside the frame
            EXPECT_GE(f.OffsetX, 0);
            EXPECT_GE(f.OffsetY, 0);
            EXPECT_LE(f.OffsetX + c.Bounds.Size.X * f.Scale, c.W + 1e-4f);
            EXPECT_LE(f.OffsetY + c.Bounds.Size.Y * f.Scale, c.H + 1e-4f);
        }
    }
}

TEST(FigureFit, AlphaBoxFramesThePixelsReachingTheThreshold) {
    // 5 x 4 image: alpha 96 at (1, 1), 255 at (3, 2), 95 at (4, 3), 0 elsewhere.
    std::vector<uint8_t> img(5 * 4 * 4, 200);
    auto alpha = [&](int x, int y) -> uint8_t& { return img[size_t(y * 5 + x) * 4 + 3]; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) alpha(x, y) = 0;
    alpha(1, 1) = 96;
    alpha(3, 2) = 255;
    alpha(4, 3) = 95;
    EXPECT_EQ(FigureFit::AlphaBox(img, 5, 4), Rect2i(1, 1, 3, 2));
    EXPECT_EQ(FigureFit::AlphaBox(img, 5, 4, 95), Rect2i(1, 1, 4, 3));
    EXPECT_EQ(FigureFit::AlphaBox(img, 5, 4, 97), Rect2i(3, 2, 1, 1));
    EXPECT_EQ(FigureFit::AlphaBox(img, 5, 4, 0), Rect2i(0, 0, 5, 4));
    alpha(3, 2) = 0;
    alpha(1, 1) = 0;
    EXPECT_EQ(FigureFit::AlphaBox(img, 5, 4), Rect2i());  // nothing visible

    // Sizes that the bytes do not hold, or that are no size, give an empty box and read nothing beyond the bytes.
    const int32_t max = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t W, H;
    } bad[] = {{6, 4}, {5, 5}, {0, 4}, {5, 0}, {-5, 4}, {5, -4}, {max, max}, {max, 1}, {1, max}};
    for (auto b : bad) EXPECT_EQ(FigureFit::AlphaBox(img, b.W, b.H, 0), Rect2i()) << b.W << "x" << b.H;
    EXPECT_EQ(FigureFit::AlphaBox({}, 1, 1), Rect2i());
    // A smaller image inside the bytes is read as its own rows.
    EXPECT_EQ(FigureFit::AlphaBox(img, 2, 2, 0), Rect2i(0, 0, 2, 2));
}
