/*
 * Paints a round light from three circles scaled to the control's shorter side.
 */
#include "UI/Gm/SheetDot.h"

#include <algorithm>

namespace Morvek::UI {

SheetDot::SheetDot() { SetMouseFilter(MouseFilterEnum::Ignore); }

void SheetDot::SetDotColor(Color c) {
    _color = c;
    QueueRedraw();
}

void SheetDot::_Draw() {
    const Vector2 s = Size();
    const Vector2 c(s.X / 2, s.Y / 2);
    const float r = std::min(s.X, s.Y) / 2;
    DrawCircle(c, r + 2, Color(_color, 0.22f));
    DrawCircle(c, r, _color);
    // With r = 10 the highlight has radius 3.5 and sits 3 left of and 3 above the centre, so it
    // stays inside the disc.
    DrawCircle({c.X - 0.3f * r, c.Y - 0.3f * r}, 0.35f * r, Color(1, 1, 1, 0.35f));
}

} // namespace Morvek::UI
