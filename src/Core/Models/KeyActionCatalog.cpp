/*
 * Serves one constant table of actions, as a whole or by name. KeyBindings keeps its keys by
 * position in this table and looks up default keys and saved entries by action name.
 */
#include "Core/Models/KeyActionCatalog.h"

#include <array>

namespace Morvek::Core {

namespace {

// A new action also needs a row in the Layouts table of KeyBindings, or its default key is 0.
// Renaming one makes Load skip entries saved under the old name. Raise the array size with each
// addition; a size too large would leave blank entries at the end.
constexpr std::array<KeyAction, 27> Actions{{
    {"move_up", "Caminar hacia arriba", "Movimiento"},
    {"move_down", "Caminar hacia abajo", "Movimiento"},
    {"move_left", "Caminar a la izquierda", "Movimiento"},
    {"move_right", "Caminar a la derecha", "Movimiento"},
    {"attack", "Pegar", "Acciones"},
    {"interact", "Interactuar", "Acciones"},
    {"pickup", "Agarrar", "Acciones"},
    {"use", "Usar", "Acciones"},
    {"equip", "Equipar", "Acciones"},
    {"drop", "Tirar", "Acciones"},
    {"meditate", "Meditar", "Acciones"},
    {"rest", "Descansar", "Acciones"},
    {"hide", "Ocultarse", "Acciones"},
    {"tame", "Domar", "Acciones"},
    {"macro_hit", "Macro de golpe", "Macros"},
    {"macro_spell", "Macro de hechizo", "Macros"},
    {"chat", "Hablar", "Charla"},
    {"clan_chat", "Hablar al clan", "Charla"},
    {"stats", "Estadísticas", "Ventanas"},
    {"world_map", "Mapa del mundo", "Ventanas"},
    {"menu", "Menú", "Ventanas"},
    {"options", "Opciones", "Ventanas"},
    {"toggle_resu", "Seguro de resurrección", "Interruptores"},
    {"toggle_music", "Música", "Interruptores"},
    {"toggle_names", "Nombres", "Interruptores"},
    {"toggle_fps", "Cuadros por segundo", "Interruptores"},
    {"screenshot", "Captura de pantalla", "Interruptores"},
}};

} // namespace

// The span views static storage, so callers may keep it.
std::span<const KeyAction> KeyActionCatalog::All() { return Actions; }

const KeyAction* KeyActionCatalog::Find(std::string_view action) {
    for (const auto& a : Actions)
        if (a.Action == action) return &a;
    return nullptr;
}

} // namespace Morvek::Core
