#pragma once
// The character's attributes and skills as every screen lists them. A skill's index here is its index in the
// statistics, the skill allocators and the staff sheets; its number on the wire (work requests) is index + 1.
#include <array>
#include <string_view>

namespace Morvek::Core {

struct SkillCatalog {
    static constexpr int AttributeCount = 5;
    static constexpr int SkillCount = 20;
    static constexpr int TameSkill = 11;  // skill number of "Domar animales" (the "tame" key)

    // STR AGI INT CHA CON.
    static const std::array<std::string_view, AttributeCount>& AttributeNames();
    static const std::array<std::string_view, SkillCount>& SkillNames();
    // "" outside the catalogue.
    static std::string_view AttributeName(int index);
    static std::string_view SkillName(int index);
};

} // namespace Morvek::Core
