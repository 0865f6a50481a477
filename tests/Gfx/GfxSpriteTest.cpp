/*
 * Follows a GfxSprite from its creation through loading, drawing, idling and redrawing, and checks
 * its outline, its pile count and its profiling name. The sprite works per frame while its page
 * loads and stops once a still graphic is drawn; an animated one goes on. The fixture holds the
 * clock at 5000 ms, so pages grow idle and animations change only when a test moves it. Frame()
 * finishes the loads before it processes the tree, whereas tree.ProcessFrame alone leaves a load
 * pending.
 */
#include <gtest/gtest.h>

#include "Dev/Prof.h"
#include "Gfx/GfxOutline.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/GfxTestUtil.h"
#include "UI/LogCapture.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/text/TextTypes.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::Gfx::GfxOutline;
using Morvek::Gfx::GfxSprite;
using Morvek::Gfx::TextureStore;

namespace {

class GfxSpriteTest : public ::testing::Test {
public:
    GfxSpriteTest() {
        folder.AddPage(1);
        table.Set(100, Still(1, 32, 48));
        table.Set(101, Still(1, 16, 16));
        table.Set(102, Still(1, 20, 20));
        GfxRecord anim;
        anim.Frames = {101, 102};
        anim.Speed = 200;
        table.Set(110, anim);
        table.Set(120, Still(66));  // page 66 does not exist
        table.Set(121, Still(67));
        GfxRecord lost;
        lost.Frames = {120, 121};
        lost.Speed = 200;
        table.Set(130, lost);
        // 5000 ms. The animation test passes the same moment to NextChange and the idle test
        // counts from it, so those numbers have to change together.
        Time::SetTicksUsecForTests(5'000'000);
    }
    // The override is static; later tests get the real clock back.
    ~GfxSpriteTest() override { Time::ClearTicksOverrideForTests(); }

    GfxSprite* Add(int32_t gfx, Vector2 at = {}, int32_t bias = 0) {
        auto* s = new GfxSprite(table, gfx, at, bias);
        tree.Root()->AddChild(s);
        return s;
    }
    // The order matters: the loads finish, Poll takes them into the store, and then the sprites
    // see their page in the same frame.
    void Frame() {
        ResourceLoader::WaitForAllInternal();
        TextureStore::Poll();
        tree.ProcessFrame(0.016);
    }

    // Members are destroyed in reverse order, so the tree goes before the table its sprites were
    // given and before the page folder.
    PageFolder folder;
    GfxTable table;
    SceneTree tree;
};
} // namespace

TEST_F(GfxSpriteTest, SitsOnTheTileBottomPlusBiasAndDrawsAtTheTileCorner) {
    GfxSprite* s = Add(100, {128, 64}, 7);
    // The node stands on the tile's bottom edge plus the bias, 64 + 64 + 7 = 135. FrameOrigin
    // takes the same 71 off again, so the bias changes the node's position but not where the image
    // appears.
    EXPECT_EQ(s->Position(), Vector2(128, 64 + 7 + 64));
    EXPECT_EQ(s->FrameOrigin(), Vector2(0, -71));
    Frame();
    Frame();
    auto cmds = OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(cmds.size(), 1u);
    // Centred: (64 - 32) / 2 = 16. On the tile's bottom: 64 - 48 = 16 below the tile corner at
    // -71.
    EXPECT_EQ(cmds[0].Rect, Rect2(16, -71 + 16, 32, 48));
}

TEST_F(GfxSpriteTest, StillSpriteStopsProcessingOnceItsPageIsLoaded) {
    GfxSprite* s = Add(100);
    EXPECT_TRUE(s->IsProcessing()) << "loading";
    EXPECT_FALSE(s->IsReadyForTests());
    // The limit of five turns makes a sprite that never finishes fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 5 && s->IsProcessing(); ++i) Frame();
    EXPECT_TRUE(s->IsReadyForTests());
    EXPECT_FALSE(s->IsProcessing());
    EXPECT_FALSE(s->GetCommandsInternal().empty());
}

// A still sprite on a terrain page that nobody holds: built, drawn, then left idle until the store drops
// the page. Answers the texture it drew with.
namespace {
// Sets `s` for the caller and answers an empty pointer when the sprite did not draw exactly one
// textured command.
std::weak_ptr<Texture2D> DrawThenLetThePageGo(GfxSpriteTest& t, GfxSprite*& s) {
    t.folder.AddPage(-3001);
    t.table.Set(140, Still(-3001, 64, 64));
    s = t.Add(140);
    for (int i = 0; i < 5 && s->IsProcessing(); ++i) t.Frame();
    auto cmds = OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
    if (cmds.size() != 1u || !cmds[0].Texture) return {};
    // Held weakly, so that the test does not keep the texture alive and can see whether something
    // else does.
    std::weak_ptr<Texture2D> drawn = cmds[0].Texture;
    // The sprite has stopped processing by now and no longer asks for its page, so the page has
    // been idle for longer than IdleMs when Poll looks.
    Time::SetTicksUsecForTests(5'000'000 + (TextureStore::IdleMs + 1001) * 1000);
    TextureStore::Poll();
    return drawn;
}
} // namespace

