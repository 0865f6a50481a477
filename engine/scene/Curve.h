#pragma once
// A curve over [0, 1] through points with tangents, sampled with cubic segments.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class Curve : public Resource {
public:
    enum class TangentMode { Free = 0, Linear = 1 };

    // Returns the point's index; x is clamped to [0, 1]. Points stay sorted by x.
    int AddPoint(Vector2 position, float leftTangent = 0, float rightTangent = 0, TangentMode leftMode = TangentMode::Free,
                 TangentMode rightMode = TangentMode::Free);
    void RemovePoint(int index);
    void ClearPoints();
    int GetPointCount() const { return int(_points.size()); }
    Vector2 GetPointPosition(int index) const;

    // Before the first point its value, after the last the last's; 0 without points.
    float Sample(float offset) const;

    uint64_t Version() const { return _version; }

private:
    struct Point {
        Vector2 Position;
        float Left, Right;
        TangentMode LeftMode, RightMode;
    };
    void UpdateLinearTangents();
    std::vector<Point> _points;
    uint64_t _version = 1;
};

} // namespace engine
