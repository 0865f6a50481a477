/*
 * Answers which action an event stands for, tests events against bindings and builds their display
 * text. Questions by action name go through InputMap, which reports whether the event belongs to
 * the action, whether it is a press and how strong it is. In ActionMatch the object is the
 * incoming event and the argument is the binding, so the two can't be swapped. IsMatch instead
 * asks whether two events name the same input, whether pressed or not. Both check the concrete
 * event type first, so events of different kinds don't match.
 */
#include "engine/core/input/InputEvent.h"

#include "engine/core/input/InputMap.h"

namespace engine {

bool InputEvent::IsAction(const std::string& action, bool exactMatch) const {
    return InputMap::EventIsAction(*this, action, exactMatch);
}

// False for a release and also for an event that doesn't belong to the action. Key repeats count
// only with allowEcho.
bool InputEvent::IsActionPressed(const std::string& action, bool allowEcho, bool exactMatch) const {
    bool pressed = false;
    float strength = 0;
    if (!InputMap::EventGetActionStatus(*this, action, exactMatch, pressed, strength)) return false;
    return pressed && (allowEcho || !IsEcho());
}

// Not the opposite of IsActionPressed: for an event outside the action both return false.
bool InputEvent::IsActionReleased(const std::string& action, bool exactMatch) const {
    bool pressed = false;
    float strength = 0;
    if (!InputMap::EventGetActionStatus(*this, action, exactMatch, pressed, strength)) return false;
    return !pressed;
}

float InputEvent::GetActionStrength(const std::string& action, bool exactMatch) const {
    bool pressed = false;
    float strength = 0;
    if (!InputMap::EventGetActionStatus(*this, action, exactMatch, pressed, strength)) return 0;
    return strength;
}

int64_t InputEventWithModifiers::GetModifiersMask() const {
    int64_t m = 0;
    if (_shift) m |= int64_t(KeyModifierMask::Shift);
    if (_ctrl) m |= int64_t(KeyModifierMask::Ctrl);
    if (_alt) m |= int64_t(KeyModifierMask::Alt);
    if (_meta) m |= int64_t(KeyModifierMask::Meta);
    return m;
}

// The order is fixed whatever was pressed first, and each part ends in "+" so that a name can
// follow: Ctrl and Shift give "Ctrl+Shift+".
std::string InputEventWithModifiers::ModifiersText() const {
    std::string s;
    if (_ctrl) s += "Ctrl+";
    if (_alt) s += "Alt+";
    if (_shift) s += "Shift+";
    if (_meta) s += "Meta+";
    return s;
}

namespace {
// The binding's modifiers must be held; with exact matching, no others.
bool ModifiersMatch(int64_t bindingMask, int64_t eventMask, bool exact) {
    // For a binding with Ctrl and an event with Ctrl and Shift, the exact test fails and the
    // looser one below passes. A binding without modifiers passes the looser one with any event.
    if (exact) return bindingMask == eventMask;
    return (bindingMask & eventMask) == bindingMask;
}
} // namespace

std::string InputEventKey::AsText() const {
    // Falls back to the physical key when the event has no keycode.
    Key k = _keycode != Key::None ? _keycode : _physical;
    std::string name = GetKeycodeString(k);
    // With the prefix, a modifier pressed alone would be named twice.
    if (k == Key::Shift || k == Key::Ctrl || k == Key::Alt || k == Key::Meta) return name;
    return ModifiersText() + name;
}

// Writes pressed and strength only when it returns true; on false they keep the caller's values.
bool InputEventKey::ActionMatch(const InputEvent& binding, bool exactMatch, float, bool& pressed, float& strength) const {
    auto* key = dynamic_cast<const InputEventKey*>(&binding);
    if (!key) return false;
    bool match;
    // The binding decides what is compared: its keycode if it has one, otherwise its physical key.
    // A binding with neither matches nothing.
    if (key->_keycode != Key::None)
        match = key->_keycode == _keycode;
    else if (key->_physical != Key::None)
        match = key->_physical == _physical;
    else
        return false;
    // A modifier key pressed alone carries its own modifier bit; compare without it.
    int64_t own = GetModifiersMask();
    // Example: pressing Shift may arrive with the Shift bit set, while a binding to plain Shift
    // has mask 0. Without clearing the bit an exact match would compare Shift with 0 and fail.
    if (_keycode == Key::Shift || _physical == Key::Shift) own &= ~int64_t(KeyModifierMask::Shift);
    if (_keycode == Key::Ctrl || _physical == Key::Ctrl) own &= ~int64_t(KeyModifierMask::Ctrl);
    if (_keycode == Key::Alt || _physical == Key::Alt) own &= ~int64_t(KeyModifierMask::Alt);
    if (_keycode == Key::Meta || _physical == Key::Meta) own &= ~int64_t(KeyModifierMask::Meta);
    // A release matches whatever modifiers are held now, so a held action is never left stuck.
    if (_pressed) match = match && ModifiersMatch(key->GetModifiersMask(), own, exactMatch);
    if (!match) return false;
    pressed = _pressed;
    strength = _pressed ? 1.0f : 0.0f;
    return true;
}

// Stricter than ActionMatch on keys, since both codes must be equal. Without exactMatch, modifiers
// are ignored altogether.
bool InputEventKey::IsMatch(const InputEvent& other, bool exactMatch) const {
    auto* key = dynamic_cast<const InputEventKey*>(&other);
    if (!key) return false;
    bool same = _keycode == key->_keycode && _physical == key->_physical;
    return same && (!exactMatch || GetModifiersMask() == key->GetModifiersMask());
}

std::string InputEventMouseButton::AsText() const {
    static const char* names[] = {"", "Left Mouse Button", "Right Mouse Button", "Middle Mouse Button", "Mouse Wheel Up",
                                  "Mouse Wheel Down", "Mouse Wheel Left", "Mouse Wheel Right", "Mouse Thumb Button 1",
                                  "Mouse Thumb Button 2"};
    int i = int(_button);
    // The table is indexed by button number, and the bound of 10 is its length, so both change
    // together. Numbers outside it are spelled out: 12 gives "Mouse Button 12".
    std::string name = (i > 0 && i < 10) ? names[i] : "Mouse Button " + std::to_string(i);
    return ModifiersText() + name + (_double ? " (Double Click)" : "");
}

bool InputEventMouseButton::ActionMatch(const InputEvent& binding, bool exactMatch, float, bool& pressed, float& strength) const {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(&binding);
    if (!mb || mb->_button != _button) return false;
    // Modifiers count only for the press. After a Ctrl+click, Ctrl may come up before the button,
    // and the release must still match to end the action.
    if (_pressed && !ModifiersMatch(mb->GetModifiersMask(), GetModifiersMask(), exactMatch)) return false;
    pressed = _pressed;
    strength = _pressed ? 1.0f : 0.0f;
    return true;
}

// Press state and double click play no part in the comparison.
bool InputEventMouseButton::IsMatch(const InputEvent& other, bool exactMatch) const {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(&other);
    return mb && mb->_button == _button && (!exactMatch || GetModifiersMask() == mb->GetModifiersMask());
}

std::string InputEventMouseMotion::AsText() const {
    // std::to_string prints six decimals, so 12.5 appears as 12.500000.
    return "InputEventMouseMotion: position=(" + std::to_string(_position.X) + ", " + std::to_string(_position.Y) + ")";
}

} // namespace engine
