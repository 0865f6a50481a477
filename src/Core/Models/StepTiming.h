#pragma once
// How a character view times a one-tile step, and how long an NPC's step takes.
//
// Step timing, from (nominal seconds, idle, carried overshoot seconds, recent, seconds since the last step ended):
//  - a step that follows the previous one in the frame it ended (idle and recent) starts as far in as the
//    previous one ran past its end (at most half-way), so chained steps keep the nominal pace exactly;
//  - anything else is a plain linear step: (0, nominal). A step that arrives while the previous one still runs
//    starts where the view is drawn, so it covers more than a tile in the nominal time and the view catches up
//    by itself. A late step is not hurried: hurrying after a pause would make characters that walk slower than
//    the nominal pace (pauses between their steps) walk in jerks.
#include <cstdint>

namespace Morvek::Core {

struct StepTiming {
    static constexpr double DefaultSeconds = 0.2;  // nominal step time used for a nominal that is not a time
    static constexpr double MinSeconds = 0.01;     // a step never takes less
    static constexpr double MaxCarry = 0.5;        // start progress carried from an overshoot, at most

    double StartProgress = 0;  // 0..1
    double Duration = DefaultSeconds;  // seconds, > 0

    static StepTiming For(double nominal, bool idle, double overshoot, bool recent, double since);

    // Step time of an NPC in seconds: the server's NPC step time for every NPC (no NPC flag names a pace of its
    // own); the players' step time when the NPC time is not a time.
    static double NpcStepTime(uint8_t npcFlags, double walkSec, double npcStepSec);

    bool operator==(const StepTiming&) const = default;
};

} // namespace Morvek::Core
