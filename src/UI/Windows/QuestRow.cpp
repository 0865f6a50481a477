/*
 * Draws one quest line by hand and turns a left press on it into Pressed. Mouse enter and exit
 * flip a hover flag and queue a redraw. The entry and the chosen state are fixed at construction,
 * so showing a changed quest or selection takes a new row.
 */
#include "UI/Windows/QuestRow.h"

#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

QuestRow::QuestRow(const Core::Protocol::QuestEntry& entry, bool chosen) : _entry(entry), _chosen(chosen) {
    SetCustomMinimumSize({0, Height});
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    MouseEntered.Connect([this] { _hover = true; QueueRedraw(); }, this);
    MouseExited.Connect([this] { _hover = false; QueueRedraw(); }, this);
}

void QuestRow::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    // Reacts to the press, not the release. Other events return before AcceptEvent, so they stay
    // unhandled here.
    if (!mb || mb->ButtonIndex() != MouseButton::Left || !mb->IsPressed()) return;
    Pressed.Emit();
    AcceptEvent();
}

void QuestRow::_Draw() {
    const float w = Size().X, h = Size().Y;
    // Chosen wins over hover, so the two gold fills never stack.
    if (_chosen) DrawRect(Rect2(0, 0, w, h), Color(P::Gold, 0.3f));
    else if (_hover) DrawRect(Rect2(0, 0, w, h), Color(P::Gold, 0.13f));
    if (_chosen) DrawRect(Rect2(0, 0, MarkerWidth, h), P::WaxHi);
    // The half pixel keeps the separator inside the row: with a height of 50 it runs at y = 49.5.
    DrawLine({6, h - 0.5f}, {w - 6, h - 0.5f}, Color(P::InkFaded, 0.35f), -1);
    DrawString(MorvekTheme::Fonts::Heading(), TitleAt, _entry.Title, HorizontalAlignment::Left, w - 24, TitleSize,
               _chosen ? P::GoldHi : P::Ink);
    DrawString(MorvekTheme::Fonts::Body(), StatusAt, _entry.Ready ? ReadyText : OngoingText, HorizontalAlignment::Left,
               w - 24, StatusSize, _entry.Ready ? P::Forest : P::InkSoft);
}

} // namespace Morvek::UI
