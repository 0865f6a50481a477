#pragma once
// The building group of every roof cell of a map: a roof cell belongs to the building under it, or to the
// nearest building cell within a reach (the constant the streamer passes, 3), so eaves over walls fade with
// their building.
#include "Core/Data/MapRecord.h"

#include <cstdint>
#include <vector>

namespace Morvek::Core::Data {

class RoofIndex {
public:
    RoofIndex() = default;
    RoofIndex(const MapRecord& map, int32_t reach);

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    int32_t BuildingCount() const { return _buildings; }
    // Building group of the roof at a cell (from 1); 0 = no roof or no building.
    int32_t GroupAt(int32_t x, int32_t y) const;
    // Whether a roof that is shown covers the cell, for a viewer inside the given building (0 = outdoors).
    bool Covers(int32_t x, int32_t y, int32_t building) const;

private:
    int32_t _width = 0, _height = 0, _buildings = 0;
    std::vector<int32_t> _group;
    std::vector<uint8_t> _roof;
};

}
