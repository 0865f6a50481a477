/*
 * Drives the gathering and spectating models with server messages and checks the counters,
 * captions and requests they derive. The gathering model tells real gains from repeated reports,
 * and the spectate model raises its revision only when the state differs. The director turns the
 * same spectate messages into a timed curtain: Take starts or ends a transition, and Update moves
 * it along with a given time and a readiness flag. The tests supply all times themselves, so the
 * order of Take and Update calls and their rising times matter.
 */
#include "Core/Models/GatheringModel.h"
#include "Core/Models/SpectateDirector.h"
#include "Core/Models/SpectateModel.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Morvek::Core;

TEST(GatheringModel, WaitActivityAndGainCounter) {
    GatheringModel g;
    g.Wait(2);
    EXPECT_EQ(g.WaitingKind(), 2);
    g.Cancel();
    EXPECT_EQ(g.WaitingKind(), 0);
    // The kind is already 0 after Cancel, so this shows that a negative kind is not stored.
    g.Wait(-4);
    EXPECT_EQ(g.WaitingKind(), 0);

    EXPECT_FALSE(g.StopRequest());
    // Later checks compare with this starting value, so they do not depend on where the counter
    // begins.
    const uint32_t c0 = g.GainCounter();
    g.Take(Protocol::Working{1, 3, 700, 5});
    EXPECT_TRUE(g.UnderWay());
    EXPECT_TRUE(g.StopRequest());
    EXPECT_EQ(g.Amount(), 3);
    EXPECT_EQ(g.GainCounter(), c0); // the first server counter seen is not a gain
    g.Take(Protocol::Working{1, 3, 700, 5});
    EXPECT_EQ(g.GainCounter(), c0);
    // The last field moved from 5 to 6, which counts as one gain; the repeated 5 above did not.
    g.Take(Protocol::Working{1, 4, 700, 6});
    EXPECT_EQ(g.GainCounter(), c0 + 1);
    // A Gain message raises the counter by itself and adds to the running amount: 4 + 2 = 6.
    g.Take(Protocol::Gain{7, 2, 701, 1});
    EXPECT_EQ(g.GainCounter(), c0 + 2);
    EXPECT_EQ(g.Amount(), 6);
    EXPECT_EQ(g.Graphic(), 701);
    g.Take(Protocol::Gain{7, INT32_MAX, 701, 1}); // never wraps
    EXPECT_EQ(g.Amount(), INT32_MAX);
    g.Take(Protocol::Gain{7, -3, 1, 1}); // nonsense gain ignored
    EXPECT_EQ(g.Amount(), INT32_MAX);
    // A message that is not active clears the amount to 0, although it carries a 9.
    g.Take(Protocol::Working{0, 9, 5, 6});
    EXPECT_FALSE(g.UnderWay());
    EXPECT_EQ(g.Amount(), 0);
    EXPECT_FALSE(g.StopRequest());
}

namespace {
// Fixed values make two calls with the same arguments equal field by field, which the
// unchanged-revision check relies on. An id of 0 stands for watching nobody, even though the name
// and level are still filled in.
Protocol::SpectateState Watch(int32_t id, bool interlude = false) {
    Protocol::SpectateState s;
    s.Id = id;
    s.Name = "Zed";
    s.Level = 12;
    s.Health = 10;
    s.MaxHealth = 20;
    s.Interlude = interlude;
    return s;
}
} // namespace

TEST(SpectateModel, RevisionCaptionAndStop) {
    SpectateModel m;
    EXPECT_FALSE(m.Spectating());
    EXPECT_FALSE(m.StopRequest());
    const uint32_t r0 = m.Revision();
    m.Take(Watch(5));
    EXPECT_TRUE(m.Spectating());
    EXPECT_NE(m.Revision(), r0);
    EXPECT_EQ(m.LevelCaption(), "Nivel 12");
    EXPECT_TRUE(m.StopRequest());
    const uint32_t r1 = m.Revision();
    m.Take(Watch(5)); // same state: nothing changed
    EXPECT_EQ(m.Revision(), r1);
    auto hurt = Watch(5);
    hurt.Health = 3;
    m.Take(hurt);
    EXPECT_NE(m.Revision(), r1);
    m.Take(Watch(0));
    EXPECT_FALSE(m.Spectating());
    EXPECT_EQ(m.LevelCaption(), "");
}

