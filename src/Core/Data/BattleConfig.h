#pragma once
// Arena and battle-hall data (battle.json, retos.json; one format for both).
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

struct CellXY {
    int32_t X = 0, Y = 0;
    bool operator==(const CellXY&) const = default;
};

struct CellRect {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // inclusive, from 1
    bool Contains(int32_t x, int32_t y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
    bool operator==(const CellRect&) const = default;
};

struct Arena {
    uint16_t Map = 0;
    int32_t TeamSize = 0;
    std::array<std::vector<CellXY>, 2> Spots;  // team 1 (red), team 2 (blue)
    double TitleX = 0, TitleY = 0;             // map cells, fractional
    bool operator==(const Arena&) const = default;
};

struct DuelCubicle {
    uint8_t PlayersPerSide = 0;
    CellRect Rect;
    bool operator==(const DuelCubicle&) const = default;
};

class BattleConfig {
public:
    static constexpr int MaxPlayersPerSide = 5;
    static engine::Result<BattleConfig> Parse(std::string_view json, const std::string& file = "battle.json");
    // The one shared empty default (count 0, hall map 0) for a missing battle.json or retos.json.
    static const BattleConfig& Empty();
    std::string Write() const;

    uint16_t Count = 0;          // 0 = not in use
    std::vector<Arena> Arenas;
    std::set<uint16_t> ArenaMaps() const;
    bool IsArenaMap(uint16_t map) const;

    // Battle hall (battle server only).
    uint16_t HallMap = 0;        // 0 = none
    CellRect FreeArena;
    std::vector<DuelCubicle> Cubicles;
    // The duel-room maps of each size, by players per side 1..5; a size may have several rooms or none.
    std::array<std::vector<uint16_t>, MaxPlayersPerSide> DuelRooms{};
    bool HoldsHall() const { return HallMap != 0; }
    // The first room of a size, 0 for none.
    uint16_t DuelRoom(int playersPerSide) const;
    // Every room of a size (empty outside 1..5).
    const std::vector<uint16_t>& DuelRoomsOf(int playersPerSide) const;

    bool operator==(const BattleConfig&) const = default;
};

}
