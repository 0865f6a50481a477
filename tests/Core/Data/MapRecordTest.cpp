/*
 * Checks the binary map format and the index that assigns roof cells to buildings. Sample fills a
 * 4 by 3 map with at least one entry of each kind, which is then written, read back, queried and
 * damaged byte by byte. The roof tests build their own maps, with buildings and cells of the
 * fourth layer, and ask RoofIndex which building a roof belongs to and whether it covers a viewer.
 */
#include "Core/Data/MapRecord.h"
#include "Core/Data/RoofIndex.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

namespace {

// Cells are numbered from 1, so (4, 3) is the last one. The array of layers starts at 0, while
// LayerAt counts from 1: what is stored in Layers[2] is read as layer 3.
MapRecord Sample() {
    MapRecord m(7, "Bosque", 4, 3);
    m.Music = 12;
    m.Layers[0][m.Index(1, 1)] = 100;
    m.Layers[1][m.Index(4, 3)] = 7300;
    m.Layers[2][m.Index(2, 2)] = -5;
    m.Layers[3][m.Index(3, 1)] = 900;
    m.Building[m.Index(2, 3)] = 4;
    m.Flags[m.Index(1, 2)] = MapRecord::FlagWater;
    m.Flags[m.Index(2, 1)] = MapRecord::FlagBlocked;
    m.Trigger[m.Index(3, 3)] = 7;
    m.Decor = {{2, 2, 600, 1500}, {4, 3, 11, 0}};
    m.Particles = {{1, 1, 104}};
    return m;
}

std::vector<uint8_t> Patch(std::vector<uint8_t> b, size_t at, std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
}

}

TEST(MapRecord, RoundTripsThroughItsWriter) {
    MapRecord m = Sample();
    auto bytes = m.Write();
    auto back = MapRecord::Parse(bytes, 7, "map7.map");
    ASSERT_TRUE(back.Ok()) << back.ErrorText();
    EXPECT_EQ(*back, m);
    EXPECT_EQ(back->Write(), bytes);
}

TEST(MapRecord, CellReadsAreBoundedAndTyped) {
    MapRecord m = Sample();
    EXPECT_EQ(m.LayerAt(1, 1, 1), 100);
    EXPECT_EQ(m.LayerAt(3, 2, 2), -5);
    // Column 0, column 5 of a map 4 wide and a fifth layer all read as 0 instead of reaching
    // outside the arrays.
    EXPECT_EQ(m.LayerAt(1, 0, 1), 0);
    EXPECT_EQ(m.LayerAt(1, 5, 1), 0);
    EXPECT_EQ(m.LayerAt(5, 1, 1), 0);
    EXPECT_TRUE(m.WaterAt(1, 2));
    // Water gives 2, a cell of the map without the water flag gives 1, and a place outside the map
    // gives 0.
    EXPECT_EQ(m.GroundKindAt(1, 2), 2);
    EXPECT_EQ(m.GroundKindAt(1, 1), 1);
    EXPECT_EQ(m.GroundKindAt(9, 9), 0);
    EXPECT_TRUE(m.BlockedAt(2, 1));
    EXPECT_EQ(m.BuildingAt(2, 3), 4);
    EXPECT_EQ(m.TriggerAt(3, 3), 7);
    EXPECT_TRUE(Triggers::IsSafe(7));
    EXPECT_FALSE(Triggers::IsSafe(1));
    EXPECT_TRUE(Triggers::IsIndoor(1));
    EXPECT_FALSE(Triggers::IsIndoor(7));
}

