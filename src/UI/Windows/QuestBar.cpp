/*
 * Draws a progress bar as ground, fill and frame, in that order; ratio 0.25 fills 23 of 92 units.
 */
#include "UI/Windows/QuestBar.h"

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

void QuestBar::_Draw() {
    const float w = Size().X, h = Size().Y;
    DrawRect(Rect2(0, 0, w, h), P::SteelDark);
    if (_ratio > 0) DrawRect(Rect2(0, 0, _ratio * w, h), _ratio >= 1 ? P::Forest : P::Candle);
    DrawRect(Rect2(0, 0, w, h), Color(0, 0, 0, 0.6f), false, 1);
}

} // namespace Morvek::UI
