#pragma once
// Text contrast as WCAG 2 measures it, and the canvas's blending, for tests that check text stays readable.
#include <algorithm>
#include <cmath>

#include "Morvek.h"
#include "engine/core/Math.h"

namespace kittest {

using Morvek::Color;

inline double Linear(float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double Luminance(Color c) { return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B); }
inline double Contrast(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Source-over in display space, as the canvas blends.
inline Color Over(Color top, Color below) {
    float a = top.A;
    return Color(top.R * a + below.R * (1 - a), top.G * a + below.G * (1 - a), top.B * a + below.B * (1 - a), 1);
}

} // namespace kittest
