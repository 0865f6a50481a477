/*
 * Answers terrain questions by turning a world tile into a loaded map and a cell of it, then
 * reading that map's record. These queries share CellAt, so a tile outside the loaded maps gives
 * false or 0 instead of an error. Occupancy is counted apart from the maps, keyed by world tile,
 * and only Walkable joins the two.
 */
#include "Core/Models/WorldModel.h"

namespace Morvek::Core {

using Data::MapRecord;

// Each record has its own heap allocation, so adding other maps leaves pointers from Get valid.
// Replacing a map destroys its old record and any pointer to it.
const MapRecord& WorldModel::Add(MapRecord map) {
    const uint16_t number = map.Number;
    auto& slot = _maps[number];
    slot = std::make_unique<MapRecord>(std::move(map));
    return *slot;
}

const MapRecord* WorldModel::Get(uint16_t map) const {
    const auto it = _maps.find(map);
    return it == _maps.end() ? nullptr : it->second.get();
}

// The lookup captures this and reads _maps when called: it sees maps added later and must not
// outlive the model.
Data::WorldLayout::SizeLookup WorldModel::Sizes() const {
    return [this](uint16_t map) -> std::optional<Data::MapSizeCells> {
        const MapRecord* m = Get(map);
        if (!m) return std::nullopt;
        return Data::MapSizeCells{m->Width, m->Height};
    };
}

std::optional<Data::MapPlace> WorldModel::ToMap(engine::Vector2i tile) const {
    auto place = _layout.WorldToMap(tile.X, tile.Y, Sizes());
    if (!place || !Has(place->Map)) return std::nullopt;
    return place;
}

std::optional<WorldModel::Cell> WorldModel::CellAt(engine::Vector2i tile) const {
    const auto place = ToMap(tile);
    if (!place) return std::nullopt;
    const MapRecord* m = Get(place->Map);
    if (!m || !m->InBounds(place->X, place->Y)) return std::nullopt;
    return Cell{m, place->X, place->Y};
}

bool WorldModel::Walkable(engine::Vector2i tile) const {
    const auto c = CellAt(tile);
    if (!c) return false;
    if (_walkMode == WalkFree) return true;
    if (c->Map->BlockedAt(c->X, c->Y)) return false;
    const bool water = c->Map->WaterAt(c->X, c->Y);
    // Sailing needs water; every other mode value that gets here refuses it.
    if (_walkMode == WalkSailing ? !water : water) return false;
    return !_blocking || Occupants(tile, KindNormal) == 0;
}

uint8_t WorldModel::Trigger(engine::Vector2i tile) const {
    const auto c = CellAt(tile);
    return c ? c->Map->TriggerAt(c->X, c->Y) : 0;
}

bool WorldModel::IsWater(engine::Vector2i tile) const {
    const auto c = CellAt(tile);
    return c && c->Map->WaterAt(c->X, c->Y);
}

int WorldModel::GroundKind(engine::Vector2i tile) const {
    const auto c = CellAt(tile);
    return c ? c->Map->GroundKindAt(c->X, c->Y) : 0;
}

// A value of 0x0502 stores flags 2 and trigger 5. Each array is checked by its own size, so a
// record lacking one still takes the other.
void WorldModel::CellChange(uint16_t map, int32_t x, int32_t y, int32_t value) {
    const auto it = _maps.find(map);
    if (it == _maps.end()) return;
    MapRecord& m = *it->second;
    if (!m.InBounds(x, y)) return;
    const auto i = static_cast<size_t>(m.Index(x, y));
    if (i < m.Flags.size()) m.Flags[i] = static_cast<uint8_t>(value & 0xFF);
    if (i < m.Trigger.size()) m.Trigger[i] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Counts, not flags, because several characters can share a tile; each Occupy needs a matching
// Vacate with the same tile and kind.
void WorldModel::Occupy(int32_t x, int32_t y, int kind) {
    if (kind < 0 || kind > 2) return;
    auto& n = _occupancy[Key(x, y)][static_cast<size_t>(kind)];
    if (n < UINT16_MAX) ++n;
}

void WorldModel::Vacate(int32_t x, int32_t y, int kind) {
    if (kind < 0 || kind > 2) return;
    const auto it = _occupancy.find(Key(x, y));
    if (it == _occupancy.end()) return;
    auto& n = it->second[static_cast<size_t>(kind)];
    if (n > 0) --n;
    // Dropping the entry once all three counts are zero keeps the table to occupied tiles.
    if (it->second[0] == 0 && it->second[1] == 0 && it->second[2] == 0) _occupancy.erase(it);
}

int WorldModel::Occupants(engine::Vector2i tile, int kind) const {
    if (kind < 0 || kind > 2) return 0;
    const auto it = _occupancy.find(Key(tile.X, tile.Y));
    return it == _occupancy.end() ? 0 : it->second[static_cast<size_t>(kind)];
}

} // namespace Morvek::Core
