/*
 * Drives item lists, popup menus, option buttons and text controls inside a SceneTree, mostly with
 * clicks and keys pushed at the root viewport as a user would produce them. Signal handlers append
 * to local vectors or counters, and the tests compare those with the control's state to separate
 * what a user did from what code did. Settle runs before positions or sizes that depend on layout
 * are read. The rich text log test instead compares two labels, one updated step by step and one
 * laid out from scratch.
 */
#include <gtest/gtest.h>

#include <deque>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/OptionButton.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/gui/RichTextLabel.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/gui/TextEdit.h"

using namespace guitest;

TEST(ItemListSignals, ClickSelectsAndSelectFromCodeIsSilent) {
    SceneTree tree;
    auto* list = new ItemList();
    tree.Root()->AddChild(list);
    list->SetSize({200, 200});
    for (const char* t : {"uno", "dos", "tres"}) list->AddItem(t);
    list->SetItemMetadata(1, 42);
    list->SetItemSelectable(2, false);
    Settle(tree);
    std::vector<int> selected;
    std::vector<std::pair<int, int>> clicked;
    list->ItemSelected += [&](int i) { selected.push_back(i); };
    list->ItemClicked += [&](int i, Vector2, int button) { clicked.push_back({i, button}); };
    // Selecting from code changes the state but raises no signal, so a handler that calls Select
    // does not trigger itself.
    list->Select(0);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(list->IsSelected(0));

    Rect2 r1 = list->GetItemRect(1);
    Vector2 at = r1.GetCenter() + Vector2(2, 2);
    tree.Root()->PushInput(Click(at, true));
    tree.Root()->PushInput(Click(at, false));
    // The click replaces the selection of row 0 instead of adding to it, and the signal fires once
    // for the press and release together.
    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1}));
    EXPECT_EQ(list->GetItemMetadata(list->GetSelectedItems()[0]).AsInt(), 42);
    // A right click reports the click but does not select without AllowRmbSelect.
    Vector2 at0 = list->GetItemRect(0).GetCenter() + Vector2(2, 2);
    tree.Root()->PushInput(Click(at0, true, MouseButton::Right));
    tree.Root()->PushInput(Click(at0, false, MouseButton::Right));
    EXPECT_EQ(clicked.back(), (std::pair<int, int>{0, int(MouseButton::Right)}));
    EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1}));
    // Not selectable: clicked, never selected. Below the last row: no item.
    Vector2 at2 = list->GetItemRect(2).GetCenter() + Vector2(2, 2);
    tree.Root()->PushInput(Click(at2, true));
    EXPECT_EQ(clicked.back().first, 2);
    EXPECT_FALSE(list->IsSelected(2));
    // Three rows do not reach down to y = 190 in a list 200 high; -1 stands for no item.
    EXPECT_EQ(list->GetItemAtPosition({10, 190}, true), -1);
    // Clearing drops the selection with the items, so no index of a removed row is left behind.
    list->Clear();
    EXPECT_TRUE(list->GetSelectedItems().empty());
}

TEST(PopupMenuChoice, IdPressedOnlyAfterAPressInsideAndClosesOutside) {
    SceneTree tree;
    auto* holder = new Control();
    tree.Root()->AddChild(holder);
    auto* menu = new PopupMenu();
    holder->AddChild(menu);
    menu->AddItem("Mirar", 10);
    menu->AddSeparator("Más");
    menu->AddItem("Comerciar", 20);
    menu->AddItem("Robar", 30);
    // Takes an index, and separators count: Mirar is 0, the separator 1, Comerciar 2 and Robar 3.
    // IdPressed reports the id given to AddItem instead, so Robar would be 30 there.
    menu->SetItemDisabled(3, true);
    std::vector<int> ids;
    menu->IdPressed += [&](int id) { ids.push_back(id); };
    menu->PopupAt({100, 50});
    Settle(tree);
    ASSERT_TRUE(menu->Visible());
    EXPECT_EQ(menu->GlobalPosition(), Vector2(100, 50));
    // An offset of (10, 8) from the menu's corner lands in the first row, at (110, 58).
    Vector2 first = menu->GlobalPosition() + Vector2(10, 8);
    // The release of the click that opened it chooses nothing.
    tree.Root()->PushInput(Click(first, false));
    EXPECT_TRUE(ids.empty());
    tree.Root()->PushInput(Click(first, true));
    tree.Root()->PushInput(Click(first, false));
    EXPECT_EQ(ids, (std::vector<int>{10}));
    EXPECT_FALSE(menu->Visible());

    // A press outside closes it and is consumed.
    menu->Popup();
    tree.Root()->PushInput(Click({5, 5}, true));
    EXPECT_FALSE(menu->Visible());
    // The outside press must not also reach whatever lies under it, so it counts as handled.
    EXPECT_TRUE(tree.Root()->IsInputHandled());
}

