/*
 * Checks a row list inside a scroll container: its height, hover, presses, cursor, tooltips and
 * the backs it paints behind figures. Rows are 50 pixels high, so a test picks a row by its y
 * coordinate, and OnButton gives the centre of that row's action button. Move hands motion
 * straight to the list, while Press goes through the viewport. Most tests call SetRows first and
 * then size the list to fit, because the pointer must fall inside the list for a row to be hit.
 */
#include <gtest/gtest.h>

#include "UI/ContrastMath.h"
#include "UI/Gm/GmListView.h"
#include "UI/Kit/DrawProbe.h"
#include "gui/GuiTestUtil.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/core/input/InputEvent.h"

using namespace tradetest;
using namespace Morvek;
using namespace Morvek::UI;

namespace {

class GmListRowsTest : public ::testing::Test {
protected:
    GmListRowsTest() {
        scroll = stage.Add(new ScrollContainer());
        scroll->SetSize({600, 400});
        list = new GmListView(stage.gfx, chars, scroll);
        scroll->AddChild(list);
        list->SetSize({600, 50});
        // Lets the stage lay out the container and the list once, before a test relies on
        // positions.
        stage.Frames();
    }
    // The row's index is part of its name and both tips, so a text that comes back from the list
    // tells which row it was taken from.
    static std::vector<GmListView::Row> Rows(int n) {
        std::vector<GmListView::Row> rows;
        for (int i = 0; i < n; ++i) {
            GmListView::Row r;
            r.Name = "Fila " + std::to_string(i);
            r.Tip = "tip " + std::to_string(i);
            r.ActionTip = "acción " + std::to_string(i);
            r.Action = "Ver";
            rows.push_back(r);
        }
        return rows;
    }
    void Move(Vector2 at) {
        auto e = MakeRef<InputEventMouseMotion>();
        e->SetPosition(at);
        // The handler is called directly, so the position is local to the list, whereas Press has
        // to add the list's global position.
        list->CallGuiInputInternal(e);
    }
    // Through the viewport, as a player's click comes: an accepted press must not swallow the next one.
    void Press(Vector2 at, MouseButton button = MouseButton::Left) {
        for (bool pressed : {true, false}) stage.tree.Root()->PushInput(guitest::Click(list->GlobalPosition() + at, pressed, button));
    }
    Vector2 OnButton(int row) const {
        const Rect2 b = list->ButtonRect(row);
        return b.Position + b.Size / 2;
    }
    Stage stage;
    Core::Data::CharTables chars;
    ScrollContainer* scroll;
    GmListView* list;
};

} // namespace

TEST_F(GmListRowsTest, HeightFollowsTheRowsWithOneRowForAnEmptyList) {
    // An empty list still asks for the height of one row, 50, while four rows ask for 4 x 50 =
    // 200.
    list->SetRows({});
    EXPECT_EQ(list->CustomMinimumSize().Y, 50);
    list->SetRows(Rows(4));
    EXPECT_EQ(list->CustomMinimumSize().Y, 200);
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(GmListRowsTest, HoverSurvivesNewRowsOnlyWhileItStillPointsAtARow) {
    list->SetRows(Rows(8));
    list->SetSize({600, 400});
    // The y here is 270, and 270 / 50 gives row 5. The mouse does not move again in this test, so
    // it is SetRows that must keep or drop the hover.
    Move({100, 5 * 50 + 20});
    EXPECT_EQ(list->HoverForTests(), 5);
    list->SetRows(Rows(7));
    EXPECT_EQ(list->HoverForTests(), 5);
    // With three rows the last index is 2, so a hover on 5 would point past the end and has to
    // become -1.
    list->SetRows(Rows(3));
    EXPECT_EQ(list->HoverForTests(), -1);
}

TEST_F(GmListRowsTest, TheButtonRaisesItsActionAndTheRestOfTheRowAClickOnlyWithAListener) {
    list->SetRows(Rows(3));
    list->SetSize({600, 150});
    std::vector<std::string> got;
    list->ActionRequested.Connect([&](int32_t i) { got.push_back("action " + std::to_string(i)); });
    Press({100, 70});
    EXPECT_TRUE(got.empty()) << "no row listener: a press beside the button does nothing";
    Press(OnButton(2));
    list->RowClicked.Connect([&](int32_t i) { got.push_back("row " + std::to_string(i)); });
    // The y of 70 falls in row 1, the same spot that did nothing before the listener was
    // connected. The right press on it and the press at 170, past the 150 pixels of three rows,
    // must add nothing.
    Press({100, 70});
    Press({100, 70}, MouseButton::Right);
    Press({100, 170});  // below the last row
    EXPECT_EQ(got, (std::vector<std::string>{"action 2", "row 1"}));
}

TEST_F(GmListRowsTest, TheCursorIsAHandOnlyWhereAPressDoesSomething) {
    list->SetRows(Rows(2));
    list->SetSize({600, 100});
    Move({100, 20});
    EXPECT_EQ(list->MouseDefaultCursorShape(), Control::CursorShape::Arrow);
    Move(OnButton(0));
    EXPECT_EQ(list->MouseDefaultCursorShape(), Control::CursorShape::PointingHand);
    EXPECT_TRUE(list->HoverButtonForTests());
    list->RowClicked.Connect([](int32_t) {});
    // Back to the spot that gave the arrow at the start. The one difference is the row listener,
    // which makes the whole row worth pressing.
    Move({100, 20});
    EXPECT_EQ(list->MouseDefaultCursorShape(), Control::CursorShape::PointingHand);
}

TEST_F(GmListRowsTest, TooltipsComeFromTheButtonOrTheRow) {
    list->SetRows(Rows(2));
    list->SetSize({600, 100});
    EXPECT_EQ(list->GetTooltipInternal(OnButton(1)), "acción 1");
    EXPECT_EQ(list->GetTooltipInternal({100, 20}), "tip 0");
    // Two rows end at 100, so 120 is over no row and the tooltip is empty instead of the last
    // row's.
    EXPECT_EQ(list->GetTooltipInternal({100, 120}), "");
}

// A figure stands on a mid-tone that dark creatures (spider, bat) and pale ones (bones) all stand out from, where
// the dark slot swallowed the first; item pictures keep the dark slot.
TEST_F(GmListRowsTest, FiguresStandOnAMidToneThatDarkAndPaleCreaturesStandOutFrom) {
    for (Color creature : {Color8(0x2a, 0x22, 0x28), Color8(0x3a, 0x30, 0x40), Color8(0xe0, 0xda, 0xc8)})
        EXPECT_GE(kittest::Contrast(GmListView::FigureBack, creature), 2.5) << creature.ToHtml();
    auto rows = Rows(2);
    // One row gets a figure and the other an item picture, so that a back painted for both kinds
    // would be counted twice.
    rows[0].Body = 1;
    rows[1].Icon = 504;
    list->SetRows(rows);
    stage.Frames();
    int backs = 0;
    for (const CanvasCommand* c : kittest::Commands(*list, CanvasCommandType::Rect))
        if (c->Colors[0] == GmListView::FigureBack) {
            ++backs;
            EXPECT_EQ(c->Rect, Rect2(9, 6, 38, 38)) << "behind the first row's figure only";
        }
    EXPECT_EQ(backs, 1);
}
