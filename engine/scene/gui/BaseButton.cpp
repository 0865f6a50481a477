/*
 * Turns mouse, key and action input into presses and toggles, and keeps the state that buttons are
 * drawn from. GuiInputInternal filters events and hands presses and releases to OnAction, which
 * tracks the attempt, flips the toggle, settles the group and then raises the events. Motion and
 * notifications change the hover and attempt flags that GetDrawMode combines. Handlers may free
 * the button, so the code that emits holds a weak reference and checks it before touching members
 * again.
 */
#include "engine/scene/gui/BaseButton.h"

#include <algorithm>

namespace engine {

BaseButton* ButtonGroup::GetPressedButton() const {
    // Members are kept as ids, not pointers, so a button that no longer resolves is skipped.
    for (ObjectId id : _buttons)
        if (auto* b = dynamic_cast<BaseButton*>(ObjectDB::Get(id)); b && b->ButtonPressed()) return b;
    return nullptr;
}

std::vector<BaseButton*> ButtonGroup::GetButtons() const {
    std::vector<BaseButton*> out;
    for (ObjectId id : _buttons)
        if (auto* b = dynamic_cast<BaseButton*>(ObjectDB::Get(id))) out.push_back(b);
    return out;
}

void ButtonGroup::AddInternal(BaseButton* button) {
    if (std::find(_buttons.begin(), _buttons.end(), button->GetInstanceId()) == _buttons.end()) _buttons.push_back(button->GetInstanceId());
}

void ButtonGroup::RemoveInternal(BaseButton* button) { std::erase(_buttons, button->GetInstanceId()); }

BaseButton::BaseButton() {
    SetName("BaseButton");
    SetFocusMode(FocusModeEnum::All);
}

BaseButton::~BaseButton() {
    if (_group) _group->RemoveInternal(this);
}

const std::vector<std::string>& BaseButton::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"BaseButton", "Control"};
    return chain;
}

void BaseButton::SetDisabled(bool disabled) {
    if (_disabled == disabled) return;
    _disabled = disabled;
    if (disabled) {
        // A press under way is dropped without ButtonUp. If the button is enabled again before the
        // release, that release finds no attempt and is ignored.
        _pressAttempt = false;
        _pressingInside = false;
    }
    QueueRedraw();
}

void BaseButton::SetToggleMode(bool toggle) {
    // A plain button has no lasting pressed state, so it is cleared here, without raising Toggled.
    if (!toggle) _pressed = false;
    _toggleMode = toggle;
    QueueRedraw();
}

void BaseButton::EmitToggled() {
    WeakRef<BaseButton> self(this);
    _Toggled(_pressed);
    if (self) Toggled.Emit(_pressed);
}

void BaseButton::SetButtonPressed(bool pressed) {
    if (!_toggleMode || _pressed == pressed) return;
    _pressed = pressed;
    // The rest of the group is released first, so their Toggled(false) goes out before this
    // button's Toggled(true).
    if (pressed) UnpressGroup();
    QueueRedraw();
    EmitToggled();
}

void BaseButton::SetPressedNoSignal(bool pressed) {
    if (!_toggleMode || _pressed == pressed) return;
    _pressed = pressed;
    QueueRedraw();
}

void BaseButton::SetButtonGroup(const Ref<engine::ButtonGroup>& group) {
    if (_group) _group->RemoveInternal(this);
    _group = group;
    if (_group) _group->AddInternal(this);
    QueueRedraw();
}

void BaseButton::UnpressGroup() {
    if (!_group) return;
    // The pressed button of a group stays pressed when clicked again.
    if (_toggleMode && !_group->AllowUnpress()) _pressed = true;
    // SetButtonPressed(false) does not come back to UnpressGroup, so the buttons of a group cannot
    // call each other in a loop.
    for (BaseButton* b : _group->GetButtons())
        if (b != this) b->SetButtonPressed(false);
}

