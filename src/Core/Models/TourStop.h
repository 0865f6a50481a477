#pragma once
// The places the login backdrop visits: a map cell the camera starts over, a glide from there, and how long the
// stop lasts. The stops name maps of the stand-in world; a host keeps only those its world layout knows.
#include "engine/core/Math.h"

#include <cstdint>
#include <span>

namespace Morvek::Core {

struct TourStop {
    uint16_t Map = 0;
    int32_t X = 0, Y = 0;            // the cell the camera starts over
    float GlideX = 0, GlideY = 0;    // where the camera ends, in cells from the start
    float Length = 0;                // the stop is shown for Length / Speed seconds

    static constexpr float Speed = 1.6f;

    // The camera point (in cells, continuous) at tour time t seconds: it eases from the start cell to the end
    // of the glide over the stop's showing time and rests there; before 0, at the start.
    engine::Vector2 CameraPoint(float t) const;
    float Seconds() const { return Length > 0 ? Length / Speed : 0; }

    // Every stop, in tour order of the list.
    static std::span<const TourStop> All();

    bool operator==(const TourStop&) const = default;
};

} // namespace Morvek::Core