TEST(OptionButtonChoice, SelectFromCodeIsSilentAndAChoiceRaisesItemSelected) {
    SceneTree tree;
    auto* opt = new OptionButton();
    tree.Root()->AddChild(opt);
    opt->AddItem("WASD", 1);
    opt->AddItem("Flechas", 2);
    std::vector<int> chosen;
    opt->ItemSelected += [&](int i) { chosen.push_back(i); };
    opt->Select(1);
    EXPECT_EQ(opt->Selected(), 1);
    EXPECT_EQ(opt->Text(), "Flechas");
    EXPECT_TRUE(chosen.empty());
    Settle(tree);
    Vector2 at = opt->GetGlobalRect().GetCenter();
    tree.Root()->PushInput(Click(at, true));
    tree.Root()->PushInput(Click(at, false));
    ASSERT_TRUE(opt->GetPopup()->Visible());
    // The popup has its own position, so the row is found from the popup's corner and not from the
    // button's.
    Vector2 item = opt->GetPopup()->GlobalPosition() + Vector2(10, 8);
    tree.Root()->PushInput(Click(item, true));
    tree.Root()->PushInput(Click(item, false));
    // Holds the index of the chosen row and nothing else: neither Select(1) nor the click that
    // opened the popup added an entry. The id differs from the index, as index 0 was added with id
    // 1.
    EXPECT_EQ(chosen, (std::vector<int>{0}));
    EXPECT_EQ(opt->GetSelectedId(), 1);
}

TEST(RichText, BbcodeSubsetAndEscapes) {
    SceneTree tree;
    auto* rich = new RichTextLabel();
    tree.Root()->AddChild(rich);
    rich->SetBbcodeEnabled(true);
    // [lb] stands for a literal opening bracket, so "[lb]b]" comes out as the text "[b]" and does
    // not start bold.
    rich->SetText("[color=#ff8000][b]Juan[/b]: hola [lb]b] [i]ok[/i][/color]");
    EXPECT_EQ(rich->GetParsedText(), "Juan: hola [b] ok");
    // Appended text is parsed as well, and the colour tag left open at its end is still removed
    // from the plain text.
    rich->AppendText("\n[color=#00ff00]dos");
    EXPECT_EQ(rich->GetParsedText(), "Juan: hola [b] ok\ndos");
    rich->SetBbcodeEnabled(false);
    rich->SetText("[b]literal[/b]");
    EXPECT_EQ(rich->GetParsedText(), "[b]literal[/b]");
}