// Disabled wins over everything, and hover counts only while no press is held. During an attempt a
// toggled-on button is shown inverted, as a preview of the result: held inside, pressing is true
// and flips to Normal; dragged outside, it is false and flips back to Pressed.
BaseButton::DrawMode BaseButton::GetDrawMode() const {
    if (_disabled) return DrawMode::Disabled;
    if (!_pressAttempt && _hovering) return _pressed ? DrawMode::HoverPressed : DrawMode::Hover;
    bool pressing;
    if (_pressAttempt) {
        pressing = _pressingInside || _keepPressedOutside;
        if (_pressed) pressing = !pressing;
    } else {
        pressing = _pressed;
    }
    return pressing ? DrawMode::Pressed : DrawMode::Normal;
}

void BaseButton::OnAction(bool pressedEvent) {
    WeakRef<BaseButton> self(this);
    if (pressedEvent) {
        _pressAttempt = true;
        _pressingInside = true;
        ButtonDown.Emit();
        if (!self) return;
    }
    // With ButtonRelease a press only arms the button, and the release fires if the pointer is
    // still inside; dragging out before letting go cancels the click. With ButtonPress it fires at
    // once.
    if (_pressAttempt && _pressingInside) {
        bool fires = (pressedEvent && _actionMode == ActionModeEnum::ButtonPress) ||
                     (!pressedEvent && _actionMode == ActionModeEnum::ButtonRelease);
        if (fires) {
            if (_actionMode == ActionModeEnum::ButtonPress) {
                _pressAttempt = false;
                _pressingInside = false;
            }
            if (_toggleMode) {
                _pressed = !_pressed;
                // This can undo the flip above. Clicking the pressed button of a group that does
                // not allow unpressing takes _pressed from true to false and here back to true, so
                // the events below report true.
                UnpressGroup();
                if (!self) return;
                if (_group) _group->Pressed.Emit(this);
                if (!self) return;
                EmitToggled();
                if (!self) return;
            }
            _Pressed();
            if (!self) return;
            Pressed.Emit();
            if (!self) return;
        }
    }
    if (!pressedEvent) {
        _pressAttempt = false;
        _pressingInside = false;
        ButtonUp.Emit();
        if (!self) return;
    }
    QueueRedraw();
}

void BaseButton::GuiInputInternal(const Ref<InputEvent>& event) {
    if (_disabled) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (!(MouseButtonToMask(mb->ButtonIndex()) & _buttonMask)) return;
        // A release counts only if the press began here and was not cancelled since.
        if (!mb->Pressed() && !_pressAttempt) return;
        // A drag that ends outside must not leave the button drawn as hovered.
        if (!mb->Pressed() && !HasPointInternal(mb->Position())) _hovering = false;
        OnAction(mb->Pressed());
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        if (_pressAttempt) {
            bool inside = HasPointInternal(mm->Position());
            if (inside != _pressingInside) {
                _pressingInside = inside;
                QueueRedraw();
            }
        }
        return;
    }
    // Enter or Space on the focused button.
    if ((dynamic_cast<InputEventKey*>(event.get()) || dynamic_cast<InputEventAction*>(event.get())) && event->IsAction("ui_accept") &&
        !event->IsEcho()) {
        // Releases pass only when an attempt is open, for example not after focus was lost in
        // between.
        if (event->IsPressed() || _pressAttempt) OnAction(event->IsPressed());
        AcceptEvent();
    }
}

void BaseButton::NotificationInternal(int what) {
    if (what == NotificationMouseEnter) {
        _hovering = true;
        QueueRedraw();
    } else if (what == NotificationMouseExit) {
        _hovering = false;
        QueueRedraw();
    } else if (what == NotificationFocusExit && _pressAttempt) {
        // Losing focus cancels the press without ButtonUp. _pressingInside may stay true, which
        // does no harm: it is read only during an attempt, and the next press sets it anew.
        _pressAttempt = false;
        QueueRedraw();
    } else if (what == NotificationThemeChanged) {
        QueueRedraw();
    }
}

std::function<void()> BaseButton::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "pressed") return HookSignal(Pressed, fn, owner);
    if (signal == "toggled") return HookSignal(Toggled, fn, owner);
    if (signal == "button_down") return HookSignal(ButtonDown, fn, owner);
    if (signal == "button_up") return HookSignal(ButtonUp, fn, owner);
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
