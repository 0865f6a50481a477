/*
 * Blanks the stock look of a toggle button in the constructor and paints the caption and underline
 * in _Draw from the pressed, hover and alert state, with TextWidth feeding the minimum size, the
 * centring and the underline alike.
 */
#include "UI/Kit/TextTabButton.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/core/input/Input.h"
#include "engine/scene/gui/StyleBoxEmpty.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

TextTabButton::TextTabButton(const std::string& text, int fontSize) : Button(text), _size(fontSize) {
    SetToggleMode(true);
    SetFlat(true);
    SetFocusMode(FocusModeEnum::None);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    // Boxes and font colours are both blanked, or the base button's own caption would show beneath
    // the painted one.
    for (const char* slot : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
        AddThemeStyleboxOverride(slot, MakeRef<StyleBoxEmpty>());
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                          "font_disabled_color"})
        AddThemeColorOverride(c, Color(1, 1, 1, 0));
    MouseEntered.Connect([this] { QueueRedraw(); }, this);
    MouseExited.Connect([this] { QueueRedraw(); }, this);
    Toggled.Connect([this](bool) { QueueRedraw(); }, this);
    SetMeta("no_click", true); // clicks by itself, below
    Pressed.Connect([] { PlayClick(); }, this);
}

void TextTabButton::SetAlert(bool alert) {
    if (alert == _alert) return;
    _alert = alert;
    QueueRedraw();
}

float TextTabButton::TextWidth() const {
    return MorvekTheme::Fonts::Caps()->GetStringSize(Text(), HorizontalAlignment::Left, -1, _size).X;
}

Vector2 TextTabButton::_GetMinimumSize() const {
    // At size 13 the height is 13 + 12 = 25; at size 11 the sum is 23 and MinHeight lifts it to
    // 24.
    return {std::ceil(TextWidth()) + PadWidth, std::max(float(_size) + PadHeight, MinHeight)};
}

Color TextTabButton::TextColor() const {
    // Alert outranks hover: an alerted tab changes colour only when pressed.
    if (_alert) return ButtonPressed() ? P::WaxHi : P::Blood;
    return ButtonPressed() ? P::GoldHi : IsHovered() ? P::Bone : P::BoneMuted;
}

float TextTabButton::TextX() const { return std::max(0.0f, (Size().X - TextWidth()) / 2); }

void TextTabButton::_Draw() {
    const auto& font = MorvekTheme::Fonts::Caps();
    const float h = Size().Y;
    const float w = TextWidth();
    const float x = TextX();
    // Baseline that centres the text above the bottom 3 pixels: with h 24, ascent 10 and descent 3
    // it is (24 - 3 + 10 - 3) / 2 = 14.
    const float y = (h - 3 + font->GetAscent(_size) - font->GetDescent(_size)) / 2;
    DrawStringOutline(font, {x, y}, Text(), HorizontalAlignment::Left, -1, _size, 3, Color(0, 0, 0, 0.7f));
    DrawString(font, {x, y}, Text(), HorizontalAlignment::Left, -1, _size, TextColor());
    if (ButtonPressed())
        DrawRect(Rect2(x, h - 2, w, 2), P::Gold);
    else if (IsHovered())
        DrawRect(Rect2(x, h - 1, w, 1), Color(P::Gold, 0.5f));
}

}
