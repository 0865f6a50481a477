/*
 * Draws one list line by hand and turns a left click on it into the Pressed event. Mouse signals
 * and SetSelected only change flags and queue a redraw; _Draw reads those flags and paints
 * everything from the current size. The row doesn't select itself on a click, so whoever handles
 * Pressed calls SetSelected.
 */
#include "UI/Windows/CreatureRow.h"

#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

CreatureRow::CreatureRow(const std::string& name, int32_t count, bool hostile)
    : _name(name), _count(count), _hostile(hostile) {
    SetCustomMinimumSize({0, Height});
    SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    // Stop lets the row receive the mouse itself; with Ignore neither hover nor clicks would reach
    // it.
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetTooltipText(hostile ? name + " (hostil)" : name);
    MouseEntered.Connect([this] { _hover = true; QueueRedraw(); }, this);
    MouseExited.Connect([this] { _hover = false; QueueRedraw(); }, this);
    GuiInput.Connect([this](const Ref<InputEvent>& e) { OnInput(e); }, this);
}

void CreatureRow::SetSelected(bool selected) {
    _selected = selected;
    QueueRedraw();
}

void CreatureRow::OnInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (mb && mb->IsPressed() && mb->ButtonIndex() == MouseButton::Left) Pressed.Emit();
}

void CreatureRow::_Draw() {
    const float w = Size().X, h = Size().Y;
    // Selection wins over hover, so the two fills are never laid over each other.
    if (_selected) DrawRect(Rect2(0, 0, w, h), Color(P::Gold, 0.35f));
    else if (_hover) DrawRect(Rect2(0, 0, w, h), Color(P::Gold, 0.15f));
    const auto& font = MorvekTheme::Fonts::Body();
    // Centres the text vertically: with height 22, ascent 16 and descent 4 the baseline is 17,
    // leaving 1 pixel above and below.
    const float baseline = (h + font->GetAscent(FontSize) - font->GetDescent(FontSize)) * 0.5f;
    const std::string count = std::to_string(_count);
    const float cw = font->GetStringSize(count, HorizontalAlignment::Left, -1, FontSize).X;
    DrawString(font, {NameLeft, baseline}, _name, HorizontalAlignment::Left, w - cw - NameGap, FontSize,
               _selected ? P::GoldHi : P::Ink);
    // Placed from the right edge: at width 200 and a count 16 wide, the dot's centre is at 170 and
    // the count runs from 178 to 194.
    if (_hostile) DrawCircle({w - cw - DotGap, h * 0.5f}, DotRadius, P::Blood);
    DrawString(font, {w - cw - CountRight, baseline}, count, HorizontalAlignment::Left, -1, FontSize, P::GoldHi);
}

} // namespace Morvek::UI
