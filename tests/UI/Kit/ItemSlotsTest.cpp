/*
 * Checks how item slots are painted, how the item grid maps points to slots and reacts to input,
 * and how the gold label and item tooltip are put together. SlotsTest prepares a graphics table
 * with one loaded picture and a painter that records draw commands, and the tests search those
 * commands by type, text, colour or texture. GridTest builds on it with a grid that reads its
 * items and a version number through callbacks into the fixture. Slot numbers start at 1 and 0
 * means no slot. Input tests either push events through the tree's root or call the grid directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "Gfx/GfxTestUtil.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/Kit/WearColors.h"
#include "UI/ItemIconBox.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxRecord;
using Morvek::Core::Data::GfxTable;
using Morvek::Core::Protocol::ItemSlot;
using Morvek::Core::Protocol::ItemWear;
using namespace Morvek::UI;
using SlotState = ItemSlotPainter::SlotState;

namespace {
// The default graphic, 504, is the one the fixture registers and loads, so an item made without
// arguments has a picture to draw.
ItemSlot Item(uint16_t amount = 3, int32_t gfx = 504) {
    ItemSlot s;
    s.ItemId = 7;
    s.Amount = amount;
    s.Graphic = gfx;
    s.Name = "Espada";
    return s;
}

ItemWear Wear(uint8_t percent, uint8_t level, std::string text = "") {
    ItemWear w;
    w.Percent = percent;
    w.Level = level;
    w.Description = std::move(text);
    return w;
}

class SlotsTest : public ::testing::Test {
protected:
    // Graphic 504 is registered on page 1 and that page is loaded before a test begins, so Draw
    // finds the picture at its first call. A test for a picture still loading has to add a page of
    // its own afterwards.
    SlotsTest() {
        folder.AddPage(1);
        GfxRecord r;
        r.Page = 1;
        r.Width = r.Height = 32;
        table.Set(504, r);
        Gfx::TextureStore::Ensure(1);
        PageFolder::LoadAll();
        painter = new Painter();
        tree.Root()->AddChild(painter);
    }
    // Draws one slot and returns the recorded commands, leaving Draw's return value in result. The
    // list comes back by reference, so a test that paints again and still needs the earlier
    // commands keeps a copy, as "auto cmds" does.
    const std::vector<CanvasCommand>& Paint(const ItemSlot& item, SlotState state, std::optional<std::string> price = std::nullopt,
                                            Rect2 r = Rect2(0, 0, 52, 52)) {
        // The arguments are captured by value, so the callback stays valid if the painter runs it
        // again after this call has returned. The table and result are reached through the
        // fixture.
        painter->Paint = [=, this](CanvasItem* c) { result = ItemSlotPainter::Draw(c, table, r, item, state, price); };
        return painter->DrawNow();
    }
    // Compares texture handles, which is how the tests tell which of the skin's boxes was drawn.
    static bool UsesTexture(const std::vector<CanvasCommand>& cmds, const Ref<Texture2D>& tex) {
        for (auto& c : cmds)
            if (c.Texture == tex) return true;
        return false;
    }
    // Matches the fill pass only; outlines are recorded under a type of their own and would
    // otherwise count the same text twice.
    static std::vector<CanvasCommand> Texts(const std::vector<CanvasCommand>& cmds, const std::string& text) {
        std::vector<CanvasCommand> out;
        for (auto& c : cmds)
            if (c.Type == CanvasCommandType::String && c.Text == text) out.push_back(c);
        return out;
    }
    // The colour has to be equal, not merely close, so callers pass the same expression with the
    // same alpha as they expect to be drawn.
    static std::vector<CanvasCommand> Rects(const std::vector<CanvasCommand>& cmds, Color colour) {
        std::vector<CanvasCommand> out;
        for (auto& c : cmds)
            if (c.Type == CanvasCommandType::Rect && c.GetColor() == colour) out.push_back(c);
        return out;
    }

    PageFolder folder;
    GfxTable table;
    SceneTree tree;
    Painter* painter = nullptr;
    bool result = false;
};
} // namespace

TEST_F(SlotsTest, EmptySlotDrawsOnlyItsBox) {
    ItemSlot empty;
    for (SlotState state : {SlotState::Normal, SlotState::Hover, SlotState::Selected}) {
        // A price is passed on purpose, to show that an empty slot ignores it.
        auto cmds = Paint(empty, state, "100");
        EXPECT_TRUE(result);
        for (auto& c : cmds) {
            EXPECT_NE(c.Type, CanvasCommandType::String) << "never an amount or a price";
            EXPECT_NE(c.Type, CanvasCommandType::StringOutline);
        }
        // Either sign counts as the selection highlight: a rectangle in GoldHi with zero alpha, or
        // an unfilled frame 2 pixels wide. Hover alone must give neither.
        bool highlight = !Rects(cmds, Color(MorvekTheme::Palette::GoldHi, 0)).empty() || std::any_of(cmds.begin(), cmds.end(), [](auto& c) {
                             return c.Type == CanvasCommandType::Rect && !c.Filled && c.Width == 2;
                         });
        EXPECT_EQ(highlight, state == SlotState::Selected);
    }
}

TEST_F(SlotsTest, UnusableItemKeepsTheHoverBoxButGetsTheVeil) {
    ItemSlot item = Item();
    item.Unusable = true;
    auto hovered = Paint(item, SlotState::Hover);
    // Hover wins over the disabled box, so the veil is what still marks the item as unusable.
    EXPECT_TRUE(UsesTexture(hovered, MorvekTheme::Box("slot_hover")->Texture()));
    EXPECT_FALSE(UsesTexture(hovered, MorvekTheme::Box("slot_disabled")->Texture()));
    auto veil = Rects(hovered, Color(MorvekTheme::Palette::Wax, 0.3f));
    ASSERT_EQ(veil.size(), 1u);
    // The veil is inset by 5 pixels on each side: 52 - 2 * 5 = 42.
    EXPECT_EQ(veil[0].Rect, Rect2(5, 5, 42, 42));

    auto normal = Paint(item, SlotState::Normal);
    EXPECT_TRUE(UsesTexture(normal, MorvekTheme::Box("slot_disabled")->Texture()));
    item.Unusable = false;
    EXPECT_TRUE(UsesTexture(Paint(item, SlotState::Normal), MorvekTheme::Box("slot")->Texture()));
}

TEST_F(SlotsTest, PictureAmountAndPlusMark) {
    ItemSlot item = Item(250);
    item.PlusMark = true;
    // The slot is placed away from the origin, so a position that forgets the slot's own offset is
    // caught.
    auto cmds = Paint(item, SlotState::Normal, std::nullopt, Rect2(100, 50, 52, 52));
    EXPECT_TRUE(result);
    auto pictures = OfType(cmds, CanvasCommandType::TextureRectRegion);
    bool icon = false;
    // The slot less 7 pixels on each side leaves 52 - 14 = 38, enough for the 32 pixel picture at
    // its own size. Centred, it starts (52 - 32) / 2 = 10 pixels in, at (110, 60).
    for (auto& c : pictures) icon |= c.Rect == Rect2(110, 60, 32, 32);
    EXPECT_TRUE(icon) << "fitted into the slot less 7 pixels";
    auto amount = Texts(cmds, "250");
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_EQ(amount[0].Points[0], Vector2(105, 65));
    EXPECT_EQ(amount[0].FontSize, 13);
    EXPECT_EQ(amount[0].GetColor(), MorvekTheme::Palette::Bone);
    auto plus = Texts(cmds, "+");
    ASSERT_EQ(plus.size(), 1u);
    EXPECT_EQ(plus[0].Points[0], Vector2(100 + 52 - 14, 67));
    // Outline passes come first.
    size_t firstOutline = cmds.size(), firstFill = cmds.size();
    // The list's size stands for "not found". If there were no outline, firstOutline would keep
    // that value and the comparison below would fail.
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (cmds[i].Type == CanvasCommandType::StringOutline && firstOutline == cmds.size()) firstOutline = i;
        if (cmds[i].Type == CanvasCommandType::String && firstFill == cmds.size()) firstFill = i;
    }
    EXPECT_LT(firstOutline, firstFill);
}

TEST_F(SlotsTest, WearBarNeverEmptyAndPriceSitsHigherAboveIt) {
    ItemSlot worn = Item();
    worn.Wear = Wear(0, 2);
    auto cmds = Paint(worn, SlotState::Normal, "1.500");
    auto fill = Rects(cmds, WearColors::Of(2));
    ASSERT_EQ(fill.size(), 1u);
    // At 0 percent the computed width would be 0, and the lower limit of 1 keeps the bar visible.
    // At 100 percent it would be the full 42 pixels between the 5 pixel margins.
    EXPECT_EQ(fill[0].Rect, Rect2(5, 52 - 8, 1, 3)) << "a fraction of 0 still shows one pixel";
    auto back = Rects(cmds, Color(0, 0, 0, 0.85f));
    ASSERT_EQ(back.size(), 1u);
    // The dark back is one pixel larger than the full bar on every side: 42 + 2 = 44 wide and 3 +
    // 2 = 5 high.
    EXPECT_EQ(back[0].Rect, Rect2(4, 52 - 9, 44, 5));
    auto withBar = Texts(cmds, "1.500");
    ASSERT_EQ(withBar.size(), 1u);

    worn.Wear = Wear(50, 1);
    fill = Rects(Paint(worn, SlotState::Normal), WearColors::Of(1));
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].Rect.Size.X, 21) << "half of 42, rounded half to even";

    auto plain = Texts(Paint(Item(), SlotState::Normal, "1.500"), "1.500");
    ASSERT_EQ(plain.size(), 1u);
    // Without a bar the price stands at y = 52 - 4 = 48; with one it moves up to 44 to clear it.
    EXPECT_EQ(plain[0].Points[0].Y - withBar[0].Points[0].Y, 4);
    EXPECT_EQ(plain[0].Points[0].Y, 52 - 4);
    EXPECT_EQ(plain[0].FontSize, MorvekTheme::SizeFigure) << "prices read at an interface scale of 0.75";
}

TEST_F(SlotsTest, LoadingPictureReportsFalse) {
    GfxRecord r;
    r.Page = 2;
    r.Width = r.Height = 32;
    table.Set(600, r);
    // Page 2 is added after the fixture's LoadAll, so its picture is not there yet when the slot
    // is first drawn.
    folder.AddPage(2);
    Paint(Item(1, 600), SlotState::Normal);
    EXPECT_FALSE(result);
    // Loads the page before the fixture is torn down, so the test does not end with it
    // outstanding.
    PageFolder::LoadAll();
}

TEST(WearColors, LevelsToColours) {
    EXPECT_EQ(WearColors::Of(0), MorvekTheme::Palette::Forest);
    EXPECT_EQ(WearColors::Of(1), MorvekTheme::Palette::Amber);
    EXPECT_EQ(WearColors::Of(2), MorvekTheme::Palette::Blood);
    // Levels above 2 keep the worst colour.
    EXPECT_EQ(WearColors::Of(9), MorvekTheme::Palette::Blood);
}

namespace {
// A grid of 5 columns and 7 rows over 36 entries: index 0 is an empty item and slots 1 to 35 use
// their own number as index. Only slots 2 and 3 hold something.
class GridTest : public SlotsTest {
protected:
    GridTest() {
        slots.resize(36);
        slots[2] = Item(1500);
        slots[3] = Item(1);
        // The grid gets a reference, so a number out of range has to yield a real item: it falls
        // back to the empty one at index 0. The cast turns a negative number into a huge one, so a
        // single comparison covers both ends.
        grid = new ItemGrid(table, [this](int i) -> const ItemSlot& { return slots[size_t(i) < slots.size() ? i : 0]; },
                            [this] { return version; });
        tree.Root()->AddChild(grid);
        // At exactly its minimum size a slot is 52 pixels square, which the points used in the
        // tests rely on.
        grid->SetSize(grid->GetCombinedMinimumSize());
        kittest::Settle(tree);
    }
    // A double click is a further press with the flag set, not an event type of its own, so tests
    // send a plain press before it.
    Ref<InputEventMouseButton> Press(Vector2 at, bool twice = false) {
        auto e = MakeRef<InputEventMouseButton>();
        e->SetButtonIndex(MouseButton::Left);
        e->SetPressed(true);
        e->SetDoubleClick(twice);
        e->SetPosition(at);
        e->SetGlobalPosition(at);
        return e;
    }
    std::vector<ItemSlot> slots;
    int64_t version = 1;
    ItemGrid* grid = nullptr;
};
} // namespace

TEST_F(GridTest, SizeAndSlotsUnderPoints) {
    // 5 columns of 52 are 260, and 7 rows of 52 are 364.
    EXPECT_EQ(grid->GetCombinedMinimumSize(), Vector2(260, 364));
    EXPECT_EQ(grid->SlotAt({0, 0}), 1);
    EXPECT_EQ(grid->SlotAt({259.9f, 0}), 5);
    EXPECT_EQ(grid->SlotAt({260, 0}), 0) << "the right edge is outside";
    EXPECT_EQ(grid->SlotAt({0, 52}), 6);
    // The slot is row * 5 + column + 1. Here y = 363 falls in row 6 and x = 51 in column 0, which
    // gives 31.
    EXPECT_EQ(grid->SlotAt({51, 363}), 31);
    EXPECT_EQ(grid->SlotAt({10, 364}), 0);
    EXPECT_EQ(grid->SlotAt({-1, 10}), 0);
    grid->SetRows(4);
    EXPECT_EQ(grid->GetCombinedMinimumSize(), Vector2(260, 208));
}

TEST_F(GridTest, SelectClearsOutsideTheGrid) {
    for (int bad : {0, -3, 7 * 5 + 1}) {
        // A valid slot is selected first, so that the 0 below proves a clearing and not just the
        // initial state. The last bad value, 36, is one past the final slot.
        grid->Select(4);
        grid->Select(bad);
        EXPECT_EQ(grid->Selected(), 0) << bad;
    }
    grid->Select(35);
    EXPECT_EQ(grid->Selected(), 35);
}

TEST_F(GridTest, ClickSelectsAndADoubleClickActivatesAfterwards) {
    std::vector<std::string> events;
    grid->SlotSelected.Connect([&](int s) { events.push_back("selected " + std::to_string(s)); });
    grid->SlotActivated.Connect([&](int s) { events.push_back("activated " + std::to_string(s)); });
    kittest::FakeAudioSystem audio;
    tree.Root()->PushInput(Press({60, 10}));
    tree.Root()->PushInput(Press({60, 10}, true));
    // x = 60 is in the second column, so both presses hit slot 2. The double click selects once
    // more before it activates, so a handler of SlotActivated finds the selection up to date.
    EXPECT_EQ(events, (std::vector<std::string>{"selected 2", "selected 2", "activated 2"}));
    EXPECT_EQ(grid->Selected(), 2);
    // One sound for each press; the activation adds none.
    EXPECT_EQ(audio.Sounds.size(), 2u);
    tree.Root()->PushInput(Press({300, 10}));
    EXPECT_EQ(events.size(), 3u) << "outside the grid: ignored";
    EXPECT_EQ(audio.Sounds.size(), 2u);
}

TEST_F(GridTest, RedrawsOnlyOnChangeWhileNothingIsSelected) {
    tree.ProcessFrame(0);
    EXPECT_FALSE(grid->IsRedrawPendingInternal());
    grid->SetProcess(true);
    tree.ProcessFrame(0);
    EXPECT_FALSE(grid->IsRedrawPendingInternal()) << "same version, nothing selected";
    // Raising the version is how the grid learns that the items changed; it compares this number
    // between frames.
    version = 2;
    bool redrew = false;
    // The frame also runs the redraw, so the pending flag is clear again when it returns. The
    // signal is what shows that drawing took place.
    grid->Draw.Connect([&] { redrew = true; });
    tree.ProcessFrame(0);
    EXPECT_TRUE(redrew);
    redrew = false;
    grid->Select(3);
    tree.ProcessFrame(0);
    // The first frame may draw just because of the Select call, so its result is thrown away and
    // the next frame is the one that counts.
    redrew = false;
    tree.ProcessFrame(0);
    EXPECT_TRUE(redrew) << "a selection breathes every frame";

    auto motion = MakeRef<InputEventMouseMotion>();
    motion->SetPosition({10, 60});
    grid->CallGuiInputInternal(motion);
    // y = 60 is in the second row and x = 10 in the first column: 1 * 5 + 0 + 1 = 6.
    EXPECT_EQ(grid->HoverForTests(), 6);
    grid->SendNotificationInternal(Control::NotificationMouseExit);
    EXPECT_EQ(grid->HoverForTests(), 0);
}

TEST_F(GridTest, TooltipTextAndCustomTooltip) {
    EXPECT_EQ(grid->GetTooltipInternal({60, 10}), "Espada (1.500)");
    EXPECT_EQ(grid->GetTooltipInternal({10, 10}), "") << "an empty slot has no tooltip";
    EXPECT_EQ(grid->MakeCustomTooltipInternal("x"), nullptr) << "no builder: the plain text";
    int asked = 0;
    grid->TooltipOf = [&](int slot) -> Control* {
        asked = slot;
        return new Control();
    };
    // Needed before the call below: the builder's call receives only a text, so the grid remembers
    // the slot from the last point asked about. x = 110 is in the third column, hence slot 3.
    grid->GetTooltipInternal({110, 10});
    Control* tip = grid->MakeCustomTooltipInternal("Espada (1)");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(asked, 3);
    // This tooltip never enters the tree, so the test has to delete it.
    delete tip;
    EXPECT_EQ(grid->MakeCustomTooltipInternal(""), nullptr);
}

TEST_F(GridTest, PricesOnlyUnderPricedItems) {
    std::set<int> asked;
    grid->PriceOf = [&](int slot) -> std::optional<std::string> {
        asked.insert(slot);
        return "10";
    };
    // Prices are asked for while drawing, so the callback is not consulted until a redraw runs.
    grid->QueueRedraw();
    CanvasItem::RunPendingRedrawsInternal();
    // Of the 35 slots just the two with items are asked; a callback need not cope with empty ones.
    EXPECT_EQ(asked, (std::set<int>{2, 3}));
}

TEST_F(SlotsTest, GoldLabelCaptionCoinAndValue) {
    auto* plain = new GoldLabel(std::string("Precio"), false, 14);
    tree.Root()->AddChild(plain);
    ASSERT_NE(plain->CaptionForTests(), nullptr);
    EXPECT_EQ(plain->CaptionForTests()->LabelSettings()->FontSize(), 13);
    EXPECT_EQ(plain->CaptionForTests()->LabelSettings()->FontColor(), MorvekTheme::Palette::InkSoft);
    EXPECT_EQ(plain->CoinForTests()->CustomMinimumSize(), Vector2(17, 17));
    // The caption, the coin and the value. Without a caption no empty label is left behind, so the
    // second case has two children.
    EXPECT_EQ(plain->GetChildren().size(), 3u);
    EXPECT_EQ(plain->ValueForTests()->LabelSettings()->FontColor(), MorvekTheme::Palette::Ink);
    EXPECT_EQ(plain->ValueForTests()->LabelSettings()->OutlineSize(), 0);
    plain->Set(1234567, MorvekTheme::Palette::Blood);
    EXPECT_EQ(plain->ValueForTests()->Text(), "1.234.567");
    // Leaving out the colour keeps the one set before and does not return to the default ink.
    plain->Set(5);
    EXPECT_EQ(plain->ValueForTests()->LabelSettings()->FontColor(), MorvekTheme::Palette::Blood) << "the colour stays";

    auto* rich = new GoldLabel(std::nullopt, true, 16);
    tree.Root()->AddChild(rich);
    EXPECT_EQ(rich->CaptionForTests(), nullptr);
    EXPECT_EQ(rich->GetChildren().size(), 2u);
    EXPECT_EQ(rich->ValueForTests()->LabelSettings()->FontColor(), MorvekTheme::Palette::GoldHi);
    EXPECT_EQ(rich->ValueForTests()->LabelSettings()->OutlineSize(), 2);
}

TEST_F(SlotsTest, TooltipOfAnItem) {
    ItemSlot item = Item(1500);
    item.Wear = Wear(40, 1, "Desgastada");
    // The costs become one row each, in the given order; one without a colour of its own passes
    // nullopt.
    Control* tip = ItemTooltip::Build(table, item, {{"Precio", 300, std::nullopt}, {"Tu oro", 20, MorvekTheme::Palette::Blood}}, "Se puede vender");
    tree.Root()->AddChild(tip);
    EXPECT_EQ(tip->Theme(), MorvekTheme::Get());
    EXPECT_EQ(tip->MouseFilter(), Control::MouseFilterEnum::Ignore);
    ASSERT_EQ(tip->GetChildren().size(), 2u);
    auto* icon = dynamic_cast<ItemIconBox*>(tip->GetChildren()[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Gfx(), 504);
    EXPECT_EQ(icon->CustomMinimumSize(), Vector2(52, 52));
    auto lines = tip->GetChildren()[1]->GetChildren();
    // Name, amount, wear, two costs and the note: 1 + 1 + 1 + 2 + 1 = 6. The cost rows at 3 and 4
    // are GoldLabels, so the text helper would give null for them.
    ASSERT_EQ(lines.size(), 6u);
    auto text = [&](size_t i) { return dynamic_cast<engine::Label*>(lines[i]); };
    EXPECT_EQ(text(0)->Text(), "Espada");
    EXPECT_EQ(text(0)->LabelSettings()->FontColor(), MorvekTheme::Palette::GoldHi);
    EXPECT_EQ(text(1)->Text(), "Cantidad: 1.500");
    EXPECT_EQ(text(2)->Text(), "Desgastada");
    EXPECT_EQ(text(2)->LabelSettings()->FontColor(), WearColors::Of(1));
    auto* second = dynamic_cast<GoldLabel*>(lines[4]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ValueForTests()->Text(), "20");
    EXPECT_EQ(second->ValueForTests()->LabelSettings()->FontColor(), MorvekTheme::Palette::Blood);
    EXPECT_EQ(text(5)->Text(), "Se puede vender");

    // The last argument takes the place of the "Cantidad" line, so the amount of 2 does not appear
    // on its own. This tooltip stays outside the tree and is deleted by hand.
    Control* bare = ItemTooltip::Build(table, Item(2), {}, "", std::string("2 de 5"));
    auto bareLines = bare->GetChildren()[1]->GetChildren();
    ASSERT_EQ(bareLines.size(), 2u) << "no wear, no costs, an empty note";
    EXPECT_EQ(dynamic_cast<engine::Label*>(bareLines[1])->Text(), "2 de 5");
    delete bare;
}
