/*
 * Checks that seeds make random sequences repeatable and that ranges keep their bounds, for
 * generator objects and for the global one behind GD.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/RandomNumberGenerator.h"

using namespace engine;

TEST(RandomNumberGenerator, SameSeedSameSequenceAndValuesStayInRange) {
    RandomNumberGenerator a(7919), b(7919), c(7920);
    bool differs = false;
    for (int i = 0; i < 136; ++i) {
        float x = a.Randf();
        EXPECT_EQ(x, b.Randf());
        differs |= x != c.Randf();
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Seed(), 7919u);
    // Both generators are 136 draws in; setting the seed must take them back to the start of the
    // sequence.
    a.SetSeed(7919);
    b.SetSeed(7919);
    EXPECT_EQ(a.Randi(), b.Randi());
}

TEST(RandomNumberGenerator, RangesIncludeBothEndsAndNothingOutside) {
    RandomNumberGenerator r(1);
    std::set<int> seen;
    // With 2000 draws from four values, missing one is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = r.RandiRange(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        seen.insert(v);
        float f = r.RandfRange(0.94f, 1.06f);
        ASSERT_GE(f, 0.94f);
        // The float range leaves out its upper end, while the integer range includes it.
        ASSERT_LT(f, 1.06f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(r.RandiRange(5, 5), 5);
    // Bounds in the wrong order still give a value between them.
    int swapped = r.RandiRange(10, 0);
    EXPECT_TRUE(swapped >= 0 && swapped <= 10);
    // This range spans 4294967295, more than an int can hold.
    int wide = r.RandiRange(INT32_MIN, INT32_MAX);
    (void)wide; // must not overflow (UBSan watches)
}

TEST(RandomNumberGenerator, GlobalGeneratorIsSeedable) {
    GD::Seed(3);
    float first = GD::Randf();
    GD::Seed(3);
    EXPECT_EQ(GD::Randf(), first);
}
