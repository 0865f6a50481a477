#pragma once
// The character part tables (chars.json): bodies, heads, helmets, weapons, shields, effects and creatures.
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Morvek::Core::Data {

// One graphic per heading 1..4 (index heading - 1; index 2 faces the viewer).
using HeadingGfx = std::array<int32_t, 4>;

struct BodyRecord {
    HeadingGfx Walk{};
    int32_t HeadX = 0, HeadY = 0;  // where the head is drawn, relative to the body
    bool operator==(const BodyRecord&) const = default;
};

struct FxRecord {
    int32_t Gfx = 0;
    int32_t OffsetX = 0, OffsetY = 0;
    bool operator==(const FxRecord&) const = default;
};

struct CreatureRecord {
    int32_t Gfx = 0;   // own graphic, 0 = none (drawn as its body)
    int32_t Body = 0;  // body number
    bool operator==(const CreatureRecord&) const = default;
};

class CharTables {
public:
    static engine::Result<CharTables> Parse(std::string_view json, const std::string& file = "chars.json");
    std::string Write() const;

    std::unordered_map<int32_t, BodyRecord> Bodies;
    std::unordered_map<int32_t, HeadingGfx> Heads, Helmets, Weapons, Shields;
    std::unordered_map<int32_t, FxRecord> Fxs;
    std::unordered_map<int32_t, CreatureRecord> Creatures;

    // Lookups: none for a missing id.
    const BodyRecord* Body(int32_t id) const;
    const HeadingGfx* Head(int32_t id) const;
    const HeadingGfx* Helmet(int32_t id) const;
    const HeadingGfx* Weapon(int32_t id) const;
    const HeadingGfx* Shield(int32_t id) const;
    const FxRecord* Fx(int32_t id) const;
    const CreatureRecord* Creature(int32_t id) const;
    // The graphic a creature is shown with: its own, else its body's front walk graphic; 0 = none.
    int32_t CreatureGfx(int32_t creature) const;

    int32_t BodyCount() const { return int32_t(Bodies.size()); }
    bool operator==(const CharTables&) const = default;
};

}
