#include "Core/Models/WorldModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
using engine::Vector2i;

namespace {
Data::WorldLayout Layout() {
    Data::WorldLayout l;
    Data::LayoutMap a;
    a.Number = 1;
    a.File = "m1.map";
    a.OriginX = 0;
    a.OriginY = 0;
    l.AddMap(a);
    Data::LayoutMap b;
    b.Number = 2;
    b.File = "m2.map";
    b.OriginX = 100;
    l.AddMap(b);
    return l;
}
Data::MapRecord Map1() {
    Data::MapRecord m(1, "Villa", 10, 10);
    m.Flags[static_cast<size_t>(m.Index(3, 1))] = Data::MapRecord::FlagBlocked;
    m.Flags[static_cast<size_t>(m.Index(4, 1))] = Data::MapRecord::FlagWater;
    m.Trigger[static_cast<size_t>(m.Index(2, 2))] = 4;
    return m;
}
} // namespace

TEST(WorldModel, LoadedMapsAnswerForWorldTiles) {
    const auto layout = Layout();
    WorldModel w(layout);
    // cell (x, y) of map 1 is world tile (x - 1, y - 1)
    EXPECT_FALSE(w.Walkable({0, 0})); // nothing loaded yet
    EXPECT_EQ(w.GroundKind({0, 0}), 0);
    w.Add(Map1());
    EXPECT_TRUE(w.Has(1));
    EXPECT_FALSE(w.Has(2));
    ASSERT_NE(w.Get(1), nullptr);
    EXPECT_EQ(w.Get(1)->Name, "Villa");
    EXPECT_EQ(w.Get(2), nullptr);
    auto place = w.ToMap({1, 1});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->X, 2);
    EXPECT_EQ(place->Y, 2);
    EXPECT_FALSE(w.ToMap({10, 0})); // outside map 1's 10 x 10 cells
    EXPECT_FALSE(w.ToMap({100, 0})); // map 2 is not loaded
    EXPECT_EQ(w.Trigger({1, 1}), 4);
    EXPECT_EQ(w.Zone({1, 1}), 4);
    EXPECT_EQ(w.Trigger({-5, -5}), 0);
    EXPECT_TRUE(w.IsWater({3, 0}));
    EXPECT_EQ(w.GroundKind({3, 0}), 2);
    EXPECT_EQ(w.GroundKind({0, 0}), 1);

    // tile, on foot, sailing, free
    const struct { Vector2i Tile; bool Foot, Sail, Free; } cases[] = {
        {{0, 0}, true, false, true},   // land
        {{2, 0}, false, false, true},  // blocked
        {{3, 0}, false, true, true},   // water
        {{50, 50}, false, false, false}, // no map
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tile.X << "," << c.Tile.Y);
        w.SetWalkingMode(WorldModel::WalkOnFoot);
        EXPECT_EQ(w.Walkable(c.Tile), c.Foot);
        w.SetWalkingMode(WorldModel::WalkSailing);
        EXPECT_EQ(w.Walkable(c.Tile), c.Sail);
        w.SetWalkingMode(WorldModel::WalkFree);
        EXPECT_EQ(w.Walkable(c.Tile), c.Free);
    }
}

TEST(WorldModel, OccupancyBlocksOnlyNormalCharactersWhileBlocking) {
    const auto layout = Layout();
    WorldModel w(layout);
    w.Add(Map1());
    const Vector2i t{5, 5};
    w.Occupy(5, 5, WorldModel::KindGhost);
    w.Occupy(5, 5, WorldModel::KindOwnPet);
    EXPECT_TRUE(w.Walkable(t));
    w.Occupy(5, 5, WorldModel::KindNormal);
    w.Occupy(5, 5, WorldModel::KindNormal);
    EXPECT_FALSE(w.Walkable(t));
    w.SetBlocking(false); // cannot act: walks through everyone
    EXPECT_TRUE(w.Walkable(t));
    w.SetBlocking(true);
    w.Vacate(5, 5, WorldModel::KindNormal);
    EXPECT_FALSE(w.Walkable(t)); // one still stands there
    w.Vacate(5, 5, WorldModel::KindNormal);
    w.Vacate(5, 5, WorldModel::KindNormal); // extra vacates never go negative
    EXPECT_EQ(w.Occupants(t, WorldModel::KindNormal), 0);
    EXPECT_TRUE(w.Walkable(t));
    w.Occupy(5, 5, 7); // unknown kinds are ignored
    w.Vacate(9, 9, 9);
    EXPECT_EQ(w.Occupants(t, 7), 0);
}

TEST(WorldModel, CellChangesSetFlagsAndTriggerAndIgnoreBadCells) {
    const auto layout = Layout();
    WorldModel w(layout);
    w.Add(Map1());
    EXPECT_FALSE(w.Walkable({2, 0}));
    w.CellChange(1, 3, 1, 0x0700); // a door opens and the cell becomes safe
    EXPECT_TRUE(w.Walkable({2, 0}));
    EXPECT_EQ(w.Trigger({2, 0}), 7);
    w.CellChange(1, 3, 1, Data::MapRecord::FlagBlocked);
    EXPECT_FALSE(w.Walkable({2, 0}));
    w.CellChange(1, 0, 1, 1);  // outside the map
    w.CellChange(1, 11, 1, 1);
    w.CellChange(9, 1, 1, 1);  // not loaded
    w.CellChange(1, 1, 1, -1); // every bit set: blocked and water
    EXPECT_FALSE(w.Walkable({0, 0}));
    // A reloaded map replaces the old record.
    w.Add(Map1());
    EXPECT_TRUE(w.Walkable({0, 0}));
    EXPECT_EQ(w.LoadedCount(), 1u);
}
