#pragma once
// Turns the player's key bindings into the engine's input map, so the rest of the client asks for actions,
// not keys; and names keys in Spanish for the options screen.
#include <cstdint>
#include <string>

#include "Core/Models/KeyBindings.h"
#include "Morvek.h"
#include "engine/core/input/Key.h"

namespace Morvek::App {

class InputSetup {
public:
    static constexpr float Deadzone = 0.2f;
    static constexpr const char* ChatAction = "chat";
    // Keypad Enter opens the chat besides the bound key.
    static constexpr int64_t ChatExtraKey = int64_t(Key::KpEnter);

    // Rebuilds the input map: every bindable action exists, with exactly its bound physical key (none when unbound).
    static void Apply(const Core::KeyBindings& bindings);
    // Loads the settings, then applies their bindings.
    static void Register();
    // "Espacio", "Flecha arriba", ... ; the engine's name for keys without a Spanish one; "—" for none.
    static std::string KeyName(int64_t code);
};

} // namespace Morvek::App
