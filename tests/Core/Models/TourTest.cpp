#include "Core/Models/TourOrder.h"
#include "Core/Models/TourStop.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

using namespace Morvek::Core;

TEST(TourStop, TheCameraEasesAlongTheGlideOverTheShowingTimeAndRests) {
    const TourStop s{1, 40, 50, 16, -4, 16}; // shown 10 s
    EXPECT_FLOAT_EQ(s.Seconds(), 10);
    const struct {
        float T, X, Y;
    } cases[] = {
        {-3, 40, 50}, {0, 40, 50}, {5, 48, 48}, {10, 56, 46}, {25, 56, 46},
        {std::numeric_limits<float>::quiet_NaN(), 40, 50},
    };
    for (const auto& c : cases) {
        const auto p = s.CameraPoint(c.T);
        EXPECT_FLOAT_EQ(p.X, c.X) << c.T;
        EXPECT_FLOAT_EQ(p.Y, c.Y) << c.T;
    }
    // Eased: the first and last tenth move less than a straight glide would.
    EXPECT_LT(s.CameraPoint(1).X - 40, 1.6f);
    EXPECT_LT(56 - s.CameraPoint(9).X, 1.6f);
    // A stop without length shows nothing and holds the start until it is over.
    const TourStop none{1, 40, 50, 16, 0, 0};
    EXPECT_EQ(none.Seconds(), 0);
    EXPECT_FLOAT_EQ(none.CameraPoint(0).X, 40);
}

TEST(TourStop, TheListHasStopsOnDistinctMapsLongerThanTheirFades) {
    std::set<uint16_t> maps;
    for (const TourStop& s : TourStop::All()) {
        EXPECT_NE(s.Map, 0);
        EXPECT_TRUE(maps.insert(s.Map).second) << s.Map;
        EXPECT_GT(s.Seconds(), 2 * 1.4f) << s.Map; // fading in and out leaves time to see it
    }
    EXPECT_GE(maps.size(), 2u);
}

TEST(TourOrder, EveryRoundVisitsEachStopOnceWithoutRepeatingAStopBackToBack) {
    for (int32_t count : {2, 3, 6}) {
        TourOrder order(count, 42);
        EXPECT_EQ(order.Count(), count);
        int32_t last = -1;
        for (int round = 0; round < 50; ++round) {
            std::set<int32_t> seen;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t next = order.Next();
                ASSERT_TRUE(next >= 0 && next < count) << next;
                ASSERT_NE(next, last) << "count " << count << " round " << round;
                seen.insert(next);
                last = next;
            }
            ASSERT_EQ(seen.size(), size_t(count)) << "count " << count << " round " << round;
        }
    }
    // One stop repeats; none gives none, for ever.
    TourOrder one(1, 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one.Next(), 0);
    for (int32_t count : {0, -4}) {
        TourOrder empty(count);
        EXPECT_EQ(empty.Count(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_LT(empty.Next(), 0);
    }
}

TEST(TourOrder, TheSameSeedGivesTheSameTourAndRoundsDiffer) {
    TourOrder a(6, 99), b(6, 99);
    std::vector<int32_t> first, second;
    for (int i = 0; i < 60; ++i) {
        const int32_t x = a.Next();
        ASSERT_EQ(x, b.Next());
        (i < 6 ? first : second).push_back(x);
    }
    // Over nine further rounds at least one is shuffled differently from the first.
    bool differs = false;
    for (size_t r = 0; r + 6 <= second.size(); r += 6)
        differs = differs || !std::equal(first.begin(), first.end(), second.begin() + long(r));
    EXPECT_TRUE(differs);
}
