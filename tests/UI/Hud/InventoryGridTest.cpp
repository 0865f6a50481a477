/*
 * Checks the inventory grid at three levels: the geometry it derives from its size, the redrawing
 * while a picture loads, and its answers to the mouse. The geometry cases call a bare grid
 * directly, without a scene tree. The mouse cases use a fixture that pushes events through the
 * root of a stage and records each signal of the grid in a vector. The selection lives in the
 * model that the grid was built with, so tests read it there.
 */
#include <gtest/gtest.h>

#include "Core/Data/GfxTable.h"
#include "Gfx/GfxTestUtil.h"
#include "UI/Hud/InventoryGrid.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Windows/SocialTestUtil.h"
#include "gui/GuiTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Core::Protocol;

namespace {

// Fills only the fields listed here. Graphic keeps its default, so a test that needs a picture
// sets it afterwards.
P::ItemSlot Item(uint16_t id, const std::string& name, uint16_t amount, bool equipped = false, bool unusable = false) {
    P::ItemSlot s;
    s.ItemId = id;
    s.Name = name;
    s.Amount = amount;
    s.Equipped = equipped;
    s.Unusable = unusable;
    return s;
}

// The engine fills the grid's size; these cases only need the geometry it derives from it.
TEST(InventoryGridGeometry, CellAndOriginFollowTheSize) {
    // The cell is a fifth of the width, rounded down, and the minimum height is four cells. A
    // width of 333 gives 66; five cells take 330, and half of the remaining 3, rounded down, gives
    // an origin of 1. Four rows of 66 make 264.
    struct Case {
        Vector2 size;
        float cell;
        Vector2 origin;
        float minHeight;
    } cases[] = {
        {{300, 400}, 60, {0, 0}, 240},      // 160 pixels stay free below the grid
        {{333, 264}, 66, {1, 0}, 264},      // its own minimum height
        {{334, 300}, 66, {2, 0}, 264},      // centred: two pixels of margin on either side
        {{220, 100}, 44, {0, 0}, 176},      // held at its minimum size: never below 44
    };
    Core::InventoryModel model;
    Core::Data::GfxTable gfx;
    for (const Case& c : cases) {
        InventoryGrid grid(model, gfx);
        grid.SetSize(c.size);
        EXPECT_FLOAT_EQ(grid.CellSize(), c.cell) << c.size.X << "x" << c.size.Y;
        EXPECT_EQ(grid.Origin(), c.origin) << c.size.X << "x" << c.size.Y;
        EXPECT_FLOAT_EQ(grid.GetMinimumSize().Y, c.minHeight) << c.size.X << "x" << c.size.Y;
        EXPECT_FLOAT_EQ(grid.GetMinimumSize().X, InventoryGrid::MinWidth);
    }
}

TEST(InventoryGridGeometry, SlotsAreNumberedRowByRowAndTheMarginsHitNothing) {
    Core::InventoryModel model;
    Core::Data::GfxTable gfx;
    // Declared after the model and the table it was given, so it is destroyed before them.
    InventoryGrid grid(model, gfx);
    grid.SetSize({333, 264});  // cell 66, origin x 1
    // With the origin at 1, x = 66 is 65 into the grid and still in column 0, while 67 starts slot
    // 2. The point 330, 263 lies in column 4 of row 3, and 3 * 5 + 4 + 1 = 20. The point at 0.5 is
    // the delicate one: it is -0.5 from the origin, and a plain cast to int would round that to
    // column 0 instead of giving no slot.
    struct Case {
        Vector2 at;
        int slot;
    } cases[] = {
        {{1, 0}, 1},       {{0.5f, 10}, 0},    {{66, 65}, 1},     {{67, 0}, 2},     {{330.5f, 10}, 5},
        {{331.5f, 10}, 0}, {{1, 66}, 6},       {{330, 263}, 20},  {{100, 264}, 0},  {{-5, -5}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.SlotAt(c.at), c.slot) << c.at.X << "," << c.at.Y;
}

TEST(InventoryGridGeometry, OnlyInventoryDragDataIsAccepted) {
    Core::InventoryModel model;
    Core::Data::GfxTable gfx;
    InventoryGrid grid(model, gfx);
    // The right shape, a dictionary with a number, but under another key. The bare number 4
    // further down is refused too, so acceptance rests on the inv_slot key.
    Dictionary other;
    other[Variant("shop_slot")] = Variant(3);
    EXPECT_TRUE(grid.CanDropDataInternal({}, InventoryGrid::DragData(4)));
    EXPECT_TRUE(grid.CanDropDataInternal({5000, 5000}, InventoryGrid::DragData(4)));  // anywhere on the control
    EXPECT_FALSE(grid.CanDropDataInternal({}, Variant(other)));
    EXPECT_FALSE(grid.CanDropDataInternal({}, Variant(4)));
    EXPECT_FALSE(grid.CanDropDataInternal({}, Variant()));
    Dictionary data = InventoryGrid::DragData(4).AsDictionary();
    EXPECT_EQ(data.Size(), 1u);
    EXPECT_EQ(data.Get(Variant("inv_slot"), Variant()).AsInt(), 4);
}

TEST(InventoryGridPictures, AnItemStillLoadingKeepsTheGridRedrawingUntilItIsDrawn) {
    socialtest::Stage stage;
    gfxtest::PageFolder folder;
    folder.AddPage(1, 64, 64);
    Core::Data::GfxTable gfx;
    // Links the chain the grid has to follow: the item names graphic 700, and that graphic is a
    // picture on page 1, the file added above.
    gfx.Set(700, gfxtest::Still(1, 32, 32));
    Core::InventoryModel model;
    P::Inventory inv;
    inv.Slots.resize(20);
    inv.Slots[2] = Item(9, "Escudo", 1);
    inv.Slots[2].Graphic = 700;
    model.Take(inv);
    auto* grid = new InventoryGrid(model, gfx);
    stage.tree.Root()->AddChild(grid);
    grid->SetSize({300, 240});
    stage.Frames(3);
    EXPECT_TRUE(grid->TexPendingForTests());
    // Counts the draw commands that use page 1. The page is looked up again on each call, because
    // it may have been loaded since the last one.
    auto pictures = [&] {
        size_t n = 0;
        for (const auto* c : kittest::Commands(*grid, CanvasCommandType::TextureRectRegion)) n += c->Texture == Gfx::TextureStore::Get(1);
        return n;
    };
    EXPECT_EQ(pictures(), 0u);
    // Until this call the page is not ready, however many frames pass; the frames after it let the
    // grid notice and draw the item.
    gfxtest::PageFolder::LoadAll();
    stage.Frames(2);
    EXPECT_FALSE(grid->TexPendingForTests());
    EXPECT_EQ(pictures(), 1u);
    stage.Frames(1);
    EXPECT_FALSE(grid->IsRedrawPendingInternal());  // nothing changes, nothing selected: no more redraws
}

class InventoryGridTest : public ::testing::Test {
protected:
    static constexpr Vector2 At{100, 100};
    // Must agree with the width set below, 300 / 5 = 60, because Centre computes with it. After a
    // resize to 334 the cells are 66 wide and start at 2, and Centre(1), 30 pixels in, still falls
    // into slot 1.
    static constexpr float Cell = 60;

    InventoryGridTest() {
        P::Inventory inv;
        inv.Slots.resize(20);
        // Index i holds slot i + 1, so Slots[6] is slot 7. Slots 1, 2 and 7 are the occupied ones
        // in the tests below.
        inv.Slots[0] = Item(10, "Espada", 1);
        inv.Slots[1] = Item(11, "Poción roja", 1250, true, true);
        inv.Slots[6] = Item(12, "Manzana", 3);
        model.Take(inv);
        grid = new InventoryGrid(model, gfx);
        stage.tree.Root()->AddChild(grid);
        grid->SetPosition(At);
        grid->SetSize({300, 240});
        other = new Control();  // another window, which takes no items
        other->SetPosition({700, 100});
        other->SetSize({200, 200});
        stage.tree.Root()->AddChild(other);
        grid->Selected.Connect([this](int s) { selected.push_back(s); });
        grid->Activated.Connect([this](int s) { activated.push_back(s); });
        grid->ContextRequested.Connect([this](int s, Vector2 at) { context.push_back({s, at}); });
        grid->MoveRequested.Connect([this](P::InventoryMoveRequest r) { moves.push_back(r); });
        grid->DroppedOnWorld.Connect([this](int s) { world.push_back(s); });
        stage.Frames();
    }
    // Gives root coordinates, with slots counted from 1 and five to a row. Slot 13 has index 12,
    // which is column 2 and row 2, so its centre is 100 + 120 + 30 = 250 both ways. The division
    // must stay in integers to give the row.
    Vector2 Centre(int slot) const {
        return At + Vector2(float((slot - 1) % 5) * Cell + Cell / 2, float((slot - 1) / 5) * Cell + Cell / 2);
    }
    void Push(const Ref<InputEvent>& e) {
        stage.tree.Root()->PushInput(e);
        stage.Frames(1);
    }
    // The first motion moves 12 pixels with the button held, which begins the drag while still
    // inside the source cell, whose edge is 30 away. The second carries it to the target before
    // the button is released there.
    void Drag(int from, Vector2 to) {
        Push(guitest::Click(Centre(from), true));
        Push(guitest::Motion(Centre(from) + Vector2(12, 0), int(MouseButtonMask::Left)));
        Push(guitest::Motion(to, int(MouseButtonMask::Left)));
        Push(guitest::Click(to, false));
    }
    // A single press marked as double; no ordinary click comes before it, so whatever gets
    // selected is due to this event alone.
    Ref<InputEvent> DoubleClick(Vector2 at) {
        auto e = guitest::Click(at, true);
        e->SetDoubleClick(true);
        return e;
    }

    socialtest::Stage stage;
    kittest::FakeAudioSystem audio;
    Core::Data::GfxTable gfx;
    Core::InventoryModel model;
    InventoryGrid* grid;
    Control* other;
    std::vector<int> selected, activated, world;
    std::vector<std::pair<int, Vector2>> context;
    std::vector<P::InventoryMoveRequest> moves;
};

TEST_F(InventoryGridTest, RightClickOnAnEmptySlotSelectsClicksAndAsksForTheMenu) {
    // The grid asks for the menu even though slot 9 is empty; refusing to open one there is left
    // to the HUD. The centre of slot 9 is 310, 190.
    Push(guitest::Click(Centre(9), true, MouseButton::Right));
    EXPECT_EQ(model.Selected(), 9);
    EXPECT_EQ(selected, std::vector<int>{9});
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});
    ASSERT_EQ(context.size(), 1u);
    EXPECT_EQ(context[0].first, 9);
    EXPECT_EQ(context[0].second, Centre(9));  // screen position
    EXPECT_TRUE(activated.empty());
}

