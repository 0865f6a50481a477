#pragma once
// The maps the development server walks characters on: which cells block and where exits lead.
// Cells count from 1, as in the map files.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/Balance.h"
#include "engine/core/Result.h"

namespace Morvek::DevServer {

struct Place {
    uint16_t Map = 0;
    uint8_t X = 0, Y = 0;
    bool operator==(const Place&) const = default;
};

struct WorldMap {
    uint16_t Number = 0;
    std::string Name;
    int Width = 100, Height = 100;
    std::vector<uint8_t> Blocked; // Width * Height, 1 = cannot be walked
    std::map<int, Place> Exits;   // cell index -> arrival
    std::map<int, bool> Doors;    // cell index -> open; a shut door blocks
    std::map<int, uint16_t> Decor; // cell index -> gatherable resource (the pack's decor numbers)
    std::vector<uint8_t> Water;   // Width * Height, 1 = water (fishing); empty = none
    std::vector<uint8_t> Trigger; // Width * Height, the cell's zone value; empty = all 0
    bool Battle = false;          // an arena: players fight each other here
    bool Safe = false;            // creatures seek no one here

    bool Inside(int x, int y) const { return x >= 1 && y >= 1 && x <= Width && y <= Height; }
    int Index(int x, int y) const { return (y - 1) * Width + (x - 1); }
    bool Walkable(int x, int y) const {
        if (!Inside(x, y) || Blocked[size_t(Index(x, y))]) return false;
        auto door = Doors.find(Index(x, y));
        return door == Doors.end() || door->second;
    }
    bool WaterAt(int x, int y) const { return Inside(x, y) && !Water.empty() && Water[size_t(Index(x, y))]; }
    std::optional<Place> ExitAt(int x, int y) const;
};

struct City {
    std::string Name;
    Place Start;
};

class World {
public:
    // Two walled maps joined by an exit, for tests and when no pack is given.
    static World Builtin();
    // The maps, exits and cities of a resource pack's data folder; none with `error` set when it cannot be read.
    static engine::Result<World> LoadPack(const std::string& dataDir);

    const WorldMap* Find(uint16_t map) const;
    // Opens a shut door or shuts an open one; none when no door stands there. The new state: true = open.
    std::optional<bool> ToggleDoor(Place p);
    bool Walkable(Place p) const;
    const std::vector<City>& Cities() const { return _cities; }
    const std::map<uint16_t, WorldMap>& Maps() const { return _maps; }
    // The pack's races, classes and heads; none for the built-in world, which checks no such choice.
    const Core::Data::Balance* Rules() const { return _rules ? &*_rules : nullptr; }

private:
    std::map<uint16_t, WorldMap> _maps;
    std::vector<City> _cities;
    std::optional<Core::Data::Balance> _rules;
};

} // namespace Morvek::DevServer
