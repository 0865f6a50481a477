#include "Core/Models/MovementPredictor.h"
#include "Core/Models/PathStep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

using namespace Morvek::Core;
using engine::Vector2i;

namespace {
const auto Open = [](Vector2i) { return true; };
int Manhattan(Vector2i a, Vector2i b) { return std::abs(a.X - b.X) + std::abs(a.Y - b.Y); }
} // namespace

TEST(HeadingOffset, OneTileForEachHeadingAndNothingForOthers) {
    const struct {
        uint8_t Heading;
        Vector2i Offset;
    } cases[] = {{1, {0, -1}}, {2, {1, 0}}, {3, {0, 1}}, {4, {-1, 0}}, {0, {0, 0}}, {5, {0, 0}}, {255, {0, 0}}};
    for (auto c : cases) EXPECT_EQ(MovementPredictor::Offset(c.Heading), c.Offset) << int(c.Heading);
}

TEST(PathStep, OpenGroundStepsAlongTheLongerWayFirst) {
    const struct {
        Vector2i To;
        std::optional<uint8_t> Heading;
    } cases[] = {
        {{5, 0}, 2}, {{-3, 0}, 4}, {{0, -4}, 1}, {{0, 2}, 3}, {{3, 1}, 2}, {{1, -3}, 1}, {{-2, 2}, 4},
        {{1, 0}, 2}, {{0, 0}, std::nullopt},
        {{40, 3}, 2},  // beyond the limit: still heads for the nearest reachable tile
    };
    for (auto c : cases) {
        EXPECT_EQ(PathStep::Toward({0, 0}, c.To, Open), c.Heading) << c.To.X << "," << c.To.Y;
        if (c.Heading) {
            EXPECT_LT(Manhattan(MovementPredictor::Offset(*c.Heading), c.To), Manhattan({0, 0}, c.To));
        }
    }
}

TEST(PathStep, GoesAroundWallsWithinTheLimit) {
    // A wall at x = 1 from y = -2 to 2 between the start and the target: the way round is 9 steps long.
    auto shortWall = [](Vector2i t) { return !(t.X == 1 && t.Y >= -2 && t.Y <= 2); };
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, shortWall), 1);
    // Only the way below is open.
    auto openBelow = [](Vector2i t) { return !(t.X == 1 && t.Y <= 2); };
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, openBelow), 3);
    // A way round of 13 steps is beyond the limit: the walk still heads for the nearest tile it reaches (2, -1).
    auto longerWall = [](Vector2i t) { return !(t.X == 1 && t.Y >= -4 && t.Y <= 4); };
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, longerWall), 1);
    // When no tile within the limit is nearer than the start, the character waits.
    auto longWall = [](Vector2i t) { return !(t.X == 1 && t.Y >= -5 && t.Y <= 5); };
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, longWall), std::nullopt);
}

TEST(PathStep, NoStepWhenNothingGetsNearer) {
    // Boxed in.
    auto box = [](Vector2i t) { return std::abs(t.X) + std::abs(t.Y) == 0; };
    EXPECT_EQ(PathStep::Toward({0, 0}, {5, 5}, box), std::nullopt);
    // The target itself is blocked and the character already stands next to it.
    auto blockedTarget = [](Vector2i t) { return t != Vector2i{1, 0}; };
    EXPECT_EQ(PathStep::Toward({0, 0}, {1, 0}, blockedTarget), std::nullopt);
    // ... but from two tiles away it walks up to it.
    EXPECT_EQ(PathStep::Toward({-1, 0}, {1, 0}, blockedTarget), 2);
    // A dead end facing the target: behind is the only way, and it does not get nearer within the limit.
    auto corridor = [](Vector2i t) { return t.Y == 0 && t.X <= 0 && t.X >= -20; };
    EXPECT_EQ(PathStep::Toward({0, 0}, {5, 0}, corridor), std::nullopt);
}

TEST(PathStep, LimitsAreBoundedAndBadInputNeverCrashes) {
    for (int32_t limit : {0, -1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, Open, limit), std::nullopt) << limit;
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, Open, 1), 2);
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, Open, std::numeric_limits<int32_t>::max()), 2);
    EXPECT_EQ(PathStep::Toward({0, 0}, {3, 0}, PathStep::TileTest{}), std::nullopt);

    // The tile test is only asked about tiles within the limit of the start.
    std::set<std::pair<int, int>> asked;
    auto spy = [&](Vector2i t) {
        asked.insert({t.X, t.Y});
        return t.X != 1;
    };
    PathStep::Toward({0, 0}, {50, 0}, spy);
    for (auto [x, y] : asked) EXPECT_LE(std::abs(x) + std::abs(y), PathStep::DefaultLimit);

    // At the edge of the coordinate range no neighbour beyond it is asked about, and far targets work.
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(PathStep::Toward({max, 0}, {min, 0}, Open), 4);
    EXPECT_EQ(PathStep::Toward({min, max}, {max, min}, Open), 2);
    EXPECT_EQ(PathStep::Toward({max, max}, {max, max - 5}, Open), 1);
}