TEST_F(InventoryGridTest, DoubleClickUsesOnlyAnOccupiedSlot) {
    Push(DoubleClick(Centre(4)));  // empty
    EXPECT_EQ(model.Selected(), 4);
    EXPECT_TRUE(activated.empty());
    Push(DoubleClick(Centre(7)));
    EXPECT_EQ(activated, std::vector<int>{7});
    EXPECT_TRUE(context.empty());
}

TEST_F(InventoryGridTest, PressesOutsideTheCellsAndOtherButtonsDoNothing) {
    grid->SetSize({334, 264});  // cell 66, two pixels of margin on either side
    stage.Frames();
    Push(guitest::Click(At + Vector2(1, 30), true));
    // This point is (120 - 2) / 66, so column 1, and lies on an occupied slot. Only the button
    // keeps it from selecting.
    Push(guitest::Click(At + Vector2(120, 30), true, MouseButton::Middle));
    EXPECT_EQ(model.Selected(), 0);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(audio.Sounds.empty());
}

TEST_F(InventoryGridTest, HoverFollowsTheMouseAndClearsWhenItLeaves) {
    Push(guitest::Motion(Centre(3)));
    EXPECT_EQ(grid->HoverForTests(), 3);
    Push(guitest::Motion({20, 20}));
    EXPECT_EQ(grid->HoverForTests(), 0);
}