// What the renderer draws of an item is what the item recorded: the store dropping the page does not take
// the texture from under a sprite that is still on screen.
TEST_F(GfxSpriteTest, AnItemKeepsTheTextureItDrewWithAfterTheStoreDropsThePage) {
    GfxSprite* s = nullptr;
    std::weak_ptr<Texture2D> drawn = DrawThenLetThePageGo(*this, s);
    // The store has let go of the page, so a texture that is still alive here is held by the
    // sprite's recorded commands.
    ASSERT_FALSE(drawn.expired());
    ASSERT_EQ(TextureStore::Get(-3001), nullptr) << "the store dropped the idle page";
    tree.ProcessFrame(0.016);
    bool seen = false;
    for (const RenderViewport& vp : RenderingServer::LastFrame().Viewports)
        for (const RenderCanvas& c : vp.Canvases)
            for (const RenderItem& item : c.Items) {
                // Other items are in the frame as well; the instance id picks out this sprite's.
                if (item.Item != s->GetInstanceId() || !item.Commands) continue;
                for (const CanvasCommand& cmd : *item.Commands) {
                    if (cmd.Type != CanvasCommandType::TextureRectRegion) continue;
                    // Without this flag the test would pass if the sprite were missing from the
                    // frame, as no check inside the loops would run.
                    seen = true;
                    ASSERT_TRUE(cmd.Texture);
                    EXPECT_EQ(cmd.Texture, drawn.lock());
                    ASSERT_NE(cmd.Texture->PeekImageInternal(), nullptr);
                    EXPECT_FALSE(cmd.Texture->PeekImageInternal()->IsEmpty()) << "the renderer still has its pixels";
                }
            }
    EXPECT_TRUE(seen) << "the sprite is in the frame with its page";
    EXPECT_FALSE(s->IsProcessing()) << "a still sprite that is not redrawn does no work";
}

// Drawn again after its page went (hovered, say), a still sprite asks for the page, works per frame while
// it loads and shows the graphic again; then it stops working.
TEST_F(GfxSpriteTest, AStillSpriteWhosePageWasDroppedLoadsItAgainWhenRedrawn) {
    GfxSprite* s = nullptr;
    ASSERT_FALSE(DrawThenLetThePageGo(*this, s).expired());
    s->QueueRedraw();
    // Not Frame(), which would wait for the load and skip the state checked here: drawn without a
    // page, and asking for it.
    tree.ProcessFrame(0.016);
    EXPECT_TRUE(OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion).empty()) << "nothing to draw with yet";
    EXPECT_FALSE(s->IsReadyForTests());
    EXPECT_TRUE(s->IsProcessing()) << "waits for the page";
    EXPECT_EQ(TextureStore::PendingCount(), 1) << "the page is asked for again";
    for (int i = 0; i < 5 && s->IsProcessing(); ++i) Frame();
    EXPECT_TRUE(s->IsReadyForTests());
    EXPECT_FALSE(s->IsProcessing());
    auto cmds = OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(cmds.size(), 1u) << "drawn again";
    EXPECT_EQ(cmds[0].Texture, TextureStore::Get(-3001));
}

TEST_F(GfxSpriteTest, AnimatedSpriteRedrawsOnlyAtFrameChanges) {
    GfxSprite* s = Add(110);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(s->IsReadyForTests());
    EXPECT_TRUE(s->IsProcessing()) << "animated sprites keep processing";
    // The table works in milliseconds and the clock in microseconds, hence the factor of 1000 when
    // the clock is set to this moment.
    double next = table.NextChange(110, 5000.0);
    ASSERT_GT(next, 5000.0);
    Frame();
    EXPECT_FALSE(s->IsRedrawPendingInternal());
    tree.ProcessFrame(0.016);
    // The clock has not moved, so a processed frame alone must not cause a redraw.
    EXPECT_FALSE(s->IsRedrawPendingInternal()) << "no change yet";
    Time::SetTicksUsecForTests(uint64_t(next * 1000));
    // _Process runs inside the frame and its redraw with it; the recorded frame is the next one.
    tree.ProcessFrame(0.016);
    auto cmds = OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(cmds.size(), 1u);
    // The two frames measure 16x16 and 20x20, so the size shows which one was drawn; the table is
    // asked for the same moment.
    EXPECT_EQ(cmds[0].Rect.Size, Vector2(float(table.FrameAt(110, next)->Width), float(table.FrameAt(110, next)->Height)));
}

TEST_F(GfxSpriteTest, AnimatedGraphicWithMissingPagesBecomesReadyAndAnimates) {
    kittest::LogCapture log;
    GfxSprite* s = Add(130);
    // True straight after Add, before a frame has run: neither page 66 nor page 67 has a file, so
    // there is nothing to wait for.
    EXPECT_TRUE(s->IsReadyForTests()) << "missing pages count as ready";
    EXPECT_TRUE(s->IsProcessing()) << "and it still animates";
    Frame();
    EXPECT_TRUE(OfType(s->GetCommandsInternal(), CanvasCommandType::TextureRectRegion).empty());
}

