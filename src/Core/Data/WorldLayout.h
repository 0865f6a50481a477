#pragma once
// The world layout (world.json): the maps of the world, where each lies in the world plane, and the chunk size.
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

struct MapPlace {
    uint16_t Map = 0;
    int32_t X = 0, Y = 0;  // cell, from 1
    bool operator==(const MapPlace&) const = default;
};

struct WorldTile {
    int32_t X = 0, Y = 0;
    bool operator==(const WorldTile&) const = default;
};

struct MapSizeCells {
    int32_t Width = 0, Height = 0;
};

struct LayoutMap {
    uint16_t Number = 0;
    std::string File;         // map file under res://data/ (a plain file name)
    std::string Name;         // display name, may be empty
    uint16_t Design = 0;      // design-map number (minimap picture)
    bool Safe = false;
    bool Battle = false;      // battle-server / brand map
    int32_t OriginX = 0, OriginY = 0;  // world tile of cell (1, 1)
    bool operator==(const LayoutMap&) const = default;
};

class WorldLayout {
public:
    static constexpr int32_t AssumedMapSize = 100;  // cells per side of a map whose size is not known yet
    static constexpr int32_t MaxMapSize = 255;
    static constexpr int32_t MaxChunkSize = 256;
    static constexpr int32_t MaxCoordinate = 1 << 24;  // |world tile| bound of map origins

    using SizeLookup = std::function<std::optional<MapSizeCells>(uint16_t map)>;

    static engine::Result<WorldLayout> Parse(std::string_view json, const std::string& file = "world.json");
    std::string Write() const;

    int32_t ChunkSize() const { return _chunkSize; }
    const std::vector<LayoutMap>& Maps() const { return _maps; }  // layout order
    int32_t MapCount() const { return int32_t(_maps.size()); }
    const LayoutMap* Map(uint16_t number) const;
    bool Known(uint16_t number) const { return number != 0 && Map(number) != nullptr; }
    // The design-map number of a map, or the number itself when the layout has no such map.
    uint16_t DesignOf(uint16_t number) const;
    MapPlace Start() const { return _start; }

    // Whether a layer-1 graphic (as stored in the map, before terrain-art remaps) is water ground.
    bool IsWaterGround(int32_t layer1) const;
    struct GfxRange {
        int32_t First = 0, Last = 0;  // inclusive
        bool operator==(const GfxRange&) const = default;
    };
    const std::vector<GfxRange>& WaterGround() const { return _water; }
    void AddWaterGround(GfxRange range) { _water.push_back(range); }

    // World tile of a map cell (cells from 1). A map the layout lacks lies at the origin.
    WorldTile MapToWorld(uint16_t map, int32_t x, int32_t y) const;
    // The map and cell that hold a world tile; sizes come from the look-up, 100 x 100 when it has none.
    // Overlapping maps: the first in layout order wins.
    std::optional<MapPlace> WorldToMap(int32_t wx, int32_t wy, const SizeLookup& sizes = {}) const;

    // Building a layout in code (the pack tool, tests).
    void SetChunkSize(int32_t size) { _chunkSize = size; }
    void SetStart(MapPlace start) { _start = start; }
    void AddMap(LayoutMap map);

    bool operator==(const WorldLayout& o) const {
        return _chunkSize == o._chunkSize && _start == o._start && _maps == o._maps && _water == o._water;
    }

private:
    static constexpr int32_t Bucket = 256;  // world tiles per side of an index bucket (>= MaxMapSize)
    void Reindex();
    int32_t _chunkSize = 32;
    MapPlace _start;
    std::vector<LayoutMap> _maps;
    std::vector<GfxRange> _water;
    std::unordered_map<uint16_t, size_t> _byNumber;
    std::unordered_map<uint64_t, std::vector<size_t>> _buckets;  // bucket key -> maps in layout order
};

}
