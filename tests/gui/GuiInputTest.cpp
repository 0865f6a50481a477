/*
 * Checks how the root viewport routes pointer and key events among controls: mouse filters,
 * accepted events, hover, focus, drag and drop, and tooltips. The routing tests push events into
 * the viewport and compare the resulting log. Probe controls append a tag and a stage to the
 * vector behind gLog, so its order is the order of delivery. The fixture points gLog at its own
 * log for the length of a test, and Probe writes through it unchecked, so probes must receive
 * events only while the fixture is active.
 */
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/gui/ViewportGui.h"

using namespace guitest;

namespace {
std::vector<std::string>* gLog = nullptr;

// Logs every stage an event meets; accepts it where told to.
class Probe : public Control {
public:
    Probe(std::string tag, MouseFilterEnum filter, bool accept = false) : _tag(std::move(tag)), _accept(accept) { SetMouseFilter(filter); }
    // Positions arrive in this control's own coordinates and are cut to whole numbers. Mouse
    // presses are logged but not releases or motion, while key events are logged for press and
    // release alike.
    void _GuiInput(const Ref<InputEvent>& e) override {
        if (auto* mb = dynamic_cast<InputEventMouseButton*>(e.get()); mb && mb->Pressed())
            gLog->push_back(_tag + ":gui@" + std::to_string(int(mb->Position().X)) + "," + std::to_string(int(mb->Position().Y)));
        else if (dynamic_cast<InputEventKey*>(e.get()))
            gLog->push_back(_tag + ":key");
        if (_accept) AcceptEvent();
    }
    void _UnhandledInput(const Ref<InputEvent>& e) override {
        if (e->IsPressed()) gLog->push_back(_tag + ":unhandled");
    }
    void _Input(const Ref<InputEvent>& e) override {
        if (e->IsPressed() && _logInput) gLog->push_back(_tag + ":input");
    }
    // Off by default because _Input reaches probes before any picking and would add an entry per
    // probe to the other logs.
    bool _logInput = false;

private:
    std::string _tag;
    bool _accept;
};

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
        gLog = &log;
    }
    // Runs before the fixture's members are destroyed, so the pointer is gone before the log it
    // refers to.
    void TearDown() override { gLog = nullptr; }
    Probe* Add(Node* parent, const char* tag, Control::MouseFilterEnum f, Rect2 r, bool accept = false) {
        auto* p = new Probe(tag, f, accept);
        parent->AddChild(p);
        p->SetRect(r);
        return p;
    }
    std::vector<std::string> log;
    SceneTree tree;
};

using MF = Control::MouseFilterEnum;
} // namespace

// The temporaries never enter a tree, so these values come from construction alone.
TEST(MouseFilterDefaults, FollowTheEngine) {
    EXPECT_EQ(Control().MouseFilter(), MF::Stop);
    EXPECT_EQ(Label().MouseFilter(), MF::Ignore);
    EXPECT_EQ(Label().SizeFlagsVertical(), Control::ShrinkCenter);
    EXPECT_EQ(VBoxContainer().MouseFilter(), MF::Pass);
    EXPECT_EQ(PanelContainer().MouseFilter(), MF::Pass);
    EXPECT_EQ(TextureRect().MouseFilter(), MF::Pass);
    EXPECT_EQ(Button().MouseFilter(), MF::Stop);
    EXPECT_EQ(LineEdit().MouseFilter(), MF::Stop);
    EXPECT_EQ(Button().FocusMode(), Control::FocusModeEnum::All);
}

TEST_F(GuiFixture, PassBubblesToParentsInTheirCoordinatesAndStopEndsIt) {
    auto* outer = Add(tree.Root(), "outer", MF::Stop, {10, 10, 200, 200});
    auto* mid = Add(outer, "mid", MF::Pass, {20, 20, 100, 100});
    Add(mid, "inner", MF::Pass, {5, 5, 50, 50});
    tree.Root()->PushInput(Click({40, 40}, true));
    // The offsets add up: outer starts at 10, mid at 10 + 20 = 30 and inner at 30 + 5 = 35, so the
    // click at 40 is 30, 10 and 5 in their own coordinates.
    EXPECT_EQ(log, (std::vector<std::string>{"inner:gui@5,5", "mid:gui@10,10", "outer:gui@30,30"}));
    EXPECT_TRUE(tree.Root()->IsInputHandled());
    tree.Root()->PushInput(Click({40, 40}, false));
}

