#pragma once
// Which character is under a point of the world. A character is drawn bottom-left at its drawn place and rises
// one cell above its tile, so it is hit by points in [x, x + cell) x [y - 2 cell, y). Of several hit characters the
// one drawn in front wins, as the y-sort orders them: the lower standing row, then within a row the larger
// column bias (posmod(x, 21)); then the first candidate given.
#include "engine/core/Math.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

namespace Morvek::Core {

struct PickCandidate {
    int32_t Id = 0;
    float X = 0, Y = 0;         // drawn place: bottom-left corner of the drawn tile, world pixels
    int32_t TileX = 0, TileY = 0;  // world tile the character stands on
};

class Picker {
public:
    static constexpr float DefaultCell = 64;

    // Candidates are pulled one by one (next answers false at the end), so the caller can produce them lazily.
    using Next = std::function<bool(PickCandidate& out)>;
    static std::optional<int32_t> Pick(const Next& next, engine::Vector2 point, float cell = DefaultCell);

    // The same over any sequence of candidates (a lazy view is consumed as it goes).
    template <typename Range>
        requires requires(Range r) { { *std::begin(r) } -> std::convertible_to<PickCandidate>; }
    static std::optional<int32_t> Pick(Range&& candidates, engine::Vector2 point, float cell = DefaultCell) {
        Picker p(point, cell);
        for (auto&& c : candidates) p.Offer(c);
        return p.Result();
    }

private:
    Picker(engine::Vector2 point, float cell);
    void Offer(const PickCandidate& c);
    std::optional<int32_t> Result() const { return _found ? std::optional<int32_t>(_best.Id) : std::nullopt; }

    engine::Vector2 _point;
    float _cell;
    bool _valid;
    bool _found = false;
    PickCandidate _best;
};

} // namespace Morvek::Core
