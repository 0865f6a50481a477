/*
 * Draws a bar filled in proportion to a value, with an optional marker for an earlier one; the
 * sign of _was decides both the fill colour and whether the marker appears.
 */
#include "UI/Gm/SkillMeter.h"

#include <algorithm>

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

SkillMeter::SkillMeter() { SetMouseFilter(MouseFilterEnum::Ignore); }

void SkillMeter::SetValue(int32_t v) {
    _value = std::clamp(v, 0, MaxValue);
    QueueRedraw();
}

void SkillMeter::SetWas(int32_t v) {
    _was = v;
    QueueRedraw();
}

void SkillMeter::_Draw() {
    const float w = Size().X, h = Size().Y;
    DrawRect(Rect2(0, 0, w, h), Color(0, 0, 0, 0.55f));
    if (_value > 0) {
        // At least 2 pixels, so a low value stays visible: 1 of 100 on a 120-pixel bar would be
        // 1.2.
        const float b = std::max(2.0f, float(_value) / float(MaxValue) * w);
        DrawRect(Rect2(0, 0, b, h), _was < 0 ? P::Gold : P::Candle);
        DrawRect(Rect2(0, 0, b, 1), Color(P::GoldHi, 0.6f));
    }
    // Centred on the old value: 50 at width 120 gives x = 59 and a width of 2.
    if (_was >= 0) DrawRect(Rect2(float(_was) * w / float(MaxValue) - 1, -2, 2, h + 4), Color(P::GoldHi, 0.8f));
}

} // namespace Morvek::UI
