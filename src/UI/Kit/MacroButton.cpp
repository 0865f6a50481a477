/*
 * Paints a graphic and a lamp over an engine toggle button, whose own pressed state decides
 * whether the lamp is lit. _Draw records in _pending that the graphic could not be drawn yet, and
 * _Process keeps asking for a redraw until it can.
 */
#include "UI/Kit/MacroButton.h"

#include "UI/ItemIcon.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/Glow.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

// The graphics table is held by reference, so it must outlive the button.
MacroButton::MacroButton(const Core::Data::GfxTable& gfx, int32_t graphic, const std::string& caption,
                         const std::string& tooltip)
    : Button(caption), _gfx(gfx), _icon(graphic) {
    SetTooltipText(tooltip);
    SetToggleMode(true);
    SetFocusMode(FocusModeEnum::None);
    SetThemeTypeVariation("ButtonMacro");
    SetCustomMinimumSize({0, Height});
    SetSizeFlagsHorizontal(ExpandFill);
    SetAlignment(HorizontalAlignment::Left);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetMeta("no_click", true); // clicks by itself, below
    Pressed.Connect([] { PlayClick(); }, this);
}

void MacroButton::ShowActive(bool on) {
    if (ButtonPressed() == on) return;
    // Set without a signal, so that showing a state does not come back as a user's request.
    SetPressedNoSignal(on);
    QueueRedraw();
}

void MacroButton::_Process(double) {
    if (_pending) QueueRedraw();
}

void MacroButton::_Draw() {
    const float h = Size().Y;
    // The icon is a square 10 pixels lower than the button: 30 by 30 at a height of 40.
    _pending = !ItemIcon::DrawGfx(this, _gfx, _icon, Rect2(6, 5, h - 10, h - 10));
    const Vector2 c = LampCentre();
    if (ButtonPressed()) {
        DrawTextureRect(Glow::Texture(), Rect2(c.X - 11, c.Y - 11, 22, 22), false, Color(P::Candle, 0.8f));
        DrawCircle(c, 4.5f, P::BurnDark);
        DrawCircle(c, 3.4f, P::WaxHi);
        // The brighter spots shift towards the upper left, like light on a bead.
        DrawCircle(c - Vector2(0.6f, 0.6f), 2, P::Candle);
        DrawCircle(c - Vector2(1.1f, 1.1f), 0.9f, P::GoldHi);
    } else {
        DrawCircle(c, 4.5f, P::GoldDark);
        DrawCircle(c, 3.5f, P::BurnDark);
        DrawCircle(c - Vector2(0.8f, 0.8f), 1.6f, Color(P::SteelHi, 0.9f));
    }
}

}
