/*
 * Turns step times that may be unusable into a start progress and a duration of at least
 * MinSeconds.
 */
#include "Core/Models/StepTiming.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
double Seconds(double v, double fallback) { return std::isfinite(v) && v > 0 ? std::max(v, StepTiming::MinSeconds) : fallback; }
} // namespace

StepTiming StepTiming::For(double nominal, bool idle, double overshoot, bool recent, double /*since*/) {
    const double d = Seconds(nominal, DefaultSeconds);
    if (idle && recent) {
        // With d = 0.2, an overshoot of 0.05 s starts the step at 0.25; 0.15 s would give 0.75 and
        // is held to 0.5.
        const double carry = std::isfinite(overshoot) && overshoot > 0 ? std::min(overshoot / d, MaxCarry) : 0;
        return {carry, d};
    }
    return {0, d};
}

double StepTiming::NpcStepTime(uint8_t /*npcFlags*/, double walkSec, double npcStepSec) {
    return Seconds(npcStepSec, Seconds(walkSec, DefaultSeconds));
}

} // namespace Morvek::Core
