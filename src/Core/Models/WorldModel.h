#pragma once
// The loaded maps of the world and what stands on them: the streamer adds map records as they load; the game
// controller asks about world tiles (walkable? trigger, water, ground kind) and keeps the occupancy of the tiles
// characters stand on. Main thread only; map records are parsed on workers and handed over whole.
//
// Walking (the predictor's tile test): the tile must lie in a loaded map and not be blocked; on foot (mode 0) water
// is not walkable, sailing (mode 1) only water is, free (mode 2, staff) any cell of a loaded map is. While the
// blocking flag is on, a tile with a normal character (kind 0) on it is taken; ghosts (1) and own pets (2) never
// block.
#include "Core/Data/MapRecord.h"
#include "Core/Data/WorldLayout.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Morvek::Core {

class WorldModel {
public:
    static constexpr uint8_t WalkOnFoot = 0, WalkSailing = 1, WalkFree = 2;
    static constexpr int KindNormal = 0, KindGhost = 1, KindOwnPet = 2;

    explicit WorldModel(const Data::WorldLayout& layout) : _layout(layout) {}

    // Adds (or replaces) a loaded map.
    const Data::MapRecord& Add(Data::MapRecord map);
    bool Has(uint16_t map) const { return _maps.count(map) != 0; }
    // None while the map is not loaded.
    const Data::MapRecord* Get(uint16_t map) const;
    size_t LoadedCount() const { return _maps.size(); }
    // Sizes of the loaded maps, for the layout's WorldToMap.
    Data::WorldLayout::SizeLookup Sizes() const;
    // The loaded map and cell of a world tile; none outside every loaded map.
    std::optional<Data::MapPlace> ToMap(engine::Vector2i tile) const;

    bool Walkable(engine::Vector2i tile) const;
    // 0 outside the loaded maps.
    uint8_t Trigger(engine::Vector2i tile) const;
    uint8_t Zone(engine::Vector2i tile) const { return Trigger(tile); }
    bool IsWater(engine::Vector2i tile) const;
    // Whether a character on that tile sails (its footsteps are the boat's).
    bool Sailing(engine::Vector2i tile) const { return IsWater(tile); }
    // 2 water, 1 land, 0 outside the loaded maps.
    int GroundKind(engine::Vector2i tile) const;

    // A cell changes (CellChange): bits 0-7 are the cell's new flags (1 blocked, 2 water), bits 8-15 its trigger.
    // Ignored for a map that is not loaded or a cell outside it.
    void CellChange(uint16_t map, int32_t x, int32_t y, int32_t value);

    void Occupy(int32_t x, int32_t y, int kind);
    void Vacate(int32_t x, int32_t y, int kind);
    int Occupants(engine::Vector2i tile, int kind) const;

    uint8_t WalkingMode() const { return _walkMode; }
    void SetWalkingMode(uint8_t mode) { _walkMode = mode; }
    bool Blocking() const { return _blocking; }
    void SetBlocking(bool on) { _blocking = on; }

private:
    struct Cell {
        const Data::MapRecord* Map;
        int32_t X, Y;
    };
    std::optional<Cell> CellAt(engine::Vector2i tile) const;
    static uint64_t Key(int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
    const Data::WorldLayout& _layout;
    std::unordered_map<uint16_t, std::unique_ptr<Data::MapRecord>> _maps;
    std::unordered_map<uint64_t, std::array<uint16_t, 3>> _occupancy;
    uint8_t _walkMode = WalkOnFoot;
    bool _blocking = true;
};

} // namespace Morvek::Core
