/*
 * Checks two sprites that time themselves by the engine clock: one plays a graphic on a tile for a
 * number of cycles, the other flies from point to point. The fixture freezes that clock and builds
 * a small graphics table; a test adds a sprite, advances the clock, then processes a frame so the
 * sprite can notice the new time. Drawing is checked through the recorded canvas commands, which
 * exist only after the pending redraws have been run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Fx/FxSprite.h"
#include "Game/Fx/ProjectileSprite.h"
#include "Gfx/GfxTestUtil.h"
#include "Gfx/Px.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace gfxtest;
using Morvek::Core::Data::FxRecord;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::Game::FxSprite;
using Morvek::Game::ProjectileSprite;

namespace {

class FxSpriteTest : public ::testing::Test {
protected:
    FxSpriteTest() {
        // The clock is set in microseconds, so it starts at 5000 ms and moves only when a test
        // advances it.
        Time::SetTicksUsecForTests(5'000'000);
        Morvek::Gfx::Px::SetOrigin({});
        folder.AddPage(1);
        // 20 (two frames of 40 x 50, 400 ms a cycle), 30 (a still arrow), 40 (an animation with no page).
        table.Set(21, Still(1, 40, 50, 0, 0));
        table.Set(22, Still(1, 40, 50, 40, 0));
        GfxRecord anim;
        anim.Frames = {21, 22};
        anim.Speed = 400;
        table.Set(20, anim);
        table.Set(30, Still(1, 16, 16, 80, 0));
        table.Set(40, anim);
        GfxRecord fast = Still(1, 8, 8);
        fast.Speed = 0.5f;
        // Half a millisecond per cycle, to show that a lifetime is never rounded down to zero.
        table.Set(50, fast);
    }
    // The clock override is global and would otherwise leak into later tests.
    ~FxSpriteTest() override { Time::ClearTicksOverrideForTests(); }

    template <class T> T* Add(T* node) {
        tree.Root()->AddChild(node);
        PageFolder::LoadAll();
        return node;
    }
    static void Advance(uint64_t ms) { Time::AdvanceForTests(ms * 1000); }
    // The 0.016 does not age the sprites; their lifetimes below are exact to the millisecond on
    // the advanced clock alone.
    void Frame() { tree.ProcessFrame(0.016); }
    // A node queued for deletion is still a valid object until the queue is flushed, so it has to
    // count as gone here.
    static bool Alive(Node* n) { return IsInstanceValid(n) && !n->IsQueuedForDeletion(); }

    PageFolder folder;
    GfxTable table;
    SceneTree tree;
};

} // namespace

TEST(FxSpriteCycles, NegativeAndZeroPlayOnceAndFiftyOneIsTheMost) {
    struct Case {
        int32_t loops, cycles;
    };
    // Cycles are loops plus one, held between 1 and 51: -1 would give 0 and becomes 1, while 51
    // would give 52 and becomes 51.
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{50, 51}, Case{51, 51}, Case{1000, 51}})
        EXPECT_EQ(FxSprite::Cycles(c.loops), c.cycles) << c.loops;
}

TEST_F(FxSpriteTest, LivesItsCyclesAtTheGraphicsSpeedThenFreesItself) {
    struct Case {
        int32_t gfx, loops;
        uint64_t life;
    };
    // Graphic 20 runs 3 cycles of 400 ms, so 1200. Graphic 50 lasts 0.5 ms and is raised to 1.
    // Graphic 99 is not in the table and falls back to 500 ms a cycle, so one loop gives 1000.
    for (Case c : {Case{20, 2, 1200}, Case{50, 0, 1}, Case{99, 0, 500}, Case{99, 1, 1000}}) {
        FxSprite* fx = Add(new FxSprite(table, FxRecord{c.gfx, 0, 0}, c.loops, 3, 4));
        EXPECT_EQ(fx->UntilForTests() - Time::GetTicksMsec(), c.life) << c.gfx;
        EXPECT_EQ(fx->ZIndex(), 1);
        EXPECT_EQ(fx->Position(), Morvek::Gfx::Px::Tile(3, 4) + Vector2(0, 64)) << "the tile's bottom-left corner";
        Advance(c.life - 1);
        Frame();
        EXPECT_TRUE(Alive(fx));
        Advance(1);
        Frame();
        EXPECT_FALSE(Alive(fx)) << c.gfx;
    }
}

TEST_F(FxSpriteTest, DrawsTheFrameOfItsTimeStandingOnTheTileShiftedByTheOffsetsAtItsTint) {
    FxSprite* fx = Add(new FxSprite(table, FxRecord{20, 5, -7}, 3, 0, 0));
    struct Case {
        uint64_t after;
        float srcX;
    };
    // The waits add up. Each frame lasts 200 ms, so 250 shows the second one, cut from x 40, and
    // 400 wraps round to the first.
    for (Case c : {Case{0, 0}, Case{250, 40}, Case{150, 0}}) { // 0, 250 and 400 ms
        Advance(c.after);
        Frame();
        CanvasItem::RunPendingRedrawsInternal();
        auto drawn = OfType(fx->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].SrcRect.Position.X, c.srcX);
        // (64 - 40) / 2 + 5 across; 64 - 50 - 7 - 64 down: the bottom on the node, which is the tile's bottom edge.
        EXPECT_EQ(drawn[0].Rect, Rect2(17, -57, 40, 50));
        EXPECT_EQ(drawn[0].GetColor(), Color(1, 1, 1, 180.0f / 255.0f));
    }
}

TEST_F(FxSpriteTest, AProjectileTurnsAlongItsFlightAndIsHalfWayAtHalfItsTime) {
    struct Case {
        Vector2 to;
        float degrees;
    };
    // The picture is turned 45 degrees beyond the flight direction: right is 0 + 45, left 180 +
    // 45, and down, with y growing downwards, 90 + 45.
    for (Case c : {Case{{640, 0}, 45}, Case{{-640, 0}, 225}, Case{{0, 640}, 135}}) {
        auto* p = Add(new ProjectileSprite(table, 30, Vector2(), c.to));
        // Brings a negative angle into 0 to 360, so -135 compares as 225.
        float deg = std::fmod(p->RotationDegrees() + 360, 360.0f);
        EXPECT_NEAR(deg, c.degrees, 1e-3f) << c.to.X << "," << c.to.Y;
        EXPECT_EQ(p->Position(), Vector2(32, -64));
        EXPECT_EQ(p->ZIndex(), 40);
        // The flight takes 260 ms, so 130 is the midpoint.
        Advance(130);
        Frame();
        EXPECT_TRUE(Alive(p));
        EXPECT_TRUE(p->Position().IsEqualApprox(Vector2(32, -64) + c.to * 0.5f));
        Advance(130);
        Frame();
        EXPECT_FALSE(Alive(p)) << "freed on arrival";
    }
}

TEST_F(FxSpriteTest, AProjectileDrawsItsOwnRecordCentredAndNothingForAnAnimationWithoutAPage) {
    for (int32_t gfx : {30, 40, 99}) {
        auto* p = Add(new ProjectileSprite(table, gfx, Vector2(), Vector2(100, 0)));
        Advance(10);
        Frame();
        CanvasItem::RunPendingRedrawsInternal();
        auto drawn = OfType(p->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
        if (gfx == 30) {
            ASSERT_EQ(drawn.size(), 1u);
            // Across, half of 16 to the left of the node; down, 32 - 16 = 16 for the top edge.
            EXPECT_EQ(drawn[0].Rect, Rect2(-8, 16, 16, 16)) << "centred, its bottom 32 pixels below the node";
            EXPECT_EQ(drawn[0].GetColor(), Color::White());
        } else {
            EXPECT_TRUE(drawn.empty()) << gfx;
        }
    }
}