TEST_F(GuiFixture, OnlyPassControlsLetTheClickReachUnhandledInput) {
    auto* world = new Probe("world", MF::Ignore);
    tree.Root()->AddChild(world);
    auto* panel = Add(tree.Root(), "panel", MF::Pass, {0, 0, 100, 100});
    Add(panel, "label", MF::Ignore, {0, 0, 50, 50});
    tree.Root()->PushInput(Click({10, 10}, true));
    // label ignores the mouse, so it has no gui entry, yet it still receives unhandled input. That
    // stage runs in reverse tree order: label before its parent panel, and world, added before
    // both, at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:gui@10,10", "label:unhandled", "panel:unhandled", "world:unhandled"}));
    EXPECT_FALSE(tree.Root()->IsInputHandled());
    EXPECT_EQ(tree.Root()->GuiGetHoveredControl(), nullptr);  // motion has not happened yet
    tree.Root()->PushInput(Click({10, 10}, false));

    // A Pass control never hands the event sideways to a control behind it.
    log.clear();
    auto* behind = Add(tree.Root(), "behind", MF::Stop, {0, 0, 100, 100});
    // As the first child, behind is drawn under panel. It would stop the click if it were offered
    // one, so its missing entry shows that the event goes up to parents and not across to
    // siblings.
    tree.Root()->MoveChild(behind, 0);
    tree.Root()->PushInput(Click({10, 10}, true));
    EXPECT_EQ(log.front(), "panel:gui@10,10");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("behind:gui@10,10")), 0);
}

TEST_F(GuiFixture, AcceptEventStopsBubblingAndMarksHandled) {
    auto* outer = Add(tree.Root(), "outer", MF::Stop, {0, 0, 100, 100});
    Add(outer, "inner", MF::Pass, {0, 0, 50, 50}, true);
    tree.Root()->PushInput(Click({1, 1}, true));
    // Neither outer nor the unhandled stage appears, which is the effect of the accept flag passed
    // to inner.
    EXPECT_EQ(log, (std::vector<std::string>{"inner:gui@1,1"}));
    EXPECT_TRUE(tree.Root()->IsInputHandled());
}

TEST_F(GuiFixture, HiddenLayersAreNotPickedButStillGetInput) {
    auto* layer = new CanvasLayer();
    tree.Root()->AddChild(layer);
    auto* over = Add(layer, "over", MF::Stop, {0, 0, 100, 100});
    over->_logInput = true;
    auto* under = Add(tree.Root(), "under", MF::Stop, {0, 0, 100, 100});
    tree.Root()->MoveChild(under, 0);
    tree.Root()->PushInput(Click({5, 5}, true));
    EXPECT_EQ(log, (std::vector<std::string>{"over:input", "over:gui@5,5"}));
    tree.Root()->PushInput(Click({5, 5}, false));
    log.clear();
    layer->Hide();
    tree.Root()->PushInput(Click({5, 5}, true));
    // over still belongs to the tree, so _Input reaches it, but picking passes over the hidden
    // layer and finds under.
    EXPECT_EQ(log, (std::vector<std::string>{"over:input", "under:gui@5,5"}));
}

TEST_F(GuiFixture, ClipContentsHidesChildrenOutsideFromThePointer) {
    auto* clip = Add(tree.Root(), "clip", MF::Pass, {0, 0, 50, 50});
    clip->SetClipContents(true);
    // child spans 40 to 80, while clip ends at 50. The point 60 is inside child but clipped away;
    // 45 lies in both and is 5 in child's coordinates.
    Add(clip, "child", MF::Stop, {40, 40, 40, 40});
    tree.Root()->PushInput(Click({60, 60}, true));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.find(":gui") != std::string::npos; }), 0);
    tree.Root()->PushInput(Click({60, 60}, false));
    log.clear();
    tree.Root()->PushInput(Click({45, 45}, true));
    EXPECT_EQ(log.front(), "child:gui@5,5");
}

