#pragma once
#include <cstdint>

namespace engine::Time {
// Monotonic time since start-up. Tests may drive it by hand.
uint64_t GetTicksMsec();
uint64_t GetTicksUsec();
// Seconds since the Unix epoch, UTC.
int64_t GetUnixTime();
// Drives the clock from tests: while set, ticks return the given value.
void SetTicksUsecForTests(uint64_t usec);
void AdvanceForTests(uint64_t usec);
void ClearTicksOverrideForTests();
} // namespace engine::Time
