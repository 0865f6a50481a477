/*
 * Draws a text tab from three flags: active, hover and badge. Setters and mouse signals change a
 * flag and queue a redraw, and _Draw picks colour, underline and dot from them. A click only emits
 * Clicked and leaves the active flag alone, so the tab looks selected once the owner calls
 * SetActive.
 */
#include "UI/Kit/TextTab.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

TextTab::TextTab(const std::string& text, const std::string& tooltip, int fontSize) : _text(text), _size(fontSize) {
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetFocusMode(FocusModeEnum::None);
    SetTooltipText(tooltip);
    MouseEntered.Connect([this] { _hover = true; QueueRedraw(); }, this);
    MouseExited.Connect([this] { _hover = false; QueueRedraw(); }, this);
}

void TextTab::SetActive(bool active) {
    if (active == _active) return;
    _active = active;
    QueueRedraw();
}

void TextTab::SetBadge(bool badge) {
    if (badge == _badge) return;
    _badge = badge;
    QueueRedraw();
}

float TextTab::TextWidth() const {
    return MorvekTheme::Fonts::Caps()->GetStringSize(_text, HorizontalAlignment::Left, -1, _size).X;
}

Vector2 TextTab::_GetMinimumSize() const {
    // Font size 11 gives 17 and is raised to 18; size 16 gives 22. The text is fixed at
    // construction, so the width needs no later refresh.
    return {std::ceil(TextWidth()) + PadWidth, std::max(float(_size) + PadHeight, MinHeight)};
}

void TextTab::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    // Acts on the press, not the release.
    if (!mb || !mb->IsPressed() || mb->ButtonIndex() != MouseButton::Left) return;
    PlayClick();
    Clicked.Emit();
    AcceptEvent();
}

// Active wins over hover, so a selected tab keeps its colour under the mouse.
Color TextTab::TextColor() const { return _active ? P::GoldHi : _hover ? P::Bone : P::BoneMuted; }

void TextTab::_Draw() {
    const auto& font = MorvekTheme::Fonts::Caps();
    const float h = Size().Y;
    const float w = TextWidth();
    // Centres the text in the height left above 3 pixels kept for the underline. Height 22, ascent
    // 12 and descent 4 put the baseline at 13.5.
    const float y = (h - 3 + font->GetAscent(_size) - font->GetDescent(_size)) / 2;
    // The outline goes first so that the letters lie over it.
    DrawStringOutline(font, {0, y}, _text, HorizontalAlignment::Left, -1, _size, 3, Color(0, 0, 0, 0.7f));
    DrawString(font, {0, y}, _text, HorizontalAlignment::Left, -1, _size, TextColor());
    if (_active)
        DrawRect(Rect2(0, h - 2, w, 2), P::Gold);
    else if (_hover)
        DrawRect(Rect2(0, h - 1, w, 1), Color(P::Gold, 0.5f));
    if (_badge) {
        // The dot spans 1 to 9 pixels past the text, which fits inside PadWidth.
        const float x = w + 5;
        DrawCircle({x, 5}, 4, P::BurnDark);
        DrawCircle({x, 5}, 3, P::WaxHi);
        DrawCircle({x - 0.8f, 4.2f}, 1, P::Candle);
    }
}

}
