#pragma once
// The square picture a face is copied into: the kept part of a graphic (its visible pixels), centred in a square
// with a clear margin round it, so that a round portrait can scale it without distorting or clipping it.
#include "engine/core/Math.h"

#include <cstdint>

namespace Morvek::Core {

struct FaceSquare {
    int32_t Side = 0;             // the square's side in pixels (0: nothing to copy)
    engine::Rect2i Source;        // the part of the image to copy, always inside it
    engine::Vector2i Destination; // where its top-left corner goes in the square; the copy stays inside the square

    static constexpr int32_t MaxMargin = 4096;

    // The square for the rectangle to keep of a width x height image, with `margin` clear pixels on the longer
    // axis (negative counts as 0). The rectangle is cut to the image; one without area there keeps the whole
    // image. An image without area gives the empty square.
    static FaceSquare Of(engine::Rect2i keep, int32_t width, int32_t height, int32_t margin);

    bool operator==(const FaceSquare&) const = default;
};

} // namespace Morvek::Core
