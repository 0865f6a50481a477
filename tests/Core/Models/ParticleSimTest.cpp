/*
 * Steps a seeded particle simulation and checks how many particles live, how they age and where
 * they go. Step takes milliseconds, emits at the definition's rate up to a cap and returns whether
 * anything changed. Equal seeds and equal steps must give equal particles.
 */
#include "Core/Models/ParticleSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;

namespace {
Data::ParticleDef Smoke() {
    Data::ParticleDef d;
    d.Gfx = {700, 701};
    d.Rate = 10;
    d.Max = 8;
    d.LifeMs = {500, 900};
    d.AreaX = {-4, 4};
    d.AreaY = {-2, 2};
    d.VelocityY = {-6, -3};
    d.Spin = {30, 90};
    return d;
}
} // namespace

TEST(ParticleSim, EmitsAtItsRateUpToItsCapAndDies) {
    ParticleSim sim(Smoke(), 1);
    EXPECT_FALSE(sim.Step(0));
    EXPECT_FALSE(sim.Step(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(sim.Step(100)); // 10 a second: one after 100 ms
    EXPECT_EQ(sim.Particles().size(), 1u);
    // The count is exact because the oldest particle is at most 400 ms old after these steps,
    // under the shortest life of 500 ms.
    for (int i = 0; i < 4; ++i) sim.Step(100);
    EXPECT_EQ(sim.Particles().size(), 5u);
    for (int i = 0; i < 50; ++i) {
        sim.Step(100);
        EXPECT_LE(sim.Particles().size(), 8u);
    }
    for (const auto& p : sim.Particles()) {
        EXPECT_GT(p.Life, 0);
        EXPECT_TRUE(p.Gfx == 700 || p.Gfx == 701);
        // A particle starts at 2 or less and its vertical speed is negative, so it can't sink
        // below that.
        EXPECT_LT(p.Y, 2.0f); // rising smoke
        EXPECT_GE(p.Rotation, 0.0f);
        EXPECT_LT(p.Rotation, 360.0f);
    }

    Data::ParticleDef once = Smoke();
    once.Rate = 0;
    ParticleSim still(once, 3);
    EXPECT_FALSE(still.Step(100)); // nothing alive, nothing died
}

TEST(ParticleSim, SameSeedSameParticlesAndLongFramesAreBounded) {
    ParticleSim a(Smoke(), 7), b(Smoke(), 7), c(Smoke(), 8);
    for (int i = 0; i < 30; ++i) {
        a.Step(33);
        b.Step(33);
        c.Step(33);
    }
    ASSERT_EQ(a.Particles().size(), b.Particles().size());
    for (size_t i = 0; i < a.Particles().size(); ++i) {
        EXPECT_EQ(a.Particles()[i].X, b.Particles()[i].X);
        EXPECT_EQ(a.Particles()[i].Life, b.Particles()[i].Life);
    }
    bool differs = a.Particles().size() != c.Particles().size();
    // The loop is skipped when the counts differ, so an index valid for a is also valid for c.
    for (size_t i = 0; !differs && i < a.Particles().size(); ++i) differs = a.Particles()[i].X != c.Particles()[i].X;
    EXPECT_TRUE(differs);

    Data::ParticleDef flood = Smoke();
    flood.Rate = 1e9f;
    flood.Max = 100000; // capped at the table's limit
    ParticleSim big(flood, 1);
    // Unbounded, 1e12 ms at 1e9 a second would mean 1e18 particles, so the work of one step must
    // be limited as well as the count.
    big.Step(1e12);
    EXPECT_LE(big.Particles().size(), static_cast<size_t>(Data::ParticleDefs::MaxAlive));
    Data::ParticleDef odd = Smoke();
    odd.LifeMs = {900, -50}; // a reversed or negative life still lives a moment
    // With no graphics to choose from, particles carry 0 instead of an index into an empty list.
    odd.Gfx.clear();
    ParticleSim s(odd, 2);
    s.Step(200);
    for (const auto& p : s.Particles()) {
        EXPECT_GT(p.Life, 0);
        EXPECT_EQ(p.Gfx, 0);
    }
}