TEST(MapRecord, RefusesBadFilesNamingThePlace) {
    auto good = Sample().Write();
    // Header: magic 0, version 4, number 6, width 8, height 10, music 12, name length 14, name 16..21.
    const size_t cells = 12, lists = 22 + cells * 20;
    struct Case { const char* name; std::vector<uint8_t> bytes; uint16_t number; const char* message; };
    // Where a limit is tested, the value lies just past it if possible: the width bytes {0, 1}
    // make 256, one over 255. A decor count of 9 is plausible in itself, so it gets as far as the
    // entries and fails when the bytes run out.
    std::vector<Case> cases = {
        {"empty", {}, 7, "offset 0: truncated"},
        {"bad magic", Patch(good, 1, {'X'}), 7, "bad magic"},
        {"version", Patch(good, 4, {9, 0}), 7, "unsupported version 9"},
        {"other map", good, 8, "holds map 7, expected map 8"},
        {"zero width", Patch(good, 8, {0, 0}), 7, "outside 1..255"},
        {"too wide", Patch(good, 8, {0, 1}), 7, "outside 1..255"},
        {"long name", Patch(good, 14, {0xff, 0xff}), 7, "over the limit"},
        {"cells truncated", std::vector<uint8_t>(good.begin(), good.begin() + 100), 7, "truncated (cell arrays)"},
        {"unknown flag", Patch(good, 22 + cells * 18, {0x80}), 7, "unknown flag bits"},
        {"huge decor count", Patch(good, lists, {0xff, 0xff, 0xff, 0xff}), 7, "decor count"},
        {"decor outside", Patch(good, lists + 4, {5}), 7, "outside the map"},
        {"decor truncated", Patch(good, lists, {9, 0, 0, 0}), 7, "truncated (decor entries)"},
        {"particle outside", Patch(good, good.size() - 4, {0}), 7, "particle cell outside"},
        {"trailing", [&] { auto b = good; b.push_back(1); return b; }(), 7, "1 bytes after"},
    };
    for (const auto& c : cases) {
        auto r = MapRecord::Parse(c.bytes, c.number, "map7.map");
        ASSERT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.ErrorText().find("map7.map: offset "), std::string::npos) << c.name << ": " << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << c.name << ": " << r.ErrorText();
    }
}

TEST(RoofIndex, RoofsJoinTheBuildingUnderOrNearThem) {
    MapRecord m(1, "", 12, 6);
    // Building 5 on cells x 2..3, y 2..3; building 9 at (10, 2).
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x) m.Building[m.Index(x, y)] = 5;
    m.Building[m.Index(10, 2)] = 9;
    for (int x = 1; x <= 12; ++x) m.Layers[3][m.Index(x, 1)] = 900;  // a row of roof over the top edge
    m.Layers[3][m.Index(2, 2)] = 900;
    // The reach is 3 cells, counted as the larger of the column and row distances: from (6, 1) to
    // (3, 2) is 3 columns and 1 row, so 3.
    RoofIndex r(m, 3);
    EXPECT_EQ(r.BuildingCount(), 2);
    EXPECT_EQ(r.GroupAt(2, 2), 5);   // on the building
    EXPECT_EQ(r.GroupAt(1, 1), 5);   // eave, 1 away
    EXPECT_EQ(r.GroupAt(6, 1), 5);   // 3 away from (3, 2)
    EXPECT_EQ(r.GroupAt(7, 1), 9);   // 3 away from (10, 2), 4 from building 5
    EXPECT_EQ(r.GroupAt(12, 1), 9);
    // Group 0 also stands for a roof with no building near, so only Covers tells whether there is
    // a roof at all.
    EXPECT_EQ(r.GroupAt(2, 3), 0);   // no roof there
    EXPECT_EQ(r.GroupAt(0, 0), 0);
    // A viewer outdoors is covered by every roof; inside building 5 only by other buildings' roofs.
    EXPECT_TRUE(r.Covers(2, 2, 0));
    EXPECT_FALSE(r.Covers(2, 2, 5));
    EXPECT_TRUE(r.Covers(12, 1, 5));
    EXPECT_FALSE(r.Covers(2, 3, 0));
    EXPECT_FALSE(r.Covers(13, 1, 0));
}

TEST(RoofIndex, RoofWithoutBuildingInReachIsGroupZero) {
    MapRecord m(1, "", 10, 1);
    m.Building[m.Index(1, 1)] = 3;
    // The roof is 4 columns from the only building, one more than the reach of 3.
    m.Layers[3][m.Index(5, 1)] = 900;
    RoofIndex r(m, 3);
    EXPECT_EQ(r.GroupAt(5, 1), 0);
    EXPECT_TRUE(r.Covers(5, 1, 0));
    EXPECT_FALSE(r.Covers(5, 1, 3));  // group-0 roofs hide while indoors
}
