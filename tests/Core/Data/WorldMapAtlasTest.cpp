/*
 * Checks that an atlas parsed from JSON answers pixel, tile, sheet, direction and search queries,
 * and that broken atlases are refused with a message naming the fault. The first four tests parse
 * the same Sample, so a change to its grid or creatures shifts the numbers they expect. The last
 * test builds its own JSON and reads only the result and its error text.
 */
#include "Core/Data/WorldMapAtlas.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

namespace {
// Row 1, column 0 of the surface grid is left empty for the empty-cell checks. Map 20 sits only on
// the dungeon sheet, and creature 5 lives on maps 2 and 20, so one name can give two hits.
const char* Sample = R"({"cell_width": 100, "cell_height": 80,
  "surface": {"title": "Superficie", "image": "worldmap/surface.png", "columns": 3, "rows": 2,
              "cells": [{"map": 1, "column": 0, "row": 0}, {"map": 2, "column": 1, "row": 0}, {"map": 3, "column": 2, "row": 1}]},
  "dungeons": [{"title": "Catacumbas", "image": "worldmap/d1.png", "columns": 1, "rows": 1,
                "cells": [{"map": 20, "column": 0, "row": 0}], "entrances": [3]}],
  "maps": [{"map": 1, "title": "Ullathorpe", "subtitle": "Zona segura"},
           {"map": 2, "title": "Bosque Oscuro", "creatures": [[5, 3], [6, 1]]},
           {"map": 20, "title": "Catacumbas", "creatures": [[5, 8]]}],
  "npcs": [{"id": 5, "name": "Lobo", "picture": "worldmap/npc5.png", "body": 10, "hp": 80, "hostile": true},
           {"id": 6, "name": "Araña Gigante", "picture": null}]})";
}

TEST(WorldMapAtlas, ConvertsBetweenSheetPixelsAndTiles) {
    auto r = WorldMapAtlas::Parse(Sample);
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    const auto& a = *r;
    const AtlasSheet& s = a.SurfaceSheet;
    EXPECT_EQ(a.SheetPixelSize(s), (SheetPoint{300, 160}));
    EXPECT_EQ(a.CellOrigin(s, 3), (SheetPoint{200, 80}));
    EXPECT_EQ(a.CellOrigin(s, 20), std::nullopt);
    EXPECT_EQ(a.MapAt(s, 150, 10), 2);
    EXPECT_EQ(a.MapAt(s, 50, 100), 0);   // empty grid cell
    EXPECT_EQ(a.MapAt(s, -1, 10), 0);
    // The right edge is exclusive: three columns of 100 cover pixels 0 up to, but not including,
    // 300.
    EXPECT_EQ(a.MapAt(s, 300, 10), 0);
    EXPECT_EQ(a.TileAt(s, 0, 0), (AtlasTile{1, 1, 1}));
    EXPECT_EQ(a.TileAt(s, 199.99, 79.99), (AtlasTile{2, 100, 100}));
    // A cell spans 100 tiles each way, counted from 1, so a tile here is 1 pixel wide and 0.8
    // high. This pixel lies 50, 40 inside map 3's cell; 50 / 1 and 40 / 0.8 both give 50, hence
    // tile 51.
    EXPECT_EQ(a.TileAt(s, 250, 120), (AtlasTile{3, 51, 51}));
    EXPECT_EQ(a.TileAt(s, 50, 100), std::nullopt);
    EXPECT_EQ(a.TilePoint(s, 3, 51, 51), (SheetPoint{250, 120}));
    EXPECT_EQ(a.TilePoint(s, 20, 1, 1), std::nullopt);
    // TileAt of TilePoint gives the tile back.
    for (int t : {1, 2, 37, 99, 100}) {
        auto p = a.TilePoint(s, 2, t, t);
        ASSERT_TRUE(p);
        // The half pixel steps off the tile's corner but stays inside its 1 x 0.8 area, so
        // rounding cannot tip into a neighbour. For tile 37, y is 28.8, and 29.3 / 0.8 = 36.6
        // gives 37 again.
        EXPECT_EQ(a.TileAt(s, p->X + 0.5, p->Y + 0.5), (AtlasTile{2, t, t})) << t;
    }
}