TEST_F(GuiFixture, MouseStaysEnteredOverChildren) {
    std::vector<std::string> hover;
    auto* parent = Add(tree.Root(), "parent", MF::Stop, {0, 0, 100, 100});
    auto* child = Add(parent, "child", MF::Stop, {10, 10, 20, 20});
    parent->MouseEntered += [&] { hover.push_back("parent+"); };
    parent->MouseExited += [&] { hover.push_back("parent-"); };
    child->MouseEntered += [&] { hover.push_back("child+"); };
    child->MouseExited += [&] { hover.push_back("child-"); };
    tree.Root()->PushInput(Motion({50, 50}));
    // Moving onto child adds child+ without parent-, because the pointer is still within the
    // parent's subtree.
    tree.Root()->PushInput(Motion({15, 15}));
    EXPECT_EQ(tree.Root()->GuiGetHoveredControl(), child);
    tree.Root()->PushInput(Motion({50, 50}));
    tree.Root()->PushInput(Motion({150, 150}));
    EXPECT_EQ(hover, (std::vector<std::string>{"parent+", "child+", "child-", "parent-"}));
    EXPECT_EQ(tree.Root()->GuiGetHoveredControl(), nullptr);
}

TEST_F(GuiFixture, FocusTakesKeysFirstThenUnhandledKeyInputThenUnhandled) {
    auto* a = Add(tree.Root(), "a", MF::Stop, {0, 0, 10, 10});
    auto* b = Add(tree.Root(), "b", MF::Stop, {20, 0, 10, 10});
    a->SetFocusMode(Control::FocusModeEnum::All);
    b->SetFocusMode(Control::FocusModeEnum::All);
    std::vector<std::string> focus;
    a->FocusEntered += [&] { focus.push_back("a+"); };
    a->FocusExited += [&] { focus.push_back("a-"); };
    a->GrabFocus();
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(tree.Root()->GuiGetFocusOwner(), a);
    tree.Root()->PushInput(KeyPress(Key::Q));
    // The focused control gets the key before the unhandled stage, which then runs in reverse tree
    // order: b was added after a, so it comes before a.
    EXPECT_EQ(log, (std::vector<std::string>{"a:key", "b:unhandled", "a:unhandled"}));
    // Tab moves the focus on and is consumed.
    log.clear();
    tree.Root()->PushInput(KeyPress(Key::Tab));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_TRUE(tree.Root()->IsInputHandled());
    // Clicking a control without focus mode leaves the focus where it is.
    auto* none = Add(tree.Root(), "none", MF::Stop, {50, 0, 10, 10});
    tree.Root()->PushInput(Click({55, 5}, true));
    EXPECT_TRUE(b->HasFocus());
    (void)none;
    // Hiding the focused control releases the focus.
    b->Hide();
    EXPECT_EQ(tree.Root()->GuiGetFocusOwner(), nullptr);
    // The signals are connected on a alone, so b's gain and loss of focus leave no entry.
    EXPECT_EQ(focus, (std::vector<std::string>{"a+", "a-"}));
}

TEST_F(GuiFixture, GuiInputSignalRunsFirstAndCanTakeTheEvent) {
    auto* c = Add(tree.Root(), "c", MF::Stop, {0, 0, 10, 10});
    c->GuiInput += [&](const Ref<InputEvent>&) {
        log.push_back("signal");
        c->AcceptEvent();
    };
    tree.Root()->PushInput(Click({1, 1}, true));
    // No c:gui entry follows, so accepting in the signal keeps the event from _GuiInput as well.
    EXPECT_EQ(log, (std::vector<std::string>{"signal"}));
}

TEST_F(GuiFixture, WheelNobodyTakesGoesOnToTheParent) {
    auto* outer = Add(tree.Root(), "outer", MF::Stop, {0, 0, 100, 100});
    Add(outer, "row", MF::Stop, {0, 0, 100, 20});
    tree.Root()->PushInput(Click({5, 5}, true, MouseButton::WheelDown));
    // row has the Stop filter, which would end an ordinary click there; an unaccepted wheel event
    // goes on to outer all the same.
    EXPECT_EQ(log, (std::vector<std::string>{"row:gui@5,5", "outer:gui@5,5"}));
    EXPECT_TRUE(tree.Root()->IsInputHandled());
}

