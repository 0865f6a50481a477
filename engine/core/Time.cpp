/*
 * Reports microseconds since startup from a steady clock, unless a test has put a fixed value in
 * its place; Unix time ignores that override.
 */
#include "engine/core/Time.h"

#include <atomic>
#include <chrono>

namespace engine::Time {

namespace {
const auto gStart = std::chrono::steady_clock::now();
std::atomic<bool> gOverridden{false};
std::atomic<uint64_t> gOverride{0};
} // namespace

uint64_t GetTicksUsec() {
    if (gOverridden.load()) return gOverride.load();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - gStart).count());
}
uint64_t GetTicksMsec() { return GetTicksUsec() / 1000; }
int64_t GetUnixTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// The value is stored before the flag, so a reader that sees the flag also sees the value.
void SetTicksUsecForTests(uint64_t usec) { gOverride = usec; gOverridden = true; }
void AdvanceForTests(uint64_t usec) {
    // Freezes the clock at its current reading first.
    if (!gOverridden.load()) SetTicksUsecForTests(GetTicksUsec());
    gOverride += usec;
}
void ClearTicksOverrideForTests() { gOverridden = false; }

} // namespace engine::Time
