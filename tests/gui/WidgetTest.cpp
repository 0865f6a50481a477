/*
 * Drives buttons, sliders, line edits, labels and scroll containers through pushed input and
 * through their setters, and checks the resulting state together with the signals raised. Input
 * goes into the tree's root and reaches a widget by position or by focus, while setters act on the
 * widget directly; the two routes raise different signals, which the button and line edit tests
 * pin down. Handlers write into local lists, so order and count can be compared, and a list is
 * cleared before a step that must start from nothing. Where sizes depend on a layout pass, Settle
 * runs first.
 */
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/HSlider.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/servers/Clipboard.h"

using namespace guitest;

namespace {
// A click needs both halves: a press whose release lands elsewhere raises nothing, as the button
// test shows.
void ClickAt(SceneTree& tree, Vector2 at) {
    tree.Root()->PushInput(Click(at, true));
    tree.Root()->PushInput(Click(at, false));
}
} // namespace

TEST(ButtonSignals, SettersAndGroupsFollowTheEngineRules) {
    SceneTree tree;
    auto group = MakeRef<ButtonGroup>();
    std::vector<std::string> log;
    Button* tabs[2];
    for (int i = 0; i < 2; ++i) {
        tabs[i] = new Button("Tab");
        tabs[i]->SetToggleMode(true);
        tabs[i]->SetButtonGroup(group);
        tree.Root()->AddChild(tabs[i]);
        // The tabs cover x 0 to 80 and 100 to 180, so a click at 150 hits the second and one at 10
        // the first.
        tabs[i]->SetRect({float(i) * 100, 0, 80, 30});
        // The index is captured by value because the handler outlives the loop step; the log is
        // shared by reference.
        tabs[i]->Pressed += [&log, i] { log.push_back("pressed" + std::to_string(i)); };
        tabs[i]->Toggled += [&log, i](bool on) { log.push_back("toggled" + std::to_string(i) + (on ? "+" : "-")); };
    }
    // From code: toggled when the state changes, never pressed; no signal at all without one.
    tabs[0]->SetButtonPressed(true);
    // The state is already on, so this second call must add nothing to the log.
    tabs[0]->SetButtonPressed(true);
    EXPECT_EQ(log, (std::vector<std::string>{"toggled0+"}));
    log.clear();
    // Tab 1 ends up off again and tab 0 is still the pressed one, which is why the next click logs
    // toggled0- first.
    tabs[1]->SetPressedNoSignal(true);
    tabs[1]->SetPressedNoSignal(false);
    EXPECT_TRUE(log.empty());

    // Clicking the other releases the first.
    ClickAt(tree, {150, 10});
    // The order matters to listeners: the old tab reports its release, then the new one its
    // toggle, and pressed comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"toggled0-", "toggled1+", "pressed1"}));
    EXPECT_EQ(group->GetPressedButton(), tabs[1]);
    // Clicking the pressed one keeps it pressed and raises both again.
    log.clear();
    ClickAt(tree, {150, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"toggled1+", "pressed1"}));
    EXPECT_TRUE(tabs[1]->ButtonPressed());

    // A release outside the button does not press it; a disabled button ignores clicks.
    log.clear();
    tree.Root()->PushInput(Click({10, 10}, true));
    // The motion carries the left button in its mask, so it counts as a drag; y 300 lies well
    // below the 30 high tabs.
    tree.Root()->PushInput(Motion({10, 300}, int(MouseButtonMask::Left)));
    tree.Root()->PushInput(Click({10, 300}, false));
    EXPECT_TRUE(log.empty());
    tabs[0]->SetDisabled(true);
    // Tab 1 is the pressed one at this point, so a working click on tab 0 would have logged a
    // change in both.
    ClickAt(tree, {10, 10});
    EXPECT_TRUE(log.empty());
}