namespace {
// Offers a drag whose data is a Dictionary, the type DropTarget accepts, and counts drag ends
// whether or not the drop succeeded.
class DragSource : public Control {
public:
    Variant _GetDragData(Vector2) override {
        auto* preview = new Control();
        SetDragPreview(preview);
        Dictionary d;
        d["inv_slot"] = 3;
        return d;
    }
    void _Notification(int what) override {
        if (what == NotificationDragEnd) ended++;
    }
    int ended = 0;
};

class DropTarget : public Control {
public:
    bool _CanDropData(Vector2, const Variant& data) override { return data.GetType() == Variant::Type::Dictionary; }
    void _DropData(Vector2 at, const Variant& data) override { dropped = data; }
    Variant dropped;
};
} // namespace

TEST_F(GuiFixture, DragStartsPastTheThresholdAndDropsOnAnAcceptingControl) {
    auto* src = new DragSource();
    tree.Root()->AddChild(src);
    src->SetRect({0, 0, 50, 50});
    auto* dst = new DropTarget();
    tree.Root()->AddChild(dst);
    dst->SetRect({100, 0, 50, 50});
    auto& gui = tree.Root()->GuiInternal();
    tree.Root()->PushInput(Click({10, 10}, true));
    // From (10, 10) this is 5 across and 4 down, about 6.4 px.
    tree.Root()->PushInput(Motion({15, 14}, int(MouseButtonMask::Left)));  // under 10 px: still a click
    EXPECT_FALSE(gui.Dragging());
    // Now 20 px from the press, past the threshold.
    tree.Root()->PushInput(Motion({30, 10}, int(MouseButtonMask::Left)));
    EXPECT_TRUE(gui.Dragging());
    tree.Root()->PushInput(Motion({120, 10}, int(MouseButtonMask::Left)));
    tree.Root()->PushInput(Click({120, 10}, false));
    EXPECT_FALSE(gui.Dragging());
    EXPECT_TRUE(tree.Root()->GuiIsDragSuccessful());
    EXPECT_EQ(dst->dropped.GetType(), Variant::Type::Dictionary);
    EXPECT_EQ(src->ended, 1);

    // A drop over no control fails; the source learns it at drag end.
    tree.Root()->PushInput(Click({10, 10}, true));
    // One motion both passes the threshold and leaves both controls, whose rectangles end at y =
    // 50.
    tree.Root()->PushInput(Motion({30, 300}, int(MouseButtonMask::Left)));
    tree.Root()->PushInput(Click({30, 300}, false));
    EXPECT_FALSE(tree.Root()->GuiIsDragSuccessful());
    EXPECT_EQ(src->ended, 2);
    EXPECT_EQ(tree.Root()->GuiGetHoveredControl(), nullptr);
}

TEST_F(GuiFixture, TooltipAppearsAfterTheDelayAndAsksTheParentThroughPass) {
    auto* panel = Add(tree.Root(), "panel", MF::Stop, {0, 0, 100, 100});
    panel->SetTooltipText("Mochila");
    Add(panel, "icon", MF::Pass, {10, 10, 20, 20});
    // Hits icon, which has no tooltip text of its own; its Pass filter sends the question up to
    // panel.
    tree.Root()->PushInput(Motion({15, 15}));
    auto& gui = tree.Root()->GuiInternal();
    // Two steps bracket the delay: 0.3 s is too short, 0.6 s in total is enough.
    tree.ProcessFrame(0.3);
    EXPECT_EQ(gui.TooltipInternal(), nullptr);
    tree.ProcessFrame(0.3);
    ASSERT_NE(gui.TooltipInternal(), nullptr);
    auto* label = dynamic_cast<Label*>(gui.TooltipInternal()->GetChild(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "Mochila");
    // A press hides it.
    tree.Root()->PushInput(Click({15, 15}, true));
    EXPECT_EQ(gui.TooltipInternal(), nullptr);
}
