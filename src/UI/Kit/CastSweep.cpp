/*
 * Draws a veil from the left edge whose width follows a polled fraction, with a bright line at its
 * end and the seconds at the right. _Process asks the two callbacks each frame, and an unset one
 * counts as 0.
 */
#include "UI/Kit/CastSweep.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

CastSweep::CastSweep() {
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetAnchorsPreset(LayoutPreset::FullRect);
}

void CastSweep::_Process(double) {
    const float ratio = Source ? Source() : 0.0f;
    const int32_t secs = Seconds ? Seconds() : 0;
    // Compares with the last accepted values, so small changes add up until they cause a redraw.
    if (Mathf::IsEqualApprox(ratio, _ratio) && secs == _secs) return;
    _ratio = ratio;
    _secs = secs;
    QueueRedraw();
}

float CastSweep::VeilWidth() const {
    if (_ratio <= 0) return 0;
    // A width of 106 at ratio 0.5 gives 50; the maximum guards against controls narrower than 6.
    return std::max(0.0f, float(Mathf::RoundHalfEven((Size().X - 6) * _ratio)));
}

void CastSweep::_Draw() {
    const float w = Size().X, h = Size().Y;
    const float b = VeilWidth();
    if (b <= 0) return;
    DrawRect(Rect2(3, 3, b, h - 6), Color(0.03f, 0.01f, 0, 0.42f));
    // The veil ends at b + 3, so this band covers its last three pixels.
    DrawRect(Rect2(b, 3, 3, h - 6), Color(P::Candle, 0.25f));
    DrawRect(Rect2(b + 2, 3, 1.5f, h - 6), Color(P::Candle, 0.9f));
    if (_secs <= 0) return;
    const std::string text = std::to_string(_secs) + " s";
    const auto font = GetThemeDefaultFont();
    const Vector2 ts = font->GetStringSize(text, HorizontalAlignment::Left, -1, 13);
    const float x = w - 9 - ts.X, y = ((h - 6) + ts.Y) / 2;
    DrawString(font, {x + 1, y + 1}, text, HorizontalAlignment::Left, -1, 13, Color(0, 0, 0, 0.8f));
    DrawString(font, {x, y}, text, HorizontalAlignment::Left, -1, 13, P::Candle);
}

}