TEST(ButtonSignals, CheckBoxAndSliderFromCode) {
    SceneTree tree;
    auto* box = new CheckBox("Recordarme");
    tree.Root()->AddChild(box);
    int toggles = 0;
    box->Toggled += [&](bool) { toggles++; };
    box->SetButtonPressed(true);
    box->SetButtonPressed(false);
    EXPECT_EQ(toggles, 2);

    auto* slider = new HSlider();
    tree.Root()->AddChild(slider);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    // Range and step are set before the handler is attached, so the list holds just what the
    // SetValue calls raise. With a step of 0.5, 3.3 lies nearest to 3.5, which makes the following
    // 3.5 no change; 42 stops at the maximum of 10.
    slider->SetStep(0.5);
    std::vector<double> values;
    slider->ValueChanged += [&](double v) { values.push_back(v); };
    slider->SetValue(3.3);   // snapped to the step
    slider->SetValue(3.5);   // unchanged: no signal
    slider->SetValue(42);    // clamped
    EXPECT_EQ(values, (std::vector<double>{3.5, 10}));
}

TEST(LineEditEditing, TypingAccentsLimitsAndSignals) {
    SceneTree tree;
    auto* edit = new LineEdit();
    tree.Root()->AddChild(edit);
    edit->SetSize({200, 30});
    std::vector<std::string> changes, submits, rejected;
    edit->TextChanged += [&](const std::string& t) { changes.push_back(t); };
    edit->TextSubmitted += [&](const std::string& t) { submits.push_back(t); };
    edit->TextChangeRejected += [&](const std::string& t) { rejected.push_back(t); };
    // The limit counts characters, not bytes: "Peñón" is five characters but seven bytes in UTF-8,
    // and it fits whole. The sixth character, the "!", goes to the rejected signal and leaves the
    // text alone.
    edit->SetMaxLength(5);
    // Key events carry no position, so the edit must hold the focus to receive them.
    edit->GrabFocus();
    for (char32_t c : std::u32string(U"Peñón!"))
        tree.Root()->PushInput(Type(c));
    EXPECT_EQ(edit->Text(), "Peñón");
    EXPECT_EQ(edit->CaretColumn(), 5);
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(rejected, (std::vector<std::string>{"!"}));

    // Backspace leaves "Peñó" with the caret at 4, Left moves it to 3, and the é goes in between ñ
    // and ó. Home and Delete then take the P away from the front.
    tree.Root()->PushInput(KeyPress(Key::Backspace));
    tree.Root()->PushInput(KeyPress(Key::Left));
    tree.Root()->PushInput(Type(U'é'));
    EXPECT_EQ(edit->Text(), "Peñéó");
    tree.Root()->PushInput(KeyPress(Key::Home));
    tree.Root()->PushInput(KeyPress(Key::Delete));
    EXPECT_EQ(edit->Text(), "eñéó");
    tree.Root()->PushInput(KeyPress(Key::KpEnter));
    EXPECT_EQ(submits, (std::vector<std::string>{"eñéó"}));

    // Setting the text from code raises nothing and is still cut to the limit.
    changes.clear();
    edit->SetText("abcdefgh");
    EXPECT_EQ(edit->Text(), "abcde");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(edit->CaretColumn(), 5);
}

TEST(LineEditEditing, SelectionClipboardAndSecret) {
    SceneTree tree;
    auto* edit = new LineEdit();
    tree.Root()->AddChild(edit);
    edit->SetMaxLength(6);
    edit->SetText("hola");
    edit->GrabFocus();
    auto ctrl = [](Key k) {
        auto e = KeyPress(k);
        e->SetCtrlPressed(true);
        return e;
    };
    tree.Root()->PushInput(ctrl(Key::A));
    EXPECT_EQ(edit->GetSelectedText(), "hola");
    tree.Root()->PushInput(ctrl(Key::C));
    EXPECT_EQ(Clipboard::Get(), "hola");
    // End drops the selection, so the paste adds to the text instead of replacing it: "hola" twice
    // is eight characters, cut to the limit of six.
    tree.Root()->PushInput(KeyPress(Key::End));
    tree.Root()->PushInput(ctrl(Key::V));
    EXPECT_EQ(edit->Text(), "holaho");  // the paste is cut to the limit too

    edit->SetSecret(true);
    // The clipboard still holds "hola" from before, so a known word is put there to make a copy
    // from the secret field show up.
    Clipboard::Set("unchanged");
    tree.Root()->PushInput(ctrl(Key::A));
    tree.Root()->PushInput(ctrl(Key::C));
    EXPECT_EQ(Clipboard::Get(), "unchanged");

    edit->SetEditable(false);
    tree.Root()->PushInput(Type(U'x'));
    EXPECT_EQ(edit->Text(), "holaho");
}