TEST_F(InventoryGridTest, DroppingOnAnotherSlotAsksToMoveAndSelectsTheTarget) {
    Drag(1, Centre(13));
    ASSERT_EQ(moves.size(), 1u);
    // The expected value comes from the model itself, so this checks that the grid passes on the
    // model's request for these two slots.
    EXPECT_EQ(moves[0], *model.MoveRequest(1, 13));
    EXPECT_EQ(model.Selected(), 13);
    EXPECT_TRUE(world.empty());
    EXPECT_EQ(grid->DragFromForTests(), 0);
}

TEST_F(InventoryGridTest, ARefusedMoveSendsNothingButStillMovesTheSelection) {
    grid->SetSize({334, 264});  // two pixels of margin beside the cells
    stage.Frames();
    // 333 - 2 = 331 is past the 330 pixels of the cells but still on the control, which is 334
    // wide. The grid therefore takes the drop, so it is no world drop, and the selection goes to
    // slot 0.
    Drag(1, At + Vector2(333, 30));  // in the right margin: slot 0
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(model.Selected(), 0);
    EXPECT_TRUE(world.empty());
}

TEST_F(InventoryGridTest, ReleasingOverTheWorldReportsAWorldDropButNotOverAnotherWindow) {
    // The grid ends at 400, 340 and the other control covers 700 to 900 by 100 to 300, so this
    // point is over neither, while 800, 200 is inside the second.
    Drag(7, {600, 700});  // no control there
    EXPECT_EQ(world, std::vector<int>{7});
    EXPECT_TRUE(moves.empty());
    world.clear();
    Drag(7, {800, 200});  // over a window that does not take items
    EXPECT_TRUE(world.empty());
    EXPECT_TRUE(moves.empty());
}

