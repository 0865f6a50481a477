/*
 * Steps the enter animation through ignite, a hold that lasts until loading is ready, and the
 * opening that ends it. While idle it is neutral, with full alpha, no zoom and the mouse let
 * through.
 */
#include "Core/Models/EnterTimeline.h"

#include <gtest/gtest.h>

using Morvek::Core::EnterTimeline;

TEST(EnterTimeline, IgniteHoldUntilReadyThenOpenAndEnd) {
    EnterTimeline t;
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Alpha(), 1.0f);
    EXPECT_EQ(t.Zoom(), 1.0f);
    EXPECT_TRUE(t.LetsMouseThrough());
    t.Begin();
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.LetsMouseThrough());
    t.Step(0.3f, true); // ready during the ignite does not cut it short
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.Open(), 0.0f);
    for (int i = 0; i < 100; ++i) t.Step(0.1f, false); // a slow load holds, cooling to embers
    EXPECT_TRUE(t.Active());
    EXPECT_NEAR(t.Dim(), 0.6f, 1e-4f);
    // The ready signal arrives in a step of no length and is remembered: the next steps pass false
    // and the opening still goes on.
    t.Step(0.0f, true);
    t.Step(0.5f, false);
    EXPECT_GT(t.Open(), 0.5f);
    EXPECT_TRUE(t.LetsMouseThrough());
    t.Step(0.5f, false);
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Alpha(), 1.0f);
}

TEST(EnterTimeline, CancelEndsAtOnce) {
    EnterTimeline t;
    t.Begin();
    t.Step(1.0f, false);
    t.Cancel();
    EXPECT_FALSE(t.Active());
    EXPECT_TRUE(t.LetsMouseThrough());
    t.Step(1.0f, true); // inactive: nothing happens
    EXPECT_FALSE(t.Active());
}
