/*
 * Builds filled-in input events, so that a test can describe a press, release, move or key in one
 * call. Each call makes a new event, which the caller may change further before sending it.
 */
#pragma once
// Mouse and key events for the card and disc tests, given in the receiving control's coordinates.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"

namespace kittest {

using namespace Morvek;

inline Ref<InputEventMouseButton> Button(Vector2 at, MouseButton button = MouseButton::Left, bool pressed = true,
                                         bool doubleClick = false) {
    auto e = MakeRef<InputEventMouseButton>();
    e->SetButtonIndex(button);
    e->SetPressed(pressed);
    e->SetDoubleClick(doubleClick);
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    // The mask tells which buttons are down after the event, so a release carries 0 even though
    // its button index is still set.
    e->SetButtonMask(pressed ? MouseButtonToMask(button) : 0);
    return e;
}

inline Ref<InputEventMouseMotion> Motion(Vector2 at) {
    auto e = MakeRef<InputEventMouseMotion>();
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    return e;
}

inline Ref<InputEventKey> KeyPress(Key key = Key::A) {
    auto e = MakeRef<InputEventKey>();
    e->SetKeycode(key);
    e->SetPressed(true);
    return e;
}

} // namespace kittest
