#include "Core/Data/WaterMask.h"
#include "Core/Data/WorldLayout.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

TEST(WaterMask, PaintsGroundOpenWaterAndCoastSamples) {
    // 3 x 1 cells: land, open water, tide cell with a coast sample transparent on its left half.
    WaterMask::CoastSample sample{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) sample[size_t(y * 8 + x)] = true;
    std::vector<const WaterMask::CoastSample*> coast{nullptr, nullptr, &sample};
    auto rgb = WaterMask::Build({false, true, true}, {false, true, false}, 3, 1, 8, {false, false, true}, coast);
    ASSERT_TRUE(rgb);
    ASSERT_EQ(rgb->size(), size_t(24 * 8 * 3));
    auto px = [&](int x, int y) {
        size_t p = (size_t(y) * 24 + size_t(x)) * 3;
        return std::array<uint8_t, 3>{(*rgb)[p], (*rgb)[p + 1], (*rgb)[p + 2]};
    };
    EXPECT_EQ(px(3, 3), (std::array<uint8_t, 3>{0, 0, 0}));          // land
    EXPECT_EQ(px(12, 7), (std::array<uint8_t, 3>{255, 255, 255}));   // open water
    EXPECT_EQ(px(16, 0), (std::array<uint8_t, 3>{255, 0, 255}));     // coast, transparent part
    EXPECT_EQ(px(23, 5), (std::array<uint8_t, 3>{255, 0, 0}));       // coast, drawn part
}

TEST(WaterMask, NoneWithoutWaterOrWithMismatchedInputs) {
    EXPECT_FALSE(WaterMask::Build({false, false}, {false, false}, 2, 1, 8, {false, false}, {}));
    EXPECT_FALSE(WaterMask::Build({true}, {true}, 2, 1, 8, {false}, {}));
    EXPECT_FALSE(WaterMask::Build({true}, {true}, 1, 1, 0, {false}, {}));
    // Images beyond MaxPixels a side are refused rather than allocated (1024 cells at 64 px would be 12 GB).
    std::vector<bool> many(1024 * 1024, true);
    EXPECT_FALSE(WaterMask::Build(many, many, 1024, 1024, 64, many, {}));
    std::vector<bool> row(512, true);
    EXPECT_FALSE(WaterMask::Build(row, row, 512, 1, 9, row, {}));
    EXPECT_TRUE(WaterMask::Build(row, row, 512, 1, 8, row, {}));
    // A tide cell without a sample shows no shore water, only the body.
    auto rgb = WaterMask::Build({true}, {false}, 1, 1, 8, {true}, {nullptr});
    ASSERT_TRUE(rgb);
    EXPECT_EQ((*rgb)[2], 0);
    EXPECT_EQ((*rgb)[0], 255);
}

TEST(WorldLayout, ClassifiesWaterGroundByRanges) {
    auto w = WorldLayout::Parse(R"({"chunk_size": 32, "maps": [], "water": [[1505, 1520], [9000, 9000]]})");
    ASSERT_TRUE(w.Ok()) << w.ErrorText();
    for (auto [v, water] : {std::pair{1504, false}, {1505, true}, {1520, true}, {1521, false}, {9000, true}, {0, false}})
        EXPECT_EQ(w->IsWaterGround(v), water) << v;
    auto back = WorldLayout::Parse(w->Write());
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(*back, *w);
    EXPECT_FALSE(WorldLayout::Parse(R"({"chunk_size": 32, "maps": [], "water": [[5, 4]]})").Ok());
    EXPECT_FALSE(WorldLayout::Parse(R"({"chunk_size": 32, "maps": [], "water": [[5]]})").Ok());
}
