#pragma once
// The order the login backdrop shows its stops in: rounds that visit every stop once in a shuffled order, a new
// shuffle each round, and never the same stop twice in a row when there are two or more.
#include "engine/core/RandomNumberGenerator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvek::Core {

class TourOrder {
public:
    explicit TourOrder(int32_t count); // seeded at random
    TourOrder(int32_t count, uint64_t seed);

    // The next stop's index in 0..count-1; -1 when there are no stops.
    int32_t Next();
    int32_t Count() const { return _count; }

private:
    void Shuffle();

    int32_t _count = 0;
    std::vector<int32_t> _round;
    size_t _at = 0;
    int32_t _last = -1;
    engine::RandomNumberGenerator _rng;
};

} // namespace Morvek::Core
