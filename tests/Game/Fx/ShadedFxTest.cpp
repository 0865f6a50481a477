/*
 * Checks an effect that plays a graphic's frames through a shader, blending each frame into the
 * next. The fixture supplies texture pages, a graphic table and the pack's shaders; a test adds
 * the effect to the tree, lets the pages load and moves time by calling Step. Step chooses two
 * frames and a mix from the elapsed time, binds their page rectangles to the material, and queues
 * the node for deletion once its cycles are over. No tree frames run here, so time passes only
 * through Step.
 */
#include <gtest/gtest.h>

#include "Core/Models/EffectMath.h"
#include "Game/Fx/ShadedFx.h"
#include "Gfx/GfxTestUtil.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace gfxtest;
using Morvek::Core::EffectMath;
using Morvek::Core::Data::FxRecord;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::Game::ShadedFx;

namespace {

class ShadedFxTest : public ::testing::Test {
protected:
    ShadedFxTest() {
        // The pack's enhancement shader, beside this test's own pages.
        fs::create_directories(ProjectSettings::GlobalizePath("res://assets"));
        fs::create_directory_symlink(fs::path(MORVEK_PACK_DIR) / "assets" / "shaders",
                                     ProjectSettings::GlobalizePath("res://assets/shaders"));
        folder.AddPage(1, 256, 128);
        folder.AddPage(2, 128, 128);
        // 20: three frames of 40 x 60 at 300 ms a cycle, the last on page 2 (never loaded in some tests).
        table.Set(21, Still(1, 40, 60, 0, 0));
        table.Set(22, Still(1, 40, 60, 64, 32));
        table.Set(23, Still(2, 40, 60, 0, 0));
        GfxRecord anim;
        anim.Frames = {21, 22, 23};
        anim.Speed = 300;
        table.Set(20, anim);
        GfxRecord fast = Still(1, 32, 32);
        // Half a millisecond is below the least cycle length; the loop test expects it to be
        // raised to 1 ms.
        fast.Speed = 0.5f;
        table.Set(30, fast);
    }
    ShadedFx* Add(ShadedFx* fx) {
        tree.Root()->AddChild(fx);
        return fx;
    }
    void Load() {
        PageFolder::LoadAll();
    }
    // A parameter that is unset or not a rectangle gives all -1, which no expected fraction can
    // equal.
    static Rect2 RectOf(const Ref<ShaderMaterial>& m, const char* name) {
        const Variant v = m->GetShaderParameter(name);
        const Rect2* r = v.TryGet<Rect2>();
        return r ? *r : Rect2(-1, -1, -1, -1);
    }
    // An ended effect is only queued for deletion, and no frame runs to carry that out, so the
    // queue flag has to count as dead too.
    static bool Alive(Node* n) { return IsInstanceValid(n) && !n->IsQueuedForDeletion(); }

    // Members are destroyed in reverse order, so the tree and its effects go before the table and
    // the page folder.
    PageFolder folder;
    GfxTable table;
    SceneTree tree;
};

} // namespace

