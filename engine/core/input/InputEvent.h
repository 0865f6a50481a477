#pragma once
// Input events as the scene tree and the controls receive them.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resource.h"
#include "engine/core/input/Key.h"

namespace engine {

class InputEvent : public Resource {
public:
    ~InputEvent() override = default;

    // True when this event belongs to the action (see InputMap). Echoes count only with allowEcho.
    bool IsAction(const std::string& action, bool exactMatch = false) const;
    bool IsActionPressed(const std::string& action, bool allowEcho = false, bool exactMatch = false) const;
    bool IsActionReleased(const std::string& action, bool exactMatch = false) const;
    // 0..1 for analog events; 1 or 0 for keys and buttons.
    float GetActionStrength(const std::string& action, bool exactMatch = false) const;

    virtual bool IsPressed() const { return false; }
    virtual bool IsEcho() const { return false; }
    virtual std::string AsText() const { return {}; }
    virtual Ref<InputEvent> Clone() const = 0;

    // Whether `binding` (an event stored in the InputMap) matches this event. `pressed` and
    // `strength` report the state this event gives the action.
    virtual bool ActionMatch(const InputEvent& binding, bool exactMatch, float deadzone, bool& pressed, float& strength) const {
        return false;
    }
    // Two stored bindings that describe the same input (used to avoid duplicates).
    virtual bool IsMatch(const InputEvent& other, bool exactMatch = true) const { return false; }
};

// Events that carry the modifier keys.
class InputEventWithModifiers : public InputEvent {
public:
    bool ShiftPressed() const { return _shift; }
    void SetShiftPressed(bool v) { _shift = v; }
    bool CtrlPressed() const { return _ctrl; }
    void SetCtrlPressed(bool v) { _ctrl = v; }
    bool AltPressed() const { return _alt; }
    void SetAltPressed(bool v) { _alt = v; }
    bool MetaPressed() const { return _meta; }
    void SetMetaPressed(bool v) { _meta = v; }
    // The modifiers as KeyModifierMask bits.
    int64_t GetModifiersMask() const;

protected:
    std::string ModifiersText() const;
    bool _shift = false, _ctrl = false, _alt = false, _meta = false;
};

class InputEventKey : public InputEventWithModifiers {
public:
    bool Pressed() const { return _pressed; }
    void SetPressed(bool v) { _pressed = v; }
    bool Echo() const { return _echo; }
    void SetEcho(bool v) { _echo = v; }
    // The key's meaning under the current layout.
    Key Keycode() const { return _keycode; }
    void SetKeycode(Key k) { _keycode = k; }
    // The key at this position on a US layout, whatever the layout.
    Key PhysicalKeycode() const { return _physical; }
    void SetPhysicalKeycode(Key k) { _physical = k; }
    // The character typed, 0 for none (a code point).
    char32_t Unicode() const { return _unicode; }
    void SetUnicode(char32_t c) { _unicode = c; }

    bool IsPressed() const override { return _pressed; }
    bool IsEcho() const override { return _echo; }
    std::string AsText() const override;
    Ref<InputEvent> Clone() const override { return MakeRef<InputEventKey>(*this); }
    bool ActionMatch(const InputEvent& binding, bool exactMatch, float deadzone, bool& pressed, float& strength) const override;
    bool IsMatch(const InputEvent& other, bool exactMatch = true) const override;

    // Keycode or physical code with the modifier bits or-ed in.
    int64_t GetKeycodeWithModifiers() const { return int64_t(_keycode) | GetModifiersMask(); }
    int64_t GetPhysicalKeycodeWithModifiers() const { return int64_t(_physical) | GetModifiersMask(); }

private:
    bool _pressed = false;
    bool _echo = false;
    Key _keycode = Key::None;
    Key _physical = Key::None;
    char32_t _unicode = 0;
};

// Mouse events: Position is local to the control in GUI input, in the viewport otherwise.
class InputEventMouse : public InputEventWithModifiers {
public:
    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 p) { _position = p; }
    Vector2 GlobalPosition() const { return _globalPosition; }
    void SetGlobalPosition(Vector2 p) { _globalPosition = p; }
    // MouseButtonMask bits of the buttons held.
    int ButtonMask() const { return _buttonMask; }
    void SetButtonMask(int mask) { _buttonMask = mask; }

protected:
    Vector2 _position, _globalPosition;
    int _buttonMask = 0;
};

class InputEventMouseButton : public InputEventMouse {
public:
    MouseButton ButtonIndex() const { return _button; }
    void SetButtonIndex(MouseButton b) { _button = b; }
    bool Pressed() const { return _pressed; }
    void SetPressed(bool v) { _pressed = v; }
    bool DoubleClick() const { return _double; }
    void SetDoubleClick(bool v) { _double = v; }
    float Factor() const { return _factor; }
    void SetFactor(float f) { _factor = f; }
    bool Canceled() const { return _canceled; }
    void SetCanceled(bool v) { _canceled = v; }

    bool IsPressed() const override { return _pressed; }
    std::string AsText() const override;
    Ref<InputEvent> Clone() const override { return MakeRef<InputEventMouseButton>(*this); }
    bool ActionMatch(const InputEvent& binding, bool exactMatch, float deadzone, bool& pressed, float& strength) const override;
    bool IsMatch(const InputEvent& other, bool exactMatch = true) const override;

private:
    MouseButton _button = MouseButton::None;
    bool _pressed = false;
    bool _double = false;
    bool _canceled = false;
    float _factor = 1;
};

class InputEventMouseMotion : public InputEventMouse {
public:
    Vector2 Relative() const { return _relative; }
    void SetRelative(Vector2 r) { _relative = r; }
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }

    std::string AsText() const override;
    Ref<InputEvent> Clone() const override { return MakeRef<InputEventMouseMotion>(*this); }

private:
    Vector2 _relative, _velocity;
};

// An action fired from code (Input.ParseInputEvent with an action event).
class InputEventAction : public InputEvent {
public:
    const std::string& Action() const { return _action; }
    void SetAction(const std::string& a) { _action = a; }
    bool Pressed() const { return _pressed; }
    void SetPressed(bool v) { _pressed = v; }
    float Strength() const { return _strength; }
    void SetStrength(float s) { _strength = s; }

    bool IsPressed() const override { return _pressed; }
    std::string AsText() const override { return _action; }
    Ref<InputEvent> Clone() const override { return MakeRef<InputEventAction>(*this); }

private:
    std::string _action;
    bool _pressed = false;
    float _strength = 1;
};

} // namespace engine