TEST_F(InventoryGridTest, NoDragStartsFromAnEmptySlotOrWhileLocked) {
    Drag(5, {600, 700});
    EXPECT_TRUE(world.empty());
    // Slot 1 is occupied, so from here on only the lock can hold back both kinds of drop.
    model.ToggleLock();
    Drag(1, {600, 700});
    Drag(1, Centre(13));
    EXPECT_TRUE(world.empty());
    EXPECT_TRUE(moves.empty());
}

TEST_F(InventoryGridTest, OnlyAWornItemCarriesThePlusAtTheTopRightOfItsSlot) {
    // Slot 2 is worn; slots 1 and 7 are not.
    std::vector<Vector2> marks;
    for (const auto* c : kittest::Commands(*grid, CanvasCommandType::String))
        if (c->Text == "+") marks.push_back(c->Points[0]);
    ASSERT_EQ(marks.size(), 1u);
    // The top left corner of slot 2 in the grid's own coordinates, 60, 0. The plus must then lie
    // between 90 and 120 across and above 30.
    const Vector2 cell = Centre(2) - At - Vector2(Cell / 2, Cell / 2);
    EXPECT_GT(marks[0].X, cell.X + Cell / 2) << "in the right half of the worn slot";
    EXPECT_LT(marks[0].X, cell.X + Cell);
    EXPECT_LT(marks[0].Y, cell.Y + Cell / 2) << "in its upper half";
}

TEST_F(InventoryGridTest, TooltipNamesTheStackAndItsState) {
    // Tooltips are asked for in the grid's own coordinates, hence the subtraction of At. The
    // amount 1250 is shown with a dot between the thousands.
    std::string tip = grid->GetTooltipInternal(Centre(2) - At);
    EXPECT_EQ(tip, "Poción roja (1.250) · equipado · no puedes usarlo");
    Control* rich = grid->MakeCustomTooltipInternal(tip);
    ASSERT_NE(rich, nullptr);
    std::vector<std::string> texts = socialtest::Texts(rich);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Equipado.\nNo puedes usarlo."), texts.end());
    // This control was never added to the tree, so the test has to delete it itself.
    delete rich;
    EXPECT_EQ(grid->GetTooltipInternal(Centre(1) - At), "Espada (1)");
    EXPECT_EQ(grid->GetTooltipInternal(Centre(3) - At), "");
    EXPECT_EQ(grid->MakeCustomTooltipInternal(""), nullptr);
}

} // namespace
