#pragma once
// Terrain art (terrain_art.json): remaps of layer values to hand-made terrain graphics and the dungeon art
// type of graphics. Parsed with the graphics table at hand, which it is checked against.
#include "Core/Data/GfxTable.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Morvek::Core::Data {

class TerrainArt {
public:
    static constexpr int MaxArtType = 4;  // 1, 2 surface (catacombs, newbie); 3, 4 hand-painted
    static engine::Result<TerrainArt> Parse(std::string_view json, const GfxTable& gfx, const std::string& file = "terrain_art.json");
    static const TerrainArt& Empty();
    std::string Write() const;

    // Layer 1: the value at a map cell (x, y from 1) after the cell's remap.
    int32_t RemapLayer1(uint16_t map, int32_t x, int32_t y, int32_t value) const;
    // Layers 2..4 (and decor graphics): the value after the map's remap.
    int32_t RemapLayer(uint16_t map, int32_t value) const;
    // Art type of a graphic: 0 = plain.
    int ArtType(int32_t gfx) const;

    void SetCell(uint16_t map, uint8_t x, uint8_t y, int32_t gfx);
    void SetMapRemap(uint16_t map, int32_t from, int32_t to);
    void SetArtType(int32_t gfx, int type);

    bool operator==(const TerrainArt&) const = default;

private:
    static uint32_t CellKey(uint16_t map, int32_t x, int32_t y) { return uint32_t(map) | uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff) << 24; }
    static uint64_t RemapKey(uint16_t map, int32_t from) { return uint64_t(map) << 32 | uint32_t(from); }
    std::unordered_map<uint32_t, int32_t> _cells;
    std::unordered_map<uint64_t, int32_t> _remaps;
    std::unordered_map<int32_t, int> _art;
};

}
