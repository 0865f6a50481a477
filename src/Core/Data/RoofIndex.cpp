/*
 * Works out once, for each map cell, whether layer 4 holds a roof and which building that roof
 * belongs to. The constructor does all the searching, so the queries are plain array reads and
 * never go back to the map. Cells count from 1, the arrays from 0.
 */
#include "Core/Data/RoofIndex.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace Morvek::Core::Data {

RoofIndex::RoofIndex(const MapRecord& map, int32_t reach) : _width(map.Width), _height(map.Height) {
    size_t cells = size_t(_width) * size_t(_height);
    _group.assign(cells, 0);
    _roof.assign(cells, 0);
    std::set<uint16_t> buildings;
    for (int32_t y = 1; y <= _height; ++y) {
        for (int32_t x = 1; x <= _width; ++x) {
            // Buildings are counted before the roof test, so one without any roof still counts.
            if (uint16_t b = map.BuildingAt(x, y)) buildings.insert(b);
            if (map.LayerAt(4, x, y) == 0) continue;
            size_t i = size_t(map.Index(x, y));
            _roof[i] = 1;
            int32_t g = map.BuildingAt(x, y);
            // Eaves: the nearest building cell within reach, ring by ring, rows then columns.
            for (int32_t d = 1; g == 0 && d <= reach; ++d) {
                for (int32_t yy = y - d; g == 0 && yy <= y + d; ++yy) {
                    for (int32_t xx = x - d; xx <= x + d; ++xx) {
                        // Skips the inner cells that smaller rings have tried: at d = 2, 16 of the
                        // 25 cells are tested. Within a ring the topmost row wins, then the
                        // leftmost cell.
                        if (std::max(std::abs(xx - x), std::abs(yy - y)) != d) continue;
                        if (uint16_t b = map.BuildingAt(xx, yy)) { g = b; break; }
                    }
                }
            }
            _group[i] = g;
        }
    }
    _buildings = int32_t(buildings.size());
}

int32_t RoofIndex::GroupAt(int32_t x, int32_t y) const {
    if (x < 1 || y < 1 || x > _width || y > _height) return 0;
    return _group[size_t((y - 1) * _width + (x - 1))];
}

bool RoofIndex::Covers(int32_t x, int32_t y, int32_t building) const {
    if (x < 1 || y < 1 || x > _width || y > _height) return false;
    size_t i = size_t((y - 1) * _width + (x - 1));
    if (!_roof[i]) return false;
    if (building == 0) return true;
    // For a viewer in building 5, a roof of group 7 covers, while one of group 5 or of no group
    // does not.
    return _group[i] != 0 && _group[i] != building;
}

}
