/*
 * Checks status effects whose owner moves them by calling Place, by reading back node geometry and
 * shader parameters. Two of the effects take their fade straight from Place and stay in the tree
 * at fade 0, so the owner can bring them back. The trap zone keeps its own fade instead: Show sets
 * the target, the time step passed to Place moves the fade toward it, and Gone tells the owner
 * when it has faded out.
 */
#include <gtest/gtest.h>

#include "Game/Fx/DizzyFx.h"
#include "Game/Fx/HomeAuraFx.h"
#include "Game/Fx/TrapZoneFx.h"
#include "Game/Fx/FxTestUtil.h"

using namespace fxtest;
using Morvek::Game::DizzyFx;
using Morvek::Game::HomeAuraFx;
using Morvek::Game::TrapZoneFx;

TEST(DizzyFx, PlaceCentresTheRingAndFadeZeroLeavesItClearButInTheTree) {
    Stage stage;
    auto* fx = stage.Add(new DizzyFx());
    EXPECT_EQ(fx->Size(), Vector2(108.8f, 60.8f));
    EXPECT_FALSE(fx->ShowBehindParent());
    // The aspect is width over height: 108.8 / 60.8 = 1.78947.
    EXPECT_NEAR(Param(fx->MaterialForTests(), "aspect"), 1.7894737f, 1e-5f);
    fx->Place({32, -120}, 0.4f);
    // Place takes the centre while Position is the top left corner, so half of 108.8 and half of
    // 60.8 are subtracted.
    EXPECT_NEAR(fx->Position().X, 32 - 54.4f, 1e-4f);
    EXPECT_NEAR(fx->Position().Y, -120 - 30.4f, 1e-4f);
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "fade"), 0.4f);
    fx->Place({32, -120}, 0);
    stage.Frame(0.1);
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "fade"), 0);
    EXPECT_TRUE(IsInstanceValid(fx));
    EXPECT_EQ(fx->GetParent(), stage.Parent);
}

TEST(HomeAuraFx, StandsOnTheFeetBehindItsParent) {
    Stage stage;
    auto* fx = stage.Add(new HomeAuraFx());
    EXPECT_TRUE(fx->ShowBehindParent());
    EXPECT_EQ(fx->Size(), Vector2(140.8f, 185.6f));
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "feet_v"), 0.86f);
    fx->Place({32, -10}, 1);
    // The feet fall on the rectangle's 0.86 height line, centred across.
    EXPECT_NEAR(fx->Position().X + fx->Size().X / 2, 32, 1e-4f);
    // The top edge ends at -10 - 185.6 * 0.86 = -169.6, which puts the feet line back on y = -10.
    EXPECT_NEAR(fx->Position().Y + fx->Size().Y * 0.86f, -10, 1e-3f);
    fx->Place({32, -10}, 0);
    stage.Frame(0.1);
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "fade"), 0);
    EXPECT_TRUE(IsInstanceValid(fx));
}

TEST(TrapZoneFx, IsNineTilesSquareForZoneThreeCentredOnTheHunter) {
    Stage stage;
    auto* fx = stage.Add(new TrapZoneFx(3));
    EXPECT_TRUE(fx->ShowBehindParent());
    // Zone 3 reaches three tiles to either side of the middle one: 2 * 3 + 1 = 9 cells, at 64 px
    // each 576 px.
    EXPECT_EQ(fx->Cells(), 9);
    EXPECT_EQ(fx->Size(), Vector2(576, 576));
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "cells"), 9);
    EXPECT_FLOAT_EQ(Param(fx->MaterialForTests(), "zone"), 3);
    fx->Place({32, -32}, std::nullopt, 0);
    EXPECT_EQ(fx->Position(), Vector2(32 - 288, -32 - 288));
}

TEST(TrapZoneFx, MarksTheHoveredTileOnlyWithinOneTileOutsideTheZone) {
    Stage stage;
    auto* fx = stage.Add(new TrapZoneFx(3));
    struct Case {
        std::optional<Vector2i> hover;
        Vector2 shown;
    };
    // The limit applies to each axis on its own: (-4, 4) is marked though it lies farther off in a
    // straight line than (5, 0), which is not. The value (99, 99) stands for no marked tile.
    const Case cases[] = {
        {Vector2i(3, 0), {3, 0}},      // inside: gold
        {Vector2i(4, 0), {4, 0}},      // just outside: red
        {Vector2i(-4, 4), {-4, 4}},
        {Vector2i(5, 0), {99, 99}},    // too far: none
        {Vector2i(0, -5), {99, 99}},
        {std::nullopt, {99, 99}},
    };
    for (const Case& c : cases) {
        fx->Place({0, 0}, c.hover, 0.016);
        EXPECT_EQ(fx->MaterialForTests()->GetShaderParameter("hover").AsVector2(), c.shown)
            << (c.hover ? std::to_string(c.hover->X) + "," + std::to_string(c.hover->Y) : "none");
    }
}

TEST(TrapZoneFx, FadesAtSixPerSecondTowardItsTargetAndIsGoneOnlyWhenOffAndClear) {
    Stage stage;
    auto* fx = stage.Add(new TrapZoneFx(3));
    EXPECT_FALSE(fx->On());
    EXPECT_TRUE(fx->Gone());
    fx->Show(true);
    EXPECT_TRUE(fx->On());
    EXPECT_FALSE(fx->Gone());
    // At 6 per second, 1/12 s moves the fade by 0.5, and each later 1/24 s by 0.25.
    fx->Place({0, 0}, std::nullopt, 1.0 / 12);
    EXPECT_NEAR(fx->FadeValue(), 0.5f, 1e-5f);
    EXPECT_NEAR(Param(fx->MaterialForTests(), "fade"), 0.5f, 1e-5f);
    fx->Show(false);
    fx->Place({0, 0}, std::nullopt, 1.0 / 24);
    EXPECT_NEAR(fx->FadeValue(), 0.25f, 1e-5f);
    EXPECT_FALSE(fx->Gone());
    fx->Place({0, 0}, std::nullopt, 1.0 / 24);
    EXPECT_TRUE(fx->Gone());
    // A long frame never overshoots, and a broken delta moves nothing.
    fx->Show(true);
    fx->Place({0, 0}, std::nullopt, 5);
    EXPECT_FLOAT_EQ(fx->FadeValue(), 1);
    fx->Show(false);
    // The target is 0 here, so a fade still at 1 shows that the NaN step was ignored and did not
    // spread into the fade.
    fx->Place({0, 0}, std::nullopt, std::nan(""));
    EXPECT_FLOAT_EQ(fx->FadeValue(), 1);
}
