#pragma once
// The high-resolution performance counter (the monotonic clock in nanoseconds), named after the Windows
// functions the callers were written against. Never driven by the test clock.
#include <cstdint>
#include <ctime>

namespace engine::platform {

inline int64_t QueryPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline constexpr int64_t QueryPerformanceFrequency() { return 1000000000; } // counts per second

} // namespace engine::platform