TEST_F(GfxSpriteTest, OnlyAPickableSpriteGetsHoveredAndItsOutline) {
    GfxSprite* s = Add(100);
    // Ignored while the sprite is not pickable, and the outline is not even created: it comes with
    // the first hover that counts.
    s->SetHovered(true);
    EXPECT_FALSE(s->Hovered());
    EXPECT_EQ(s->OutlineForTests(), nullptr);
    EXPECT_EQ(s->GetChildren().size(), 0u);

    s->SetPickable(true);
    s->SetHovered(true);
    ASSERT_TRUE(s->Hovered());
    GfxOutline* outline = s->OutlineForTests();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->ShowBehindParent());
    EXPECT_TRUE(outline->Visible());
    EXPECT_EQ(outline->Material(), GfxOutline::SharedMaterial());

    // Losing the pickable state ends the hover too, so no outline stays lit on a sprite that can
    // no longer be hovered.
    s->SetPickable(false);
    EXPECT_FALSE(s->Hovered());
    EXPECT_EQ(s->OutlineForTests(), outline) << "kept, only hidden";
    EXPECT_FALSE(outline->Visible());
}

TEST_F(GfxSpriteTest, OutlineDrawsTheFrameEightTimesOnePixelOff) {
    GfxSprite* s = Add(100, {}, 3);
    for (int i = 0; i < 3; ++i) Frame();
    s->SetPickable(true);
    s->SetHovered(true);
    Frame();
    auto cmds = OfType(s->OutlineForTests()->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(cmds.size(), 8u);
    // The rectangle of the sprite's own image: with a bias of 3 the tile corner lies at -(64 + 3)
    // = -67, and the 48 pixel image starts 16 below it. The outline repeats it once per offset, in
    // the order of Offsets.
    Rect2 base(16, -67 + 16, 32, 48);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(cmds[i].Rect, Rect2(base.Position + GfxOutline::Offsets[i], base.Size));
}

TEST_F(GfxSpriteTest, PileCountShowsOnlyUnderThePointerAndSameTextRedrawsNothing) {
    GfxSprite* s = Add(100);
    for (int i = 0; i < 3; ++i) Frame();
    s->SetPile(12);
    EXPECT_TRUE(s->IsRedrawPendingInternal());
    // Runs the queued redraws without a frame, so the next check sees only what the second SetPile
    // asks for.
    CanvasItem::RunPendingRedrawsInternal();
    // The same count gives the same text, so no redraw is queued.
    s->SetPile(12);
    EXPECT_FALSE(s->IsRedrawPendingInternal());
    EXPECT_TRUE(OfType(s->GetCommandsInternal(), CanvasCommandType::String).empty()) << "not hovered";

    s->SetPickable(true);
    s->SetHovered(true);
    CanvasItem::RunPendingRedrawsInternal();
    auto outline = OfType(s->GetCommandsInternal(), CanvasCommandType::StringOutline);
    auto fill = OfType(s->GetCommandsInternal(), CanvasCommandType::String);
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].Text, "12");
    // The node's origin is the tile's bottom edge here, as the bias is 0, so the text's baseline
    // lies 5 pixels above it.
    EXPECT_EQ(fill[0].Points[0], Vector2(0, -5));
    // Aligned right in a width of 61, the number ends 3 pixels short of the tile's right edge at
    // 64.
    EXPECT_EQ(fill[0].TextWidth, 61);
    EXPECT_EQ(fill[0].Alignment, int(HorizontalAlignment::Right));
    EXPECT_EQ(fill[0].FontSize, 17);
    EXPECT_EQ(outline[0].OutlineSize, 4);
    EXPECT_EQ(outline[0].GetColor(), Color(0, 0, 0, 0.85f));

    // The sprite is still hovered and shows "12" until now, so the redraw has to take the old
    // number away.
    s->SetPile(1);  // a single object shows no count
    CanvasItem::RunPendingRedrawsInternal();
    EXPECT_TRUE(OfType(s->GetCommandsInternal(), CanvasCommandType::String).empty());
}

TEST_F(GfxSpriteTest, PerFrameWorkIsTimedUnderItsOwnName) {
    // The counters are static: they are cleared first so that earlier calls do not count, and the
    // profiler is switched off and cleared again for the tests that follow.
    Morvek::Dev::Prof::ClearForTests();
    Morvek::Dev::Prof::Enabled = true;
    // An animated graphic, because it keeps processing and is sure to do some work in the one
    // frame that is timed.
    Add(110);
    Frame();
    Morvek::Dev::Prof::Enabled = false;
    EXPECT_GE(Morvek::Dev::Prof::CallsForTests("gfxsprite"), 1);
    Morvek::Dev::Prof::ClearForTests();
}
