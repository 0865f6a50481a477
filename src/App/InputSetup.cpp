/*
 * Fills the engine's input map from the player's bindings and turns key codes into display names.
 * Register loads the client settings first and hands their bindings to Apply, which walks the
 * action catalog, empties or creates each action and then attaches its physical key. Apply can run
 * again after the bindings change, because it starts each catalog action without events.
 */
#include "App/InputSetup.h"

#include "App/ClientSettings.h"
#include "Core/Models/KeyActionCatalog.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputMap.h"

namespace Morvek::App {

namespace {

Ref<InputEventKey> PhysicalKey(int64_t code) {
    auto event = MakeRef<InputEventKey>();
    event->SetPhysicalKeycode(Key(code));
    return event;
}

} // namespace

void InputSetup::Apply(const Core::KeyBindings& bindings) {
    for (const Core::KeyAction& entry : Core::KeyActionCatalog::All()) {
        const std::string action(entry.Action);
        if (InputMap::HasAction(action)) InputMap::ActionEraseEvents(action);
        else InputMap::AddAction(action, Deadzone);
        // Code 0 means unbound: the action stays in the map without an event.
        if (const int64_t code = bindings.KeyOf(action); code != 0) InputMap::ActionAddEvent(action, PhysicalKey(code));
    }
    // Comes after the loop, where erasing a catalog action's events would also remove a key added
    // earlier.
    InputMap::ActionAddEvent(ChatAction, PhysicalKey(ChatExtraKey));
}

void InputSetup::Register() {
    ClientSettings::Load();
    Apply(ClientSettings::Keys());
}

std::string InputSetup::KeyName(int64_t code) {
    switch (code) {
    case 0: return "—";
    case int64_t(Key::Space): return "Espacio";
    case int64_t(Key::Escape): return "Esc";
    case int64_t(Key::Enter): return "Enter";
    case int64_t(Key::Delete): return "Supr";
    case int64_t(Key::Left): return "Flecha izquierda";
    case int64_t(Key::Up): return "Flecha arriba";
    case int64_t(Key::Right): return "Flecha derecha";
    case int64_t(Key::Down): return "Flecha abajo";
    case int64_t(Key::Shift): return "Shift";
    case int64_t(Key::Ctrl): return "Ctrl";
    case int64_t(Key::Alt): return "Alt";
    default: return OS::GetKeycodeString(code);
    }
}

} // namespace Morvek::App
