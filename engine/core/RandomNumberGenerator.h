#pragma once
// A small, fast pseudo-random generator (PCG32). The same seed gives the same sequence on every run.
#include <cstdint>


namespace engine {

class RandomNumberGenerator {
public:
    RandomNumberGenerator();
    explicit RandomNumberGenerator(uint64_t seed);

    uint64_t Seed() const { return _seed; }
    void SetSeed(uint64_t seed);
    // Seeds from the system's entropy.
    void Randomize();

    uint32_t Randi();
    // In [0, 1).
    float Randf();
    // In [from, to).
    float RandfRange(float from, float to);
    // In [from, to], both ends included, without modulo bias. Swapped bounds are accepted.
    int RandiRange(int from, int to);

private:
    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

namespace GD {
// The global generator, seeded randomly at start; thread-safe.
float Randf();
uint32_t Randi();
float RandfRange(float from, float to);
int RandiRange(int from, int to);
void Seed(uint64_t seed);
void Randomize();
} // namespace GD

} // namespace engine
