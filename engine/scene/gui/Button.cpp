/*
 * Measures and draws a button's text and icon inside the style box of its current state. The draw
 * mode from BaseButton picks the style box and the font colour, and DrawInternal paints the
 * background, then the icon and text, then the focus frame. The minimum size follows the same
 * layout: style margins, the width reserved by a subclass, icon, separation and text. Setters that
 * change what is measured update the minimum size, while flatness and alignment only ask for a
 * redraw.
 */
#include "engine/scene/gui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/Font.h"

namespace engine {

Button::Button() { SetName("Button"); }

Button::Button(const std::string& text) : Button() { SetText(text); }

const std::vector<std::string>& Button::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Button", "BaseButton", "Control"};
    return chain;
}

void Button::SetText(const std::string& text) {
    if (_text == text) return;
    _text = text;
    QueueRedraw();
    UpdateMinimumSize();
}

void Button::SetIcon(const Ref<Texture2D>& icon) {
    if (_icon == icon) return;
    _icon = icon;
    QueueRedraw();
    UpdateMinimumSize();
}

void Button::SetFlat(bool flat) {
    if (_flat == flat) return;
    _flat = flat;
    QueueRedraw();
}

void Button::SetAlignment(HorizontalAlignment a) {
    if (_alignment == a) return;
    _alignment = a;
    QueueRedraw();
}

void Button::SetExpandIcon(bool v) {
    if (_expandIcon == v) return;
    _expandIcon = v;
    QueueRedraw();
    UpdateMinimumSize();
}

void Button::SetClipText(bool v) {
    if (_clipText == v) return;
    _clipText = v;
    QueueRedraw();
    UpdateMinimumSize();
}

void Button::SetTextOverrunBehavior(TextServer::OverrunBehavior b) {
    if (_overrun == b) return;
    _overrun = b;
    QueueRedraw();
    UpdateMinimumSize();
}

// Example: text 40 wide in a font 16 high, with a 24 by 24 icon and separation 4, needs 40 + 24 +
// 4 = 68 by 24, plus the leading width.
Vector2 Button::ContentMinimumSize(const std::string& text) const {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    Vector2 min;
    if (font) {
        if (!text.empty()) min = font->GetStringSize(text, HorizontalAlignment::Left, -1, size);
        // The font height counts even without text, so an empty button is as high as one with a
        // line of text.
        min.Y = std::max(min.Y, font->GetHeight(size));
    }
    // Text that may be clipped or trimmed claims no width, which lets a layout make the button
    // narrower than its text.
    if (_clipText || _overrun != TextServer::OverrunBehavior::NoTrimming) min.X = 0;
    // An expanding icon is scaled to the content height when drawn, so it has no size of its own
    // to ask for.
    if (_icon && !_expandIcon) {
        Vector2 is = _icon->GetSize();
        min.Y = std::max(min.Y, is.Y);
        if (_alignment != HorizontalAlignment::Center || !text.empty()) {
            min.X += is.X;
            if (!text.empty()) min.X += float(std::max(0, GetThemeConstant("h_separation")));
        } else {
            min.X = std::max(min.X, is.X);
        }
    }
    min.X += LeadingWidthInternal();
    return min;
}

