/*
 * Turns mouse notifications and left presses into events. The hover state is stored before Hovered
 * goes out, so a listener that asks Hover() gets the new value.
 */
#include "UI/Hud/HeaderToggle.h"

#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"

namespace Morvek::UI {

HeaderToggle::HeaderToggle() {
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
}

void HeaderToggle::_Notification(int what) {
    if (what != NotificationMouseEnter && what != NotificationMouseExit) return;
    _hover = what == NotificationMouseEnter;
    Hovered.Emit();
}

void HeaderToggle::_GuiInput(const Ref<InputEvent>& event) {
    auto* button = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!button || !button->Pressed() || button->ButtonIndex() != MouseButton::Left) return;
    // Marks the press as handled, so it does not travel on to other controls.
    AcceptEvent();
    Pressed.Emit();
}

} // namespace Morvek::UI
