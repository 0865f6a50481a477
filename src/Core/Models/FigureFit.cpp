/*
 * Scales and centres bounds in a frame, and finds the box of an image's sufficiently opaque
 * pixels; the two are independent calculations without state.
 */
#include "Core/Models/FigureFit.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0; }
} // namespace

FigureFit FigureFit::Fit(engine::Rect2 bounds, float width, float height, float maxScale) {
    const float w = Positive(width) ? width : 0, h = Positive(height) ? height : 0;
    const float bw = bounds.Size.X, bh = bounds.Size.Y;
    if (w == 0 || h == 0 || !Positive(bw) || !Positive(bh) || !Positive(maxScale)) return {0, w / 2, h / 2};
    // Bounds of 50 x 100 in a 200 x 300 frame with maximum 2 give min(4, 3, 2) = 2 and offsets
    // (50, 50).
    const float s = std::min({w / bw, h / bh, maxScale});
    return {s, (w - bw * s) / 2, (h - bh * s) / 2};
}

engine::Rect2i FigureFit::AlphaBox(std::span<const uint8_t> rgba, int32_t width, int32_t height, uint8_t threshold) {
    if (width <= 0 || height <= 0) return {};
    const size_t w = size_t(width), h = size_t(height);
    if (rgba.size() / 4 / w < h) return {};  // fewer bytes than the image needs (no overflow in the test)
    // The box starts inverted, so the first matching pixel sets all four sides; right stays -1 if
    // none matches.
    int32_t left = width, top = height, right = -1, bottom = -1;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + y * w * 4;
        for (size_t x = 0; x < w; ++x) {
            if (row[x * 4 + 3] < threshold) continue;
            left = std::min(left, int32_t(x));
            right = std::max(right, int32_t(x));
            top = std::min(top, int32_t(y));
            // Rows are visited downwards, so the latest match is also the lowest.
            bottom = int32_t(y);
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace Morvek::Core
