/*
 * Checks the button that carries a round emblem over its right end: its skin boxes, the place of
 * the disc and what is drawn on it. The disc is a child control with its own draw commands, so it
 * is placed and redrawn apart from the button. The fixture supplies one 32 x 32 graphic on a page
 * that has to be loaded before the graphic shows, which is why the drawing test settles, loads and
 * settles again.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "UI/Kit/EmblemButton.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/StyleBoxTexture.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::UI::EmblemButton;
using Morvek::UI::MorvekTheme;

namespace {
class EmblemTest : public ::testing::Test {
protected:
    EmblemTest() {
        folder.AddPage(1);
        GfxRecord r;
        r.Page = 1;
        r.Width = r.Height = 32;
        table.Set(504, r);
    }
    EmblemButton* Add(int32_t gfx, const std::string& variation) {
        auto* b = new EmblemButton(table, gfx, variation);
        tree.Root()->AddChild(b);
        b->SetSize({200, 40});
        return b;
    }
    // Commands of the disc drawn with the emblem texture, and those of the graphic.
    std::pair<std::vector<CanvasCommand>, std::vector<CanvasCommand>> Disc(EmblemButton* b) {
        // Filled with copies, so a result stays valid after the emblem is drawn again. The disc is
        // a whole-texture draw and the graphic a region of its page, which is how the two are told
        // apart.
        std::vector<CanvasCommand> disc, icon;
        for (auto& c : b->EmblemForTests()->GetCommandsInternal()) {
            if (c.Type == CanvasCommandType::TextureRect && c.Texture == MorvekTheme::Tex("emblem")) disc.push_back(c);
            if (c.Type == CanvasCommandType::TextureRectRegion) icon.push_back(c);
        }
        return {disc, icon};
    }
    PageFolder folder;
    GfxTable table;
    SceneTree tree;
};
} // namespace

TEST_F(EmblemTest, BoxesOfTheVariationWithRoomForTheDisc) {
    EmblemButton* b = Add(0, "ButtonDanger");
    EXPECT_EQ(b->ThemeTypeVariation(), "ButtonDanger");
    // The last state but one has no skin of its own and borrows the pressed one.
    const std::pair<const char*, const char*> states[] = {{"normal", "button_danger"},
                                                          {"hover", "button_danger_hover"},
                                                          {"pressed", "button_danger_pressed"},
                                                          {"hover_pressed", "button_danger_pressed"},
                                                          {"disabled", "button_danger_disabled"}};
    for (auto [state, asset] : states) {
        auto box = std::dynamic_pointer_cast<StyleBoxTexture>(b->GetThemeStylebox(state));
        ASSERT_TRUE(box) << state;
        EXPECT_TRUE(b->HasThemeStyleboxOverride(state));
        // The theme hands out shared boxes, so the wider right margin must go on a copy; set on
        // the original it would push in the text of other buttons with that skin.
        EXPECT_NE(box, MorvekTheme::Box(asset)) << "a copy";
        EXPECT_EQ(box->Texture(), MorvekTheme::Box(asset)->Texture()) << state;
        EXPECT_EQ(box->GetMargin(Side::Right), MorvekTheme::Box(asset)->GetMargin(Side::Right) + 30) << state;
        EXPECT_EQ(box->GetMargin(Side::Left), MorvekTheme::Box(asset)->GetMargin(Side::Left)) << state;
    }
    EXPECT_FALSE(b->HasThemeStyleboxOverride("focus"));
    EXPECT_EQ(EmblemButton::SkinBaseOf("ButtonPrimary"), "button_primary");
    EXPECT_EQ(EmblemButton::SkinBaseOf("ButtonSoft"), "button_soft");
    // A variation without a skin of its own falls back to the plain button, as does an empty name.
    EXPECT_EQ(EmblemButton::SkinBaseOf("ButtonCast"), "button");
    EXPECT_EQ(EmblemButton::SkinBaseOf(""), "button");
}

TEST_F(EmblemTest, DiscOverlapsTheRightEnd) {
    EmblemButton* b = Add(0, "");
    kittest::Settle(tree);
    EXPECT_EQ(b->EmblemForTests()->Size(), Vector2(50, 50));
    // X is 200 - 31 and Y is (40 - 50) / 2, so the disc reaches 19 pixels past the right end and 5
    // above and below.
    EXPECT_EQ(b->EmblemForTests()->Position(), Vector2(169, -5));
    // The disc must not swallow the mouse, or the right end of the button would stop answering.
    EXPECT_EQ(b->EmblemForTests()->MouseFilter(), Control::MouseFilterEnum::Ignore);
}

TEST_F(EmblemTest, DiscTextureGreyWhenDisabledAndTheGraphicInItsOwnColours) {
    EmblemButton* b = Add(504, "ButtonPrimary");
    kittest::Settle(tree);
    PageFolder::LoadAll();
    kittest::Settle(tree);  // the pending graphic is drawn again by itself
    auto [disc, icon] = Disc(b);
    ASSERT_EQ(disc.size(), 1u);
    EXPECT_EQ(disc[0].Rect, Rect2(0, 0, 50, 50));
    EXPECT_EQ(disc[0].GetColor(), Color::White());
    ASSERT_EQ(icon.size(), 1u);
    // 60 % of 50 is 30, and (50 - 30) / 2 = 10 on each side.
    EXPECT_EQ(icon[0].Rect, Rect2(10, 10, 30, 30)) << "the central 60 % (32 px shrunk to 30)";

    b->SetDisabled(true);
    // The disc is a separate canvas item, so its redraw is asked for here by hand; setting the
    // graphic further down needs no such call.
    b->EmblemForTests()->QueueRedraw();
    kittest::Settle(tree);
    std::tie(disc, icon) = Disc(b);
    ASSERT_EQ(disc.size(), 1u);
    EXPECT_EQ(disc[0].GetColor(), Color(0.6f, 0.6f, 0.6f, 1));
    ASSERT_EQ(icon.size(), 1u);
    // Only the disc turns grey; the graphic keeps its full colours on a disabled button.
    EXPECT_EQ(icon[0].GetColor(), Color(1, 1, 1, 1));

    b->SetIconGfx(0);
    kittest::Settle(tree);
    std::tie(disc, icon) = Disc(b);
    EXPECT_EQ(disc.size(), 1u) << "only the disc";
    EXPECT_TRUE(icon.empty());
}

TEST_F(EmblemTest, DiscIsPlacedForASizeGivenBeforeEnteringTheTree) {
    auto* b = new EmblemButton(table, 0, "");
    // The row gives the button exactly the size it already has, so placing the disc only on a
    // resize would leave it misplaced; it has to be placed on entry as well.
    b->SetCustomMinimumSize({170, 40});  // sized now, outside the tree: no resize follows later
    auto* row = new HBoxContainer();
    tree.Root()->AddChild(row);
    row->AddChild(b);
    kittest::Settle(tree);
    EXPECT_EQ(b->Size(), Vector2(170, 40));
    EXPECT_EQ(b->EmblemForTests()->Size(), Vector2(50, 50));
    EXPECT_EQ(b->EmblemForTests()->Position(), Vector2(170 - 31, -5));
}
