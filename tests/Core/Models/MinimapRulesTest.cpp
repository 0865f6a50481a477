/*
 * Checks the geometry that puts party members on the minimap and turns canvas pixels back into
 * tiles. Place marks a mate on the same map by tile, and a mate elsewhere by a direction such as
 * the one MateToward reads from the atlas. ToTile reverses the tile placement. Unusable input
 * leads to an empty mark, no direction or a clamped tile.
 */
#include "Core/Models/MinimapRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace Morvek::Core;
using engine::Vector2;
using engine::Vector2i;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

Morvek::Core::Protocol::PartyMember Mate(uint16_t map, uint8_t x, uint8_t y) {
    Morvek::Core::Protocol::PartyMember m;
    m.Name = "Ilsa";
    m.Map = map;
    m.X = x;
    m.Y = y;
    return m;
}
} // namespace

TEST(MinimapRules, MatesOnTheShownMapSitOnTheirTileInsideThePicture) {
    // A tile's centre lies at (tile - 0.5) * width / 100, so tile 50 gives 49.5 at width 100 and
    // 99 at width 200. The result is then held between pad and width - pad: tile 1 at 0.5 moves to
    // 9.5 and tile 100 at 99.5 moves to 90.5. A NaN pad counts as none.
    const struct {
        float Width, Pad;
        uint8_t X, Y;
        MinimapMark Mark;
    } cases[] = {
        {100, 9.5f, 50, 50, {true, 49.5f, 49.5f, false}},
        {200, 13, 50, 50, {true, 99, 99, false}},
        {100, 9.5f, 1, 100, {true, 9.5f, 90.5f, false}},  // kept pad pixels inside
        {100, 9.5f, 255, 3, {true, 90.5f, 9.5f, false}},  // beyond the map: at the edge
        {100, 80, 10, 10, {true, 50, 50, false}},         // a pad wider than half the picture: the centre
        {100, NaN, 1, 1, {true, 0.5f, 0.5f, false}},
        {100, 9.5f, 0, 50, {}},                           // position unknown
        {0, 9.5f, 50, 50, {}},
        {-100, 9.5f, 50, 50, {}},
        {NaN, 9.5f, 50, 50, {}},
        {Inf, 9.5f, 50, 50, {}},
    };
    // Both maps are 7, so the direction passed along must have no effect and the mark gets no
    // arrow.
    for (auto c : cases)
        EXPECT_EQ(MinimapRules::Place(7, Mate(7, c.X, c.Y), c.Width, c.Pad, Vector2{1, 0}), c.Mark)
            << c.Width << " " << int(c.X) << "," << int(c.Y);
    EXPECT_EQ(MinimapRules::Place(0, Mate(0, 5, 5), 100, 9.5f, Vector2{1, 0}), MinimapMark{}); // map 0: unknown
}

TEST(MinimapRules, MatesElsewhereSitOnTheBorderTowardThemWithAnArrow) {
    // The direction is scaled until its longer axis meets the padded border, 50 - 9.5 = 40.5 from
    // the centre. For (-10, 5) the factor is 4.05, which gives 50 - 40.5 = 9.5 and 50 + 20.25 =
    // 70.25.
    const struct {
        std::optional<Vector2> Toward;
        MinimapMark Mark;
    } cases[] = {
        {Vector2{300, 0}, {true, 90.5f, 50, true}},
        {Vector2{-3, -3}, {true, 9.5f, 9.5f, true}},
        {Vector2{0, 2}, {true, 50, 90.5f, true}},
        {Vector2{-10, 5}, {true, 9.5f, 70.25f, true}},
        {std::nullopt, {}},
        {Vector2{0, 0}, {}},
        {Vector2{NaN, 1}, {}},
        {Vector2{Inf, 1}, {}},
    };
    for (auto c : cases) EXPECT_EQ(MinimapRules::Place(7, Mate(8, 50, 50), 100, 9.5f, c.Toward), c.Mark);
}

