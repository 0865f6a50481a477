/*
 * Moves the own character ahead of the server and keeps the unanswered steps in a queue, oldest
 * first. StepRequest makes every check before it changes anything, then appends to the back. Ack
 * and Correct find their value through IndexOf and cut the front of the queue up to it.
 */
#include "Core/Models/MovementPredictor.h"

#include <utility>

namespace Morvek::Core {

MovementPredictor::MovementPredictor(TileTest walkable) : _walkable(std::move(walkable)) {}

engine::Vector2i MovementPredictor::Offset(uint8_t heading) {
    switch (heading) {
    case 1: return {0, -1};
    case 2: return {1, 0};
    case 3: return {0, 1};
    case 4: return {-1, 0};
    default: return {0, 0};
    }
}

void MovementPredictor::Reset(engine::Vector2i tile, uint8_t heading) {
    _tile = tile;
    if (heading >= 1 && heading <= 4) _heading = heading;
    _pending.clear();
}

std::optional<PredictedStep> MovementPredictor::StepRequest(uint8_t heading) {
    if (heading < 1 || heading > 4 || _pending.size() >= MaxPending) return std::nullopt;
    const engine::Vector2i target = _tile + Offset(heading);
    if (!_walkable || !_walkable(target)) return std::nullopt;
    // Wraps from 65535 to 0. The queue and the returned step must carry the same number, since
    // answers are matched by it.
    _sequence = static_cast<uint16_t>(_sequence + 1);
    _pending.push_back({_sequence, heading});
    _tile = target;
    _heading = heading;
    return PredictedStep{heading, _sequence};
}

int MovementPredictor::IndexOf(uint64_t value) const {
    if (value > 0xFFFFu) return -1;
    for (size_t i = 0; i < _pending.size(); ++i)
        if (_pending[i].Sequence == value) return static_cast<int>(i);
    return -1;
}

bool MovementPredictor::Ack(uint64_t value) {
    const int i = IndexOf(value);
    if (i < 0) return false;
    // With 5, 6, 7 pending, 6 has index 1, so two entries go and 7 stays.
    _pending.erase(_pending.begin(), _pending.begin() + i + 1);
    return true;
}

void MovementPredictor::Correct(uint64_t value, engine::Vector2i tile, uint8_t heading) {
    const int i = IndexOf(value);
    if (i < 0) _pending.clear();
    else _pending.erase(_pending.begin(), _pending.begin() + i + 1);
    _tile = tile;
    if (heading >= 1 && heading <= 4) _heading = heading;
    // Replay what the server has yet to answer, from where it really is; a step blocked here is one the server
    // will refuse too, and its correction follows.
    for (const auto& p : _pending) {
        const engine::Vector2i target = _tile + Offset(p.Heading);
        // A blocked step still turns the character and stays queued, because its own answer is yet
        // to come.
        if (_walkable && _walkable(target)) _tile = target;
        _heading = p.Heading;
    }
}

void MovementPredictor::Transfer(uint16_t sequence, engine::Vector2i tile, uint8_t heading) {
    Reset(tile, heading);
    // Reset leaves the numbering alone; the sum wraps, so 65400 gives 119.
    _sequence = static_cast<uint16_t>(sequence + TransferSkip);
}

} // namespace Morvek::Core
