/*
 * Draws two lines half a pixel either side of the middle, at 1.5 and 2.5 for width 4, ending 6
 * pixels short.
 */
#include "UI/Kit/VRule.h"

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

VRule::VRule() {
    SetCustomMinimumSize({4, 0});
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetSizeFlagsVertical(ExpandFill);
}

void VRule::_Draw() {
    const float x = Size().X / 2, h = Size().Y;
    DrawLine({x - 0.5f, 6}, {x - 0.5f, h - 6}, Color(0, 0, 0, 0.6f), 1, false);
    DrawLine({x + 0.5f, 6}, {x + 0.5f, h - 6}, Color(MorvekTheme::Palette::Gold, 0.18f), 1, false);
}

}