TEST(MinimapRules, CanvasPixelsToTilesOnThePictureScale) {
    // The tile is floor(pixel * 100 / width) + 1, held to 1..100: pixel 3 at width 200 gives 1.5
    // and so tile 2. NaN ends at tile 1 and infinity at 100.
    const struct {
        float X, Y;
        Vector2 Canvas;
        Vector2i Tile;
    } cases[] = {
        {0, 0, {100, 100}, {1, 1}},       {0.99f, 0.99f, {100, 100}, {1, 1}},  {1, 1, {100, 100}, {2, 2}},
        {99.9f, 99.9f, {100, 100}, {100, 100}}, {100, 0, {100, 100}, {100, 1}}, {-5, 250, {100, 100}, {1, 100}},
        {3, 199, {200, 200}, {2, 100}},   {50, 150, {100, 300}, {51, 100}},  // both axes on the width's scale
        {NaN, Inf, {100, 100}, {1, 100}}, {10, 10, {0, 0}, {1, 1}},          {10, 10, {NaN, 5}, {1, 1}},
        {1e30f, -1e30f, {100, 100}, {100, 1}},
    };
    for (auto c : cases) EXPECT_EQ(MinimapRules::ToTile(c.X, c.Y, c.Canvas), c.Tile) << c.X << "," << c.Y;
    // Every tile's centre maps back to it and its mark lands on it.
    for (float width : {100.f, 118.f, 137.f}) {
        const float f = width / 100;
        for (uint8_t t = 1; t <= 100; ++t) {
            // The pad must be 0 here, since a larger one would push the edge tiles off their own
            // centres and break the round trip.
            const MinimapMark m = MinimapRules::Place(1, Mate(1, t, t), width, 0, std::nullopt);
            ASSERT_TRUE(m.Draw);
            EXPECT_EQ(MinimapRules::ToTile(m.X, m.Y, {width, width}), Vector2i(t, t)) << width;
            EXPECT_FLOAT_EQ(m.X, (t - 0.5f) * f);
        }
    }
}

TEST(MinimapRules, MateTowardWorksOnTheSheetHoldingBothMaps) {
    Data::WorldMapAtlas atlas;
    // A cell spans 100 tiles each way, so a tile is 2 pixels wide and 1 high. Going from (10, 90)
    // to (60, 40) on one map is therefore (100, -50).
    atlas.CellPixelWidth = 200;
    atlas.CellPixelHeight = 100;
    atlas.SurfaceSheet.GridColumns = 2;
    atlas.SurfaceSheet.GridRows = 2;
    // Map 2 lies right of map 1 and map 4 below it, so from 2 to 4 is one cell left and one down:
    // (-200, 100).
    atlas.SurfaceSheet.Cells = {{1, {0, 0}}, {2, {1, 0}}, {4, {0, 1}}};
    Data::AtlasSheet dungeon;
    dungeon.GridColumns = dungeon.GridRows = 1;
    dungeon.Cells = {{3, {0, 0}}};
    atlas.DungeonSheets.push_back(dungeon);

    EXPECT_EQ(MinimapRules::MateToward(&atlas, 1, 50, 50, Mate(2, 50, 50)), Vector2(200, 0));
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 2, 50, 50, Mate(4, 50, 50)), Vector2(-200, 100));
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 1, 10, 90, Mate(1, 60, 40)), Vector2(100, -50));
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 1, 50, 50, Mate(3, 50, 50)), std::nullopt);  // other sheet
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 3, 50, 50, Mate(1, 50, 50)), std::nullopt);
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 1, 50, 50, Mate(0, 50, 50)), std::nullopt);  // mate's map unknown
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 9, 50, 50, Mate(1, 50, 50)), std::nullopt);  // own map on no sheet
    EXPECT_EQ(MinimapRules::MateToward(nullptr, 1, 50, 50, Mate(2, 50, 50)), std::nullopt);
    // Tiles outside 1..100 are read as the nearest edge tile.
    const int32_t max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(MinimapRules::MateToward(&atlas, 1, max, -max, Mate(1, 100, 1)), Vector2(0, 0));
}
