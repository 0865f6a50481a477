/*
 * Gives a row of discs its shared behaviour, while the subclass supplies their count, rectangles
 * and tooltips. Each frame compares the model's revision with the last one seen and rebuilds on a
 * difference. Pointer input goes through HitTest, and a click ends in Report with the disc's
 * rectangle moved to global coordinates.
 */
#include "UI/Kit/DiscStrip.h"

#include "UI/Kit/ClickSound.h"
#include "engine/core/input/InputEvent.h"

namespace Morvek::UI {

DiscStrip::DiscStrip(float hitRadius) : _hitRadius(hitRadius) {
    SetMouseFilter(MouseFilterEnum::Pass);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetFocusMode(FocusModeEnum::None);
}

int DiscStrip::HitTest(Vector2 position) const {
    // Where discs overlap the lowest index wins; a distance equal to the radius still hits.
    for (int i = 0; i < Count(); ++i)
        if (CircleRect(i).GetCenter().DistanceTo(position) <= _hitRadius) return i;
    return -1;
}

bool DiscStrip::_HasPoint(Vector2 point) const { return HitTest(point) >= 0; }

void DiscStrip::Click(int index) {
    if (index < 0 || index >= Count()) return;
    PlayClick();
    const Rect2 disc = CircleRect(index);
    Report(index, Rect2(GlobalPosition() + disc.Position, disc.Size));
}

void DiscStrip::_Process(double) {
    // _seen starts at -1 in 64 bits, which no 32-bit revision can equal, so the first frame
    // rebuilds.
    if (int64_t(Revision()) != _seen) {
        _seen = int64_t(Revision());
        Rebuild();
        // Indices may mean other discs after a rebuild, so the old hover is dropped.
        _hover = -1;
        SetVisible(Count() > 0);
        QueueRedraw();
    }
    if (_pending) {
        _pending = false;
        QueueRedraw();
    }
}

void DiscStrip::_GuiInput(const Ref<InputEvent>& event) {
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        const int hit = HitTest(motion->Position());
        if (hit != _hover) {
            _hover = hit;
            QueueRedraw();
        }
        SetMouseDefaultCursorShape(hit < 0 ? CursorShape::Arrow : CursorShape::PointingHand);
        SetTooltipText(hit < 0 ? std::string() : TooltipFor(hit));
        return;
    }
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->IsPressed() || (mb->ButtonIndex() != MouseButton::Left && mb->ButtonIndex() != MouseButton::Right))
        return;
    const int hit = HitTest(mb->Position());
    if (hit < 0) return;
    Click(hit);
    AcceptEvent();
}

void DiscStrip::_Notification(int what) {
    if (what != NotificationMouseExit || _hover < 0) return;
    _hover = -1;
    QueueRedraw();
}

}
