// Keyboard navigation between focusable controls: Tab order, arrow neighbours, Enter/Space on
// buttons, and fields that keep their own keys.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

using namespace guitest;

namespace {

Ref<InputEventKey> ShiftKey(Key k) {
    auto e = KeyPress(k);
    e->SetShiftPressed(true);
    return e;
}

// Counts the events that reach the unhandled stage.
class Sink : public Node {
public:
    // Key() in the fixture pushes a press and a release; counting presses alone makes one
    // unconsumed key add exactly 1.
    void _UnhandledInput(const Ref<InputEvent>& e) override {
        if (e->IsPressed()) ++Count;
    }
    int Count = 0;
};

// Puts the sink and a 400 by 300 control side by side under the root viewport. Tests add buttons
// to root, push keys with Key() and read the outcome from Owner() and sink->Count.
class FocusNav : public ::testing::Test {
protected:
    void SetUp() override {
        // The input map and the input state are reached through static calls, so both are set up
        // again before each test; a key left held by an earlier test must not leak in.
        InputMap::LoadDefaults();
        Input::ReleaseAll();
        sink = new Sink();
        tree.Root()->AddChild(sink);
        root = new Control();
        tree.Root()->AddChild(root);
        root->SetRect({0, 0, 400, 300});
    }
    Button* Add(const char* name, Rect2 r, Control* parent = nullptr) {
        auto* b = new Button();
        b->SetName(name);
        b->SetText(name);
        (parent ? parent : root)->AddChild(b);
        b->SetRect(r);
        return b;
    }
    // Sends a full keystroke. The release is a clone so that the caller's press event stays as it
    // was. The method's name hides the Key type inside the fixture, hence engine::Key in the
    // tests; Key::Tab still works because lookup before :: ignores functions.
    void Key(const Ref<InputEventKey>& press) {
        tree.Root()->PushInput(press);
        auto release = press->Clone();
        static_cast<InputEventKey*>(release.get())->SetPressed(false);
        tree.Root()->PushInput(release);
    }
    // An empty string means nothing has focus, so comparisons need no null check.
    std::string Owner() {
        Control* f = tree.Root()->GuiGetFocusOwner();
        return f ? f->Name() : "";
    }
    SceneTree tree;
    Sink* sink = nullptr;
    Control* root = nullptr;
};

TEST(FocusActions, BuiltInUiActionsExistWithTheirKeys) {
    InputMap::LoadDefaults();
    struct Case {
        const char* action;
        engine::Key key;
        bool shift;
    } cases[] = {
        {"ui_accept", Key::Enter, false}, {"ui_accept", Key::KpEnter, false}, {"ui_accept", Key::Space, false},
        {"ui_cancel", Key::Escape, false}, {"ui_left", Key::Left, false},     {"ui_right", Key::Right, false},
        {"ui_up", Key::Up, false},          {"ui_down", Key::Down, false},     {"ui_focus_next", Key::Tab, false},
        {"ui_focus_prev", Key::Tab, true},
    };
    for (const Case& c : cases) {
        auto e = KeyPress(c.key);
        e->SetShiftPressed(c.shift);
        EXPECT_TRUE(e->IsActionPressed(c.action, false, true)) << c.action << " " << int64_t(c.key);
    }
    // Shift+Tab goes back only: exact matching keeps it out of ui_focus_next.
    EXPECT_FALSE(ShiftKey(Key::Tab)->IsActionPressed("ui_focus_next", false, true));
}

TEST_F(FocusNav, TabFollowsTreeOrderSkippingControlsThatTakeNoKeyboardFocus) {
    auto* a = Add("a", {0, 0, 50, 30});
    auto* off = Add("off", {60, 0, 50, 30});
    off->SetFocusMode(Control::FocusModeEnum::Click);
    auto* box = new Control();
    root->AddChild(box);
    auto* b = Add("b", {0, 0, 50, 30}, box); // nested: comes after its parent, before later siblings
    auto* hidden = Add("hidden", {120, 0, 50, 30});
    hidden->Hide();
    Add("c", {180, 0, 50, 30});
    (void)b;
    a->GrabFocus();
    std::vector<std::string> order;
    // Starting at a, the three steps skip off, go through box to reach b, skip hidden to reach c,
    // then return to a.
    for (int i = 0; i < 3; ++i) {
        Key(KeyPress(Key::Tab));
        order.push_back(Owner());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"})); // wraps around
    Key(ShiftKey(Key::Tab));
    EXPECT_EQ(Owner(), "c");
    Key(ShiftKey(Key::Tab));
    EXPECT_EQ(Owner(), "b");
    EXPECT_EQ(sink->Count, 0); // every Tab was consumed
}

TEST_F(FocusNav, ArrowsMoveToTheNearestFocusableControlInThatDirection) {
    // a b c
    // d e f   (n between b and c takes no focus)
    Add("a", {0, 0, 50, 30});
    Add("b", {100, 0, 50, 30});
    Add("c", {300, 0, 50, 30});
    // n lies nearer to b than c does (200 against 300), so Right from b reaches c only if n is
    // left out.
    Add("n", {200, 0, 50, 30})->SetFocusMode(Control::FocusModeEnum::None);
    Add("d", {0, 100, 50, 30});
    Add("e", {100, 100, 50, 30});
    Add("f", {300, 100, 50, 30});
    struct Case {
        const char* from;
        engine::Key key;
        const char* to;
    } cases[] = {
        {"a", Key::Right, "b"}, {"b", Key::Right, "c"}, {"a", Key::Down, "d"}, {"e", Key::Up, "b"},
        {"e", Key::Left, "d"},  {"f", Key::Left, "e"},  {"b", Key::Down, "e"}, {"c", Key::Right, "c"},
        {"a", Key::Up, "a"},    {"d", Key::Left, "d"},
    };
    for (const Case& c : cases) {
        root->GetNode<Control>(c.from)->GrabFocus();
        // The count runs on through all cases, so each one compares against its own starting
        // value.
        int before = sink->Count;
        Key(KeyPress(c.key));
        // For {"a", Up, "a"} the focus stays and the sink gains 1; for {"a", Right, "b"} it moves
        // and the sink gains 0.
        EXPECT_EQ(Owner(), c.to) << c.from << " " << int64_t(c.key);
        // Where nothing lies in that direction the key goes on to the game.
        EXPECT_EQ(sink->Count - before, std::string(c.from) == c.to ? 1 : 0) << c.from;
    }
}

TEST_F(FocusNav, AcceptKeysPressTheFocusedButtonOnce) {
    auto* b = Add("b", {0, 0, 50, 30});
    int pressed = 0;
    b->Pressed += [&] { ++pressed; };
    b->GrabFocus();
    // Each Key() call includes a release, so a button that fired on both press and release would
    // reach 6 here.
    for (engine::Key k : {Key::Enter, Key::KpEnter, Key::Space}) Key(KeyPress(k));
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(sink->Count, 0);
    // Without focus the key is not the button's.
    b->ReleaseFocus();
    Key(KeyPress(Key::Enter));
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(sink->Count, 1);
}

TEST_F(FocusNav, AFieldKeepsItsArrowsAndEnterButTabMovesOn) {
    auto* edit = new LineEdit();
    edit->SetName("edit");
    root->AddChild(edit);
    edit->SetRect({0, 0, 100, 30});
    // Targets to the right and below give the arrow keys somewhere to go, so a field that let them
    // through would lose focus.
    Add("right", {200, 0, 50, 30});
    Add("below", {0, 100, 50, 30});
    std::vector<std::string> submitted;
    edit->TextSubmitted += [&](const std::string& t) { submitted.push_back(t); };
    edit->GrabFocus();
    // Leaves the caret at 4, after the last letter. Left then takes it to 3 and Right back to 4.
    edit->InsertTextAtCaret("hola");
    for (engine::Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::KpEnter}) {
        Key(KeyPress(k));
        EXPECT_EQ(Owner(), "edit") << int64_t(k);
    }
    EXPECT_EQ(edit->CaretColumn(), 4); // Up went to the start, Down back to the end
    // One entry for Enter and one for KpEnter; submitting neither clears the text nor drops the
    // focus.
    EXPECT_EQ(submitted, (std::vector<std::string>{"hola", "hola"}));
    Key(KeyPress(Key::Tab));
    EXPECT_EQ(Owner(), "right");
}

TEST_F(FocusNav, AKeyTakenEarlierInTheDeliveryDoesNotMoveTheFocus) {
    auto* a = Add("a", {0, 0, 50, 30});
    Add("b", {100, 0, 50, 30});
    a->GrabFocus();
    // The gui_input signal runs before the built-in handling and navigation.
    int id = a->GuiInput.Connect([&](const Ref<InputEvent>& e) {
        // The release that follows does not match the action as pressed, so just the press is
        // accepted.
        if (e->IsActionPressed("ui_right")) a->AcceptEvent();
    });
    Key(KeyPress(Key::Right));
    EXPECT_EQ(Owner(), "a");
    // Repeating the key without the handler shows that the accept call was what held the focus on
    // a.
    a->GuiInput.Disconnect(id);
    Key(KeyPress(Key::Right));
    EXPECT_EQ(Owner(), "b");
}

} // namespace
