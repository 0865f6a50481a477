/*
 * Pins down where containers place their children and what minimum size they report, with exact
 * rectangles. The tests build a small tree of boxes with known minimum sizes, let the queued
 * layout run through Settle, and then read the results. Layout is deferred, so positions read
 * between a change and the next Settle are still the old ones.
 */
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/FlowContainer.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/StyleBoxEmpty.h"

using namespace guitest;

namespace {
// Describes one box: minimum size, flags along and across, share of the spare room and visibility.
// The tables fill it by position and leave off trailing fields, so the order of the fields and
// their defaults is part of every row.
struct Child {
    Vector2 Min;
    int HFlags = Control::Fill, VFlags = Control::Fill;
    float Ratio = 1;
    bool Visible = true;
};

// Adds the children and sets the size before the first Settle, so the first layout checked sees
// the complete container. Boxes are appended to out in child order, hidden ones included, so an
// index in out is also a child index.
template <typename C> C* Build(SceneTree& tree, Vector2 size, const std::vector<Child>& children, std::vector<Box*>& out) {
    auto* c = new C();
    for (const Child& ch : children) {
        auto* b = new Box(ch.Min, ch.HFlags, ch.VFlags);
        b->SetSizeFlagsStretchRatio(ch.Ratio);
        b->SetVisible(ch.Visible);
        c->AddChild(b);
        out.push_back(b);
    }
    tree.Root()->AddChild(c);
    c->SetSize(size);
    Settle(tree);
    return c;
}
} // namespace

TEST(BoxLayout, TableOfRowsAndColumns) {
    using C = Control;
    struct Case {
        const char* name;
        bool vertical;
        int separation;
        BoxContainer::AlignmentMode align;
        Vector2 size;
        std::vector<Child> children;
        // One rectangle for each child by index. A hidden child needs an entry too, to keep the
        // later ones in step, but its value is not compared.
        std::vector<Rect2> expected;
        Vector2 expectedMin;
    };
    // With one expanding child, 200 - 30 - 4 = 166 goes to it. Equal shares of 100 would be 50
    // each, below the first child's 80, so it keeps 80 and the other gets 20. Centred, the content
    // is 20 + 10 + 20 = 50, so it starts at (100 - 50) / 2 = 25. At the end, 100 - 42 = 58. A
    // hidden child takes its gap away too: the next one starts at 10 + 8 = 18.
    const Case cases[] = {
        {"fill, no expand", false, 4, BoxContainer::AlignmentMode::Begin, {200, 50},
         {{{30, 10}}, {{40, 20}}}, {{0, 0, 30, 50}, {34, 0, 40, 50}}, {74, 20}},
        {"one expands", false, 4, BoxContainer::AlignmentMode::Begin, {200, 50},
         {{{30, 10}}, {{40, 20}, C::ExpandFill}}, {{0, 0, 30, 50}, {34, 0, 166, 50}}, {74, 20}},
        {"ratios 1:3", false, 0, BoxContainer::AlignmentMode::Begin, {200, 10},
         {{{0, 0}, C::ExpandFill, C::Fill, 1}, {{0, 0}, C::ExpandFill, C::Fill, 3}}, {{0, 0, 50, 10}, {50, 0, 150, 10}}, {0, 0}},
        {"share below minimum keeps minimum", false, 0, BoxContainer::AlignmentMode::Begin, {100, 10},
         {{{80, 0}, C::ExpandFill}, {{0, 0}, C::ExpandFill}}, {{0, 0, 80, 10}, {80, 0, 20, 10}}, {80, 0}},
        {"centre alignment", false, 10, BoxContainer::AlignmentMode::Center, {100, 10},
         {{{20, 5}}, {{20, 5}}}, {{25, 0, 20, 10}, {55, 0, 20, 10}}, {50, 5}},
        {"end alignment", true, 2, BoxContainer::AlignmentMode::End, {10, 100},
         {{{5, 20}}, {{5, 20}}}, {{0, 58, 10, 20}, {0, 80, 10, 20}}, {5, 42}},
        {"shrink across", true, 0, BoxContainer::AlignmentMode::Begin, {100, 40},
         {{{20, 10}, C::ShrinkCenter}, {{20, 10}, C::ShrinkEnd}, {{20, 10}, C::ShrinkBegin}},
         {{40, 0, 20, 10}, {80, 10, 20, 10}, {0, 20, 20, 10}}, {20, 30}},
        {"hidden child takes no room", false, 8, BoxContainer::AlignmentMode::Begin, {100, 10},
         {{{10, 10}}, {{10, 10}, C::Fill, C::Fill, 1, false}, {{10, 10}}}, {{0, 0, 10, 10}, {0, 0, 0, 0}, {18, 0, 10, 10}}, {28, 10}},
        {"negative separation", false, -2, BoxContainer::AlignmentMode::Begin, {100, 10},
         {{{10, 10}}, {{10, 10}}}, {{0, 0, 10, 10}, {8, 0, 10, 10}}, {18, 10}},
        {"spacer pushes to the end", false, 0, BoxContainer::AlignmentMode::Begin, {100, 10},
         {{{10, 10}}, {{0, 0}, C::ExpandFill}, {{10, 10}}}, {{0, 0, 10, 10}, {10, 0, 80, 10}, {90, 0, 10, 10}}, {20, 10}},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        std::vector<Box*> boxes;
        // The two branches have different pointer types, so one is cast to the shared base to give
        // the conditional a common type.
        BoxContainer* box = c.vertical ? static_cast<BoxContainer*>(new VBoxContainer()) : new HBoxContainer();
        box->AddThemeConstantOverride("separation", c.separation);
        box->SetAlignment(c.align);
        for (const Child& ch : c.children) {
            auto* b = new Box(ch.Min, ch.HFlags, ch.VFlags);
            b->SetSizeFlagsStretchRatio(ch.Ratio);
            b->SetVisible(ch.Visible);
            box->AddChild(b);
            boxes.push_back(b);
        }
        tree.Root()->AddChild(box);
        box->SetSize(c.size);
        Settle(tree);
        // The minimum depends on children and gaps alone, not on the size set above. It counts the
        // sum along the box and the largest child across it.
        EXPECT_EQ(box->GetCombinedMinimumSize(), c.expectedMin) << c.name;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!boxes[i]->Visible()) continue;
            EXPECT_EQ(boxes[i]->GetRect(), c.expected[i]) << c.name << " child " << i;
        }
    }
}

