#include "Core/Models/Picker.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ranges>
#include <vector>

using namespace Morvek::Core;
using engine::Vector2;

namespace {
// A character standing on its tile: drawn at the bottom-left corner of the tile.
PickCandidate Standing(int32_t id, int32_t tx, int32_t ty) { return {id, tx * 64.f, ty * 64.f + 64, tx, ty}; }
} // namespace

TEST(Picker, HitsTheTileAndTheOneAboveFrontmostWins) {
    const std::vector<PickCandidate> crowd = {
        Standing(1, 0, 0),
        Standing(2, 0, 1),                   // one row below: drawn in front, reaching into tile (0, 0)
        {3, 32, 64, 1, 0},                   // half-way into column 1 on row 0 (stepping right)
        Standing(4, 5, 5), Standing(5, 5, 5)  // two on one tile: the first given wins
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector2 Point;
        std::optional<int32_t> Id;
    } cases[] = {
        {{10, 10}, 2},     // tile (0, 0): 1 stands there, 2's head reaches into it
        {{10, -10}, 1},    // the tile above 1: only 1 rises into it
        {{10, -64}, 1},    // top edge inside
        {{10, -64.5f}, std::nullopt},
        {{10, 100}, 2},
        {{40, -10}, 3},    // 1 and 3 overlap: 3 stands in the later column (larger bias)
        {{-0.5f, 10}, std::nullopt},
        {{64 * 5 + 1, 64 * 5 + 63}, 4},
        {{64 * 5 + 1, 64 * 6}, std::nullopt},  // bottom edge belongs to the tile below
        {{nan, 10}, std::nullopt},
    };
    for (auto c : cases) EXPECT_EQ(Picker::Pick(crowd, c.Point), c.Id) << c.Point.X << "," << c.Point.Y;
}

TEST(Picker, ConsumesCandidatesLazilyAndRejectsBadInput) {
    const std::vector<PickCandidate> views = {Standing(7, 0, 0), Standing(8, 1, 0), Standing(9, 2, 0)};
    int produced = 0;
    auto lazy = views | std::views::transform([&](const PickCandidate& c) {
                    ++produced;
                    return c;
                });
    EXPECT_EQ(Picker::Pick(lazy, {70, 10}), 8);
    EXPECT_EQ(produced, 3);

    size_t i = 0;
    Picker::Next next = [&](PickCandidate& out) {
        if (i >= views.size()) return false;
        out = views[i++];
        return true;
    };
    EXPECT_EQ(Picker::Pick(next, {130, 10}), 9);
    EXPECT_EQ(Picker::Pick(Picker::Next{}, {130, 10}), std::nullopt);

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float cell : {0.f, -64.f, nan, inf}) EXPECT_EQ(Picker::Pick(views, {10, 10}, cell), std::nullopt) << cell;
    const std::vector<PickCandidate> odd = {{1, nan, nan, 0, 0}, {2, inf, -inf, 0, 0}, {3, -inf, inf, 0, 0},
                                            {4, 0, 64, std::numeric_limits<int32_t>::min(), 0}};
    EXPECT_EQ(Picker::Pick(odd, {10, 10}), 4);
    EXPECT_EQ(Picker::Pick(std::vector<PickCandidate>{}, {10, 10}), std::nullopt);
    // A larger cell reaches further.
    EXPECT_EQ(Picker::Pick(views, {10, -100}, 128), 7);
}