TEST_F(ShadedFxTest, IsNamedAfterItsEffectAndStandsOnTheTileWithItsMargin) {
    ShadedFx* fx = Add(new ShadedFx(table, 17, FxRecord{20, 3, -5}, 0, 4.5f, Vector2(0, -64)));
    EXPECT_EQ(fx->Name(), "Fx17");
    const int32_t pad = EffectMath::ShadedMargin(40, 60);
    ColorRect* rect = fx->Surface();
    EXPECT_EQ(rect->Size(), Vector2(float(40 + 2 * pad), float(60 + 2 * pad)));
    // The 40 x 60 picture is centred across the 64-pixel tile, (64 - 40) / 2 = 12, and stands on
    // its bottom edge, 64 - 60 = 4. The record's offset (3, -5) is added, and the margin moves the
    // corner out on both axes.
    EXPECT_EQ(rect->Position(), Vector2(float(12 + 3 - pad), float(-64 + 4 - 5 - pad)));
    EXPECT_EQ(rect->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_EQ(fx->Mat()->GetShaderParameter("size").AsVector2(), rect->Size());
    EXPECT_EQ(fx->Mat()->GetShaderParameter("frame").AsVector2(), Vector2(40, 60));
    EXPECT_FLOAT_EQ(float(fx->Mat()->GetShaderParameter("seed").AsFloat()), 4.5f);
    const auto tuning = EffectMath::ShadedTuning(17);
    // The names follow the order of the tuning array, because each value is matched by its index.
    const char* names[] = {"heat", "embers", "bloom", "grade", "blend"};
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(float(fx->Mat()->GetShaderParameter(names[i]).AsFloat()), tuning[i]) << names[i];
    ASSERT_NE(fx->Mat()->Shader(), nullptr) << "the pack's shader";
}

TEST_F(ShadedFxTest, LoopCountsSpeedsAndFramesOfTheGraphic) {
    struct Case {
        int32_t gfx, loops;
        bool infinite;
        int32_t keptLoops;
        float speed;
        size_t frames;
    };
    // From 65535 up the effect is endless and keeps a loop count of 0; 65534 is the largest finite
    // count. A graphic the table lacks plays as one frame over 500 ms.
    for (Case c : {Case{20, 65535, true, 0, 300, 3}, Case{20, 70000, true, 0, 300, 3}, Case{20, 65534, false, 65534, 300, 3},
                   Case{30, 2, false, 2, 1, 1}, Case{99, 0, false, 0, 500, 1}}) {
        ShadedFx fx(table, 1, FxRecord{c.gfx, 0, 0}, c.loops, 0, Vector2());
        EXPECT_EQ(fx.Infinite(), c.infinite) << c.loops;
        EXPECT_EQ(fx.Loops(), c.keptLoops);
        EXPECT_FLOAT_EQ(fx.SpeedMs(), c.speed);
        EXPECT_EQ(fx.Frames().size(), c.frames);
    }
    ShadedFx missing(table, 1, FxRecord{99, 0, 0}, 0, 0, Vector2());
    EXPECT_EQ(missing.Surface()->Size(), Vector2(float(64 + 2 * EffectMath::ShadedMargin(64, 64)), float(64 + 2 * EffectMath::ShadedMargin(64, 64))));
}

TEST_F(ShadedFxTest, ShowsOnceBothFramesAreLoadedAndBindsTheirRectanglesAsFractions) {
    ShadedFx* fx = Add(new ShadedFx(table, 5, FxRecord{20, 0, 0}, 3, 0, Vector2(0, -64)));
    EXPECT_FALSE(fx->Surface()->Visible()) << "pages still loading";
    Load();
    // Three frames share a cycle of 300 ms, so each has a slot of 100 ms and 50 ms is a mix of
    // 0.5.
    fx->Step(0.05); // 50 ms: frames 0 and 1, half way
    EXPECT_TRUE(fx->Surface()->Visible());
    const auto& m = fx->Mat();
    EXPECT_EQ(RectOf(m, "rect_a"), Rect2(0, 0, 40 / 256.0f, 60 / 128.0f));
    EXPECT_EQ(RectOf(m, "rect_b"), Rect2(64 / 256.0f, 32 / 128.0f, 40 / 256.0f, 60 / 128.0f));
    EXPECT_NEAR(m->GetShaderParameter("mix_ab").AsFloat(), 0.5, 1e-4);
    fx->Step(0.1); // 150 ms: frames 1 and 2
    EXPECT_TRUE(fx->Surface()->Visible());
    // Each rectangle is divided by its own page's size: the same 40 pixels are 0.15625 of page 1
    // and 0.3125 of page 2.
    EXPECT_EQ(RectOf(m, "rect_b"), Rect2(0, 0, 40 / 128.0f, 60 / 128.0f)) << "page 2 is 128 wide";
}

TEST_F(ShadedFxTest, EndsAfterItsLoopsAndAnEndlessOneKeepsWrapping) {
    ShadedFx* once = Add(new ShadedFx(table, 5, FxRecord{20, 0, 0}, 0, 0, Vector2()));
    ShadedFx* twice = Add(new ShadedFx(table, 5, FxRecord{20, 0, 0}, 2, 0, Vector2()));
    ShadedFx* endless = Add(new ShadedFx(table, 5, FxRecord{20, 0, 0}, 65535, 0, Vector2()));
    Load();
    // The loop count adds to the first cycle: 0 plays 300 ms and 2 plays 900 ms. This step stops 1
    // ms short of the first end.
    for (ShadedFx* fx : {once, twice, endless}) fx->Step(0.299);
    EXPECT_TRUE(Alive(once));
    once->Step(0.001);
    EXPECT_FALSE(Alive(once));
    twice->Step(0.6);
    EXPECT_TRUE(Alive(twice)) << "two loops after the first cycle: 900 ms, as the plain sprite";
    twice->Step(0.001);
    EXPECT_FALSE(Alive(twice));
    for (int i = 0; i < 100; ++i) endless->Step(0.1);
    EXPECT_TRUE(Alive(endless));
    EXPECT_TRUE(endless->Surface()->Visible());
}

TEST_F(ShadedFxTest, AGraphicTheTableLacksNeverShowsAndFreesItselfAfterHalfASecond) {
    ShadedFx* fx = Add(new ShadedFx(table, 5, FxRecord{99, 0, 0}, 0, 0, Vector2()));
    Load();
    fx->Step(0.4);
    EXPECT_FALSE(fx->Surface()->Visible());
    // Half a second is the default cycle of a missing graphic, so the effect ends by its normal
    // count even though it never had a picture to show.
    fx->Step(0.1);
    EXPECT_FALSE(Alive(fx));
}

TEST_F(ShadedFxTest, TheLastCycleEndsOnTheLastFrameWithoutBlendingBackToTheFirst) {
    ShadedFx* fx = Add(new ShadedFx(table, 5, FxRecord{20, 0, 0}, 1, 0, Vector2()));
    Load();
    const auto& m = fx->Mat();
    const Rect2 first(0, 0, 40 / 256.0f, 60 / 128.0f), last(0, 0, 40 / 128.0f, 60 / 128.0f);
    // 280 ms lies in the third slot, from 200 to 300 ms. A cycle is still to come, so the frame
    // after the last one is the first.
    fx->Step(0.28); // the first cycle wraps: its last frame blends toward the first for the next cycle
    EXPECT_EQ(RectOf(m, "rect_a"), last);
    EXPECT_EQ(RectOf(m, "rect_b"), first);
    fx->Step(0.03); // 310 ms: the second and last cycle plays from its start
    ASSERT_TRUE(Alive(fx)) << "one loop is a second cycle";
    EXPECT_EQ(RectOf(m, "rect_a"), first);
    fx->Step(0.27); // 580 ms: the last frame's slot of the last cycle
    ASSERT_TRUE(Alive(fx));
    EXPECT_EQ(RectOf(m, "rect_a"), last);
    // With no cycle left to lead into, both rectangles hold the last frame and the mix stays 0, so
    // the first frame does not shine through just before the end.
    EXPECT_EQ(RectOf(m, "rect_b"), last);
    EXPECT_FLOAT_EQ(float(m->GetShaderParameter("mix_ab").AsFloat()), 0);
    fx->Step(0.021);
    EXPECT_FALSE(Alive(fx)) << "600 ms: two cycles played";
}
