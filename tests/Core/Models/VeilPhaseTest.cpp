/*
 * Steps a VeilPhase through time by hand and checks its two opacities. Begin starts the veil, with
 * or without a captured frame, and each Update adds a time step and says whether the new area is
 * ready. The veil holds until readiness or a time limit, then fades out and turns inactive.
 */
#include "Core/Models/VeilPhase.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvek::Core;

TEST(VeilPhase, DimsACapturedFrameHoldsUntilReadyThenEndsByItself) {
    VeilPhase p;
    EXPECT_FALSE(p.Active());
    p.Begin(true);
    EXPECT_TRUE(p.Active());
    EXPECT_FLOAT_EQ(p.VeilOpacity(), 1);
    EXPECT_FLOAT_EQ(p.DimOpacity(), 0);
    p.Update(0.2, false);
    EXPECT_NEAR(p.DimOpacity(), VeilPhase::DimTarget * 0.5f, 1e-5);
    // These 5 s have to stay below HoldLimitSeconds, or the veil would begin to fade without being
    // ready.
    for (int i = 0; i < 100; ++i) p.Update(0.05, false); // 5 s, still not ready
    EXPECT_TRUE(p.Active());
    EXPECT_FLOAT_EQ(p.VeilOpacity(), 1);
    EXPECT_FLOAT_EQ(p.DimOpacity(), VeilPhase::DimTarget);
    p.Update(0.016, true); // ready: the fade starts
    float last = p.VeilOpacity();
    int frames = 0;
    // The frame cap ends the loop if the phase never finishes, so the test fails instead of
    // hanging.
    while (p.Active() && frames < 1000) {
        p.Update(0.016, true);
        EXPECT_LE(p.VeilOpacity(), last);
        last = p.VeilOpacity();
        ++frames;
    }
    EXPECT_FALSE(p.Active());
    EXPECT_LE(frames * 0.016, VeilPhase::FadeOutSeconds + 0.05);
    EXPECT_FLOAT_EQ(p.VeilOpacity(), 0);
}

TEST(VeilPhase, WithoutFrameDimsFullyAndGivesUpOnAnAreaThatNeverLoads) {
    VeilPhase p;
    p.Begin(false);
    EXPECT_FLOAT_EQ(p.DimOpacity(), 1);
    double t = 0;
    while (p.Active() && t < 60) {
        p.Update(0.1, false);
        t += 0.1;
    }
    EXPECT_FALSE(p.Active());
    EXPECT_NEAR(t, VeilPhase::HoldLimitSeconds + VeilPhase::FadeOutSeconds, 0.25);
}

TEST(VeilPhase, ReadyAtOnceStillHoldsBrieflyAndBadDeltasDoNothing) {
    VeilPhase p;
    p.Begin(true);
    // A NaN added to the elapsed time would stick, and no later comparison with a limit would
    // hold.
    p.Update(std::numeric_limits<double>::quiet_NaN(), true);
    p.Update(-5, true);
    EXPECT_TRUE(p.Active());
    EXPECT_FLOAT_EQ(p.VeilOpacity(), 1);
    p.Update(0.1, true);
    EXPECT_FLOAT_EQ(p.VeilOpacity(), 1); // below the minimum hold
    p.Begin(true);                       // a second transfer restarts it
    EXPECT_FLOAT_EQ(p.DimOpacity(), 0);
    p.Update(0.2, true);
    p.Update(1.0, true);
    EXPECT_FALSE(p.Active());
    p.Update(1.0, true); // updates after the end change nothing
    EXPECT_FALSE(p.Active());
}
