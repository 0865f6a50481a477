/*
 * Works out which part of an image to copy and where it goes in a padded square, doing the sums
 * that could pass 32 bits in 64.
 */
#include "Core/Models/FaceSquare.h"

#include <algorithm>
#include <limits>

namespace Morvek::Core {

FaceSquare FaceSquare::Of(engine::Rect2i keep, int32_t width, int32_t height, int32_t margin) {
    if (width <= 0 || height <= 0) return {};
    // Cut in 64 bits: a far-off rectangle must not wrap round into the image.
    const int64_t x0 = std::clamp<int64_t>(keep.Position.X, 0, width);
    const int64_t y0 = std::clamp<int64_t>(keep.Position.Y, 0, height);
    const int64_t x1 = std::clamp<int64_t>(int64_t(keep.Position.X) + keep.Size.X, 0, width);
    const int64_t y1 = std::clamp<int64_t>(int64_t(keep.Position.Y) + keep.Size.Y, 0, height);
    engine::Rect2i src = x1 > x0 && y1 > y0 && keep.Size.X > 0 && keep.Size.Y > 0
                             ? engine::Rect2i(int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0))
                             : engine::Rect2i(0, 0, width, height);
    const int64_t longer = std::max(src.Size.X, src.Size.Y);
    int64_t pad = std::clamp<int64_t>(margin, 0, MaxMargin);
    // Without the margin the side is at most the image's longer side, so it fits 32 bits.
    if (longer + 2 * pad > std::numeric_limits<int32_t>::max()) pad = 0;
    const int32_t side = int32_t(longer + 2 * pad);
    // A 30 x 50 part with margin 5 gives side 60 and destination (15, 5).
    return {side, src, {(side - src.Size.X) / 2, (side - src.Size.Y) / 2}};
}

} // namespace Morvek::Core
