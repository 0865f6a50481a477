/*
 * Checks the layout that places maps side by side on one shared plane of world tiles. A layout is
 * parsed from JSON, then answers look-ups by map number and converts between a map's cells, which
 * count from 1, and world tiles, which may be negative. Going back from a world tile can use the
 * real map sizes through a callback, and where maps overlap the one listed first wins. The last
 * tests cover writing the layout out again and the errors for bad input.
 */
#include "Core/Data/WorldLayout.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

namespace {
// At 100 x 100 cells, maps 1 and 4 overlap on tiles 50..99 of both axes, and map 3 lies at
// negative tiles. Maps 2 to 4 leave out optional fields to exercise the defaults.
const char* Sample = R"({"chunk_size": 32, "start": {"map": 1, "x": 50, "y": 50},
  "maps": [
    {"number": 1, "file": "map1.map", "name": "Ciudad", "design": 37, "safe": true, "x": 0, "y": 0},
    {"number": 2, "file": "map2.map", "x": 100, "y": 0, "battle": true},
    {"number": 3, "file": "map3.map", "x": -100, "y": -250},
    {"number": 4, "file": "map4.map", "x": 50, "y": 50}
  ]})";
}

TEST(WorldLayout, ParsesMapsInLayoutOrder) {
    auto w = WorldLayout::Parse(Sample);
    ASSERT_TRUE(w.Ok()) << w.ErrorText();
    EXPECT_EQ(w->ChunkSize(), 32);
    EXPECT_EQ(w->MapCount(), 4);
    // Maps keep the order of the file, which also decides who wins an overlap.
    EXPECT_EQ(w->Maps()[1].Number, 2);
    EXPECT_EQ(w->Map(1)->Name, "Ciudad");
    EXPECT_TRUE(w->Map(1)->Safe);
    EXPECT_TRUE(w->Map(2)->Battle);
    EXPECT_EQ(w->Map(2)->Name, "");
    EXPECT_EQ(w->DesignOf(1), 37);
    EXPECT_EQ(w->DesignOf(2), 2);     // defaults to the number
    EXPECT_EQ(w->DesignOf(99), 99);   // unknown map: the number itself
    EXPECT_TRUE(w->Known(3));
    EXPECT_FALSE(w->Known(0));
    EXPECT_FALSE(w->Known(5));
    EXPECT_EQ(w->Start(), (MapPlace{1, 50, 50}));
}

TEST(WorldLayout, ConvertsBetweenMapCellsAndWorldTiles) {
    // Dereferences the result unchecked; the test above reports it properly if the sample does not
    // parse.
    auto w = *WorldLayout::Parse(Sample);
    EXPECT_EQ(w.MapToWorld(1, 1, 1), (WorldTile{0, 0}));
    EXPECT_EQ(w.MapToWorld(2, 1, 1), (WorldTile{100, 0}));
    // Cell 100 lies 99 tiles from the map's origin: -100 + 99 = -1 and -250 + 99 = -151.
    EXPECT_EQ(w.MapToWorld(3, 100, 100), (WorldTile{-1, -151}));
    struct Case { int32_t wx, wy; std::optional<MapPlace> place; };
    // Without sizes a map counts as 100 x 100. Map 1 therefore ends at tile 99, and tile (0, 100)
    // is in no map because map 4 only starts at x 50.
    for (Case c : {Case{0, 0, MapPlace{1, 1, 1}}, Case{99, 99, MapPlace{1, 100, 100}}, Case{100, 0, MapPlace{2, 1, 1}},
                   Case{-1, -151, MapPlace{3, 100, 100}}, Case{-100, -250, MapPlace{3, 1, 1}}, Case{-101, -250, std::nullopt},
                   Case{0, 100, std::nullopt}, Case{60, 60, MapPlace{1, 61, 61}},  // overlap: map 1 comes first
                   Case{149, 149, MapPlace{4, 100, 100}}, Case{5000000, 5000000, std::nullopt}}) {
        EXPECT_EQ(w.WorldToMap(c.wx, c.wy), c.place) << c.wx << "," << c.wy;
    }
}

TEST(WorldLayout, WorldToMapUsesLoadedSizes) {
    auto w = *WorldLayout::Parse(Sample);
    // Gives no size for maps 3 and 4; map 4 must still be found below.
    auto sizes = [](uint16_t map) -> std::optional<MapSizeCells> {
        if (map == 1) return MapSizeCells{40, 30};
        if (map == 2) return MapSizeCells{200, 200};
        return std::nullopt;
    };
    EXPECT_EQ(w.WorldToMap(39, 29, sizes), (MapPlace{1, 40, 30}));
    // Map 1 is now 40 wide and ends at x 39, while map 4 starts at x 50, so the tile between them
    // is empty.
    EXPECT_EQ(w.WorldToMap(40, 29, sizes), std::nullopt);
    EXPECT_EQ(w.WorldToMap(60, 60, sizes), (MapPlace{4, 11, 11}));  // map 1 is small now
    // Map 2 starts at x 100, so tile 299 is its 200th column.
    EXPECT_EQ(w.WorldToMap(299, 199, sizes), (MapPlace{2, 200, 200}));
}

TEST(WorldLayout, RoundTripsThroughItsWriter) {
    auto w = *WorldLayout::Parse(Sample);
    auto back = WorldLayout::Parse(w.Write());
    ASSERT_TRUE(back.Ok()) << back.ErrorText();
    EXPECT_EQ(*back, w);
}

TEST(WorldLayout, RefusesBadFilesNamingThePath) {
    struct Case { const char* json; const char* message; };
    for (Case c : {
             // 32.0 is refused although its value is whole. File names may not contain a folder at
             // all, which is stricter than the sound table.
             Case{R"({"maps": []})", "world.json: $: missing key \"chunk_size\""},
             Case{R"({"chunk_size": 0, "maps": []})", "$.chunk_size: integer 0 outside 1..256"},
             Case{R"({"chunk_size": 32})", "missing key \"maps\""},
             Case{R"({"chunk_size": 32, "maps": {}})", "$.maps: expected an array"},
             Case{R"({"chunk_size": 32, "maps": [{"number": 0, "file": "a", "x": 0, "y": 0}]})", "$.maps[0].number: integer 0 outside"},
             Case{R"({"chunk_size": 32, "maps": [{"number": 1, "file": "../x", "x": 0, "y": 0}]})", "$.maps[0].file: not a plain file name"},
             Case{R"({"chunk_size": 32, "maps": [{"number": 1, "file": "a/b", "x": 0, "y": 0}]})", "not a plain file name"},
             Case{R"({"chunk_size": 32, "maps": [{"number": 1, "file": "a", "x": 0, "y": 0}, {"number": 1, "file": "b", "x": 0, "y": 0}]})",
                  "$.maps[1].number: map 1 listed twice"},
             Case{R"({"chunk_size": 32, "maps": [{"number": 1, "file": "a", "x": 99999999, "y": 0}]})", "$.maps[0].x: integer"},
             Case{R"({"chunk_size": 32.0, "maps": []})", "$.chunk_size: expected an integer"},
             Case{R"({"chunk_size": 32, "maps": [],})", "invalid JSON"},
         }) {
        auto r = WorldLayout::Parse(c.json);
        ASSERT_FALSE(r.Ok()) << c.json;
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << r.ErrorText();
    }
}
