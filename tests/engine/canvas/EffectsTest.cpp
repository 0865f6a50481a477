/*
 * Checks gradient and curve sampling, the image a gradient texture produces, and the life cycle of
 * CPU particles. The sampling tests compare against values that can be worked out by hand. The
 * particle tests advance a SceneTree in fixed time steps and count live particles, so their
 * results depend on the sum of those steps relative to the lifetime.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Curve.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/GradientTexture2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {

TEST(GradientSampling, InterpolatesBetweenSortedPointsAndClampsOutside) {
    auto g = MakeRef<Gradient>();
    EXPECT_EQ(g->Sample(0.5f), Color(0.5f, 0.5f, 0.5f, 1)); // black to white by default
    g->SetColor(0, Color(1, 0, 0, 1));
    g->SetColor(1, Color(0, 0, 1, 0));
    // The new point is sorted in at index 1 and pushes blue to index 2. The end colours are set by
    // index, so that has to happen before this call.
    g->AddPoint(0.4f, Color(0, 1, 0, 1));
    EXPECT_EQ(g->GetPointCount(), 3);
    EXPECT_FLOAT_EQ(g->GetOffset(1), 0.4f);
    // 0.2 lies halfway between the points at 0 and 0.4, giving half red and half green.
    EXPECT_TRUE(g->Sample(0.2f).IsEqualApprox(Color(0.5f, 0.5f, 0, 1)));
    // 0.7 lies halfway between 0.4 and 1. Alpha is interpolated like the colour channels, from 1
    // to 0.
    EXPECT_TRUE(g->Sample(0.7f).IsEqualApprox(Color(0, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(g->Sample(-1), Color(1, 0, 0, 1));
    EXPECT_EQ(g->Sample(2), Color(0, 0, 1, 0));
}

TEST(CurveSampling, FlatTangentsGiveASmoothStepBetweenTwoPoints) {
    Curve c;
    // A curve without points samples as 0.
    EXPECT_EQ(c.Sample(0.5f), 0);
    c.AddPoint({0, 1});
    c.AddPoint({1, 0});
    EXPECT_FLOAT_EQ(c.Sample(0), 1);
    EXPECT_FLOAT_EQ(c.Sample(1), 0);
    EXPECT_FLOAT_EQ(c.Sample(0.5f), 0.5f);
    // SmoothStep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625, so the curve gives 0.84375 where
    // a straight line would give 0.75.
    EXPECT_NEAR(c.Sample(0.25f), 1 - Mathf::SmoothStep(0, 1, 0.25f), 1e-5);
    Curve lin;
    // Linear mode on the two sides that face each other replaces the zero tangents by the slope of
    // the segment, 2. Flat tangents would give 0.3125 at 0.25 instead of 0.5.
    lin.AddPoint({0, 0}, 0, 0, Curve::TangentMode::Free, Curve::TangentMode::Linear);
    lin.AddPoint({1, 2}, 0, 0, Curve::TangentMode::Linear, Curve::TangentMode::Free);
    EXPECT_NEAR(lin.Sample(0.25f), 0.5f, 1e-5);
}

TEST(GradientTexture, RadialFillReachesTheLastColourAtFillTo) {
    auto g = MakeRef<Gradient>();
    g->SetColor(0, Color(1, 1, 1, 1));
    g->SetColor(1, Color(1, 1, 1, 0));
    auto tex = MakeRef<GradientTexture2D>();
    tex->SetGradient(g);
    // An odd size puts a pixel exactly on the centre: 32 / 64 = 0.5.
    tex->SetWidth(65);
    tex->SetHeight(65);
    tex->SetFill(GradientTexture2D::FillEnum::Radial);
    tex->SetFillFrom({0.5f, 0.5f});
    tex->SetFillTo({1.0f, 0.5f});
    auto img = tex->GetImage();
    EXPECT_EQ(img->GetSize(), Vector2i(65, 65));
    EXPECT_EQ(img->GetPixel(32, 32).A, 1);
    EXPECT_EQ(img->GetPixel(64, 32).A, 0);
    // The corner is about 0.71 from the centre, beyond the radius of 0.5, so it keeps the last
    // colour.
    EXPECT_EQ(img->GetPixel(0, 0).A, 0);
    // Pixel 48 is at 48 / 64 = 0.75, a distance of 0.25 and so half the radius.
    EXPECT_NEAR(img->GetPixel(48, 32).A, 0.5f, 0.01f);
    // A change to the gradient shows on the next read.
    uint64_t version = tex->ContentVersion();
    g->SetColor(0, Color(1, 0, 0, 1));
    EXPECT_GT(tex->ContentVersion(), version);
    EXPECT_EQ(tex->GetImage()->GetPixel(32, 32), Color(1, 0, 0, 1));
}

TEST(Particles, OneShotExplosionEmitsAllAtOnceFadesAndFinishes) {
    SceneTree tree;
    auto* p = new CPUParticles2D();
    p->SetAmount(10);
    p->SetLifetime(0.5);
    p->SetOneShot(true);
    p->SetExplosiveness(1);
    p->SetLocalCoords(true);
    p->SetGravity({0, -100});
    p->SetDirection({1, 0});
    p->SetSpread(0);
    p->SetInitialVelocityMin(10);
    p->SetInitialVelocityMax(10);
    auto ramp = MakeRef<Gradient>();
    ramp->SetColor(0, Color(1, 1, 1, 1));
    ramp->SetColor(1, Color(1, 1, 1, 0));
    p->SetColorRamp(ramp);
    // Emission stays off until the node is in the tree and the handler is connected, so the burst
    // starts at a known point.
    p->SetEmitting(false);
    tree.Root()->AddChild(p);
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->SetEmitting(true);
    tree.ProcessFrame(0.1);
    EXPECT_EQ(p->GetLiveParticleCountInternal(), 10);
    const auto& cmds = p->GetCommandsInternal();
    ASSERT_EQ(cmds.size(), 10u);
    // Moving right, rising under negative gravity, fading over life.
    EXPECT_GT(cmds[0].Transform.Origin.X, 0);
    EXPECT_LT(cmds[0].Transform.Origin.Y, 0);
    EXPECT_LT(cmds[0].GetColor().A, 1);
    // Together with the first step this makes 0.6 seconds, past the lifetime of 0.5.
    for (int i = 0; i < 5; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(p->GetLiveParticleCountInternal(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->Emitting());
    tree.ProcessFrame(0.1);
    EXPECT_TRUE(p->GetCommandsInternal().empty());
    p->SetEmitting(false); // repeating is harmless
    EXPECT_EQ(finished, 1);
}

TEST(Particles, ContinuousEmissionKeepsAboutAmountAliveAndStopsCleanly) {
    SceneTree tree;
    auto* p = new CPUParticles2D();
    p->SetAmount(20);
    p->SetLifetime(1);
    p->SetEmissionShape(CPUParticles2D::EmissionShapeEnum::Rectangle);
    p->SetEmissionRectExtents({5, 5});
    tree.Root()->AddChild(p);
    // 30 steps of 0.05 are 1.5 seconds, longer than one lifetime, so the count has settled. The
    // limit of 18 leaves some slack below the amount of 20.
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(0.05);
    EXPECT_GE(p->GetLiveParticleCountInternal(), 18);
    for (int i = 0; i < 10; ++i) {
        // Repeated on every step, as a game loop might do; it must neither restart emission nor
        // cut live particles short. After 0.5 seconds some are still within their lifetime of 1.
        p->SetEmitting(false);
        tree.ProcessFrame(0.05);
    }
    int left = p->GetLiveParticleCountInternal();
    EXPECT_GT(left, 0); // live ones finish their life
    // Another 0.6 seconds brings the time since stopping to 1.1, so even the last particle emitted
    // has expired.
    for (int i = 0; i < 12; ++i) tree.ProcessFrame(0.05);
    EXPECT_EQ(p->GetLiveParticleCountInternal(), 0);
}

} // namespace
