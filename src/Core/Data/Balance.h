#pragma once
// The balance tables (balance.json): classes, races, attribute rules, heads per race and gender, cities.
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

struct ClassRecord {
    int32_t Id = 0;
    std::string Name, Key;
    int32_t MagicResist = 0;       // percent
    double LifePerLevel = 0;
    int32_t EnergyPerLevel = 0;
    // evasion, shield, weapon attack, ranged attack, unarmed attack, weapon damage, ranged damage, unarmed damage
    std::array<double, 8> Modifiers{1, 1, 1, 1, 1, 1, 1, 1};
    int32_t StartingMana = 0;      // 0 = no mana
    std::vector<std::string> Spells;  // spells the class knows from the start
    bool Knows(std::string_view spell) const;
    bool operator==(const ClassRecord&) const = default;
};

struct RaceRecord {
    int32_t Id = 0;
    std::string Name, Key;
    std::array<int32_t, 5> Modifiers{};  // STR AGI INT CHA CON
    std::array<std::vector<int32_t>, 2> Heads;  // heads offered per gender 1 (male), 2 (female)
    bool operator==(const RaceRecord&) const = default;
};

struct CityRecord {
    std::string Name;
    uint16_t Map = 0;
    int32_t X = 0, Y = 0;
    bool Locked = false;
    bool operator==(const CityRecord&) const = default;
};

class Balance {
public:
    static constexpr int AttributeCount = 5;
    static engine::Result<Balance> Parse(std::string_view json, const std::string& file = "balance.json");
    std::string Write() const;

    std::vector<ClassRecord> Classes;  // file order
    std::vector<RaceRecord> Races;
    std::vector<CityRecord> Cities;
    int32_t BaseAttribute = 18;
    int32_t TraitMax = 0;          // percent
    int32_t MaxCharacters = 10;

    const ClassRecord* Class(int32_t id) const;
    const RaceRecord* Race(int32_t id) const;
    // Heads for a race and gender (1 or 2); empty when unknown.
    const std::vector<int32_t>& HeadsFor(int32_t race, int32_t gender) const;
    int32_t RaceModifier(int32_t race, int attribute) const;

    bool operator==(const Balance&) const = default;
};

}
