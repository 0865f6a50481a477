// The control under the pointer is the topmost one as drawn: canvas layers, then z index, then
// drawing order; open popups lie above everything.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/PopupMenu.h"

using namespace guitest;

namespace {

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
    }
    Control* Add(Node* parent, const char* name, Rect2 r, int z = 0) {
        auto* c = new Control();
        c->SetName(name);
        parent->AddChild(c);
        c->SetRect(r);
        c->SetZIndex(z);
        return c;
    }
    std::string At(Vector2 p) {
        tree.Root()->PushInput(Motion(p));
        Control* c = tree.Root()->GuiGetHoveredControl();
        return c ? c->Name() : "";
    }
    SceneTree tree;
};

TEST_F(Picking, ZIndexDecidesBeforeTreeOrder) {
    Node* root = tree.Root();
    Add(root, "first", {0, 0, 100, 100}, 1);
    Add(root, "second", {50, 0, 100, 100});
    EXPECT_EQ(At({75, 50}), "first");
    EXPECT_EQ(At({125, 50}), "second");
    // Equal z: the later one is drawn over the earlier.
    root->GetNode<Control>("first")->SetZIndex(0);
    EXPECT_EQ(At({75, 50}), "second");
}

TEST_F(Picking, ZIsRelativeToTheParentUnlessToldOtherwise) {
    struct Case {
        int parentZ, childZ;
        bool relative;
        const char* top;
    } cases[] = {
        {0, 0, true, "child"},    // a child draws over its parent
        {0, -1, true, "parent"},  // below the parent
        {5, -1, true, "parent"},  // 4 against 5
        {5, 1, false, "parent"},  // absolute 1 against 5
        {5, 10, false, "child"},  // absolute 10 against 5
        {-3, 0, true, "child"},   // both at -3: drawing order again
    };
    for (const Case& c : cases) {
        auto* parent = Add(tree.Root(), "parent", {0, 0, 100, 100}, c.parentZ);
        auto* child = Add(parent, "child", {10, 10, 50, 50}, c.childZ);
        child->SetZAsRelative(c.relative);
        EXPECT_EQ(At({20, 20}), c.top) << c.parentZ << " " << c.childZ << " " << c.relative;
        EXPECT_EQ(At({80, 80}), "parent");
        parent->Free();
    }
}

TEST_F(Picking, BehindParentAndTopLevelFollowTheDrawingOrder) {
    auto* parent = Add(tree.Root(), "parent", {0, 0, 100, 100});
    auto* back = Add(parent, "back", {10, 10, 50, 50});
    back->SetShowBehindParent(true);
    EXPECT_EQ(At({20, 20}), "parent");
    // A top-level control comes after the rest of its canvas, over later siblings.
    auto* top = Add(parent, "top", {200, 0, 50, 50});
    top->SetTopLevel(true);
    top->SetPosition({200, 0});
    Add(tree.Root(), "later", {190, 0, 100, 100});
    EXPECT_EQ(At({210, 10}), "top");
    EXPECT_EQ(At({260, 10}), "later");
}

TEST_F(Picking, LayersInDrawingOrderAndTheWorldBelowLayerZero) {
    Add(tree.Root(), "world", {0, 0, 100, 100}, 100); // z counts only within its own canvas
    auto* high = new CanvasLayer();
    high->SetLayer(2);
    tree.Root()->AddChild(high);
    Add(high, "high", {0, 0, 40, 40});
    auto* zero = new CanvasLayer();
    zero->SetLayer(0);
    tree.Root()->AddChild(zero);
    Add(zero, "zero", {0, 0, 60, 60});
    auto* below = new CanvasLayer();
    below->SetLayer(-1);
    tree.Root()->AddChild(below);
    Add(below, "below", {0, 0, 200, 200});
    EXPECT_EQ(At({10, 10}), "high");
    EXPECT_EQ(At({50, 50}), "zero");
    EXPECT_EQ(At({80, 80}), "world");
    EXPECT_EQ(At({150, 150}), "below");
    high->Hide();
    EXPECT_EQ(At({10, 10}), "zero");
}

TEST_F(Picking, AnOpenPopupIsAboveEveryLayer) {
    auto* menu = new PopupMenu();
    menu->SetName("menu");
    tree.Root()->AddChild(menu);
    menu->AddItem("Uno", 1);
    menu->SetPosition({10, 10});
    auto* layer = new CanvasLayer();
    layer->SetLayer(5);
    tree.Root()->AddChild(layer);
    Add(layer, "hud", {0, 0, 300, 300});
    EXPECT_EQ(At({15, 15}), "hud");
    menu->Popup();
    EXPECT_EQ(At({15, 15}), "menu");
    EXPECT_EQ(At({290, 290}), "hud");
    menu->Hide();
    EXPECT_EQ(At({15, 15}), "hud");
}

} // namespace
