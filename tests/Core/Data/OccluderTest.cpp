/*
 * Checks two things: how much of a tile an image hides, and which images an index reports for a
 * tile. Cover works from a single record, optionally thinned by a mask, and the index then filters
 * its records by that share. Tiles are 64 pixels a side, and an image stands centred on its tile
 * with its bottom edge on the tile's bottom edge. Sprites are known only by address, and the
 * generation number tells whether the contents changed.
 */
#include "Core/Data/OccluderIndex.h"
#include "Core/Data/OccluderMasks.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

TEST(OccluderIndex, CoverOfAPlainRectangle) {
    // 64 x 128 image standing on tile (10, 10): covers tiles (10, 9) and (10, 10) wholly.
    OccluderRecord r{nullptr, 10, 10, 64, 128};
    // In pixels the image spans x 640..704 and y 576..704. Tile (10, 8) ends at y 576, so it only
    // touches the image and gets 0.
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 10, 10), 1.0);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 10, 9), 1.0);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 10, 8), 0.0);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 10, 11), 0.0);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 11, 9), 0.0);
    // 128 x 96, centred: half of each side neighbour, the upper row half covered.
    OccluderRecord wide{nullptr, 0, 0, 128, 96};
    // The image spans x -32..96 and y -32..64. Tile (1, -1) shares 32 x 32 of its 64 x 64 pixels,
    // which is 0.25.
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(wide, -1, 0), 0.5);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(wide, 0, -1), 0.5);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(wide, 1, -1), 0.25);
    // An image without width covers nothing and must give a plain 0.
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(OccluderRecord{nullptr, 0, 0, 0, 96}, 0, 0), 0.0);
}

TEST(OccluderIndex, CoverFollowsTheMask) {
    // 2 x 2 mask over a 128 x 128 image on tile (0, 0): top-left and bottom-right solid.
    auto masks = OccluderMasks::Parse(R"({"masks": [{"gfx": 7000, "columns": 2, "rows": 2, "solid": "1001"}]})");
    ASSERT_TRUE(masks.Ok()) << masks.ErrorText();
    OccluderRecord r{masks->Of(7000), 0, 0, 128, 128};
    // Image spans x -32..96, y -64..64. Solid: x -32..32 / y -64..0 and x 32..96 / y 0..64.
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 0, -1), 0.5);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, -1, -1), 0.5);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 1, 0), 0.5);
    // The image does reach this tile, but only with its transparent top-right quarter.
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, 1, -1), 0.0);
    EXPECT_DOUBLE_EQ(OccluderIndex::Cover(r, -1, 0), 0.0);
}

TEST(OccluderIndex, QueriesAddsAndRemovesWithGeneration) {
    OccluderIndex idx;
    int a = 0, b = 0, c = 0;
    uint32_t g0 = idx.Generation();
    idx.Add(OccluderRecord{nullptr, 10, 10, 64, 128}, &a);   // tree on (10, 10)
    idx.Add(OccluderRecord{nullptr, 16, 10, 64, 128}, &b);   // tree in another bucket column
    // Spans x 576..768 and y 736..832: columns 9 to 11, the lower half of row 11 and all of row
    // 12.
    idx.Add(OccluderRecord{nullptr, 10, 12, 192, 96}, &c);   // wide wall
    EXPECT_EQ(idx.Count(), 3u);
    EXPECT_NE(idx.Generation(), g0);
    // Starts filled to show that Query replaces the contents instead of appending.
    std::vector<const void*> out{&c};
    idx.Query(10, 9, out);
    EXPECT_EQ(out, (std::vector<const void*>{&a}));
    idx.Query(16, 9, out);
    EXPECT_EQ(out, (std::vector<const void*>{&b}));
    idx.Query(9, 11, out);  // wall is 1.5 tiles either side: tile 9 fully, half of row 11
    EXPECT_EQ(out, (std::vector<const void*>{&c}));
    // The wall covers 0.5 of this tile: enough for the default threshold, too little for 0.6.
    idx.Query(9, 11, out, 0.6);
    EXPECT_TRUE(out.empty());
    idx.Query(12, 11, out);  // the wall reaches only half into column 11, not 12
    EXPECT_TRUE(out.empty());

    uint32_t g1 = idx.Generation();
    // Tile and sprite must both match, and a removal that finds nothing leaves the generation
    // alone.
    idx.Remove(10, 10, &b);  // wrong sprite for that tile: nothing
    EXPECT_EQ(idx.Generation(), g1);
    idx.Remove(10, 10, &a);
    EXPECT_NE(idx.Generation(), g1);
    idx.Query(10, 9, out);
    EXPECT_TRUE(out.empty());
    idx.Clear();
    EXPECT_EQ(idx.Count(), 0u);
    // The tree b was still indexed before Clear, so this shows the look-up is emptied along with
    // the count.
    idx.Query(16, 9, out);
    EXPECT_TRUE(out.empty());
}

TEST(OccluderMasks, RoundTripAndBadMasks) {
    // Cells are written row by row: 010 is row 0 and 111 is row 1, so At(1, 0) is solid and At(0,
    // 0) is not.
    auto m = OccluderMasks::Parse(R"({"masks": [{"gfx": 7000, "columns": 3, "rows": 2, "solid": "010111"}, {"gfx": 7001, "columns": 1, "rows": 1, "solid": "1"}]})");
    ASSERT_TRUE(m.Ok()) << m.ErrorText();
    EXPECT_TRUE(m->Of(7000)->At(1, 0));
    EXPECT_FALSE(m->Of(7000)->At(0, 0));
    EXPECT_EQ(m->Of(1), nullptr);
    auto back = OccluderMasks::Parse(m->Write());
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(*back, *m);
    struct Case { const char* json; const char* message; };
    // The 65-column case also has too few characters, yet the error names the column count, so the
    // range is checked before the length.
    for (Case c : {Case{R"({"masks": [{"gfx": 1, "columns": 2, "rows": 2, "solid": "101"}]})", "$.masks[0].solid: expected 4 characters, found 3"},
                   Case{R"({"masks": [{"gfx": 1, "columns": 2, "rows": 1, "solid": "1x"}]})", "only '0' and '1'"},
                   Case{R"({"masks": [{"gfx": 1, "columns": 65, "rows": 1, "solid": "1"}]})", "$.masks[0].columns: integer 65"},
                   Case{R"({"masks": [{"gfx": 1, "columns": 1, "rows": 1, "solid": "1"}, {"gfx": 1, "columns": 1, "rows": 1, "solid": "0"}]})", "listed twice"}}) {
        auto r = OccluderMasks::Parse(c.json);
        ASSERT_FALSE(r.Ok()) << c.json;
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << r.ErrorText();
    }
}