TEST(WorldMapAtlas, SheetsEntriesAndCreatures) {
    auto a = *WorldMapAtlas::Parse(Sample);
    EXPECT_EQ(a.SheetOf(2), &a.SurfaceSheet);
    EXPECT_EQ(a.SheetOf(20), &a.DungeonSheets[0]);
    EXPECT_EQ(a.SheetOf(9), nullptr);
    EXPECT_EQ(a.DungeonSheets[0].IsDungeon, 1);
    EXPECT_EQ(a.SurfaceSheet.IsDungeon, 0);
    // The JSON has no dungeon flag on a map; it follows from the sheet that holds the map's cell.
    EXPECT_TRUE(a.MapEntries.at(20).Dungeon);
    EXPECT_FALSE(a.MapEntries.at(2).Dungeon);
    EXPECT_EQ(a.NpcRecords.at(5).Picture, "worldmap/npc5.png");
    EXPECT_EQ(a.NpcRecords.at(6).Picture, std::nullopt);
    auto back = WorldMapAtlas::Parse(a.Write());
    ASSERT_TRUE(back.Ok()) << back.ErrorText();
    EXPECT_EQ(*back, a);
}

TEST(WorldMapAtlas, DirectionTowardAMapOnTheSameSheet) {
    auto a = *WorldMapAtlas::Parse(Sample);
    // The result is target point minus own point in sheet pixels: 150, 40 minus 50, 40 leaves 100,
    // 0.
    EXPECT_EQ(a.Toward(1, 51, 51, 2, 51, 51), (SheetPoint{100, 0}));
    EXPECT_EQ(a.Toward(1, 1, 1, 3, 1, 1), (SheetPoint{200, 80}));
    EXPECT_EQ(a.Toward(1, 50, 50, 20, 50, 50), std::nullopt);  // a dungeon sheet
    EXPECT_EQ(a.Toward(9, 50, 50, 1, 50, 50), std::nullopt);   // no sheet for the own map
}

TEST(WorldMapAtlas, FindsMapsAndCreaturesOpenMapsFirst) {
    auto a = *WorldMapAtlas::Parse(Sample);
    auto all = [](uint16_t) { return true; };
    auto hits = a.FindHits("  bosque ", 12, all);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (AtlasHit{"Bosque Oscuro", std::nullopt, 2}));
    hits = a.FindHits("LOBO", 12, all);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (AtlasHit{"Bosque Oscuro", std::string("Lobo"), 2})) << "the creature is named once, by the window";
    EXPECT_EQ(hits[1].Map, 20);
    EXPECT_EQ(a.FindHits("ARAÑA", 12, all).size(), 1u);  // accented capitals fold too
    // A map not yet enabled still answers, after the open ones.
    hits = a.FindHits("lobo", 12, [](uint16_t m) { return m != 2; });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Map, 20);
    EXPECT_EQ(hits[1].Map, 2);
    EXPECT_EQ(a.FindHits("o", 2, all).size(), 2u);
    // Trimming leaves an empty query, which must match nothing rather than every title.
    EXPECT_TRUE(a.FindHits("   ", 12, all).empty());
}

TEST(WorldMapAtlas, RefusesBadAtlases) {
    struct Case { const char* json; const char* message; };
    // The head leaves the outer object open, so each case below must close both the surface and
    // the atlas itself.
    const char* head = R"({"cell_width": 10, "cell_height": 10, "surface": )";
    std::string cellOut = std::string(head) + R"({"image": "a.png", "columns": 1, "rows": 1, "cells": [{"map": 1, "column": 1, "row": 0}]}})";
    std::string taken = std::string(head) + R"({"image": "a.png", "columns": 2, "rows": 1, "cells": [{"map": 1, "column": 0, "row": 0}, {"map": 2, "column": 0, "row": 0}]}})";
    std::string path = std::string(head) + R"({"image": "../a.png", "columns": 1, "rows": 1, "cells": []}})";
    std::string creature = std::string(head) + R"({"image": "a.png", "columns": 1, "rows": 1, "cells": []}, "maps": [{"map": 1, "creatures": [[9, 1]]}]})";
    for (const std::string& json : {cellOut, taken, path, creature}) {
        EXPECT_FALSE(WorldMapAtlas::Parse(json).Ok()) << json;
    }
    // Checking the message proves that each text fails for its intended reason, not through a slip
    // in the JSON. One column allows only index 0, hence the range 0..0.
    EXPECT_NE(WorldMapAtlas::Parse(cellOut).ErrorText().find("$.surface.cells[0].column: integer 1 outside 0..0"), std::string::npos);
    EXPECT_NE(WorldMapAtlas::Parse(taken).ErrorText().find("grid cell taken"), std::string::npos);
    EXPECT_NE(WorldMapAtlas::Parse(path).ErrorText().find("$.surface.image: not a plain asset path"), std::string::npos);
    EXPECT_NE(WorldMapAtlas::Parse(creature).ErrorText().find("unknown creature 9"), std::string::npos);
}
