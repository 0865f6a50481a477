#pragma once
// Colours at offsets in [0, 1], sampled by linear interpolation. Starts with black at 0 and white at 1.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class Gradient : public Resource {
public:
    Gradient();

    int GetPointCount() const { return int(_points.size()); }
    void AddPoint(float offset, Color color);
    void RemovePoint(int index);
    float GetOffset(int index) const;
    void SetOffset(int index, float offset);
    Color GetColor(int index) const;
    void SetColor(int index, Color color);
    // The arrays as a whole (same length; extra entries of the longer one are ignored).
    std::vector<float> Offsets() const;
    void SetOffsets(const std::vector<float>& offsets);
    std::vector<Color> Colors() const;
    void SetColors(const std::vector<Color>& colors);

    // Before the first point its colour, after the last the last's.
    Color Sample(float offset) const;

    // Bumps on every change, so textures made from it know to redraw.
    uint64_t Version() const { return _version; }

private:
    struct Point {
        float Offset;
        Color Value;
    };
    void Sort();
    std::vector<Point> _points;
    uint64_t _version = 1;
};

} // namespace engine
