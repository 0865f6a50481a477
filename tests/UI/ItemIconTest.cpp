/*
 * Checks how item icons are fitted, drawn and redrawn, first through the static DrawGfx call, then
 * through the ItemIcon control and the framed ItemIconBox. The fixture's drawable stills lie on
 * page 1, which stays unloaded until a test asks for it, so both the waiting and the loaded state
 * can be tested. Results are read from the canvas commands that a draw records, so a control must
 * go through a frame before it is inspected.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "UI/ItemIcon.h"
#include "UI/ItemIconBox.h"
#include "UI/LogCapture.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::UI::ItemIcon;
using Morvek::UI::ItemIconBox;
using Morvek::UI::MorvekTheme;

namespace {

class ItemIconTest : public ::testing::Test {
protected:
    // Entry 100 is an animation whose first frame is 20x30 and whose others are 50x50, so a wrong
    // choice of frame shows in the size. Entries 200 and 201 cannot be drawn: one names page 0,
    // the other a page the folder lacks.
    ItemIconTest() {
        folder.AddPage(1, 128, 128);
        table.Set(1, Still(1, 64, 32));
        table.Set(2, Still(1, 32, 32));
        table.Set(3, Still(1, 40, 40));
        GfxRecord anim;
        anim.Frames = {101, 102, 103};
        table.Set(100, anim);
        table.Set(101, Still(1, 20, 30));
        table.Set(102, Still(1, 50, 50));
        table.Set(103, Still(1, 50, 50));
        table.Set(200, Still(0, 32, 32));
        table.Set(201, Still(55, 32, 32));  // no such page
        painter = new Painter();
        tree.Root()->AddChild(painter);
    }
    // Requests page 1 before LoadAll, so tests that call this start with it ready; the others
    // begin while it is still absent.
    void LoadPage() {
        Gfx::TextureStore::Ensure(1);
        PageFolder::LoadAll();
    }
    // The destination of the one region drawn, or none.
    std::optional<Rect2> Drawn(int32_t gfx, Rect2 rect, bool* result = nullptr) {
        bool done = false;
        painter->Paint = [&](CanvasItem* item) { done = ItemIcon::DrawGfx(item, table, gfx, rect); };
        auto cmds = OfType(painter->DrawNow(), CanvasCommandType::TextureRectRegion);
        // Written before the early return, so a caller learns whether the icon counts as done even
        // when nothing was drawn.
        if (result) *result = done;
        if (cmds.empty()) return std::nullopt;
        EXPECT_TRUE(cmds[0].ClipUv);
        EXPECT_EQ(cmds[0].GetColor(), Color(1, 1, 1, 1));
        return cmds[0].Rect;
    }

    PageFolder folder;
    GfxTable table;
    SceneTree tree;
    Painter* painter = nullptr;
};
} // namespace

TEST_F(ItemIconTest, ShrinksToFitAndCentresButNeverEnlarges) {
    LoadPage();
    struct Case {
        int32_t gfx;
        Rect2 rect;
        Rect2 dest;
    };
    // The scale is the smaller side ratio, capped at 1. For 64x32 in 52x52 it is 52/64 = 0.8125,
    // giving 52x26 with (52 - 26) / 2 = 13 above. Animation 100 is placed by its first frame, at
    // (60 - 20) / 2 = 20 and (60 - 30) / 2 = 15.
    for (Case c : {Case{1, Rect2(0, 0, 52, 52), Rect2(0, 13, 52, 26)}, Case{2, Rect2(0, 0, 52, 52), Rect2(10, 10, 32, 32)},
                   Case{3, Rect2(7, 7, 38, 38), Rect2(7, 7, 38, 38)}, Case{100, Rect2(0, 0, 60, 60), Rect2(20, 15, 20, 30)}}) {
        bool done = false;
        auto dest = Drawn(c.gfx, c.rect, &done);
        ASSERT_TRUE(dest) << c.gfx;
        EXPECT_EQ(*dest, c.dest) << c.gfx;
        EXPECT_TRUE(done);
    }
}

TEST_F(ItemIconTest, NothingToDrawCountsAsDoneAndALoadingPageDoesNot) {
    // In turn: a negative index, one past the last slot, a slot the fixture never filled, and a
    // still on page 0. Waiting would not make them appear, so they must not ask for another try.
    for (int32_t gfx : {-1, table.Slots(), 7, 200}) {
        bool done = false;
        EXPECT_FALSE(Drawn(gfx, Rect2(0, 0, 52, 52), &done)) << gfx;
        EXPECT_TRUE(done) << gfx;
    }
    bool done = true;
    EXPECT_FALSE(Drawn(2, Rect2(0, 0, 52, 52), &done));
    EXPECT_FALSE(done) << "page still loading";
    PageFolder::LoadAll();
    EXPECT_TRUE(Drawn(2, Rect2(0, 0, 52, 52), &done));
    EXPECT_TRUE(done);

    kittest::LogCapture log;
    EXPECT_FALSE(Drawn(201, Rect2(0, 0, 52, 52), &done));
    EXPECT_TRUE(done) << "a missing page draws nothing and is done";
}

TEST_F(ItemIconTest, IconControlRedrawsUntilItsPageArrives) {
    auto* icon = new ItemIcon(table, 2);
    icon->SetSize({52, 52});
    tree.Root()->AddChild(icon);
    EXPECT_EQ(icon->MouseFilter(), Control::MouseFilterEnum::Ignore);
    // Two frames pass without the page, so the control has to stay pending across repeated draws.
    tree.ProcessFrame(0);
    tree.ProcessFrame(0);
    EXPECT_TRUE(icon->IsPendingForTests());
    PageFolder::LoadAll();
    tree.ProcessFrame(0);
    EXPECT_FALSE(icon->IsPendingForTests());
    EXPECT_EQ(OfType(icon->GetCommandsInternal(), CanvasCommandType::TextureRectRegion).size(), 1u);
    tree.ProcessFrame(0);
    EXPECT_FALSE(icon->IsRedrawPendingInternal()) << "no more redraws once drawn";
}

namespace {
struct BoxLook {
    int boxes = 0, regions = 0, tints = 0;
    Ref<Texture2D> boxTexture;
    Rect2 region, tint;
};
// Sorts the commands of the box's last draw into icon, tint and frame. Regions cut from a slot
// texture are kept out of the icon count, because the frame is textured too. The rectangles and
// the texture hold the last match and mean something only when their count is above zero.
BoxLook LookOf(ItemIconBox* box) {
    BoxLook look;
    for (auto& c : box->GetCommandsInternal()) {
        if (c.Type == CanvasCommandType::TextureRectRegion && c.Texture != MorvekTheme::Box("slot")->Texture() &&
            c.Texture != MorvekTheme::Box("slot_disabled")->Texture()) {
            ++look.regions;
            look.region = c.Rect;
        } else if (c.Type == CanvasCommandType::Rect && c.GetColor() == Color(MorvekTheme::Palette::Wax, 0.3f)) {
            ++look.tints;
            look.tint = c.Rect;
        }
    }
    // The slot frame is a nine-patch of the skin's texture: any command drawing it counts.
    for (auto& c : box->GetCommandsInternal())
        if (c.Texture && (c.Texture == MorvekTheme::Box("slot")->Texture() || c.Texture == MorvekTheme::Box("slot_disabled")->Texture())) {
            look.boxTexture = c.Texture;
            ++look.boxes;
        }
    return look;
}
} // namespace

TEST_F(ItemIconTest, IconBoxFrameIconAndTint) {
    LoadPage();
    auto* box = new ItemIconBox(table);
    EXPECT_EQ(box->CustomMinimumSize(), Vector2(64, 64));
    EXPECT_EQ(box->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_TRUE(box->Socket());
    tree.Root()->AddChild(box);
    box->SetSize({64, 64});
    box->SetUnusable(true);
    tree.ProcessFrame(0);
    BoxLook empty = LookOf(box);
    EXPECT_GT(empty.boxes, 0);
    EXPECT_EQ(empty.boxTexture, MorvekTheme::Box("slot")->Texture()) << "no icon: the plain frame even when unusable";
    EXPECT_EQ(empty.regions, 0);
    EXPECT_EQ(empty.tints, 0);

    box->SetGfx(2);
    tree.ProcessFrame(0);
    BoxLook full = LookOf(box);
    EXPECT_EQ(full.boxTexture, MorvekTheme::Box("slot_disabled")->Texture());
    EXPECT_EQ(full.regions, 1);
    // The icon area is the box less 8 pixels a side, 64 - 16 = 48. The 32x32 icon fits unscaled
    // and starts at 8 + (48 - 32) / 2 = 16. The tint is inset by 5, hence 64 - 10 = 54.
    EXPECT_EQ(full.region, Rect2(16, 16, 32, 32));
    EXPECT_EQ(full.tints, 1);
    EXPECT_EQ(full.tint, Rect2(5, 5, 54, 54));

    // The minimum is lowered first, since the default of 64 is larger than the new size. The icon
    // area is now 44 - 16 = 28, so the icon shrinks to it.
    box->SetCustomMinimumSize({44, 44});
    box->SetSize({44, 44});
    box->QueueRedraw();
    tree.ProcessFrame(0);
    BoxLook small = LookOf(box);
    EXPECT_EQ(small.region, Rect2(8, 8, 28, 28)) << "the 8-pixel inset stays";
    EXPECT_EQ(small.tint, Rect2(5, 5, 34, 34));

    box->SetGfx(2);
    EXPECT_FALSE(box->IsRedrawPendingInternal()) << "same graphic: no redraw";
}

TEST_F(ItemIconTest, IconBoxWithoutSocketDrawsTheBareIconUntinted) {
    LoadPage();
    auto* box = new ItemIconBox(table);
    box->SetSocket(false);
    box->SetCustomMinimumSize({30, 30});
    tree.Root()->AddChild(box);
    box->SetSize({30, 30});
    box->SetGfx(2);
    box->SetUnusable(true);
    tree.ProcessFrame(0);
    BoxLook look = LookOf(box);
    EXPECT_EQ(look.boxes, 0);
    EXPECT_EQ(look.tints, 0);
    // Without the socket the inset goes too: the 32x32 icon gets the whole 30x30 and shrinks to
    // fill it.
    EXPECT_EQ(look.region, Rect2(0, 0, 30, 30));
}

TEST_F(ItemIconTest, IconBoxDrawsItsIconByItselfOnceThePageArrives) {
    auto* box = new ItemIconBox(table);
    tree.Root()->AddChild(box);
    box->SetSize({64, 64});
    box->SetGfx(2);
    tree.ProcessFrame(0);
    EXPECT_EQ(LookOf(box).regions, 0) << "still loading: only the frame";
    // The test does not touch the box after this, so the icon appears only if the redraw comes
    // about without the owner's help.
    PageFolder::LoadAll();
    tree.ProcessFrame(0);
    tree.ProcessFrame(0);
    EXPECT_EQ(LookOf(box).regions, 1);
}
