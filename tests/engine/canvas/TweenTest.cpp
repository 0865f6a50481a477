/*
 * Tests tweens by stepping a SceneTree with chosen frame times and reading the values they write.
 * A tween made by a node or by the tree gets its steps first, and ProcessFrame then advances it.
 * The tests cover sequence and parallel order, easing curves, ending and looping, and properties
 * reached by name or registered by the caller. The times are picked so that expected values can be
 * worked out by hand, for example half of a one second step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Tween.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

using namespace engine;

namespace {

TEST(TweenSteps, RunInSequenceEachStartingFromTheValueAtItsStart) {
    SceneTree tree;
    auto* n = new Node2D();
    tree.Root()->AddChild(n);
    auto tween = n->CreateTween();
    tween->TweenProperty(n, "position:x", 10.0, 1.0);
    tween->TweenProperty(n, "position", Vector2(0, 20), 1.0);
    std::vector<std::string> log;
    tween->TweenCallback([&] { log.push_back("done"); });
    int finished = 0;
    tween->Finished += [&] { ++finished; };

    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Position().X, 5);
    // Replaces y between the two steps. The second step must therefore start from (10, 4), and its
    // halfway point towards (0, 20) is (5, 12).
    n->SetPosition({n->Position().X, 4}); // the second step starts from whatever is there then
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Position().X, 10);
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Position().X, 5);
    EXPECT_FLOAT_EQ(n->Position().Y, 12);
    EXPECT_TRUE(log.empty());
    // Ends the second step. The callback takes no time, so it and Finished both run in this same
    // frame.
    tree.ProcessFrame(0.5);
    EXPECT_EQ(n->Position(), Vector2(0, 20));
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween->IsRunning());
    tween->Kill(); // harmless once finished
}

TEST(TweenSteps, ParallelStepsRunTogetherAndChainSplitsThem) {
    SceneTree tree;
    auto* n = new Node2D();
    tree.Root()->AddChild(n);
    auto tween = n->CreateTween();
    tween->SetParallel(true);
    tween->TweenProperty(n, "modulate:a", 0.0, 1.0);
    tween->TweenProperty(n, "scale", Vector2(3, 3), 1.0);
    // Chain breaks the parallel group, so the rotation waits for both steps before it.
    tween->Chain().TweenProperty(n, "rotation", 1.0, 1.0);
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Modulate().A, 0.5f);
    EXPECT_FLOAT_EQ(n->Scale().X, 2);
    EXPECT_FLOAT_EQ(n->Rotation(), 0);
    // The group needs 0.5 of this to finish; the remaining 0.25 goes to the rotation, which
    // reaches a quarter of its target.
    tree.ProcessFrame(0.75); // the rest carries into the chained step
    EXPECT_FLOAT_EQ(n->Modulate().A, 0);
    EXPECT_NEAR(n->Rotation(), 0.25f, 1e-5);

    auto seq = n->CreateTween();
    seq->TweenProperty(n, "position:x", 4.0, 1.0);
    // Without SetParallel, Parallel joins only the next step to the one before it, so x and y both
    // reach half here.
    seq->Parallel().TweenProperty(n, "position:y", 8.0, 1.0);
    tree.ProcessFrame(0.5);
    EXPECT_EQ(n->Position(), Vector2(2, 4));
}

// Covers one component of a vector, "scale:y", beside whole vectors; x must keep its scale of 1.
TEST(TweenSteps, ControlsTweenTheirScalePositionAndSizeByName) {
    SceneTree tree;
    auto* c = new Control();
    tree.Root()->AddChild(c);
    auto tween = c->CreateTween();
    tween->SetParallel(true);
    tween->TweenProperty(c, "scale:y", 0.0, 1.0);
    tween->TweenProperty(c, "position", Vector2(40, 0), 1.0);
    tween->TweenProperty(c, "size", Vector2(100, 50), 1.0);
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(c->Scale().Y, 0.5f);
    EXPECT_FLOAT_EQ(c->Scale().X, 1.0f);
    EXPECT_FLOAT_EQ(c->Position().X, 20);
    EXPECT_FLOAT_EQ(c->Size().X, 50);
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(c->Scale().Y, 0.0f);
    EXPECT_FLOAT_EQ(c->Size().Y, 50);
}

TEST(TweenEasing, EaseChangesNothingWithLinearAndCurvesOtherwise) {
    using T = Tween::TransitionType;
    using E = Tween::EaseType;
    for (E ease : {E::In, E::Out, E::InOut, E::OutIn}) EXPECT_DOUBLE_EQ(Tween::Interpolate(T::Linear, ease, 0.3), 0.3);
    // The numbers 0 to 11 are cast to transition types. Whatever the curve does in between, it has
    // to start at 0 and end at 1.
    for (int t = 0; t <= 11; ++t)
        for (E ease : {E::In, E::Out, E::InOut, E::OutIn}) {
            EXPECT_NEAR(Tween::Interpolate(T(t), ease, 0), 0, 1e-3) << t;
            EXPECT_NEAR(Tween::Interpolate(T(t), ease, 1), 1, 1e-3) << t;
        }
    // Cubic in gives 0.5 cubed, 0.125; out is its mirror, 1 - 0.125. Quad in-out at 0.25 gives 2 *
    // 0.25 squared, again 0.125.
    EXPECT_NEAR(Tween::Interpolate(T::Cubic, E::In, 0.5), 0.125, 1e-9);
    EXPECT_NEAR(Tween::Interpolate(T::Cubic, E::Out, 0.5), 0.875, 1e-9);
    EXPECT_NEAR(Tween::Interpolate(T::Quad, E::InOut, 0.25), 0.125, 1e-9);
    EXPECT_LT(Tween::Interpolate(T::Back, E::In, 0.2), 0); // back dips below the start

    SceneTree tree;
    auto* n = new Node2D();
    tree.Root()->AddChild(n);
    auto tween = n->CreateTween();
    tween->SetEase(E::Out); // "ease out" on a linear fade stays linear
    tween->TweenProperty(n, "modulate:a", 0.0, 1.0);
    tree.ProcessFrame(0.25);
    EXPECT_FLOAT_EQ(n->Modulate().A, 0.75f);
}

TEST(TweenLifetime, KillStopsAtOnceAndABoundNodeTakesItsTweenWithIt) {
    SceneTree tree;
    auto* n = new Node2D();
    tree.Root()->AddChild(n);
    bool called = false;
    auto tween = n->CreateTween();
    tween->TweenInterval(0.5);
    tween->TweenCallback([&] { called = true; });
    tree.ProcessFrame(0.25);
    tween->Kill();
    // Long enough for the interval to have run out, so a tween that was still alive would have
    // made the call.
    tree.ProcessFrame(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween->IsValid());

    auto bound = n->CreateTween();
    bound->TweenInterval(0.5);
    bound->TweenCallback([&] { called = true; });
    tree.ProcessFrame(0.25);
    // The tween is not killed directly; it has to become invalid because the node it was made from
    // goes away.
    n->QueueFree();
    tree.ProcessFrame(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(bound->IsValid());
}

TEST(TweenLifetime, PausesOutsideTheTreeAndLoops) {
    SceneTree tree;
    auto* n = new Node2D();
    tree.Root()->AddChild(n);
    auto tween = n->CreateTween();
    tween->TweenProperty(n, "position:x", 10.0, 1.0);
    tree.Root()->RemoveChild(n);
    // The node is outside the tree, so this half second must not count. The next one, after it
    // returns, brings x to 5 and not to 10.
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Position().X, 0);
    tree.Root()->AddChild(n);
    tree.ProcessFrame(0.5);
    EXPECT_FLOAT_EQ(n->Position().X, 5);

    int loops = 0;
    auto looping = tree.CreateTween();
    looping->SetLoops(3);
    looping->TweenCallback([&] { ++loops; });
    looping->TweenInterval(0.1);
    // Ten frames are far more than three rounds of 0.1 need, so an extra round would show in the
    // count.
    for (int i = 0; i < 10; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(looping->IsValid());

    int spins = 0;
    auto forever = tree.CreateTween();
    // Zero means no limit here, which is why the tween is killed by hand at the end.
    forever->SetLoops(0);
    forever->TweenCallback([&] { ++spins; }); // takes no time: once a frame, not forever
    tree.ProcessFrame(0.1);
    tree.ProcessFrame(0.1);
    EXPECT_EQ(spins, 2);
    forever->Kill();
}

TEST(TweenMethods, MethodTweensAndRegisteredPropertiesInterpolate) {
    SceneTree tree;
    std::vector<double> seen;
    auto tween = tree.CreateTween();
    // The easing is set on the single step returned by TweenMethod. Quad in at half time gives 0.5
    // squared, 0.25.
    tween->TweenMethod([&](const Variant& v) { seen.push_back(v.AsFloat()); }, 0.0, 1.0, 1.0).SetTrans(Tween::TransitionType::Quad).SetEase(Tween::EaseType::In);
    tree.ProcessFrame(0.5);
    tree.ProcessFrame(0.5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.25, 1e-9);
    EXPECT_EQ(seen[1], 1.0);

    struct Bar : Node {
        float Fill = 0;
    };
    // The getter returns nullopt and the setter false for an object that is not a Bar, so the name
    // "fill" is answered only for the type it belongs to.
    Tween::RegisterProperty(
        "fill", [](Object* o) -> std::optional<Variant> { if (auto* b = dynamic_cast<Bar*>(o)) return Variant(b->Fill); return std::nullopt; },
        [](Object* o, const Variant& v) { if (auto* b = dynamic_cast<Bar*>(o)) { b->Fill = float(v.AsFloat()); return true; } return false; });
    auto* bar = new Bar();
    tree.Root()->AddChild(bar);
    // The integer 2 has to be treated as a number between which and 0 fractions exist: a quarter
    // of the time gives 0.5.
    bar->CreateTween()->TweenProperty(bar, "fill", 2, 1.0); // an int target on a float property
    tree.ProcessFrame(0.25);
    EXPECT_FLOAT_EQ(bar->Fill, 0.5f);
}

} // namespace
