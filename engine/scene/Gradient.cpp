/*
 * Holds colour stops sorted by offset and blends between the two stops around a requested offset.
 * Changes to offsets pass through Sort, which restores the order and raises the version, while
 * colour changes and removals raise it directly. Indices follow the sorted order, so an index may
 * name another stop after an offset changes.
 */
#include "engine/scene/Gradient.h"

#include <algorithm>

#include "engine/core/GD.h"

namespace engine {

Gradient::Gradient() : _points{{0, Color::Black()}, {1, Color::White()}} {}

void Gradient::Sort() {
    // A stable sort keeps stops with equal offsets in their earlier order, so a newly added one
    // lands after its equals.
    std::stable_sort(_points.begin(), _points.end(), [](const Point& a, const Point& b) { return a.Offset < b.Offset; });
    ++_version;
}

void Gradient::AddPoint(float offset, Color color) {
    _points.push_back({offset, color});
    Sort();
}

void Gradient::RemovePoint(int index) {
    // The last remaining stop is refused as well, so removal cannot empty the list.
    if (index < 0 || index >= GetPointCount() || GetPointCount() <= 1) {
        GD::PushError("[gfx] Gradient.RemovePoint: no point " + std::to_string(index) + " to remove");
        return;
    }
    _points.erase(_points.begin() + index);
    ++_version;
}

float Gradient::GetOffset(int index) const { return index >= 0 && index < GetPointCount() ? _points[size_t(index)].Offset : 0; }

void Gradient::SetOffset(int index, float offset) {
    if (index < 0 || index >= GetPointCount()) return;
    _points[size_t(index)].Offset = offset;
    Sort();
}

Color Gradient::GetColor(int index) const { return index >= 0 && index < GetPointCount() ? _points[size_t(index)].Value : Color(); }

void Gradient::SetColor(int index, Color color) {
    if (index < 0 || index >= GetPointCount()) return;
    _points[size_t(index)].Value = color;
    ++_version;
}

std::vector<float> Gradient::Offsets() const {
    std::vector<float> out;
    for (auto& p : _points) out.push_back(p.Offset);
    return out;
}

void Gradient::SetOffsets(const std::vector<float>& offsets) {
    // A shorter list drops the stops at the end; a longer one adds white stops.
    _points.resize(offsets.size(), Point{0, Color::White()});
    for (size_t i = 0; i < offsets.size(); ++i) _points[i].Offset = offsets[i];
    Sort();
}

std::vector<Color> Gradient::Colors() const {
    std::vector<Color> out;
    for (auto& p : _points) out.push_back(p.Value);
    return out;
}

void Gradient::SetColors(const std::vector<Color>& colors) {
    // The list only grows here: two colours given to three stops leave the third unchanged.
    if (colors.size() > _points.size()) _points.resize(colors.size(), Point{1, Color::White()});
    for (size_t i = 0; i < colors.size(); ++i) _points[i].Value = colors[i];
    ++_version;
}

Color Gradient::Sample(float offset) const {
    if (_points.empty()) return Color::White();
    if (offset <= _points.front().Offset) return _points.front().Value;
    if (offset >= _points.back().Offset) return _points.back().Value;
    auto next = std::upper_bound(_points.begin(), _points.end(), offset, [](float o, const Point& p) { return o < p.Offset; });
    const Point& b = *next;
    const Point& a = *(next - 1);
    float span = b.Offset - a.Offset;
    // Between black at 0 and white at 1, offset 0.25 blends a quarter of the way to white.
    return span <= 0 ? b.Value : a.Value.Lerp(b.Value, (offset - a.Offset) / span);
}

} // namespace engine
