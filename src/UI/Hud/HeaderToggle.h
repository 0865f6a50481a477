#pragma once
// A transparent clickable strip (the quest tracker's header): reports hover and presses, draws nothing.
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class HeaderToggle : public Control {
public:
    HeaderToggle();

    bool Hover() const { return _hover; }
    // Raises Pressed as a press would.
    void Click() { Pressed.Emit(); }

    Event<> Pressed;
    Event<> Hovered;  // hover turned on or off

protected:
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Notification(int what) override;

private:
    bool _hover = false;
};

} // namespace Morvek::UI
