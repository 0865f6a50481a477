/*
 * Produces repeatable pseudo-random numbers from a 64-bit state that Randi advances; the float and
 * range methods are all built on its 32-bit output. A generator has no lock of its own, so one
 * shared between threads needs outside locking. The GD functions do that for a single global
 * instance.
 */
#include "engine/core/RandomNumberGenerator.h"

#include <mutex>
#include <random>
#include <utility>

namespace engine {

namespace {
constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t DefaultStream = 1442695040888963407ULL;

uint64_t EntropySeed() {
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ uint64_t(rd());
}
} // namespace

RandomNumberGenerator::RandomNumberGenerator() { Randomize(); }
RandomNumberGenerator::RandomNumberGenerator(uint64_t seed) { SetSeed(seed); }

void RandomNumberGenerator::SetSeed(uint64_t seed) {
    _seed = seed;
    // The increment must be odd for the state to run through all 2^64 values before repeating.
    _inc = DefaultStream | 1u;
    _state = 0;
    // The two discarded draws mix the seed into the state, so that nearby seeds don't start with
    // similar output.
    Randi();
    _state += seed;
    Randi();
}

void RandomNumberGenerator::Randomize() { SetSeed(EntropySeed()); }

uint32_t RandomNumberGenerator::Randi() {
    uint64_t old = _state;
    _state = old * Multiplier + _inc;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    // The mask keeps the left shift in range: when rot is 0 it shifts by 0, not by 32, which would
    // be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float RandomNumberGenerator::Randf() {
    // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return float(Randi() >> 8) * (1.0f / 16777216.0f);
}

float RandomNumberGenerator::RandfRange(float from, float to) { return from + (to - from) * Randf(); }

int RandomNumberGenerator::RandiRange(int from, int to) {
    if (from > to) std::swap(from, to);
    // Computed in 64 bits, since the width of INT_MIN to INT_MAX is 2^32 and overflows 32 bits.
    uint64_t range = uint64_t(int64_t(to) - int64_t(from)) + 1;
    if (range > 0xFFFFFFFFull) return int(int64_t(from) + int64_t(Randi())); // the whole 32-bit range
    auto r32 = uint32_t(range);
    // Rejects the few values that would make some results more likely than others.
    uint32_t threshold = uint32_t(-r32) % r32;
    uint32_t x;
    do x = Randi();
    while (x < threshold);
    return int(int64_t(from) + int64_t(x % r32));
}

namespace GD {
namespace {
std::mutex gLock;
// Callers hold gLock, so creation and seeding on first use are covered by it as well.
RandomNumberGenerator& Global() {
    static RandomNumberGenerator* rng = new RandomNumberGenerator(); // never destroyed: used from any thread at exit
    return *rng;
}
} // namespace
float Randf() { std::lock_guard g(gLock); return Global().Randf(); }
uint32_t Randi() { std::lock_guard g(gLock); return Global().Randi(); }
float RandfRange(float from, float to) { std::lock_guard g(gLock); return Global().RandfRange(from, to); }
int RandiRange(int from, int to) { std::lock_guard g(gLock); return Global().RandiRange(from, to); }
void Seed(uint64_t seed) { std::lock_guard g(gLock); Global().SetSeed(seed); }
void Randomize() { std::lock_guard g(gLock); Global().Randomize(); }
} // namespace GD

} // namespace engine