Vector2 Button::_GetMinimumSize() const {
    Vector2 largest;
    // Takes the largest box over all states, so the button does not change size when it is hovered
    // or pressed.
    for (const char* name : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
        if (auto s = GetThemeStylebox(name)) {
            Vector2 m = s->GetMinimumSize();
            largest = {std::max(largest.X, m.X), std::max(largest.Y, m.Y)};
        }
    Vector2 c = ContentMinimumSize(_text);
    return {std::ceil(largest.X + c.X), std::ceil(largest.Y + c.Y)};
}

Ref<StyleBox> Button::CurrentStyle() const {
    switch (GetDrawMode()) {
    case DrawMode::Pressed: return GetThemeStylebox("pressed");
    case DrawMode::Hover: return GetThemeStylebox("hover");
    case DrawMode::HoverPressed:
        // A theme may leave this state out; the pressed look then stands in for it, as the font
        // colour does below.
        if (HasThemeStylebox("hover_pressed")) return GetThemeStylebox("hover_pressed");
        return GetThemeStylebox("pressed");
    case DrawMode::Disabled: return GetThemeStylebox("disabled");
    default: return GetThemeStylebox("normal");
    }
}

Color Button::CurrentFontColor() const {
    switch (GetDrawMode()) {
    case DrawMode::Pressed: return GetThemeColor("font_pressed_color");
    case DrawMode::Hover: return GetThemeColor("font_hover_color");
    case DrawMode::HoverPressed:
        if (HasThemeColor("font_hover_pressed_color")) return GetThemeColor("font_hover_pressed_color");
        return GetThemeColor("font_pressed_color");
    case DrawMode::Disabled: return GetThemeColor("font_disabled_color");
    // Focus changes the colour only in the normal state; pressed, hovered and disabled colours win
    // over it.
    default: return HasFocus() ? GetThemeColor("font_focus_color") : GetThemeColor("font_color");
    }
}

void Button::DrawTextAndIcon(Rect2 content, const std::string& text) {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    Color color = CurrentFontColor();
    Rect2 textRect = content;
    if (_icon) {
        Vector2 is = _icon->GetSize();
        // Scales the icon to the content height and keeps its proportions: 32 by 16 in a height of
        // 24 becomes 48 by 24. The height check avoids a division by zero.
        if (_expandIcon && is.Y > 0) {
            float h = content.Size.Y;
            is = {is.X * h / is.Y, h};
        }
        float x = content.Position.X;
        // The icon stands at the left edge of the content, and is centred only when it is alone.
        // With text, the alignment applies to the text in the room that is left.
        if (text.empty() && _alignment == HorizontalAlignment::Center) x += std::floor((content.Size.X - is.X) / 2);
        Rect2 iconRect{{x, content.Position.Y + std::floor((content.Size.Y - is.Y) / 2)}, is};
        Color tint = GetThemeColor(Disabled() ? "icon_disabled_color" : "icon_normal_color");
        DrawTextureRect(_icon, iconRect, false, tint);
        float used = is.X + (text.empty() ? 0 : float(GetThemeConstant("h_separation")));
        textRect.Position.X += used;
        textRect.Size.X -= used;
    }
    if (!font || text.empty()) return;
    std::string shown = text;
    float w = font->GetStringSize(shown, HorizontalAlignment::Left, -1, size).X;
    if (_overrun != TextServer::OverrunBehavior::NoTrimming && w > textRect.Size.X) {
        // Shorten to fit, with an ellipsis when asked for.
        bool ellipsis = _overrun == TextServer::OverrunBehavior::TrimEllipsis || _overrun == TextServer::OverrunBehavior::TrimWordEllipsis;
        std::u32string cps = Str::ToUtf32(text);
        const std::string suffix = ellipsis ? "\xE2\x80\xA6" : "";
        // Drops whole code points from the end, so a UTF-8 sequence is never cut in the middle.
        // With 10 pixels per character and for the ellipsis, "abcd" in a room of 32 tries "abc"
        // plus ellipsis at 40, then "ab" plus ellipsis at 30, which fits. If nothing fits, just
        // the ellipsis or an empty string remains.
        while (!cps.empty()) {
            cps.pop_back();
            shown = Str::ToUtf8(cps) + suffix;
            if (font->GetStringSize(shown, HorizontalAlignment::Left, -1, size).X <= textRect.Size.X) break;
        }
        // Measured again because the alignment below needs the width of the shortened text.
        w = font->GetStringSize(shown, HorizontalAlignment::Left, -1, size).X;
    }
    float x = textRect.Position.X;
    if (_alignment == HorizontalAlignment::Center) x += std::floor((textRect.Size.X - w) / 2);
    else if (_alignment == HorizontalAlignment::Right) x += textRect.Size.X - w;
    // The y passed to the draw calls is the baseline, not the top: a room 30 high with font height
    // 20 and ascent 15 gives 5 + 15 = 20 below the top.
    float y = textRect.Position.Y + std::floor((textRect.Size.Y - font->GetHeight(size)) / 2) + font->GetAscent(size);
    int outline = GetThemeConstant("outline_size");
    // The outline goes first so that the text itself is painted over it.
    if (outline > 0) DrawStringOutline(font, {x, y}, shown, HorizontalAlignment::Left, -1, size, outline, GetThemeColor("font_outline_color"));
    DrawString(font, {x, y}, shown, HorizontalAlignment::Left, -1, size, color);
}

void Button::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    Ref<StyleBox> style = CurrentStyle();
    // A flat button skips only the painting. The style's offset and size still shape the content
    // below, so switching flatness does not move the text.
    if (!_flat && style) style->Draw(this, rect);
    Rect2 content = rect;
    if (style) {
        content.Position += style->GetOffset();
        content.Size -= style->GetMinimumSize();
    }
    content.Position.X += LeadingWidthInternal();
    // Narrowed by the same amount as it was moved, so the right edge of the content stays in
    // place.
    content.Size.X -= LeadingWidthInternal();
    DrawTextAndIcon(content, _text);
    // Drawn last and over the full rectangle, so the focus frame lies on top of the background and
    // content.
    if (HasFocus())
        if (auto focus = GetThemeStylebox("focus")) focus->Draw(this, rect);
}

} // namespace engine
