#pragma once
// Deterministic randomness for the generator: the same seed gives the same pack on every machine.
#include <cmath>
#include <cstdint>

namespace Morvek::Pack {

// Mixes an integer into a well-spread 32-bit value (splitmix-style finaliser).
inline uint32_t Hash32(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<uint32_t>(x);
}
inline uint32_t Hash2(int x, int y, uint32_t seed) {
    return Hash32((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y)) ^
                  (static_cast<uint64_t>(seed) * 0x2545F4914F6CDD1Dull));
}
// A value in [0, 1) from a hash.
inline float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() { _state += 0x9E3779B97F4A7C15ull; return Hash32(_state); }
    float Float() { return Unit(Next()); }                                  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); } // inclusive
    bool Chance(float p) { return Float() < p; }

private:
    uint64_t _state;
};

// Smooth value noise in [0, 1], periodic with the given period in cells (so tiles wrap seamlessly).
inline float ValueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto wrap = [period](int v) { int r = v % period; return r < 0 ? r + period : r; };
    auto at = [&](int ix, int iy) { return Unit(Hash2(wrap(ix), wrap(iy), seed)); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise over a square of `size` pixels that tiles: octaves of value noise, in [0, 1].
inline float TileNoise(int px, int py, int size, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    int c = cells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(px * static_cast<float>(c) / size, py * static_cast<float>(c) / size, c, seed + o * 101);
        norm += amp;
        amp *= 0.5f;
        c *= 2;
    }
    return sum / norm;
}

}
