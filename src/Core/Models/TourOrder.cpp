/*
 * Next() deals stop indices from a shuffled round and calls Shuffle() when the round is used up;
 * the first call finds it empty and so shuffles too.
 */
#include "Core/Models/TourOrder.h"


#include <utility>

namespace Morvek::Core {

TourOrder::TourOrder(int32_t count) : TourOrder(count, (uint64_t(engine::GD::Randi()) << 32) | engine::GD::Randi()) {}

TourOrder::TourOrder(int32_t count, uint64_t seed) : _count(count > 0 ? count : 0), _rng(seed) {}

void TourOrder::Shuffle() {
    _round.resize(size_t(_count));
    for (int32_t i = 0; i < _count; ++i) _round[size_t(i)] = i;
    // Fisher-Yates from the back: the partner may be i itself, which keeps the orders equally
    // likely.
    for (int32_t i = _count - 1; i > 0; --i) std::swap(_round[size_t(i)], _round[size_t(_rng.RandiRange(0, i))]);
    // The round may not open with the stop the last one closed with.
    if (_count > 1 && _round[0] == _last) std::swap(_round[0], _round[size_t(_rng.RandiRange(1, _count - 1))]);
    _at = 0;
}

int32_t TourOrder::Next() {
    if (_count == 0) return -1;
    if (_at >= _round.size()) Shuffle();
    _last = _round[_at++];
    return _last;
}

} // namespace Morvek::Core
