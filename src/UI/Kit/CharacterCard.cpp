/*
 * Draws a selectable card for a character or for creating a new one, and turns mouse input into
 * events. Hover starts the figure walking, while selection is set from outside and makes the card
 * redraw each frame for its breathing glow. _Draw layers the frame, glow, name and status, and the
 * figure itself is a child control.
 */
#include "UI/Kit/CharacterCard.h"

#include "Core/Models/GameTexts.h"
#include "UI/Kit/Glow.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/InputEvent.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

namespace {
Color StatusColour(uint8_t status) {
    const auto rgb = Core::GameTexts::StatusColour(status);
    return Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
}
} // namespace

CharacterCard::CharacterCard() {
    SetCustomMinimumSize(CardSize);
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetFocusMode(FocusModeEnum::None);
    MouseEntered.Connect([this] { HoverOn(); }, this);
    MouseExited.Connect([this] { HoverOff(); }, this);
}

// Delegates to the default constructor for the size and the hover connections. The figure takes a
// 92x92 square at the top, which leaves the lower 28 pixels of the card for the name and status.
CharacterCard::CharacterCard(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                             const Core::Protocol::CharacterEntry& entry, const std::string& tooltip)
    : CharacterCard() {
    _name = entry.Name;
    _status = entry.Status;
    _dead = entry.Dead;
    SetTooltipText(tooltip);
    _preview = new CharacterPreview(gfx, chars);
    _preview->Zoom = FigureZoom;
    _preview->Plate = false;
    _preview->Set(entry.Body, entry.Head, entry.Helmet, entry.Weapon, entry.Shield);
    _preview->SetPosition({0, 0});
    _preview->SetSize({FigureSide, FigureSide});
    if (_dead) _preview->SetModulate(GhostTint);
    AddChild(_preview);
}

// This form has no figure, so _preview stays null and the hover handlers have to test for it.
CharacterCard* CharacterCard::NewCard(const std::string& tooltip) {
    auto* card = new CharacterCard();
    card->_new = true;
    card->SetTooltipText(tooltip);
    return card;
}

void CharacterCard::SetSelected(bool on) {
    if (on == _selected) return;
    _selected = on;
    // Per-frame redraws are needed only for the breathing of a selected card; hover changes ask
    // for their own redraw.
    SetProcess(on);
    QueueRedraw();
}

void CharacterCard::HoverOn() {
    _hover = true;
    if (_preview && !_preview->Walking()) _preview->SetWalking(true);
    QueueRedraw();
}

void CharacterCard::HoverOff() {
    _hover = false;
    if (_preview && _preview->Walking()) _preview->SetWalking(false);
    QueueRedraw();
}

const Ref<Texture2D>& CharacterCard::Pool() {
    // Built on the first call and then shared, so further cards do not create the texture again.
    static Ref<Texture2D> texture = Glow::Radial(P::Candle, 0.42f, 0.45f, 0.16f, 128, {0.5f, 0.6f}, {0.5f, 0.05f});
    return texture;
}

Color CharacterCard::NameColour() const {
    const Color c = StatusColour(_status);
    return _selected || _hover ? c : c.Lerp(P::InkSoft, IdleFade);
}

// Applies a selection made before the card became ready and leaves an unselected card idle.
void CharacterCard::_Ready() { SetProcess(_selected); }

void CharacterCard::_Process(double) { QueueRedraw(); }

void CharacterCard::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    // Other buttons and releases return before AcceptEvent and so stay unhandled by the card.
    if (!mb || mb->ButtonIndex() != MouseButton::Left || !mb->IsPressed()) return;
    AcceptEvent();
    // A press flagged as double emits DoubleClicked in place of Pressed, not both.
    if (mb->DoubleClick()) DoubleClicked.Emit();
    else Pressed.Emit();
}

void CharacterCard::_Draw() {
    const float w = Size().X, h = Size().Y;
    const Rect2 all(0, 0, w, h);
    // Selection takes precedence over hover when both apply.
    DrawStyleBox(MorvekTheme::Box(_selected ? "slot_selected" : _hover ? "slot_hover" : "slot"), all);
    if (_selected) ItemSlotPainter::DrawSelection(this, all);
    if (_new) {
        DrawNew(all);
        return;
    }
    if (_selected || _hover) {
        // A Breath of 0 gives 0.75 and a Breath of 1 gives full strength; a card that is merely
        // hovered stays at 0.45.
        const float a = _selected ? ItemSlotPainter::Breath() * 0.25f + 0.75f : 0.45f;
        DrawTextureRect(Pool(), Rect2(6, 14, w - 12, 78), false, Color(1, 1, 1, a));
    }
    const Color name = NameColour();
    DrawStringOutline(F::Heading(), {6, 100}, _name, HorizontalAlignment::Center, w - 12, 14, 3, P::BurnDark);
    DrawString(F::Heading(), {6, 100}, _name, HorizontalAlignment::Center, w - 12, 14, name);
    if (_dead) {
        DrawString(F::Caps(), {6, 114}, "Muerto", HorizontalAlignment::Center, w - 12, 12, P::Blood);
        // "Muerto" stands where the status bar would be, so a dead card stops here.
        return;
    }
    const Color bar(StatusColour(_status), _selected || _hover ? 0.95f : 0.6f);
    // A dark backing with a one-pixel border: on a card 92 wide it spans x 28 to 64, the bar 29 to
    // 63.
    DrawRect(Rect2(w * 0.5f - 18, 106, 36, 5), Color(P::BurnDark, 0.9f));
    DrawRect(Rect2(w * 0.5f - 17, 107, 34, 3), bar);
}

void CharacterCard::DrawNew(Rect2 rect) {
    const float W = rect.Size.X;
    const Color c = _hover ? P::GoldHi : P::InkSoft;
    // Two crossed bars form a plus centred at height 46. With W = 92 the horizontal one covers x
    // 35 to 57 and y 44 to 48, and the backing adds one pixel all round.
    for (Vector2 bar : {Vector2(22, 4), Vector2(4, 22)}) {
        DrawRect(Rect2(W / 2 - bar.X / 2 - 1, 46 - bar.Y / 2 - 1, bar.X + 2, bar.Y + 2), P::BurnDark);
        DrawRect(Rect2(W / 2 - bar.X / 2, 46 - bar.Y / 2, bar.X, bar.Y), c);
    }
    DrawString(F::Heading(), {6, 84}, "Nuevo", HorizontalAlignment::Center, W - 12, 14, c);
    DrawString(F::Heading(), {6, 100}, "personaje", HorizontalAlignment::Center, W - 12, 14, c);
}

}
