#pragma once
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>

namespace Morvek::Core {

// The day-night clock (#92): the time of day as a phase 0..1 (0 midnight, 0.5 noon) and the tint strength byte.
class DayNightClock {
public:
    static constexpr int32_t DefaultCycleSeconds = 7200;

    // The preset is the length of one day in seconds (values below 60 count as 60).
    explicit DayNightClock(int32_t preset = DefaultCycleSeconds);
    void Sync(const Protocol::DayNightClock& msg, uint64_t nowMs);
    bool Synced() const { return _synced; }
    uint8_t Tint() const { return _tint; }
    int32_t CycleSeconds() const { return _cycle; }
    // Pure: the same clock and time always give the same phase, in [0, 1).
    double Phase(uint64_t nowMs) const;
    // The world's colour at a phase, applied by tint/255 x strength (0 = white): night blue, dawn rose, white noon,
    // dusk amber.
    static std::array<float, 3> DayColour(double phase, uint8_t tint, float strength);

private:
    int32_t _cycle;
    uint32_t _offset = 0; // seconds into the day at the sync
    uint64_t _syncMs = 0;
    uint8_t _tint = 0;
    bool _synced = false;
};

} // namespace Morvek::Core
