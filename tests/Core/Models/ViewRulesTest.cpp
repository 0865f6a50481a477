/*
 * Checks the pure functions of ViewRules: zoom from the play window's width, whether a transfer
 * keeps the drawing origin, and the box of the watermark. They keep no state between calls, so
 * each table row stands alone, and the rows concentrate on limits, overflow and non-finite input.
 */
#include "Core/Models/HudLayout.h"
#include "Core/Models/ViewRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;
using engine::Rect2;
using engine::Vector2i;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
} // namespace

TEST(ViewRules, ZoomShowsTheSameWorldWidthInEveryWindow) {
    // The free area of a 1280-wide window keeps the camera's starting zoom.
    EXPECT_NEAR(ViewRules::Zoom(HudLayout::For(1280, 720).PlayWindow.Size.X), ViewRules::DefaultZoom, 1e-3f);
    for (float w : {400.f, 954.f, 1594.f, 2500.f})
        EXPECT_FLOAT_EQ(w / ViewRules::Zoom(w), ViewRules::VisibleWidth) << w;
    // Widths that are zero, negative or not finite fall back to the default zoom, while usable but
    // extreme ones stop at the nearest limit.
    const struct {
        float Width, Zoom;
    } edges[] = {{0, ViewRules::DefaultZoom}, {-100, ViewRules::DefaultZoom}, {NaN, ViewRules::DefaultZoom},
                 {Inf, ViewRules::DefaultZoom}, {1, ViewRules::MinZoom}, {1e9f, ViewRules::MaxZoom}};
    for (auto e : edges) EXPECT_FLOAT_EQ(ViewRules::Zoom(e.Width), e.Zoom) << e.Width;
}

TEST(ViewRules, TransfersNearbyKeepTheOriginFarOnesReset) {
    // The difference of max and min does not fit in 32 bits, so distances need a wider type.
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    const struct {
        Vector2i Arrival, Origin;
        bool Keeps;
    } cases[] = {
        {{0, 0}, {0, 0}, true},
        {{128, -128}, {0, 0}, true},
        {{1100, 540}, {1000, 500}, true},
        {{129, 0}, {0, 0}, false},
        {{0, -129}, {0, 0}, false},
        {{max, min}, {min, max}, false},  // no overflow turns a far jump into a near one
        {{min, 0}, {max, 0}, false},
        {{max, max}, {max - 5, max - 100}, true},
    };
    // Each axis is judged by itself with 128 still included: an offset of 128 and -128 keeps the
    // origin although the diagonal is about 181.
    for (auto c : cases)
        EXPECT_EQ(ViewRules::KeepsOrigin(c.Arrival, c.Origin), c.Keeps) << c.Arrival.X << "," << c.Arrival.Y;
}

TEST(ViewRules, WatermarkIsCentredInsideItsBox) {
    // A tenth of the box is left free on each side: 50 and 10, leaving 400 by 80.
    EXPECT_EQ(ViewRules::Watermark(500, 100), Rect2(50, 10, 400, 80));
    for (auto [w, h] : {std::pair{0.f, 0.f}, {-5.f, 40.f}, {NaN, Inf}, {3.f, 1e7f}}) {
        const Rect2 r = ViewRules::Watermark(w, h);
        EXPECT_GE(r.Position.X, 0);
        EXPECT_GE(r.Position.Y, 0);
        EXPECT_GE(r.Size.X, 0);
        EXPECT_GE(r.Size.Y, 0);
        EXPECT_TRUE(std::isfinite(r.Position.X + r.Position.Y + r.Size.X + r.Size.Y));
        // Centring is compared for usable widths alone, as NaN equals nothing, itself included.
        if (std::isfinite(w) && w > 0) {
            EXPECT_FLOAT_EQ(r.Position.X * 2 + r.Size.X, w);
        }
    }
}
