#pragma once
// Fitting a drawn figure into a picture frame, and the visible part of an image (the box around the pixels whose
// alpha reaches a threshold), used to crop character graphics to what they show.
#include "engine/core/Math.h"

#include <cstdint>
#include <span>

namespace Morvek::Core {

struct FigureFit {
    float Scale = 0;                 // bounds are drawn scaled by this, never above the maximum asked for
    float OffsetX = 0, OffsetY = 0;  // where the scaled bounds' top-left corner goes inside the frame

    // The largest scale (at most maxScale) at which the bounds fit a width x height frame, centred in it. Bounds
    // or frames without area, and a maximum that is no scale, give scale 0 at the frame's centre.
    static FigureFit Fit(engine::Rect2 bounds, float width, float height, float maxScale);

    // The smallest rectangle around the pixels of an RGBA8 image (rows top-down, width x height) whose alpha is at
    // least the threshold; an empty rectangle when there are none or the bytes do not hold the image.
    static constexpr uint8_t DefaultThreshold = 96;
    static engine::Rect2i AlphaBox(std::span<const uint8_t> rgba, int32_t width, int32_t height,
                                   uint8_t threshold = DefaultThreshold);

    bool operator==(const FigureFit&) const = default;
};

} // namespace Morvek::Core
