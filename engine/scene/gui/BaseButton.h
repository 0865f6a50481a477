#pragma once
// What every button shares: press and toggle handling, the drawing state, button groups.
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/Control.h"

namespace engine {

class BaseButton : public Control {
public:
    enum class DrawMode { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3, HoverPressed = 4 };
    enum class ActionModeEnum { ButtonPress = 0, ButtonRelease = 1 };

    BaseButton();
    ~BaseButton() override;
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    bool Disabled() const { return _disabled; }
    void SetDisabled(bool disabled);
    bool ToggleMode() const { return _toggleMode; }
    void SetToggleMode(bool toggle);
    bool ButtonPressed() const { return _pressed; }
    // Raises Toggled when the state changes (only in toggle mode).
    void SetButtonPressed(bool pressed);
    // The same without any event.
    void SetPressedNoSignal(bool pressed);
    ActionModeEnum ActionMode() const { return _actionMode; }
    void SetActionMode(ActionModeEnum mode) { _actionMode = mode; }
    // MouseButtonMask bits of the buttons that press it (left by default).
    int ButtonMask() const { return _buttonMask; }
    void SetButtonMask(int mask) { _buttonMask = mask; }
    bool KeepPressedOutside() const { return _keepPressedOutside; }
    void SetKeepPressedOutside(bool v) { _keepPressedOutside = v; }
    const Ref<engine::ButtonGroup>& ButtonGroup() const { return _group; }
    void SetButtonGroup(const Ref<engine::ButtonGroup>& group);

    bool IsHovered() const { return _hovering; }
    DrawMode GetDrawMode() const;

    Event<> Pressed;
    Event<bool> Toggled;
    Event<> ButtonDown;
    Event<> ButtonUp;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;
    // Subclasses react here before the events go out.
    virtual void _Pressed() {}
    virtual void _Toggled(bool pressed) {}

private:
    void OnAction(bool pressed);
    void UnpressGroup();
    void EmitToggled();

    Ref<engine::ButtonGroup> _group;
    ActionModeEnum _actionMode = ActionModeEnum::ButtonRelease;
    int _buttonMask = int(MouseButtonMask::Left);
    bool _disabled = false;
    bool _toggleMode = false;
    bool _pressed = false;
    bool _hovering = false;
    bool _pressAttempt = false;
    bool _pressingInside = false;
    bool _keepPressedOutside = false;
};

} // namespace engine
