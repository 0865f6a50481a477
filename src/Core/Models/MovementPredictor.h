#pragma once
// Client-side prediction of the own character's steps (world tiles).
//
// Every accepted local step moves the predicted tile at once and is sent as StepRequest{Heading, Sequence} with
// the next 16-bit sequence number. The server answers each step in order: StepAck{Value = Sequence} when it
// moved the character, PositionCorrection{Value = Sequence, Place, Heading} when it refused it.
//  - Ack(v): the pending steps up to and including v are confirmed; a value that is not pending is stale and
//    ignored.
//  - Correct(v, tile, heading): the server's tile and heading replace the prediction; the steps up to v are
//    dropped and the later pending steps are replayed from there with the tile test (the server runs them from
//    the same place and answers each). A value that is not pending drops every pending step.
//  - MapTransfer{Sequence}: Reset at the arrival tile and continue numbering at Sequence + 255 (mod 65536), so
//    answers still in flight for the old map can never match a new step.
#include "engine/core/Math.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace Morvek::Core {

struct PredictedStep {
    uint8_t Heading = 3;
    uint16_t Sequence = 0;
};

class MovementPredictor {
public:
    using TileTest = std::function<bool(engine::Vector2i)>; // true when the tile can be walked on
    // Beyond this many unanswered steps new steps are refused until the server catches up.
    static constexpr size_t MaxPending = 32;
    static constexpr uint16_t TransferSkip = 255;

    explicit MovementPredictor(TileTest walkable);

    void Reset(engine::Vector2i tile, uint8_t heading);
    engine::Vector2i Tile() const { return _tile; }
    uint8_t Heading() const { return _heading; }
    // The last sequence number used (the next step carries Sequence() + 1).
    uint16_t Sequence() const { return _sequence; }
    void SetSequence(uint16_t value) { _sequence = value; }
    size_t PendingCount() const { return _pending.size(); }

    // A step in heading 1..4; none (nothing changes) when the target tile is blocked, the heading is invalid
    // or too many steps are unanswered.
    std::optional<PredictedStep> StepRequest(uint8_t heading);
    // The character turned in place (a refused step): later steps and refusals start from that heading.
    void Face(uint8_t heading) {
        if (heading >= 1 && heading <= 4) _heading = heading;
    }
    // True when the value confirmed a pending step.
    bool Ack(uint64_t value);
    void Correct(uint64_t value, engine::Vector2i tile, uint8_t heading);
    // After a map transfer carrying `sequence`: reset there and skip ahead.
    void Transfer(uint16_t sequence, engine::Vector2i tile, uint8_t heading);

    // One-tile offset of a heading (1 up, 2 right, 3 down, 4 left); (0, 0) for anything else.
    static engine::Vector2i Offset(uint8_t heading);

private:
    struct Pending {
        uint16_t Sequence;
        uint8_t Heading;
    };
    int IndexOf(uint64_t value) const;

    TileTest _walkable;
    engine::Vector2i _tile;
    uint8_t _heading = 3;
    uint16_t _sequence = 0;
    std::deque<Pending> _pending;
};

} // namespace Morvek::Core
