/*
 * Checks how tiles map to pixels and how GfxDraw turns a graphic record into draw commands.
 * PageFolder supplies the pages, TextureStore loads them in the background, and LoadAll brings the
 * queued ones in. A Painter node calls GfxDraw from its Paint callback, and DrawNow returns the
 * commands recorded, which the tests compare. A page must have been asked for, by Ensure or by a
 * draw, before LoadAll can bring it in.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxDraw.h"
#include "Gfx/GfxTestUtil.h"
#include "Gfx/Px.h"
#include "UI/LogCapture.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::Core::Data::WorldTile;
using Morvek::Gfx::GfxDraw;
using Morvek::Gfx::Px;
using Morvek::Gfx::TextureStore;

namespace {

// The origin is static, so a test that moves it would shift those after it. The destructor puts it
// back even when an ASSERT leaves the test early.
struct OriginGuard {
    WorldTile saved = Px::Origin();
    ~OriginGuard() { Px::SetOrigin(saved); }
};
} // namespace

TEST(Px, TilesAndPixelsAroundTheOrigin) {
    OriginGuard guard;
    Px::SetOrigin({100, 50});
    // Pixels are rounded down, not toward zero: -1 belongs to the tile before the origin, 99,
    // where cutting off the fraction would give 100. The right edge is exclusive, so 63.9 is still
    // tile 100 and 64 is the next one.
    EXPECT_EQ(Px::ToTile({-1, -1}), (WorldTile{99, 49}));
    EXPECT_EQ(Px::ToTile({0, 0}), (WorldTile{100, 50}));
    EXPECT_EQ(Px::ToTile({63.9f, 64}), (WorldTile{100, 51}));
    // (101 - 100) * 64 = 64 and (48 - 50) * 64 = -128.
    EXPECT_EQ(Px::Tile(101, 48), Vector2(64, -128));
    EXPECT_EQ(Px::ToTile(Px::Tile(-7, 3)), (WorldTile{-7, 3}));
}

TEST(Px, SortBiasStaysWithinOneRow) {
    struct Case {
        int32_t x;
        Px::Kind kind;
        int32_t bias;
    };
    // The numbers fit the column modulo 21, times 3, plus 0 for an object, 1 for a character and 2
    // for layer 3. Column -1 wraps to 20 and gives 20 * 3 + 2 = 62; column 43 wraps to 1 and gives
    // 3 + 1 = 4. The largest bias, 62, stays below the 64 pixels of a row.
    for (Case c : {Case{-1, Px::Kind::Layer3, 62}, Case{21, Px::Kind::Object, 0}, Case{0, Px::Kind::Character, 1}, Case{20, Px::Kind::Layer3, 62},
                   Case{-22, Px::Kind::Object, 60}, Case{43, Px::Kind::Character, 4}}) {
        EXPECT_EQ(Px::SortBias(c.x, c.kind), c.bias) << "column " << c.x;
    }
}

TEST(GfxDraw, StandsTheImageOnTheCellBottomCentredHorizontally) {
    PageFolder folder;
    folder.AddPage(1, 256, 256);
    folder.AddPage(-3001, 256, 256);
    TextureStore::Ensure(1);
    TextureStore::Ensure(-3001);
    PageFolder::LoadAll();
    struct Case {
        GfxRecord record;
        Vector2 at;
        Rect2 dest;
    };
    // Left is 32 minus half the width, top is 64 minus the height, both plus the position. Half
    // the width is a whole number: 65 gives 32 and left 0, 66 gives 33 and left -1. A height of
    // 100 starts at -36, and at y 20 that makes -16, so tall images rise above their cell.
    const Case cases[] = {
        {Still(1, 32, 32, 5, 6), {0, 0}, Rect2(16, 32, 32, 32)},
        {Still(1, 96, 32), {0, 0}, Rect2(-16, 32, 96, 32)},
        {Still(1, 65, 10), {0, 0}, Rect2(0, 54, 65, 10)},
        {Still(1, 66, 10), {0, 0}, Rect2(-1, 54, 66, 10)},
        {Still(1, 32, 100), {10, 20}, Rect2(26, -16, 32, 100)},
    };
    SceneTree tree;
    auto& painter = *new Painter();
    tree.Root()->AddChild(&painter);
    for (const Case& c : cases) {
        painter.Paint = [&](CanvasItem* item) { GfxDraw::Draw(item, &c.record, c.at); };
        auto cmds = OfType(painter.DrawNow(), CanvasCommandType::TextureRectRegion);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].Rect, c.dest) << c.record.Width << "x" << c.record.Height;
        EXPECT_EQ(cmds[0].SrcRect, Rect2(float(c.record.X), float(c.record.Y), float(c.record.Width), float(c.record.Height)));
        EXPECT_EQ(cmds[0].GetColor(), Color::White());
        EXPECT_TRUE(cmds[0].ClipUv) << "atlas pages clip";
    }
    // Terrain pages have negative numbers. The tint is passed through to the command unchanged.
    GfxRecord terrain = Still(-3001, 64, 64);
    painter.Paint = [&](CanvasItem* item) { GfxDraw::Draw(item, &terrain, {0, 0}, Color(1, 0, 0, 0.5f)); };
    auto cmds = OfType(painter.DrawNow(), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_FALSE(cmds[0].ClipUv) << "terrain pages do not";
    EXPECT_EQ(cmds[0].GetColor(), Color(1, 0, 0, 0.5f));
}

TEST(GfxDraw, DrawsNothingWithoutRecordPageOrLoadedTexture) {
    PageFolder folder;
    folder.AddPage(2);
    GfxRecord noImage = Still(0, 32, 32);
    GfxRecord notLoaded = Still(2, 32, 32);
    GfxRecord missing = Still(9, 32, 32);
    kittest::LogCapture log;
    // Page 9 is asked for and has no file, while page 2 has a file and was not asked for: two
    // different reasons for drawing nothing.
    TextureStore::Ensure(9);
    SceneTree tree;
    auto& painter = *new Painter();
    tree.Root()->AddChild(&painter);
    // A typed null, so that the list below has a single element type.
    const GfxRecord* none = nullptr;
    for (const GfxRecord* r : {none, (const GfxRecord*)&noImage, (const GfxRecord*)&notLoaded, (const GfxRecord*)&missing}) {
        painter.Paint = [&](CanvasItem* item) { GfxDraw::Draw(item, r, {0, 0}); };
        EXPECT_TRUE(painter.DrawNow().empty());
    }
    // Drawing the record of page 2 queued its load; it is brought in before the folder goes away.
    PageFolder::LoadAll();
}

// The answer says whether the caller is done: true once drawn or when there is nothing to wait for, false
// while the page loads, which the draw itself asks for (a page never asked for, or one the store dropped).
TEST(GfxDraw, AnswersFalseWhileThePageLoadsAndAsksForIt) {
    PageFolder folder;
    folder.AddPage(3);
    folder.AddPage(-3002);
    kittest::LogCapture log;
    // Holds the time at 1000 ms, so a page grows idle only when the test moves the clock.
    struct Clock {
        Clock() { Time::SetTicksUsecForTests(1'000'000); }
        ~Clock() { Time::ClearTicksOverrideForTests(); }
    } clock;
    SceneTree tree;
    auto& painter = *new Painter();
    tree.Root()->AddChild(&painter);
    bool answer = false;
    auto draw = [&](const GfxRecord* r) {
        // The record pointer is captured by value because Paint stays set after this lambda has
        // returned; `answer` is captured by reference to bring the result out.
        painter.Paint = [&, r](CanvasItem* item) { answer = GfxDraw::Draw(item, r, {0, 0}); };
        return OfType(painter.DrawNow(), CanvasCommandType::TextureRectRegion).size();
    };
    GfxRecord noImage = Still(0), missing = Still(8), atlas = Still(3), terrain = Still(-3002, 64, 64);
    // Page 8 has to be asked for first. Without this it would count as never asked for, and the
    // draw would answer false.
    TextureStore::Ensure(8);
    EXPECT_EQ(draw(nullptr), 0u);
    EXPECT_TRUE(answer) << "no record";
    EXPECT_EQ(draw(&noImage), 0u);
    EXPECT_TRUE(answer) << "page 0";
    EXPECT_EQ(draw(&missing), 0u);
    EXPECT_TRUE(answer) << "a missing page is ready-but-empty";

    EXPECT_EQ(draw(&atlas), 0u);
    EXPECT_FALSE(answer) << "never asked for";
    EXPECT_EQ(TextureStore::PendingCount(), 1) << "the draw asked for it";
    EXPECT_EQ(draw(&terrain), 0u);
    EXPECT_FALSE(answer);
    PageFolder::LoadAll();
    EXPECT_EQ(draw(&atlas), 1u);
    EXPECT_TRUE(answer);
    EXPECT_EQ(draw(&terrain), 1u);
    EXPECT_TRUE(answer);

    // Idle and unheld, the terrain page is dropped; the next draw asks for it again.
    Time::SetTicksUsecForTests((1000 + TextureStore::IdleMs + 1001) * 1000);
    // Moving the clock drops nothing by itself; the store lets idle pages go in Poll.
    TextureStore::Poll();
    ASSERT_EQ(TextureStore::Get(-3002), nullptr);
    EXPECT_EQ(draw(&terrain), 0u);
    EXPECT_FALSE(answer);
    EXPECT_EQ(TextureStore::PendingCount(), 1);
    PageFolder::LoadAll();
    EXPECT_EQ(draw(&terrain), 1u);
    EXPECT_TRUE(answer);
}

TEST(GfxDraw, EnsureAsksForEveryFrameAndMissingPagesCountAsReady) {
    PageFolder folder;
    folder.AddPage(4);
    folder.AddPage(5);
    GfxTable table;
    table.Set(10, Still(4, 32, 32));
    table.Set(11, Still(5, 32, 32));
    table.Set(12, Still(0, 0, 0));
    GfxRecord anim;
    // Frames 10 and 11 lie on pages 4 and 5. Frame 12 has page 0 and 99 no record, so neither adds
    // a request, which makes two pending.
    anim.Frames = {10, 11, 12, 99};  // 99 has no record
    anim.Speed = 400;
    table.Set(20, anim);
    table.Set(30, Still(77, 32, 32));  // no such page
    GfxRecord missingAnim;
    // Both frames use the same missing page, and yet one warning is expected: a page that failed
    // is not reported again for the second frame.
    missingAnim.Frames = {30, 30};
    table.Set(31, missingAnim);

    EXPECT_TRUE(GfxDraw::Ensure(table, 500)) << "no record";
    EXPECT_TRUE(GfxDraw::Ensure(table, 12)) << "page 0";
    EXPECT_FALSE(GfxDraw::Ensure(table, 20));
    EXPECT_EQ(TextureStore::PendingCount(), 2) << "both pages requested at once";
    PageFolder::LoadAll();
    EXPECT_TRUE(GfxDraw::Ensure(table, 20));

    kittest::LogCapture log;
    EXPECT_TRUE(GfxDraw::Ensure(table, 31));
    EXPECT_EQ(log.Count(LogLevel::Warning, "atlas/77.png"), 1);
}