TEST(LabelLayout, WordSmartWrapGrowsDownAsTheWidthIsSet) {
    SceneTree tree;
    auto* label = new Label("uno dos tres cuatro cinco seis siete ocho");
    label->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    tree.Root()->AddChild(label);
    Settle(tree);
    // The height depends on the font in use, so later checks compare with multiples of it and not
    // with pixels.
    float oneLine = float(label->GetLineHeight());
    EXPECT_LE(label->GetCombinedMinimumSize().X, 1.0f);
    // The height of 0 is less than the wrapped lines need, so the label is raised to its minimum
    // height once the width of 60 has decided the number of lines.
    label->SetSize({60, 0});
    Settle(tree);
    EXPECT_GT(label->GetLineCount(), 2);
    EXPECT_GT(label->Size().Y, oneLine * 2);
    EXPECT_EQ(label->Size().Y, label->GetCombinedMinimumSize().Y);

    // Clipped or trimmed text asks for almost no width; one line high.
    auto* trimmed = new Label("un texto bastante largo");
    trimmed->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    tree.Root()->AddChild(trimmed);
    Settle(tree);
    EXPECT_LE(trimmed->GetCombinedMinimumSize().X, 1.0f);
    // The same text without trimming asks for its real width, which shows that the small minimum
    // above comes from the overrun behaviour and not from the text.
    auto* plain = new Label("un texto bastante largo");
    tree.Root()->AddChild(plain);
    EXPECT_GT(plain->GetCombinedMinimumSize().X, 50.0f);
    plain->SetMaxLinesVisible(1);
}

TEST(ScrollLayout, MinimumSizePerAxisAndWheel) {
    SceneTree tree;
    auto* scroll = new ScrollContainer();
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    auto* content = new Box({120, 400}, Control::ExpandFill, Control::ExpandFill);
    scroll->AddChild(content);
    tree.Root()->AddChild(scroll);
    Settle(tree);
    // Horizontal scrolling is off: the child's width counts, plus the vertical bar it will need.
    Vector2 min = scroll->GetCombinedMinimumSize();
    // The bar's width is read from the bar itself, so the sums hold whatever its style makes it.
    // Vertically the container can scroll, so the 400 high content adds nothing to the minimum.
    float bar = scroll->GetVScrollBar()->GetCombinedMinimumSize().X;
    EXPECT_EQ(min.X, 120 + bar);
    EXPECT_EQ(min.Y, 0);
    scroll->SetSize({200, 100});
    Settle(tree);
    EXPECT_TRUE(scroll->GetVScrollBar()->Visible());
    EXPECT_FALSE(scroll->GetHScrollBar()->Visible());
    EXPECT_EQ(content->Size().X, 200 - bar);
    std::vector<double> values;
    scroll->GetVScrollBar()->ValueChanged += [&](double v) { values.push_back(v); };
    tree.Root()->PushInput(Click({50, 50}, true, MouseButton::WheelDown));
    EXPECT_GT(scroll->ScrollVertical(), 0);
    EXPECT_EQ(content->Position().Y, -scroll->ScrollVertical());
    // The furthest position is content height less view height, 400 - 100 = 300, so 1000 is cut to
    // that. With the wheel step before it, this makes two value changes.
    scroll->SetScrollVertical(1000);
    EXPECT_EQ(scroll->ScrollVertical(), 300);
    EXPECT_EQ(values.size(), 2u);
}
