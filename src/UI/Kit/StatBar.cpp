/*
 * Holds a value, a maximum and the fraction derived from them, and paints frame, fill and centred
 * text. Set and SetTextOverride return early when nothing changed, so calling them each frame
 * queues no needless redraw. _Draw takes its geometry from FillRect and its text from Caption.
 */
#include "UI/Kit/StatBar.h"

#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

StatBar::StatBar(const std::string& kind, std::optional<std::string> caption)
    : _fill("bar_" + kind), _caption(std::move(caption)) {
    SetCustomMinimumSize({80, 20});
    SetMouseFilter(MouseFilterEnum::Pass);
}

void StatBar::Set(int32_t min, int32_t max) {
    // A maximum of zero or less gives an empty bar instead of a division by zero. With 150 of 100
    // the bar is just full, while the text still reads 150/100.
    float fraction = max <= 0 ? 0.0f : Mathf::Clamp(float(min) / float(max), 0.0f, 1.0f);
    if (min == _min && max == _max) return;
    _min = min;
    _max = max;
    _shown = fraction;
    SetTooltipText(_caption.value_or("") + ": " + std::to_string(min) + " / " + std::to_string(max));
    QueueRedraw();
}

void StatBar::SetTextOverride(std::optional<std::string> text) {
    if (text == _textOverride) return;
    _textOverride = std::move(text);
    QueueRedraw();
}

std::string StatBar::Caption() const {
    // The override replaces only the drawn text; the tooltip keeps the numbers.
    if (_textOverride) return *_textOverride;
    return std::to_string(_min) + "/" + std::to_string(_max);
}

Rect2 StatBar::FillRect() const {
    if (_shown <= 0) return {};
    const Vector2 s = Size();
    // On a bar 80 wide the inner width is 72: half fills 36, while 0.05 would give 3.6 and is
    // raised to 8.
    return Rect2(Inset, Inset, std::max(MinFill, (s.X - 2 * Inset) * _shown), s.Y - 2 * Inset);
}

void StatBar::_Draw() {
    const Vector2 s = Size();
    DrawStyleBox(MorvekTheme::Box("bar_frame"), Rect2({0, 0}, s));
    if (_shown > 0) DrawStyleBox(MorvekTheme::Box(_fill), FillRect());
    const std::string text = Caption();
    const auto& font = MorvekTheme::Fonts::CapsBold();
    const int size = FontSize();
    const float tw = font->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
    // The y is the text baseline, with 0.72 of the font size taken as the capitals' height: height
    // 20 and size 14 give 15.04.
    const Vector2 at{(s.X - tw) / 2, (s.Y + size * 0.72f) / 2};
    DrawStringOutline(font, at, text, HorizontalAlignment::Left, -1, size, 4, Color(0, 0, 0, 0.9f));
    DrawString(font, at, text, HorizontalAlignment::Left, -1, size, MorvekTheme::Palette::Bone);
}

}
