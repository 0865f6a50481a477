/*
 * Builds the maps that characters walk on, either from fixed code or from a pack's files, and
 * answers questions about single cells. Loading goes in layers: the cell grids come first, then
 * exits and doors are laid over them, then come the cities, whose starts are tested against the
 * finished maps. Exits, doors and decor are sparse tables keyed by the same cell index that
 * addresses the dense grids. Once a world is built, ToggleDoor is what changes it, and Walkable
 * sees the effect at once.
 */
#include "World.h"

#include <fstream>
#include <iterator>

#include "Core/Data/Balance.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Data/MapRecord.h"
#include "Core/Data/WorldLayout.h"

namespace Morvek::DevServer {

namespace {
// No value means the file could not be opened, while an empty file gives an empty string. LoadPack
// relies on the difference to treat some files as optional.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// The bounds check has to precede Index, because a coordinate outside the map can give the index
// of another cell: at width 100, x 101 in row 1 yields 100, the same as x 1 in row 2.
std::optional<Place> WorldMap::ExitAt(int x, int y) const {
    if (!Inside(x, y)) return std::nullopt;
    auto it = Exits.find(Index(x, y));
    if (it == Exits.end()) return std::nullopt;
    return it->second;
}

World World::Builtin() {
    World w;
    for (uint16_t n : {uint16_t(1), uint16_t(2)}) {
        WorldMap m;
        m.Number = n;
        m.Name = n == 1 ? "Villa Serena" : "Bosque Alto";
        m.Blocked.assign(size_t(m.Width * m.Height), 0);
        // A wall around the map and a small house in the middle (cells 46..54 x 45..49).
        for (int i = 1; i <= m.Width; ++i) {
            // Here i serves as column and as row, which covers the whole border because the map is
            // square.
            m.Blocked[size_t(m.Index(i, 1))] = m.Blocked[size_t(m.Index(i, m.Height))] = 1;
            m.Blocked[size_t(m.Index(1, i))] = m.Blocked[size_t(m.Index(m.Width, i))] = 1;
        }
        for (int y = 45; y <= 49; ++y)
            for (int x = 46; x <= 54; ++x) m.Blocked[size_t(m.Index(x, y))] = 1;
        // The house's door (south wall, shut), an oak and an iron vein west of the town's start, a pond east.
        m.Blocked[size_t(m.Index(50, 49))] = 0;
        // The door's cell is cleared in Blocked because Walkable tests that grid first and would
        // refuse the cell even with the door open.
        m.Doors[m.Index(50, 49)] = false;
        m.Decor[m.Index(47, 55)] = 10;
        m.Decor[m.Index(47, 57)] = 20;
        m.Water.assign(size_t(m.Width * m.Height), 0);
        for (int y = 60; y <= 62; ++y)
            for (int x = 56; x <= 58; ++x) {
                // Water is marked in both grids: WaterAt reads this one, and Walkable looks just
                // at the other.
                m.Water[size_t(m.Index(x, y))] = 1;
                m.Blocked[size_t(m.Index(x, y))] = 1;
            }
        w._maps[n] = std::move(m);
    }
    // A walled sand pit where players fight each other, reached by staff warp.
    WorldMap arena;
    arena.Number = 3;
    arena.Name = "Arena";
    arena.Width = arena.Height = 20;
    arena.Blocked.assign(size_t(arena.Width * arena.Height), 0);
    for (int i = 1; i <= arena.Width; ++i) {
        arena.Blocked[size_t(arena.Index(i, 1))] = arena.Blocked[size_t(arena.Index(i, arena.Height))] = 1;
        arena.Blocked[size_t(arena.Index(1, i))] = arena.Blocked[size_t(arena.Index(arena.Width, i))] = 1;
    }
    arena.Battle = true;
    w._maps[3] = std::move(arena);
    // The east edge of map 1 leads to the west edge of map 2 and back.
    w._maps[1].Exits[w._maps[1].Index(99, 50)] = Place{2, 3, 50};
    // Each arrival lies one cell inward from the exit leading back: leaving map 1 at x 99 lands on
    // x 3, beside map 2's exit at x 2, so nobody arrives standing on an exit.
    w._maps[2].Exits[w._maps[2].Index(2, 50)] = Place{1, 98, 50};
    w._cities.push_back({"Villa Serena", Place{1, 50, 55}});
    w._cities.push_back({"Bosque Alto", Place{2, 30, 30}});
    return w;
}

engine::Result<World> World::LoadPack(const std::string& dataDir) {
    namespace D = Core::Data;
    auto text = ReadFile(dataDir + "/world.json");
    if (!text) return engine::Fail("cannot read " + dataDir + "/world.json");
    auto layout = D::WorldLayout::Parse(*text);
    if (!layout) return engine::Fail(layout.ErrorText());

    World w;
    for (const auto& lm : layout->Maps()) {
        auto bytes = ReadFile(dataDir + "/" + lm.File);
        if (!bytes) return engine::Fail("cannot read " + dataDir + "/" + lm.File);
        auto rec = D::MapRecord::Parse(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), lm.Number, lm.File);
        if (!rec) return engine::Fail(rec.ErrorText());
        WorldMap m;
        m.Number = lm.Number;
        m.Name = lm.Name.empty() ? rec->Name : lm.Name;
        m.Width = rec->Width;
        m.Height = rec->Height;
        m.Blocked.resize(size_t(m.Width * m.Height));
        m.Water.resize(size_t(m.Width * m.Height));
        m.Trigger.resize(size_t(m.Width * m.Height));
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x) {
                m.Blocked[size_t(m.Index(x, y))] = rec->BlockedAt(x, y) ? 1 : 0;
                m.Water[size_t(m.Index(x, y))] = rec->WaterAt(x, y) ? 1 : 0;
                m.Trigger[size_t(m.Index(x, y))] = rec->TriggerAt(x, y);
            }
        // Entries with decor 0 or outside the map are left out, so an entry found in Decor has a
        // nonzero number. A cell listed twice keeps the last one.
        for (const auto& d : rec->Decor)
            if (d.Decor && m.Inside(d.X, d.Y)) m.Decor[m.Index(d.X, d.Y)] = d.Decor;
        m.Battle = lm.Battle;
        m.Safe = lm.Safe;
        // If the layout uses a map number twice, the later map replaces the earlier.
        w._maps[m.Number] = std::move(m);
    }
    // Exits, doors and balance are optional: a missing file is passed over, but one that is
    // present and does not parse fails the whole load.
    if (auto exits = ReadFile(dataDir + "/exits.json")) {
        auto index = D::ExitIndex::Parse(*exits);
        if (!index) return engine::Fail(index.ErrorText());
        for (const auto& e : index->Exits()) {
            auto it = w._maps.find(e.From.Map);
            // An exit leaving from an unknown map or from outside its map is skipped without
            // failing the load.
            if (it == w._maps.end() || !it->second.Inside(e.From.X, e.From.Y)) continue;
            it->second.Exits[it->second.Index(e.From.X, e.From.Y)] = Place{e.To.Map, uint8_t(e.To.X), uint8_t(e.To.Y)};
        }
    }
    if (auto doors = ReadFile(dataDir + "/doors.json")) {
        auto table = D::DoorTable::Parse(*doors);
        if (!table) return engine::Fail(table.ErrorText());
        // Every door of the pack starts shut.
        for (auto& [number, m] : w._maps)
            for (int y = 1; y <= m.Height; ++y)
                for (int x = 1; x <= m.Width; ++x)
                    if (table->DoorAt(number, x, y)) m.Doors[m.Index(x, y)] = false;
    }
    if (auto balance = ReadFile(dataDir + "/balance.json")) {
        auto b = D::Balance::Parse(*balance);
        if (!b) return engine::Fail(b.ErrorText());
        w._rules = *b;
        for (const auto& c : b->Cities) {
            Place start{c.Map, uint8_t(c.X), uint8_t(c.Y)};
            // A pack may name cities on maps it leaves out (the small test pack does).
            if (!c.Locked && w.Walkable(start)) w._cities.push_back({c.Name, start});
        }
    }
    // Falls back on the layout's start when no city was kept, which includes a pack without
    // balance.json. Map 0 stands for no start.
    if (w._cities.empty() && layout->Start().Map != 0)
        w._cities.push_back({"Inicio", Place{layout->Start().Map, uint8_t(layout->Start().X), uint8_t(layout->Start().Y)}});
    if (w._maps.empty()) return engine::Fail(dataDir + ": the layout names no map");
    return w;
}

// Null for an unknown number. The pointer leads into this World's own container, so it must not
// outlive it.
const WorldMap* World::Find(uint16_t map) const {
    auto it = _maps.find(map);
    return it == _maps.end() ? nullptr : &it->second;
}

// Callers must test for presence before the value: an empty result means no door, while a present
// false means a door was just shut.
std::optional<bool> World::ToggleDoor(Place p) {
    auto it = _maps.find(p.Map);
    if (it == _maps.end() || !it->second.Inside(p.X, p.Y)) return std::nullopt;
    auto door = it->second.Doors.find(it->second.Index(p.X, p.Y));
    if (door == it->second.Doors.end()) return std::nullopt;
    door->second = !door->second;
    return door->second;
}

bool World::Walkable(Place p) const {
    const WorldMap* m = Find(p.Map);
    return m && m->Walkable(p.X, p.Y);
}

} // namespace Morvek::DevServer