TEST(BoxLayout, ChildMinimumChangeRelaysOutLaterInTheFrame) {
    SceneTree tree;
    std::vector<Box*> b;
    auto* box = Build<VBoxContainer>(tree, {50, 10}, {{{10, 10}}, {{10, 10}}}, b);
    // The height asked for was 10, but two boxes and the gap need 10 + 4 + 10 = 24.
    EXPECT_EQ(box->Size(), Vector2(50, 24));  // grown to its minimum
    b[0]->SetMin({10, 30});
    // Not laid out inside the setter: the sort is queued for later in the frame.
    EXPECT_EQ(b[1]->Position().Y, 14);
    // The minimum is up to date at once, 30 + 4 + 10 = 44, although the second child has not moved
    // yet.
    EXPECT_EQ(box->GetCombinedMinimumSize(), Vector2(10, 44));
    Settle(tree);
    EXPECT_EQ(b[1]->Position().Y, 34);
    EXPECT_EQ(box->Size(), Vector2(50, 44));
}

TEST(MarginAndPanel, InsetChildren) {
    SceneTree tree;
    std::vector<Box*> b;
    auto* margin = new MarginContainer();
    margin->AddThemeConstantOverride("margin_left", 5);
    margin->AddThemeConstantOverride("margin_top", 6);
    margin->AddThemeConstantOverride("margin_right", 7);
    margin->AddThemeConstantOverride("margin_bottom", 8);
    auto* child = new Box({20, 10});
    margin->AddChild(child);
    tree.Root()->AddChild(margin);
    margin->SetSize({100, 100});
    Settle(tree);
    // The margins add to the child's minimum: 20 + 5 + 7 = 32 and 10 + 6 + 8 = 24. The child then
    // gets what they leave of 100 by 100, which is 88 by 86.
    EXPECT_EQ(margin->GetCombinedMinimumSize(), Vector2(32, 24));
    EXPECT_EQ(child->GetRect(), Rect2(5, 6, 88, 86));

    auto* panel = new PanelContainer();
    auto style = MakeRef<StyleBoxEmpty>();
    style->SetContentMarginLeft(6);
    style->SetContentMarginRight(6);
    style->SetContentMarginTop(0);
    style->SetContentMarginBottom(2);
    panel->AddThemeStyleboxOverride("panel", style);
    auto* inner = new Box({30, 10}, Control::ShrinkCenter, Control::Fill);
    panel->AddChild(inner);
    tree.Root()->AddChild(panel);
    panel->SetSize({60, 20});
    Settle(tree);
    EXPECT_EQ(panel->GetCombinedMinimumSize(), Vector2(42, 12));
    // The style's margins leave an area of 48 by 18 that starts at x = 6. The child keeps its
    // width of 30 and is centred there, 6 + (48 - 30) / 2 = 15, but fills the height.
    EXPECT_EQ(inner->GetRect(), Rect2(15, 0, 30, 18));
}