// A log that loses its oldest lines as new ones come keeps the layout of the lines it still has: what it shows
// must be what the same text laid out afresh shows (lines, heights, each word's place, the scroll).
TEST(RichTextLabelLog, DroppedTopLinesLeaveWhatAFreshLayoutShows) {
    SceneTree tree;
    // Both labels are built here with equal settings, so any difference between them can only come
    // from how their text arrived.
    auto make = [&] {
        auto* r = new RichTextLabel();
        tree.Root()->AddChild(r);
        r->SetBbcodeEnabled(true);
        r->SetScrollFollowing(true);
        r->AddThemeFontSizeOverride("bold_font_size", 22); // bold lines are taller
        r->AddThemeConstantOverride("line_separation", 3);
        r->SetSize({170, 90});
        return r;
    };
    // Lines that wrap, split a long word, start or turn bold, repeat the colour before them or are empty.
    auto line = [](int i) -> std::string {
        // Six kinds of line in turn. The log keeps nine, so each kind is present in a full log and
        // each gets its turn at being the line dropped from the top.
        switch (i % 6) {
        case 0: return "[color=#ffcc00]Has ganado " + std::to_string(i) + " puntos de experiencia.[/color]";
        case 1: return "[color=#ffcc00][b]Brisa:[/b] hola " + std::to_string(i) + "[/color]";
        case 2: return "[b]Aviso[/b] [color=#80ff80]Supercalifragilisticoespialidoso" + std::to_string(i) + "[/color]";
        case 3: return "";
        case 4: return "[color=#ffcc00]mismo color " + std::to_string(i) + "[/color]";
        default: return "[i]" + std::to_string(i) + "[/i] corto [b]y negrita que sigue en la otra linea[/b]";
        }
    };
    // Flattens what a label shows into strings: first the line count, height and scroll range,
    // then one entry per canvas command with its text, font size, points and colours. A mismatch
    // then names the command that differs.
    auto shown = [](RichTextLabel* r) {
        std::vector<std::string> out{std::to_string(r->GetLineCount()) + " lines, " + std::to_string(r->GetContentHeight()) +
                                     " high, scroll " + std::to_string(r->GetVScrollBar()->Value()) + " of " +
                                     std::to_string(r->GetVScrollBar()->MaxValue())};
        for (const CanvasCommand& c : r->GetCommandsInternal()) {
            std::string s = std::to_string(int(c.Type)) + " " + c.Text + " " + std::to_string(c.FontSize);
            for (Vector2 p : c.Points) s += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
            for (Color k : c.Colors) s += " " + std::to_string(k.R) + std::to_string(k.G) + std::to_string(k.B);
            out.push_back(s);
        }
        return out;
    };
    auto* log = make();
    std::deque<std::string> kept;
    auto text = [&] {
        std::string t;
        for (size_t k = 0; k < kept.size(); ++k) t += (k ? "\n" : "") + kept[k];
        return t;
    };
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("after line " + std::to_string(i));
        kept.push_back(line(i));
        if (kept.size() > 9) {
            kept.pop_front();
            log->SetText(text());
        } else if (i % 2) {
            log->AppendText((kept.size() > 1 ? "\n" : "") + line(i));
        } else {
            log->SetText(text());
        }
        Settle(tree);
        auto* fresh = make();
        fresh->SetText(text());
        Settle(tree);
        // Different text would make the layout comparison meaningless, so this one ends the test
        // while the next lets the loop go on.
        ASSERT_EQ(log->GetParsedText(), fresh->GetParsedText());
        EXPECT_EQ(shown(log), shown(fresh));
        fresh->QueueFree();
    }
}

TEST(TextEditEditing, LinesAndUserEditsOnly) {
    SceneTree tree;
    auto* edit = new TextEdit();
    tree.Root()->AddChild(edit);
    edit->SetSize({200, 80});
    int changes = 0;
    edit->TextChanged += [&] { changes++; };
    edit->SetText("uno\ndos");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->GetLineCount(), 2);
    edit->GrabFocus();
    // Puts the caret behind "dos", the end of the text, so Enter opens a third line there.
    edit->SetCaretLine(1);
    edit->SetCaretColumn(3);
    tree.Root()->PushInput(KeyPress(Key::Enter));
    tree.Root()->PushInput(Type(U'ñ'));
    EXPECT_EQ(edit->Text(), "uno\ndos\nñ");
    tree.Root()->PushInput(KeyPress(Key::Backspace));
    // The first Backspace removes the ñ as one character although it takes two bytes; this one
    // removes the line break and joins the lines.
    tree.Root()->PushInput(KeyPress(Key::Backspace));
    EXPECT_EQ(edit->Text(), "uno\ndos");
    // Enter, the letter and two Backspaces make four. SetText raised nothing.
    EXPECT_EQ(changes, 4);
}
