/*
 * Checks the shared materials, dot textures, gradients and curves that effects draw with. The
 * first test compares references, not contents: equal parameters must give back the very same
 * object, so callers share it. The others sample the results to see that the values run where the
 * parameters say.
 */
#include <gtest/gtest.h>

#include "Game/Fx/Fx.h"

using Morvek::Game::Fx;
using namespace engine;

TEST(Fx, SameParametersAnswerTheSameObjectAndAnyDifferenceBuildsAnother) {
    EXPECT_EQ(Fx::Additive(), Fx::Additive());
    EXPECT_EQ(Fx::Additive()->BlendMode(), CanvasItemMaterial::BlendModeEnum::Add);

    EXPECT_EQ(Fx::SoftDot(32, 0.5f, 0.4f), Fx::SoftDot(32, 0.5f, 0.4f));
    // The parameters are compared exactly, so even a difference of 0.00001 gets its own texture.
    EXPECT_NE(Fx::SoftDot(32, 0.5f, 0.4f), Fx::SoftDot(32, 0.50001f, 0.4f));
    EXPECT_NE(Fx::SoftDot(32, 0.5f, 0.4f), Fx::SoftDot(33, 0.5f, 0.4f));
    EXPECT_NE(Fx::SoftDot(32, 0.5f, 0.4f), Fx::SoftDot(32, 0.5f, 0.41f));

    const Color red(1, 0, 0), gold(1, 0.8f, 0.2f), clear(1, 0.8f, 0.2f, 0);
    EXPECT_EQ(Fx::Ramp(red, gold, clear), Fx::Ramp(red, gold, clear));
    // An alpha of 0.001 is less than one step of an 8-bit channel (about 0.004), so colours
    // reduced to bytes before the lookup would wrongly match here.
    EXPECT_NE(Fx::Ramp(red, gold, clear), Fx::Ramp(red, gold, Color(1, 0.8f, 0.2f, 0.001f)));
    EXPECT_EQ(Fx::Ramp(red, clear), Fx::Ramp(red, clear));
    EXPECT_NE(Fx::Ramp(red, clear), Fx::Ramp(gold, clear));

    EXPECT_EQ(Fx::Curve(1, 0), Fx::Curve(1, 0));
    EXPECT_NE(Fx::Curve(1, 0), Fx::Curve(0, 1));
}

TEST(Fx, SoftDotIsOpaqueWhiteAtItsCentreClearAtItsCornersAndMidAlphaAtMid) {
    // 65 pixels, so the centre and the radius fractions fall on whole pixels.
    const Ref<GradientTexture2D>& dot = Fx::SoftDot(65, 0.5f, 0.3f);
    ASSERT_EQ(dot->GetWidth(), 65);
    ASSERT_EQ(dot->GetHeight(), 65);
    const Image* img = dot->PeekImageInternal();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->GetPixel(32, 32).IsEqualApprox(Color(1, 1, 1, 1)));
    // The corners lie about 45 pixels from the centre, well outside the radius of 32.
    for (auto [x, y] : {std::pair{0, 0}, {64, 0}, {0, 64}, {64, 64}}) EXPECT_NEAR(img->GetPixel(x, y).A, 0, 0.01f) << x << "," << y;
    // 48 - 32 = 16 pixels, half of 32, which is where mid 0.5 places the alpha of 0.3.
    EXPECT_NEAR(img->GetPixel(48, 32).A, 0.3f, 0.01f) << "a quarter of the side from the centre is half the radius";
    EXPECT_NEAR(img->GetPixel(64, 32).A, 0, 0.01f) << "the middle of the right edge is the rim";
}

TEST(Fx, RampsAndCurvesRunFromFirstToLast) {
    const Color a(0.1f, 0.2f, 0.3f, 1), m(0.9f, 0.5f, 0.1f, 0.8f), z(0, 0, 0, 0);
    const Ref<Gradient>& three = Fx::Ramp(a, m, z);
    ASSERT_EQ(three->GetPointCount(), 3);
    EXPECT_EQ(three->Sample(0), a);
    // The middle colour of a three-colour ramp sits at 0.4, not halfway.
    EXPECT_TRUE(three->Sample(0.4f).IsEqualApprox(m));
    EXPECT_EQ(three->Sample(1), z);
    const Ref<Gradient>& two = Fx::Ramp(m, z);
    ASSERT_EQ(two->GetPointCount(), 2);
    EXPECT_TRUE(two->Sample(0.5f).IsEqualApprox(m.Lerp(z, 0.5f)));

    const Ref<Curve>& c = Fx::Curve(0.8f, 0.1f);
    ASSERT_EQ(c->GetPointCount(), 2);
    EXPECT_FLOAT_EQ(c->Sample(0), 0.8f);
    EXPECT_FLOAT_EQ(c->Sample(1), 0.1f);
    // (0.8 + 0.1) / 2 = 0.45.
    EXPECT_NEAR(c->Sample(0.5f), 0.45f, 1e-4f) << "flat tangents meet halfway";
}