TEST(CenterLayout, ChildAtMinimumCentred) {
    SceneTree tree;
    std::vector<Box*> b;
    auto* c = Build<CenterContainer>(tree, {101, 50}, {{{20, 10}}}, b);
    EXPECT_EQ(c->GetCombinedMinimumSize(), Vector2(20, 10));
    // The spare width is odd: (101 - 20) / 2 = 40.5 is placed at 40, a whole pixel.
    EXPECT_EQ(b[0]->GetRect(), Rect2(40, 20, 20, 10));
}

TEST(GridLayout, ColumnsRowsSeparationsAndExpansion) {
    SceneTree tree;
    auto* grid = new GridContainer();
    grid->SetColumns(3);
    grid->AddThemeConstantOverride("h_separation", 10);
    grid->AddThemeConstantOverride("v_separation", 5);
    // Five children in three columns make two rows, the second one short. A column is as wide as
    // its widest child and a row as high as its highest.
    const Vector2 mins[] = {{10, 10}, {30, 5}, {20, 20}, {15, 8}, {5, 5}};
    std::vector<Box*> b;
    for (Vector2 m : mins) {
        b.push_back(new Box(m));
        grid->AddChild(b.back());
    }
    tree.Root()->AddChild(grid);
    Settle(tree);
    // Columns 15, 30, 20; rows 20, 8.
    EXPECT_EQ(grid->GetCombinedMinimumSize(), Vector2(15 + 30 + 20 + 20, 20 + 8 + 5));
    EXPECT_EQ(b[0]->GetRect(), Rect2(0, 0, 15, 20));
    // The second column starts after the first and one gap, 15 + 10 = 25, and the box is stretched
    // to the row height of 20.
    EXPECT_EQ(b[1]->GetRect(), Rect2(25, 0, 30, 20));
    EXPECT_EQ(b[2]->GetRect(), Rect2(65, 0, 20, 20));
    EXPECT_EQ(b[3]->GetRect(), Rect2(0, 25, 15, 8));
    EXPECT_EQ(b[4]->GetRect(), Rect2(25, 25, 30, 8));

    // An expanding column takes the spare width.
    b[1]->SetSizeFlagsHorizontal(Control::ExpandFill);
    grid->SetSize({185, 33});
    Settle(tree);
    EXPECT_EQ(b[1]->GetRect(), Rect2(25, 0, 130, 20));
    EXPECT_EQ(b[2]->GetRect(), Rect2(165, 0, 20, 20));
}

