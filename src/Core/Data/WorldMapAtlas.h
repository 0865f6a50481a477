#pragma once
// The world-map atlas (worldmap.json): sheets of map cells (the surface and the dungeons), map entries with
// their creatures, creature records, and the conversions between sheet pixels and map tiles.
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

struct AtlasCell {
    int32_t Column = 0, Row = 0;
    bool operator==(const AtlasCell&) const = default;
};

struct AtlasSheet {
    std::string SheetTitle;
    std::string ImagePath;  // relative to res://assets/
    int32_t GridColumns = 0, GridRows = 0;
    std::map<uint16_t, AtlasCell> Cells;  // map -> grid cell
    std::vector<uint16_t> Entrances;      // maps that lead into this (dungeon) sheet
    int32_t IsDungeon = 0;
    bool operator==(const AtlasSheet&) const = default;
};

struct AtlasCreatureCount {
    int32_t Creature = 0, Count = 0;
    bool operator==(const AtlasCreatureCount&) const = default;
};

struct AtlasMap {
    std::string Title, Subtitle;
    std::vector<AtlasCreatureCount> Creatures;
    bool Dungeon = false;
    bool operator==(const AtlasMap&) const = default;
};

struct AtlasNpc {
    std::string Name;
    std::optional<std::string> Picture;  // relative to res://assets/
    int32_t Body = 0, Head = 0;
    int32_t HitPoints = 0, MinHit = 0, MaxHit = 0, Experience = 0, Gold = 0;
    bool Hostile = false;
    bool operator==(const AtlasNpc&) const = default;
};

struct AtlasHit {
    std::string Label;
    std::optional<std::string> Creature;  // set for a hit on a creature
    uint16_t Map = 0;
    bool operator==(const AtlasHit&) const = default;
};

struct SheetPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const SheetPoint&) const = default;
};

struct AtlasTile {
    uint16_t Map = 0;
    int32_t X = 0, Y = 0;
    bool operator==(const AtlasTile&) const = default;
};

class WorldMapAtlas {
public:
    static constexpr int32_t MapCells = 100;  // tiles per side of a map cell of the sheet
    static engine::Result<WorldMapAtlas> Parse(std::string_view json, const std::string& file = "worldmap.json");
    std::string Write() const;

    int32_t CellPixelWidth = 0, CellPixelHeight = 0;
    AtlasSheet SurfaceSheet;
    std::vector<AtlasSheet> DungeonSheets;
    std::map<uint16_t, AtlasMap> MapEntries;
    std::map<int32_t, AtlasNpc> NpcRecords;

    const AtlasSheet* SheetOf(uint16_t map) const;
    SheetPoint SheetPixelSize(const AtlasSheet& sheet) const;
    std::optional<SheetPoint> CellOrigin(const AtlasSheet& sheet, uint16_t map) const;
    uint16_t MapAt(const AtlasSheet& sheet, double px, double py) const;
    std::optional<AtlasTile> TileAt(const AtlasSheet& sheet, double px, double py) const;
    std::optional<SheetPoint> TilePoint(const AtlasSheet& sheet, uint16_t map, int32_t x, int32_t y) const;
    // Sheet-pixel offset from one map tile to another, when both maps lie on the same sheet (the direction
    // toward a party member on another map); none when the first map has no sheet or the other is elsewhere.
    std::optional<SheetPoint> Toward(uint16_t fromMap, int32_t fromX, int32_t fromY, uint16_t toMap, int32_t toX, int32_t toY) const;
    // Maps and creatures whose name contains the text (case-insensitive), on open maps only, up to limit.
    std::vector<AtlasHit> FindHits(std::string_view text, size_t limit, const std::function<bool(uint16_t)>& open) const;

    bool operator==(const WorldMapAtlas&) const = default;
};

}
