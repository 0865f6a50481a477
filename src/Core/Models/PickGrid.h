#pragma once
// Characters filed by the cell of the picker's grid (Picker::DefaultCell) that holds their drawn place, so that a
// pick offers only the few a point can hit instead of every character in the world. A point hits drawn places in
// its own cell column and the one to the left, and in its own row and the two (with the float rounding of the
// picker's test, rarely three) below it: at most 2 x 4 cells. A drawn place that is not finite is filed nowhere,
// as the picker never hits it.
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Morvek::Core {

class PickGrid {
public:
    // The cell of a drawn place, or none for a place that is not finite. Far-out places share the border cells.
    static std::optional<uint64_t> CellOf(engine::Vector2 drawn);
    // The drawn places that share a cell, bounds in double so that they are exact: a view that moves every frame
    // tests it and asks for its cell only when it leaves. Empty for a place that is not finite.
    struct Span {
        double X0 = 1, X1 = 0, Y0 = 1, Y1 = 0;
        bool Holds(engine::Vector2 p) const { return p.X >= X0 && p.X < X1 && p.Y >= Y0 && p.Y < Y1; }
    };
    static Span SpanOf(engine::Vector2 drawn);

    // Files the id under the cell of its drawn place (moved there when it was filed elsewhere).
    void Put(int32_t id, engine::Vector2 drawn);
    void Drop(int32_t id);
    // Every id the picker could hit at the point, ascending: the order of a map by id, which decides its ties.
    void Near(engine::Vector2 point, std::vector<int32_t>& out) const;
    size_t Size() const { return _filed.size(); }
    // Cells held, emptied ones included.
    size_t Cells() const { return _cells.size(); }

private:
    static constexpr size_t SweepSlack = 256;  // emptied cells kept beyond the count of filed ids

    void Sweep();

    std::unordered_map<uint64_t, std::vector<int32_t>> _cells;
    std::unordered_map<int32_t, uint64_t> _filed;  // id -> its cell
    size_t _empty = 0;                             // emptied cells kept
};

} // namespace Morvek::Core
