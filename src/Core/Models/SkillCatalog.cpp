/*
 * Maps attribute and skill indexes to their Spanish display names through fixed tables. The
 * position in a table is the index, so inserting or moving a name changes what existing indexes
 * mean.
 */
#include "Core/Models/SkillCatalog.h"

namespace Morvek::Core {

const std::array<std::string_view, SkillCatalog::AttributeCount>& SkillCatalog::AttributeNames() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr std::array<std::string_view, AttributeCount> names{"Fuerza", "Agilidad", "Inteligencia",
                                                                        "Carisma", "Constitución"};
    return names;
}

const std::array<std::string_view, SkillCatalog::SkillCount>& SkillCatalog::SkillNames() {
    static constexpr std::array<std::string_view, SkillCount> names{
        "Magia",          "Robar",          "Tácticas de combate", "Combate con armas", "Meditar",
        "Apuñalar",       "Ocultarse",      "Supervivencia",       "Talar",             "Comercio",
        "Domar animales", "Defensa con escudos", "Pesca",          "Minería",           "Carpintería",
        "Herrería",       "Liderazgo",      "Combate a distancia", "Combate sin armas", "Navegación"};
    return names;
}

std::string_view SkillCatalog::AttributeName(int index) {
    // An index outside the table gives an empty view, so callers need no range check before
    // asking.
    return index >= 0 && index < AttributeCount ? AttributeNames()[static_cast<size_t>(index)] : std::string_view{};
}

std::string_view SkillCatalog::SkillName(int index) {
    // Index 0 gives "Magia" and 19 "Navegación"; -1 gives an empty view.
    return index >= 0 && index < SkillCount ? SkillNames()[static_cast<size_t>(index)] : std::string_view{};
}

} // namespace Morvek::Core
