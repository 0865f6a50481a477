/*
 * Paints a trough, the value's share of it and the pending segment, with setters that ask for a
 * redraw only on a real change.
 */
#include "UI/Kit/ValueMeter.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

ValueMeter::ValueMeter() { SetMouseFilter(MouseFilterEnum::Ignore); }

void ValueMeter::SetMax(int32_t max) {
    if (max == _maxValue) return;
    _maxValue = max;
    QueueRedraw();
}

void ValueMeter::SetFill(Color fill) {
    if (fill == _fillColor) return;
    _fillColor = fill;
    QueueRedraw();
}

void ValueMeter::Set(int32_t value, int32_t pending) {
    if (value == _value && pending == _pending) return;
    _value = value;
    _pending = pending;
    QueueRedraw();
}

void ValueMeter::_Draw() {
    const float w = Size().X, h = Size().Y;
    DrawRect(Rect2(0, 0, w, h), Color(0, 0, 0, 0.55f));
    DrawLine({0, h - 0.5f}, {w, h - 0.5f}, Color(P::SteelHi, 0.35f), -1, false);
    // Without a positive maximum only the empty trough shows, and the divisions below are never by
    // zero.
    if (_maxValue < 1) return;
    const float u = Mathf::Clamp(float(_value) / float(_maxValue), 0.0f, 1.0f);
    // Added in 64 bits so the sum cannot overflow. Value 80 and pending 30 of 100 give u 0.8 and v
    // 1, while a negative pending draws no segment.
    const float v = Mathf::Clamp(float(int64_t(_value) + _pending) / float(_maxValue), 0.0f, 1.0f);
    if (u > 0) {
        DrawRect(Rect2(0, 0, w * u, h), u >= 1 ? Color(P::GoldHi, 0.85f) : Color(_fillColor, 0.75f));
        DrawRect(Rect2(0, 0, w * u, 1), Color(P::GoldHi, 0.35f));
    }
    if (u < v) DrawRect(Rect2(w * u, 0, (v - u) * w, h), Color(P::Forest, 0.9f));
}

}
