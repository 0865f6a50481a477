// Signals connected by name reach their callables with the signal's values, like the events.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

using namespace guitest;

namespace {

class NamedSignals : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
    }
    // Builds a callable that logs the tag followed by the signal's values, or the word "event" in
    // place of an input event's contents. It keeps a pointer to the fixture, so it must not be
    // called after the fixture is gone. With boundTo the callable is valid only as long as that
    // object lives.
    Callable Logger(const std::string& tag, const Object* boundTo = nullptr) {
        return Callable(
            [this, tag](const SignalArgs& a) {
                std::string line = tag;
                for (const Variant& v : a.Values) line += " " + v.AsString();
                if (a.Event) line += " event";
                log.push_back(line);
            },
            boundTo);
    }
    // Declared before the tree so that it is destroyed after it: a signal raised while the tree is
    // torn down still finds the log.
    std::vector<std::string> log;
    SceneTree tree;
};

TEST_F(NamedSignals, ControlsRaiseTheirSignalsByNameWithTheirValues) {
    auto* button = new Button();
    tree.Root()->AddChild(button);
    button->SetRect({0, 0, 50, 30});
    button->SetToggleMode(true);
    auto* edit = new LineEdit();
    tree.Root()->AddChild(edit);
    edit->SetRect({0, 100, 100, 30});
    // Connected after SetRect, so the first sizing is not logged and "resized" appears once, from
    // SetSize near the end.
    for (const char* s : {"pressed", "toggled", "mouse_entered", "mouse_exited", "gui_input", "focus_entered", "focus_exited",
                          "resized", "visibility_changed"})
        EXPECT_TRUE(button->Connect(s, Logger(s))) << s;
    for (const char* s : {"text_changed", "text_submitted", "focus_entered"}) EXPECT_TRUE(edit->Connect(s, Logger(std::string("edit ") + s)));

    tree.Root()->PushInput(Motion({10, 10}));
    tree.Root()->PushInput(Click({10, 10}, true));
    tree.Root()->PushInput(Click({10, 10}, false));
    tree.Root()->PushInput(Motion({10, 110}));
    tree.Root()->PushInput(Click({10, 110}, true));
    tree.Root()->PushInput(Type(U'ñ'));
    tree.Root()->PushInput(KeyPress(Key::Enter));
    button->SetSize({80, 30});
    button->Hide();
    // The order within one click matters: the press gives focus before the button sees it as
    // gui_input, and the release is seen as gui_input before it toggles and presses. Clicking the
    // edit takes focus from the button first, then enters the edit.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "mouse_entered", "gui_input event", "focus_entered", "gui_input event", "gui_input event",
                       "toggled true", "pressed", "mouse_exited", "focus_exited", "edit focus_entered",
                       "edit text_changed ñ", "edit text_submitted ñ", "resized", "visibility_changed"}));
}

TEST_F(NamedSignals, DisconnectAndTheLifeOfBoundObjects) {
    auto* button = new Button();
    tree.Root()->AddChild(button);
    auto* listener = new Node();
    tree.Root()->AddChild(listener);
    // Kept in variables because a connection is recognised by its callable: a second
    // Logger("plain") behaves alike but is not equal, and could not be used to disconnect.
    Callable plain = Logger("plain");
    Callable bound = Logger("bound", listener);
    EXPECT_TRUE(button->Connect("pressed", plain));
    EXPECT_TRUE(button->Connect("pressed", bound));
    EXPECT_FALSE(button->Connect("pressed", plain)); // once only
    EXPECT_FALSE(button->Connect("no_such_signal", Logger("x")));
    EXPECT_FALSE(button->Connect("text_changed", Logger("x"))); // not a button's
    EXPECT_TRUE(button->IsConnected("pressed", plain));
    EXPECT_FALSE(button->IsConnected("pressed", Logger("plain"))); // another function, though alike
    button->Pressed.Emit();
    // Freeing the listener ends its connection without a Disconnect call. Of the three emits, the
    // first logs plain and bound, the second plain alone and the third nothing.
    listener->Free();
    EXPECT_FALSE(bound.IsValid());
    EXPECT_FALSE(button->IsConnected("pressed", bound));
    button->Pressed.Emit();
    button->Disconnect("pressed", plain);
    EXPECT_FALSE(button->IsConnected("pressed", plain));
    button->Pressed.Emit();
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "bound", "plain"}));
    // A callable of a freed object cannot be connected.
    EXPECT_FALSE(button->Connect("pressed", bound));
}

} // namespace
