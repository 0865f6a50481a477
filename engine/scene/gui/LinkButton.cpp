/*
 * Draws a line of text as a clickable link and sizes the control to fit it. Setting the text
 * queues a redraw and a new minimum size, which is measured with the same theme font and size that
 * drawing uses, so the two must stay in step. Drawing picks the colour from the button's draw
 * mode, then paints outline, text, underline and focus box in that order.
 */
#include "engine/scene/gui/LinkButton.h"

#include <cmath>

#include "engine/scene/resources/Font.h"

namespace engine {

LinkButton::LinkButton() {
    SetName("LinkButton");
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
}

LinkButton::LinkButton(const std::string& text) : LinkButton() { SetText(text); }

const std::vector<std::string>& LinkButton::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"LinkButton", "BaseButton", "Control"};
    return chain;
}

void LinkButton::SetText(const std::string& text) {
    // Setting the same text again costs neither a redraw nor a layout pass.
    if (_text == text) return;
    _text = text;
    QueueRedraw();
    UpdateMinimumSize();
}

Vector2 LinkButton::_GetMinimumSize() const {
    Ref<Font> font = GetThemeFont("font");
    if (!font) return {};
    int size = GetThemeFontSize("font_size");
    Vector2 s = font->GetStringSize(_text, HorizontalAlignment::Left, -1, size);
    // Rounded up so that a fractional text width never yields a control narrower than its text.
    return {std::ceil(s.X), std::ceil(font->GetHeight(size))};
}

void LinkButton::DrawInternal() {
    Ref<Font> font = GetThemeFont("font");
    if (!font) return;
    int size = GetThemeFontSize("font_size");
    Color color;
    // Always holds in each mode; OnHover is added only in the two hover cases below, so Pressed
    // alone shows no such line.
    bool underline = _underline == UnderlineMode::Always;
    switch (GetDrawMode()) {
    case DrawMode::Pressed: color = GetThemeColor("font_pressed_color"); break;
    case DrawMode::Hover:
        color = GetThemeColor("font_hover_color");
        underline = underline || _underline == UnderlineMode::OnHover;
        break;
    case DrawMode::HoverPressed:
        color = HasThemeColor("font_hover_pressed_color") ? GetThemeColor("font_hover_pressed_color") : GetThemeColor("font_pressed_color");
        underline = underline || _underline == UnderlineMode::OnHover;
        break;
    case DrawMode::Disabled: color = GetThemeColor("font_disabled_color"); break;
    default: color = HasFocus() ? GetThemeColor("font_focus_color") : GetThemeColor("font_color");
    }
    float ascent = font->GetAscent(size);
    // The y passed to the draw calls is the baseline: with a height of 30, a font height of 21 and
    // an ascent of 16, floor(4.5) + 16 gives 20.
    float y = std::floor((Size().Y - font->GetHeight(size)) / 2) + ascent;
    float w = font->GetStringSize(_text, HorizontalAlignment::Left, -1, size).X;
    int outline = GetThemeConstant("outline_size");
    // The outline goes first so that the text covers its inner part.
    if (outline > 0) DrawStringOutline(font, {0, y}, _text, HorizontalAlignment::Left, -1, size, outline, GetThemeColor("font_outline_color"));
    DrawString(font, {0, y}, _text, HorizontalAlignment::Left, -1, size, color);
    if (underline) {
        float uy = y + float(GetThemeConstant("underline_spacing"));
        DrawLine({0, uy}, {w, uy}, color, 1);
    }
    if (HasFocus())
        if (auto focus = GetThemeStylebox("focus")) focus->Draw(this, {{0, 0}, Size()});
}

} // namespace engine
