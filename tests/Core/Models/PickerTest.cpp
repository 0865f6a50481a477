#include "Core/Models/Picker.h"
#include "Core/Models/PickGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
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

// The grid offers a pick only the candidates near the point; the answer must be the full pick's, ties included,
// over crowds that come, move and go, and over the float edges of the picker's test.
TEST(PickGrid, NearCandidatesPickWhatTheWholeCrowdPicks) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(5);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Coordinates on and around cell edges, inside cells, and far out.
    auto coord = [&]() -> float {
        const float edge = float(pick(12) - 4) * 64;
        switch (pick(8)) {
        case 0: return edge;
        case 1: return std::nextafter(edge, -inf);
        case 2: return std::nextafter(edge, inf);
        case 3: return edge + (pick(2) ? 1 : -1) * 0.000005f;
        case 4: return edge + float(pick(129)) * 0.5f;
        case 5: return std::uniform_real_distribution<float>(-300, 500)(rng);
        case 6: return std::array<float, 6>{1e9f, -1e9f, 3e38f, -3e38f, 68719476736.f, -68719476736.f}[pick(6)];
        default: return std::array<float, 3>{inf, -inf, nan}[pick(3)];
        }
    };
    auto candidate = [&](int32_t id) {
        const float x = pick(10) ? coord() : float(pick(12) - 4) * 64, y = coord();
        return PickCandidate{id, x, y, pick(12) - 4, pick(12) - 4};
    };
    int hits = 0, checked = 0;
    for (int crowd = 0; crowd < 40; ++crowd) {
        std::map<int32_t, PickCandidate> all; // by id, as the controller keeps its views
        PickGrid grid;
        for (int op = 0; op < 400; ++op) {
            const int32_t id = pick(60) - 10;
            if (pick(5) == 0) {
                all.erase(id);
                grid.Drop(id);
            } else {
                all[id] = candidate(id);
                grid.Put(id, {all[id].X, all[id].Y});
            }
            if (op % 20 != 19) continue;
            ASSERT_LE(grid.Size(), all.size());
            std::vector<PickCandidate> whole;
            for (const auto& [k, c] : all) whole.push_back(c);
            std::vector<int32_t> near;
            for (int p = 0; p < 50; ++p) {
                // Points near the candidates too: on their corners and edges.
                Vector2 point{coord(), coord()};
                if (pick(2) && !all.empty()) {
                    const auto& c = std::next(all.begin(), pick(int(all.size())))->second;
                    point = {c.X + float(pick(3) - 1) * 64 + (pick(2) ? 0 : 0.25f), c.Y - float(pick(4)) * 64 + (pick(2) ? 0 : -0.25f)};
                }
                grid.Near(point, near);
                ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
                std::vector<PickCandidate> offered;
                for (int32_t k : near) offered.push_back(all.at(k));
                const auto expected = Picker::Pick(whole, point);
                ASSERT_EQ(Picker::Pick(offered, point), expected) << point.X << "," << point.Y;
                hits += expected.has_value();
                ++checked;
            }
        }
    }
    EXPECT_GT(hits, checked / 20) << "the sweep hits characters often enough to mean something";
}

TEST(PickGrid, ReachesTheRowTheRoundingOfThePickerStillHits) {
    // 128 - (-0.000005) rounds to 128 in float: the picker hits a place three rows below the point's row.
    const std::vector<PickCandidate> one = {{1, 0, 128, 0, 1}};
    const Vector2 point{10, -0.000005f};
    ASSERT_EQ(Picker::Pick(one, point), 1);
    PickGrid grid;
    grid.Put(1, {0, 128});
    std::vector<int32_t> near;
    grid.Near(point, near);
    EXPECT_EQ(near, std::vector<int32_t>{1});
    // Moved away and back, dropped, and filed nowhere while not finite.
    grid.Put(1, {640, 128});
    grid.Near(point, near);
    EXPECT_TRUE(near.empty());
    grid.Put(1, {0, 128});
    grid.Put(2, {std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_EQ(grid.Size(), 1u);
    grid.Drop(1);
    grid.Near(point, near);
    EXPECT_TRUE(near.empty());
    EXPECT_EQ(grid.Size(), 0u);
}

TEST(PickGrid, ASpanHoldsThePlacesOfItsCellAndNoOther) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float border = 68719476736.f;  // 2^30 cells of 64 pixels: the border cells begin here
    std::vector<float> values = {0, -0.f, 64, -64, 63.99999f, -1e-30f, 1e-30f, border, -border, std::nextafter(border, 0.f),
                                 -border + 64, std::nextafter(-border + 64, 0.f), 1e20f, -1e20f, 3e38f, -3e38f, inf, -inf, nan};
    std::mt19937 rng(9);
    for (int i = 0; i < 60; ++i) values.push_back(std::uniform_real_distribution<float>(-200, 200)(rng));
    for (float a : values)
        for (float b : values) {
            const Vector2 p{a, 5}, q{b, 5}, pv{5, a}, qv{5, b};
            EXPECT_EQ(PickGrid::SpanOf(p).Holds(q), PickGrid::CellOf(q) && PickGrid::CellOf(p) == PickGrid::CellOf(q)) << a << " " << b;
            EXPECT_EQ(PickGrid::SpanOf(pv).Holds(qv), PickGrid::CellOf(qv) && PickGrid::CellOf(pv) == PickGrid::CellOf(qv)) << a << " " << b;
        }
}

TEST(PickGrid, KeepsFewEmptiedCellsWhileOneWalksFarAndFindsItWhereItIs) {
    PickGrid grid;
    grid.Put(1, {0, 64});
    std::vector<int32_t> near;
    for (int x = 1; x <= 2000; ++x) {
        grid.Put(2, {float(x) * 64, 64}); // 2 walks far, 1 stays where it was filed
        grid.Put(2, {float(x) * 64, 640});
        ASSERT_LE(grid.Cells(), grid.Size() + 256 + 2) << x;
    }
    grid.Near({2000 * 64 + 10, 600}, near);
    EXPECT_EQ(near, std::vector<int32_t>{2});
    grid.Near({10, 10}, near);
    EXPECT_EQ(near, std::vector<int32_t>{1});
    grid.Near({1000 * 64 + 10, 600}, near);
    EXPECT_TRUE(near.empty());
}
