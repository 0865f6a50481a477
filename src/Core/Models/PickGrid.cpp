#include "Core/Models/PickGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Models/Picker.h"

namespace Morvek::Core {

namespace {
constexpr double Cell = Picker::DefaultCell;
constexpr double Limit = double(1 << 30);  // cells beyond are the border cells: clamping keeps the order

int64_t Column(double v) { return int64_t(std::clamp(std::floor(v / Cell), -Limit, Limit)); }

uint64_t Key(int64_t x, int64_t y) { return uint64_t(uint32_t(int32_t(x))) << 32 | uint32_t(int32_t(y)); }
} // namespace

std::optional<uint64_t> PickGrid::CellOf(engine::Vector2 drawn) {
    if (!std::isfinite(drawn.X) || !std::isfinite(drawn.Y)) return std::nullopt;
    return Key(Column(drawn.X), Column(drawn.Y));
}

PickGrid::Span PickGrid::SpanOf(engine::Vector2 drawn) {
    if (!std::isfinite(drawn.X) || !std::isfinite(drawn.Y)) return {};
    // A border cell reaches out to every finite place beyond it.
    const auto side = [](double v, double& lo, double& hi) {
        const int64_t c = Column(v);
        lo = c == -int64_t(Limit) ? -std::numeric_limits<double>::max() : double(c) * Cell;
        hi = c == int64_t(Limit) ? std::numeric_limits<double>::infinity() : double(c + 1) * Cell;
    };
    Span s;
    side(drawn.X, s.X0, s.X1);
    side(drawn.Y, s.Y0, s.Y1);
    return s;
}

void PickGrid::Put(int32_t id, engine::Vector2 drawn) {
    const auto cell = CellOf(drawn);
    auto it = _filed.find(id);
    if (it != _filed.end()) {
        if (cell == it->second) return;
        // An emptied cell stays for the next one to walk in (a pacing crowd comes back to the same cells);
        // the empty ones are swept once they outnumber the filed ids.
        auto& ids = _cells.find(it->second)->second;
        ids.erase(std::find(ids.begin(), ids.end(), id));
        if (ids.empty() && ++_empty > _filed.size() + SweepSlack) Sweep();
        if (!cell) {
            _filed.erase(it);
            return;
        }
        it->second = *cell;
    } else if (!cell) return;
    else _filed.emplace(id, *cell);
    auto& ids = _cells[*cell];
    if (ids.empty() && ids.capacity() != 0) --_empty; // an emptied cell filled again
    ids.push_back(id);
}

void PickGrid::Sweep() {
    std::erase_if(_cells, [](const auto& c) { return c.second.empty(); });
    _empty = 0;
}

void PickGrid::Drop(int32_t id) {
    constexpr float nowhere = std::numeric_limits<float>::quiet_NaN();
    Put(id, {nowhere, nowhere});
}

void PickGrid::Near(engine::Vector2 point, std::vector<int32_t>& out) const {
    out.clear();
    if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return;
    // The picker hits x in (px - cell, px] and y in (py, py + 2 cell]; its float test may let y run a rounding
    // step past that, which the extra pixel on the bottom bound covers.
    const double px = point.X, py = point.Y;
    const int64_t x1 = Column(px), x0 = Column(px - Cell);
    const int64_t y0 = Column(py), y1 = Column(py + 2 * Cell + 1);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            if (auto it = _cells.find(Key(x, y)); it != _cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    std::sort(out.begin(), out.end());
}

} // namespace Morvek::Core
