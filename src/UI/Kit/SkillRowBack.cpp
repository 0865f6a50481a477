/*
 * Draws a translucent dark rectangle over the row's full area when the band flag is set, and
 * redraws when that flag changes.
 */
#include "UI/Kit/SkillRowBack.h"

#include "engine/core/Math.h"

namespace Morvek::UI {

void SkillRowBack::SetBand(bool band) {
    if (band == _band) return;
    _band = band;
    QueueRedraw();
}

void SkillRowBack::_Draw() {
    if (_band) DrawRect(Rect2({0, 0}, Size()), Color(0, 0, 0, 0.22f));
}

}