TEST(FlowLayout, WrapsWhenTheNextChildDoesNotFit) {
    SceneTree tree;
    auto* flow = new HFlowContainer();
    flow->AddThemeConstantOverride("h_separation", 4);
    flow->AddThemeConstantOverride("v_separation", 2);
    std::vector<Box*> b;
    for (int i = 0; i < 5; ++i) {
        // The heights run from 10 to 14, so the two lines get different heights.
        b.push_back(new Box({30, 10 + float(i)}));
        flow->AddChild(b.back());
    }
    tree.Root()->AddChild(flow);
    flow->SetSize({100, 0});
    Settle(tree, 3);
    // 30 + 4 + 30 + 4 + 30 = 98 fits; the fourth wraps.
    EXPECT_EQ(b[2]->GetRect(), Rect2(68, 0, 30, 12));
    EXPECT_EQ(b[0]->GetRect(), Rect2(0, 0, 30, 12));  // fills the line's height
    // The second line starts below the first and the gap, 12 + 2 = 14. Its height of 14 comes from
    // the last box.
    EXPECT_EQ(b[3]->GetRect(), Rect2(0, 14, 30, 14));
    EXPECT_EQ(b[4]->GetRect(), Rect2(34, 14, 30, 14));
    EXPECT_EQ(flow->GetLineCount(), 2);
    // The minimum width is that of the widest child, since the others can wrap. The minimum height
    // is that of the lines as they are broken now, 12 + 2 + 14 = 28, and the flow grows to it from
    // the 0 set above.
    EXPECT_EQ(flow->GetCombinedMinimumSize(), Vector2(30, 28));
    EXPECT_EQ(flow->Size().Y, 28);
}

TEST(BoxLayout, HandlersThatFreeNodesDuringALayoutStopOnlyWhatTheyFreed) {
    SceneTree tree;
    std::vector<Box*> b;
    auto* box = Build<VBoxContainer>(tree, {50, 10}, {{{10, 10}}, {{10, 10}}, {{10, 10}}}, b);
    auto* bystander = new Control();
    tree.Root()->AddChild(bystander);
    // The first child frees a node elsewhere and carries on; the second frees itself.
    int firstResized = 0;
    // The handler clears the pointer after freeing, so being called again would not free the node
    // twice.
    b[0]->Resized.Connect([&] {
        ++firstResized;
        if (bystander) bystander->Free();
        bystander = nullptr;
    });
    Box* second = b[1];
    // This handler frees the very box whose signal is running, while the container is still going
    // through its children.
    b[1]->Resized.Connect([&] {
        if (second) second->Free();
        second = nullptr;
    });
    // A new width resizes every child, which is what fires the handlers in the middle of the
    // layout.
    box->SetSize({80, 0});
    Settle(tree);
    EXPECT_EQ(firstResized, 1);
    // From here on b[1] points to a freed node and must not be read.
    ASSERT_EQ(box->GetChildCount(), 2);
    EXPECT_EQ(b[0]->Size(), Vector2(80, 10));
    // The third child still gets its new width although the one before it vanished during the same
    // pass.
    EXPECT_EQ(b[2]->Size(), Vector2(80, 10));
    EXPECT_EQ(b[2]->Position().Y, 14); // the freed child's place is gone
}

TEST(ContainerLayout, AClassDerivedFromContainerPlacesItsChildren) {
    // Each child fills the whole container.
    class Stack : public Container {
    protected:
        void SortChildrenInternal() override {
            ++Sorts;
            // FitChildInRect takes the child's size flags into account, so a filling child covers
            // the rectangle and a shrinking one is placed inside it.
            for (Control* c : LayoutChildren()) FitChildInRect(c, {{0, 0}, Size()});
        }

    public:
        // Counts the layout passes, so the test can tell a new sort from a rectangle that merely
        // stayed right.
        int Sorts = 0;
    };
    SceneTree tree;
    auto* stack = new Stack();
    auto* child = new Box({10, 10});
    stack->AddChild(child);
    tree.Root()->AddChild(stack);
    stack->SetSize({40, 30});
    Settle(tree);
    EXPECT_EQ(child->GetRect(), Rect2(0, 0, 40, 30));
    int sorts = stack->Sorts;
    // The child knows its parent as a container: a flag change asks it to sort again.
    child->SetSizeFlagsHorizontal(Control::ShrinkCenter);
    Settle(tree);
    EXPECT_GT(stack->Sorts, sorts);
    // At its minimum width of 10 the child is centred: (40 - 10) / 2 = 15. The height still fills.
    EXPECT_EQ(child->GetRect(), Rect2(15, 0, 10, 30));
}
