// Selecting in a multi-line field with Shift and the keys or by dragging, and the clipboard on
// the selection.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/gui/TextEdit.h"
#include "engine/servers/Clipboard.h"

using namespace guitest;

namespace {

Ref<InputEventKey> Shifted(Key k) {
    auto e = KeyPress(k);
    e->SetShiftPressed(true);
    return e;
}

Ref<InputEventKey> Ctrl(Key k) {
    auto e = KeyPress(k);
    e->SetCtrlPressed(true);
    return e;
}

// Starts each test with the caret behind the "u" of "uno" and a count of zero, as the text is set
// before the handler is added.
class TextEditSelection : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
        edit = new TextEdit();
        tree.Root()->AddChild(edit);
        edit->SetSize({300, 120});
        edit->SetText("uno\ndos\ntres");
        edit->TextChanged += [this] { ++changes; };
        edit->GrabFocus();
        edit->SetCaretLine(0);
        edit->SetCaretColumn(1);
    }
    void Push(const Ref<InputEvent>& e) { tree.Root()->PushInput(e); }
    SceneTree tree;
    TextEdit* edit = nullptr;
    int changes = 0;
};

TEST_F(TextEditSelection, ShiftWithTheCaretKeysGrowsAndShrinksTheSelection) {
    struct Step {
        Ref<InputEventKey> key;
        const char* selected;
    } steps[] = {
        {Shifted(Key::Right), "n"},     {Shifted(Key::Right), "no"},       {Shifted(Key::Down), "no\ndos"},
        {Shifted(Key::End), "no\ndos"}, {Shifted(Key::Right), "no\ndos\n"}, {Shifted(Key::Up), "no\n"},
        {Shifted(Key::Home), "no\n"},   {Shifted(Key::Up), "u"},           {Shifted(Key::Home), "u"},
    };
    for (const Step& s : steps) {
        Push(s.key);
        EXPECT_EQ(edit->GetSelectedText(), s.selected) << int64_t(s.key->Keycode());
        EXPECT_TRUE(edit->HasSelection());
    }
    // A plain arrow drops the selection at its near end.
    Push(Shifted(Key::End));
    // The selection covers columns 1 to 3, and Left goes to 1, not to 2 as a step from the caret
    // would.
    Push(KeyPress(Key::Left));
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetCaretLine(), 0);
    EXPECT_EQ(edit->GetCaretColumn(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(TextEditSelection, CopyCutPasteAndTypingActOnTheSelection) {
    edit->Select(0, 1, 1, 2); // "no\ndo"
    Push(Ctrl(Key::C));
    EXPECT_EQ(Clipboard::Get(), "no\ndo");
    EXPECT_EQ(edit->Text(), "uno\ndos\ntres");
    Push(Ctrl(Key::X));
    // The cut takes the line break too, so "u" and the "s" of "dos" join into one line.
    EXPECT_EQ(edit->Text(), "us\ntres");
    EXPECT_EQ(changes, 1);
    edit->Select(1, 0, 1, 4); // "tres"
    Push(Ctrl(Key::V));
    EXPECT_EQ(edit->Text(), "us\nno\ndo");
    edit->Select(0, 0, 0, 2);
    Push(Type(U'ñ'));
    EXPECT_EQ(edit->Text(), "ñ\nno\ndo");
    // The end column is exclusive: this covers "no", the break and "d", which leaves the "o".
    edit->Select(1, 0, 2, 1);
    Push(KeyPress(Key::Backspace));
    EXPECT_EQ(edit->Text(), "ñ\no");
    // Cut, paste, the typed letter and Backspace count once each; replacing a selection is one
    // change, not a removal plus an insertion.
    EXPECT_EQ(changes, 4);
    // Nothing selected: copy leaves the clipboard alone.
    Clipboard::Set("antes");
    Push(Ctrl(Key::C));
    EXPECT_EQ(Clipboard::Get(), "antes");
}

TEST_F(TextEditSelection, DraggingWithTheLeftButtonSelects) {
    Settle(tree);
    float row = edit->GetGlobalRect().Size.Y / 20; // well inside the first row
    Push(Click({1, row}, true));
    EXPECT_FALSE(edit->HasSelection());
    // The Left mask makes this a drag; the later motion without it leaves the selection alone. y =
    // 200 lies outside the field, which is 120 high, and the drag still selects to the end of the
    // text.
    Push(Motion({290, 200}, int(MouseButtonMask::Left))); // past the end of the last row
    EXPECT_EQ(edit->GetSelectedText(), "uno\ndos\ntres");
    Push(Click({290, 200}, false));
    Push(Motion({1, row}));
    EXPECT_EQ(edit->GetSelectedText(), "uno\ndos\ntres"); // released: moving no longer selects
    EXPECT_EQ(changes, 0);
}

TEST_F(TextEditSelection, LongLinesWrapAndTheViewFollowsTheCaret) {
    edit->SetSize({120, 60});
    edit->SetWrapMode(TextEdit::LineWrappingMode::Boundary);
    edit->SetText("uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce");
    Settle(tree);
    // Counts lines of text, not the rows that wrapping makes of them.
    EXPECT_EQ(edit->GetLineCount(), 1);
    EXPECT_GT(edit->GetMinimumSize().Y, 0);
    VScrollBar* bar = edit->GetVScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible()); // the wrapped rows are taller than the field
    EXPECT_EQ(bar->Value(), 0);
    edit->SetCaretColumn(0);
    Push(KeyPress(Key::End));
    EXPECT_GT(bar->Value(), 0); // scrolled down to the caret's row
    double bottom = bar->Value();
    // The wheel arrives as a mouse button, and one step scrolls up from the caret's row without
    // moving back to it.
    Push(Click({10, 10}, true, MouseButton::WheelUp));
    Push(Click({10, 10}, false, MouseButton::WheelUp));
    EXPECT_LT(bar->Value(), bottom);
    // More steps than needed, to show that scrolling stops at 0 and does not go below.
    for (int i = 0; i < 10; ++i) Push(Click({10, 10}, true, MouseButton::WheelUp));
    EXPECT_EQ(bar->Value(), 0);
}

} // namespace
