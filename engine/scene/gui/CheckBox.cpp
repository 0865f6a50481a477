/*
 * Draws a toggle button with a check mark in front of its text. IconSize supplies the measurement
 * that both the reserved leading width and the drawing use, so the two stay in step. DrawInternal
 * paints the Button part first, then a theme icon or a plain box on top.
 */
#include "engine/scene/gui/CheckBox.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Texture2D.h"

namespace engine {

CheckBox::CheckBox() {
    SetName("CheckBox");
    SetToggleMode(true);
    SetAlignment(HorizontalAlignment::Left);
}

CheckBox::CheckBox(const std::string& text) : CheckBox() { SetText(text); }

const std::vector<std::string>& CheckBox::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"CheckBox", "Button", "BaseButton", "Control"};
    return chain;
}

Vector2 CheckBox::IconSize() const {
    Vector2 s;
    // The larger of both icons on each axis, so toggling between icons of different sizes does not
    // shift the text.
    for (const char* name : {"checked", "unchecked"})
        if (auto icon = GetThemeIcon(name)) s = {std::max(s.X, icon->GetSize().X), std::max(s.Y, icon->GetSize().Y)};
    if (s.X <= 0) s = {DrawnBoxSize, DrawnBoxSize};
    return s;
}

float CheckBox::LeadingWidthInternal() const {
    // The gap counts only when there is text; a negative h_separation counts as 0.
    return IconSize().X + (Text().empty() ? 0.0f : float(std::max(0, GetThemeConstant("h_separation"))));
}

void CheckBox::DrawInternal() {
    Button::DrawInternal();
    Rect2 content({0, 0}, Size());
    if (auto style = CurrentStyle()) {
        content.Position += style->GetOffset();
        content.Size -= style->GetMinimumSize();
    }
    Vector2 is = IconSize();
    Vector2 pos{content.Position.X, content.Position.Y + std::floor((content.Size.Y - is.Y) / 2) + float(GetThemeConstant("check_v_offset"))};
    Ref<Texture2D> icon = GetThemeIcon(ButtonPressed() ? "checked" : "unchecked");
    if (icon) {
        DrawTextureRect(icon, {pos, icon->GetSize()}, false, Disabled() ? Color(1, 1, 1, 0.5f) : Color::White());
        return;
    }
    Color c = GetThemeColor(ButtonPressed() ? "checkbox_checked_color" : "checkbox_unchecked_color");
    if (Disabled()) c.A *= 0.5f;
    // With the 16-pixel fallback, the backing and outline are 14 wide at inset 1, and the pressed
    // mark is 8 wide at inset 4.
    DrawRect({pos + Vector2(1, 1), is - Vector2(2, 2)}, Color(0.1f, 0.1f, 0.1f, 0.6f));
    DrawRect({pos + Vector2(1, 1), is - Vector2(2, 2)}, c, false, 1);
    if (ButtonPressed()) DrawRect({pos + Vector2(4, 4), is - Vector2(8, 8)}, c);
}

} // namespace engine