TEST(SpectateDirector, CurtainClosesHoldsUntilReadyAndOpens) {
    SpectateDirector d;
    d.Update(0, true);
    EXPECT_FALSE(d.Running());
    EXPECT_EQ(d.CurtainAlpha(), 0);
    // Going from nobody to id 5 starts the curtain at time 1000. The sound cue stays raised until
    // it is cleared.
    d.Take(Watch(5), 1000);
    EXPECT_TRUE(d.SoundCue());
    d.ClearSoundCue();
    EXPECT_FALSE(d.SoundCue());
    // At 175 ms the curtain is half closed, whether or not the area is ready.
    d.Update(1000 + 175, false);
    EXPECT_NEAR(d.CurtainAlpha(), 0.5, 1e-4);
    d.Update(1000 + 1000, true); // ready, but the minimum hold is not over
    EXPECT_FLOAT_EQ(d.CurtainAlpha(), 1);
    EXPECT_FLOAT_EQ(d.LogoAlpha(), 1);
    EXPECT_FLOAT_EQ(d.LogoScale(), 1);
    EXPECT_FLOAT_EQ(d.BackdropFade(), 1);
    d.Update(1000 + 5000, false); // not ready: still covering
    EXPECT_FLOAT_EQ(d.CurtainAlpha(), 1);
    d.Update(1000 + 5100, true); // ready: opening starts
    float curtain = d.CurtainAlpha();
    // Steps of 16 ms imitate frames. The alpha may only fall, with a small allowance for float
    // error, and the last step at 7396 must find the opening finished.
    for (uint64_t t = 6100; t <= 6100 + 1300; t += 16) {
        d.Update(t, true);
        EXPECT_LE(d.CurtainAlpha(), curtain + 1e-6f);
        curtain = d.CurtainAlpha();
    }
    EXPECT_FALSE(d.Running());
    EXPECT_EQ(d.CurtainAlpha(), 0);
    EXPECT_EQ(d.LogoAlpha(), 0);
    EXPECT_FALSE(d.SoundCue());
}

TEST(SpectateDirector, GivesUpOnAnAreaThatNeverLoadsAndOpensWhenSpectatingEnds) {
    SpectateDirector d;
    d.Take(Watch(5), 0);
    for (uint64_t t = 0; t < SpectateDirector::MaxHoldMs; t += 100) d.Update(t, false);
    EXPECT_FLOAT_EQ(d.CurtainAlpha(), 1);
    // Past the limit the curtain opens without readiness. The second, much later update leaves
    // time for the opening to finish.
    d.Update(static_cast<uint64_t>(SpectateDirector::MaxHoldMs) + 10, false);
    d.Update(static_cast<uint64_t>(SpectateDirector::MaxHoldMs) + 5000, false);
    EXPECT_FALSE(d.Running());

    // The director still remembers id 5 after the curtain has ended, so repeating it starts
    // nothing unless Interlude is set.
    d.Take(Watch(5), 20000); // same character, no interlude: no curtain
    EXPECT_FALSE(d.Running());
    d.Take(Watch(5, true), 20000); // the server asks for one
    EXPECT_TRUE(d.Running());
    d.Update(20400, false);
    d.Take(Watch(0), 20400); // leaving opens at once
    d.Update(22000, false);
    EXPECT_FALSE(d.Running());
    EXPECT_EQ(d.CurtainAlpha(), 0);
    d.Update(10, true); // a clock going backwards does nothing bad
    EXPECT_FALSE(d.Running());
}
