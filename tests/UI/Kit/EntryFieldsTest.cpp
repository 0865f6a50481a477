/*
 * Drives the amount field, stepper, cycle selector and form field with real input events, and
 * checks their values, texts, signals and sounds. The fixture pushes clicks, wheel notches and
 * keys into the root viewport, which routes them by position or focus, so a control has to be laid
 * out and settled before it is pressed. A common thread is the gap between typed text and value:
 * the value is clamped at once, while the text stays as typed until it is committed. The amount
 * field and the stepper differ in what Enter announces and in their wheel steps, so expectations
 * cannot be carried over from one to the other.
 */
#include <gtest/gtest.h>

#include "UI/Kit/AmountField.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/Stepper.h"
#include "UI/KitTestUtil.h"
#include "gui/GuiTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/StyleBoxTexture.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

struct Fields : ::testing::Test {
    void SetUp() override {
        kittest::UseResources();
        // Input is routed by position, so the root must be large enough to hold the controls that
        // get clicked.
        tree.Root()->SetSize({800, 600});
    }
    // Each control is put at the same spot, and settled so that its rectangle is final before
    // anything aims at its centre.
    template <typename T> T* Add(T* c) {
        tree.Root()->AddChild(c);
        c->SetPosition({20, 20});
        kittest::Settle(tree);
        return c;
    }
    Vector2 Centre(Control* c) { return c->GetGlobalRect().Position + c->Size() / 2; }
    void Press(Control* c) {
        tree.Root()->PushInput(guitest::Click(Centre(c), true));
        tree.Root()->PushInput(guitest::Click(Centre(c), false));
        kittest::Settle(tree);
    }
    // A wheel notch is a mouse-button press without a release, so one event is one step.
    void Wheel(Control* c, MouseButton b, bool shift = false) {
        auto e = guitest::Click(Centre(c), true, b);
        e->SetShiftPressed(shift);
        tree.Root()->PushInput(e);
        kittest::Settle(tree);
    }
    // Selecting everything first makes the first character replace the old text. Characters arrive
    // one by one, so "999" passes through "9" and "99", and a listener may hear of each stage;
    // nothing is committed here.
    void Type(LineEdit* e, const std::string& text) {
        e->GrabFocus();
        e->SelectAll();
        for (char32_t c : Str::ToUtf32(text)) tree.Root()->PushInput(guitest::Type(c));
        kittest::Settle(tree);
    }
    // The key goes to whatever holds the focus, so this has to follow Type() or GrabFocus().
    void Enter() {
        tree.Root()->PushInput(guitest::KeyPress(Key::Enter));
        kittest::Settle(tree);
    }
    SceneTree tree;
};

template <typename... A> struct Recorder {
    std::vector<std::tuple<A...>> calls;
    auto Handler() {
        return [this](A... a) { calls.emplace_back(a...); };
    }
};

} // namespace

TEST_F(Fields, AmountFieldMaximumBelowTwoIsOne) {
    // The smallest amount is 1, so a maximum below that is lifted to 1 and leaves a single
    // possible value; neither button then has anything to announce.
    for (int max : {0, 1, -5}) {
        auto* f = Add(new AmountField());
        f->SetMax(max);
        EXPECT_EQ(f->Max(), 1) << max;
        std::vector<int> raised;
        f->ValueChanged.Connect([&](int v) { raised.push_back(v); });
        Press(f->PlusButton());
        Press(f->MaxButton());
        EXPECT_EQ(f->Value(), 1);
        EXPECT_TRUE(raised.empty()) << max;
        // Freed while the vector its handler refers to is still alive, and so that the next field
        // does not lie on top of it.
        f->Free();
    }
}

TEST_F(Fields, AmountFieldTypedTextReadsClampedAndIsNormalisedOnEnter) {
    auto* f = Add(new AmountField());
    f->SetMax(250);
    std::vector<int> raised;
    int submitted = 0;
    f->ValueChanged.Connect([&](int v) { raised.push_back(v); });
    f->Submitted.Connect([&] { ++submitted; });

    // All three read as the minimum, 1. The field announces on every edit, even though the value
    // was 1 before, and leaves the text alone so that the player can go on typing.
    for (const char* typed : {"0", "-3", "abc"}) {
        raised.clear();
        Type(f->Edit(), typed);
        ASSERT_FALSE(raised.empty()) << typed;
        EXPECT_EQ(raised.back(), 1) << typed;
        EXPECT_EQ(f->Edit()->Text(), typed);
    }

    raised.clear();
    Type(f->Edit(), "999");
    EXPECT_EQ(raised.back(), 250);
    raised.clear();
    Enter();
    EXPECT_EQ(f->Edit()->Text(), "250");
    // Enter announces the value again although it was already 250, and then submits.
    EXPECT_EQ(raised, std::vector<int>{250});
    EXPECT_EQ(submitted, 1);

    raised.clear();
    f->SetValue(250);  // already shown
    EXPECT_TRUE(raised.empty());
}

TEST_F(Fields, AmountFieldButtonsAndWheel) {
    kittest::FakeAudioSystem audio;
    auto* f = Add(new AmountField());
    f->SetMax(100);
    Press(f->PlusButton());
    Press(f->PlusButton());
    // The field starts at 1, so two steps up give 3.
    EXPECT_EQ(f->Value(), 3);
    Press(f->MinusButton());
    EXPECT_EQ(f->Value(), 2);
    Press(f->MaxButton());
    EXPECT_EQ(f->Value(), 100);
    EXPECT_TRUE(audio.Sounds.empty());  // these buttons are silent

    f->SetValue(95);
    // Shift makes a notch worth 10: 95 + 10 is held at 100, then 100 - 10 = 90, and a plain notch
    // takes 1.
    Wheel(f->Edit(), MouseButton::WheelUp, true);
    EXPECT_EQ(f->Value(), 100);
    Wheel(f->Edit(), MouseButton::WheelDown, true);
    EXPECT_EQ(f->Value(), 90);
    Wheel(f->Edit(), MouseButton::WheelDown);
    EXPECT_EQ(f->Value(), 89);
    EXPECT_EQ(f->Edit()->Text(), "89");
}

TEST_F(Fields, AmountFieldLosingFocusNormalisesTheText) {
    auto* f = Add(new AmountField());
    f->SetMax(10);
    Type(f->Edit(), "abc");
    // Leaving the field commits like Enter does: text that cannot be read becomes the value it
    // stood for, 1.
    f->Edit()->ReleaseFocus();
    kittest::Settle(tree);
    EXPECT_EQ(f->Edit()->Text(), "1");
    Type(f->Edit(), "5");
    EXPECT_TRUE(f->Editing());
    // Lowering the maximum rewrites the text even in the middle of editing, so 5 turns into 3
    // without waiting for Enter.
    f->SetMax(3);  // re-clamps what is shown
    EXPECT_EQ(f->Edit()->Text(), "3");
}

TEST_F(Fields, StepperAtTheTopIgnoresPlus) {
    kittest::FakeAudioSystem audio;
    auto* s = Add(new Stepper(0, 10));
    // Setting the value from code raises nothing; the handler is connected afterwards in any case,
    // so only presses are recorded.
    s->SetValue(10);
    std::vector<int> raised;
    s->Changed.Connect([&](int v) { raised.push_back(v); });
    Press(s->PlusButton());
    EXPECT_EQ(s->Value(), 10);
    EXPECT_TRUE(raised.empty());
    Press(s->MinusButton());
    EXPECT_EQ(raised, std::vector<int>{9});
    EXPECT_EQ(s->Edit()->Text(), "9");
    // Both presses click, the one without effect too: the sound answers the press, not the change.
    EXPECT_EQ(audio.Sounds.size(), 2u);
}

TEST_F(Fields, StepperTypedValueIsAnnouncedAtOnceAndEnterAddsNothing) {
    auto* s = Add(new Stepper(0, 50));
    s->SetValue(3);
    std::vector<int> raised;
    s->Changed.Connect([&](int v) { raised.push_back(v); });
    Type(s->Edit(), "7");
    // Unlike the amount field, the stepper announces a change only, so Enter on a value already
    // announced stays silent.
    EXPECT_EQ(raised, std::vector<int>{7});
    Enter();
    EXPECT_EQ(raised, std::vector<int>{7});

    // Unparsable text keeps the value and Commit rewrites it.
    Type(s->Edit(), "x");
    EXPECT_EQ(s->Value(), 7);
    s->Commit();
    EXPECT_EQ(s->Edit()->Text(), "7");
    EXPECT_EQ(raised, std::vector<int>{7});

    // Typed beyond the range: clamped, the text left as typed until committed.
    Type(s->Edit(), "99");
    // The value is held at 50 while the text still reads 99; code that needs the number must take
    // Value(), not the text.
    EXPECT_EQ(s->Value(), 50);
    EXPECT_EQ(s->Edit()->Text(), "99");
    s->Commit();
    EXPECT_EQ(s->Edit()->Text(), "50");
}

TEST_F(Fields, StepperWheelAndQuietSetters) {
    auto* s = Add(new Stepper(0, 100));
    std::vector<int> raised;
    s->Changed.Connect([&](int v) { raised.push_back(v); });
    Wheel(s->Edit(), MouseButton::WheelUp, true);
    Wheel(s->Edit(), MouseButton::WheelUp);
    // Shift is worth 5 here, not 10 as in the amount field: 0 + 5 = 5, then a plain notch gives 6.
    EXPECT_EQ(raised, (std::vector<int>{5, 6}));
    Wheel(s->Edit(), MouseButton::WheelDown, true);
    Wheel(s->Edit(), MouseButton::WheelDown, true);
    // 6 - 5 = 1, and 1 - 5 stops at 0.
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(raised.back(), 0);

    raised.clear();
    // The arguments are minimum, maximum and value: the maximum 5 goes up to 10, and 3 is then
    // clamped into the range 10 to 10.
    s->SetRange(10, 5, 3);  // max raised to min, value clamped
    EXPECT_EQ(s->Min(), 10);
    EXPECT_EQ(s->Max(), 10);
    EXPECT_EQ(s->Value(), 10);
    // The second argument decides whether a change is announced. Both this 20 and the -4 below end
    // up at 10, the only value left.
    s->Set(20, false);
    s->SetValue(-4);
    EXPECT_TRUE(raised.empty());
    s->SetRange(0, 100, 50);
    s->Set(60, true);
    // The repeat changes nothing, so 60 is announced once even with the flag set.
    s->Set(60, true);
    EXPECT_EQ(raised, std::vector<int>{60});
}

TEST_F(Fields, StepperWithCrossedBoundsTakesTheLowerOne) {
    auto* s = Add(new Stepper(8, 3));
    EXPECT_EQ(s->Value(), 8);
    // The minimum has the last word when the bounds cross, so 1 and 100 both give 8.
    s->Set(1, true);
    EXPECT_EQ(s->Value(), 8);
    s->Set(100, true);
    EXPECT_EQ(s->Value(), 8);
    EXPECT_EQ(s->Edit()->Text(), "8");
}

TEST_F(Fields, CycleSelectorOptionsAndWrapping) {
    kittest::FakeAudioSystem audio;
    auto* c = Add(new CycleSelector("Mapa"));
    // Without options the selector still shows a text and reports 0, so callers need no special
    // case for an empty list.
    c->SetOptions({});
    EXPECT_EQ(c->ValueLabel()->Text(), "Todas");
    EXPECT_EQ(c->Value(), 0);

    int changed = 0;
    c->Changed.Connect([&] { ++changed; });
    c->SetOptions({{"Uno", 1}, {"Dos", 2}, {"Tres", 3}});
    // A value that is not among the options falls back to the first one instead of leaving the
    // label stale.
    c->SetValue(42);
    EXPECT_EQ(c->ValueLabel()->Text(), "Uno");
    c->SetValue(3);
    EXPECT_EQ(c->ValueLabel()->Text(), "Tres");
    // Setting options or a value from code is quiet; only the player's presses count.
    EXPECT_EQ(changed, 0);

    Press(c->NextButton());  // from the last to the first
    EXPECT_EQ(c->Value(), 1);
    Press(c->PrevButton());  // and back
    EXPECT_EQ(c->Value(), 3);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(audio.Sounds.size(), 2u);
}

TEST_F(Fields, CycleSelectorLabelTakesClicksAndWheel) {
    auto* c = Add(new CycleSelector("Tipo"));
    c->SetOptions({{"A", 10}, {"B", 20}, {"C", 30}});
    int changed = 0;
    c->Changed.Connect([&] { ++changed; });
    Press(c->ValueLabel());  // left: forwards
    EXPECT_EQ(c->Value(), 20);
    // The press alone steps back; no release is needed.
    tree.Root()->PushInput(guitest::Click(Centre(c->ValueLabel()), true, MouseButton::Right));
    kittest::Settle(tree);
    EXPECT_EQ(c->Value(), 10);
    // From the first option, 10, one step back goes round to the last, 30.
    Wheel(c->ValueLabel(), MouseButton::WheelUp);  // backwards, wrapping
    EXPECT_EQ(c->Value(), 30);
    Wheel(c->ValueLabel(), MouseButton::WheelDown);
    EXPECT_EQ(c->Value(), 10);
    tree.Root()->PushInput(guitest::Click(Centre(c->ValueLabel()), true, MouseButton::Middle));
    kittest::Settle(tree);
    EXPECT_EQ(c->Value(), 10);
    // Two clicks and two wheel notches; the middle button adds nothing.
    EXPECT_EQ(changed, 4);
}

TEST_F(Fields, WheelAndPressesTakenByTheFieldsDoNotReachTheParent) {
    // Stands in for a panel around the fields. It counts whatever they let through, which in a
    // scrolling list would move the list along with the value.
    auto* sink = Add(new kittest::PressSink());
    sink->SetSize({700, 300});
    auto* amount = new AmountField();
    auto* stepper = new Stepper(0, 10);
    auto* cycle = new CycleSelector("Tipo");
    auto* box = new VBoxContainer();
    box->AddChild(amount);
    box->AddChild(stepper);
    box->AddChild(cycle);
    sink->AddChild(box);
    kittest::Settle(tree);
    // Gives the wheel room to raise the amount, so that the notch really does something.
    amount->SetMax(10);
    Wheel(amount->Edit(), MouseButton::WheelUp);
    Wheel(stepper->Edit(), MouseButton::WheelUp);
    EXPECT_EQ(amount->Value(), 2);
    EXPECT_EQ(stepper->Value(), 1);
    // A middle press does nothing to the selector, yet the label still has to take it.
    tree.Root()->PushInput(guitest::Click(Centre(cycle->ValueLabel()), true, MouseButton::Middle));
    kittest::Settle(tree);
    EXPECT_EQ(sink->Presses, 0);
}

TEST_F(Fields, PlainFormFieldHasNoRevealButtonAndNoCapsNotice) {
    auto* f = Add(new FormField("Correo", "icon_mail", "tu@correo", false));
    // Only a password field has the eye button, so callers must expect null here.
    EXPECT_EQ(f->Eye(), nullptr);
    EXPECT_FALSE(f->Revealed());
    auto box = std::dynamic_pointer_cast<StyleBox>(f->Edit()->GetThemeStylebox("normal"));
    ASSERT_TRUE(box);
    // Room for the icon, which ends at 11 + 18 = 29. The right side keeps a plain 12 because no
    // eye button stands there.
    EXPECT_EQ(box->ContentMarginLeft(), 38);
    EXPECT_EQ(box->ContentMarginRight(), 12);
    EXPECT_EQ(box->ContentMarginTop(), 5);
    f->Edit()->GrabFocus();
    // Capitals without Shift are what brings up the notice on a password field; a plain one must
    // ignore them.
    tree.Root()->PushInput(guitest::KeyPress(Key::Capslock));
    for (char32_t ch : std::u32string(U"ABC")) tree.Root()->PushInput(guitest::Type(ch));
    kittest::Settle(tree);
    EXPECT_FALSE(f->CapsRow()->Visible());
    EXPECT_EQ(f->Edit()->MaxLength(), 64);
    EXPECT_EQ(f->Icon()->GetRect(), Rect2(11, 11, 18, 18));
}

TEST_F(Fields, FormFieldErrorShowsTintsAndClearsOnTyping) {
    auto* f = Add(new FormField("Correo", "icon_mail", "", false));
    f->SetError("Correo inválido");
    EXPECT_TRUE(f->HasError());
    EXPECT_TRUE(f->ErrorLabel()->Visible());
    // The error tint has to be in the focus box as well, since the field is often focused when the
    // error appears.
    auto tinted = std::dynamic_pointer_cast<StyleBoxTexture>(f->Edit()->GetThemeStylebox("focus"));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->ModulateColor(), Color(1, 0.5f, 0.42f, 1));

    // Typing is taken as the player dealing with the error, so flag, label and tint all go at the
    // first character.
    Type(f->Edit(), "a");
    EXPECT_FALSE(f->HasError());
    EXPECT_FALSE(f->ErrorLabel()->Visible());
    EXPECT_EQ(f->ErrorLabel()->Text(), "");
    auto plain = std::dynamic_pointer_cast<StyleBoxTexture>(f->Edit()->GetThemeStylebox("focus"));
    EXPECT_EQ(plain->ModulateColor(), Color::White());

    f->SetError("x");
    f->SetText("programmatic");  // the engine reports no change: the error stays
    EXPECT_TRUE(f->HasError());
    // A null message and an empty one both mean no error.
    f->SetError(nullptr);
    EXPECT_FALSE(f->ErrorLabel()->Visible());
    f->SetError("");
    EXPECT_FALSE(f->HasError());
}

TEST_F(Fields, PasswordFieldRevealsAndConceals) {
    kittest::FakeAudioSystem audio;
    auto* f = Add(new FormField("Contraseña", "icon_key", "", true));
    ASSERT_NE(f->Eye(), nullptr);
    auto box = std::dynamic_pointer_cast<StyleBox>(f->Edit()->GetThemeStylebox("normal"));
    // 38 instead of the 12 of a plain field leaves room for the eye button.
    EXPECT_EQ(box->ContentMarginRight(), 38);
    EXPECT_TRUE(f->Edit()->Secret());
    EXPECT_FALSE(f->Revealed());

    Press(f->Eye());
    EXPECT_TRUE(f->Revealed());
    EXPECT_EQ(f->Eye()->TooltipText(), "Ocultar contraseña");
    EXPECT_EQ(f->Eye()->TextureNormal(), MorvekTheme::Tex("icon_eye_off"));
    // A press on the eye gives one click; the button must not be clicked a second time by anything
    // else.
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});

    f->Conceal();
    EXPECT_FALSE(f->Revealed());
    EXPECT_EQ(f->Eye()->TooltipText(), "Mostrar contraseña");
    f->Conceal();  // already hidden: nothing
    // The first Conceal() sounds like a press on the eye, the second finds the text hidden and
    // does nothing, so two sounds in all.
    EXPECT_EQ(audio.Sounds.size(), 2u);
}

TEST_F(Fields, PasswordFieldShowsCapsNoticeWhileFocused) {
    auto* f = Add(new FormField("Contraseña", "icon_key", "", true));
    f->Edit()->GrabFocus();
    kittest::Settle(tree);
    // A capital typed without Shift means Caps Lock is on.
    tree.Root()->PushInput(guitest::Type(U'A'));
    kittest::Settle(tree);
    EXPECT_TRUE(f->CapsRow()->Visible());
    // Losing the focus only hides the notice. What the field believes about Caps Lock is kept, so
    // the notice is back on the next focus without another letter being typed.
    f->Edit()->ReleaseFocus();
    kittest::Settle(tree);
    EXPECT_FALSE(f->CapsRow()->Visible());
    f->Edit()->GrabFocus();
    kittest::Settle(tree);
    EXPECT_TRUE(f->CapsRow()->Visible());
    // A Caps Lock press flips the belief; its echo does not.
    auto echo = guitest::KeyPress(Key::Capslock);
    tree.Root()->PushInput(guitest::KeyPress(Key::Capslock));
    echo->SetEcho(true);
    // If the echo counted too, the belief would flip twice and the notice would still be showing.
    tree.Root()->PushInput(echo);
    kittest::Settle(tree);
    EXPECT_FALSE(f->CapsRow()->Visible());
}

TEST_F(Fields, TheCaretStandsBeforeTheFirstLetterNotOverIt) {
    auto* f = Add(new FormField("Correo", "icon_mail", "tu@correo", false));
    LineEdit* edit = f->Edit();
    edit->GrabFocus();
    const Color caretColour = edit->GetThemeColor("caret_color");
    // Where the caret and the first letter (of the text, else of the placeholder) are drawn.
    auto drawn = [&] {
        kittest::Settle(tree);
        // -1 marks a caret that was not found, which the assertion on the left edge catches. The
        // caret has no command type of its own and is recognised among the rectangles by its theme
        // colour.
        std::pair<float, float> caret{-1, -1};
        for (const auto* c : kittest::Commands(*edit, CanvasCommandType::Rect))
            if (c->GetColor() == caretColour) caret = {c->Rect.Position.X, c->Rect.End().X};
        const auto strings = kittest::Commands(*edit, CanvasCommandType::String);
        // With an empty field the string found is the placeholder, so the same measure serves both
        // cases.
        const float letter = strings.empty() ? -1 : strings.back()->Points[0].X;
        return std::make_tuple(caret.first, caret.second, letter);
    };
    struct Case {
        const char* text;
        int column;
    } cases[] = {{"", 0}, {"ana@correo", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit->SetText(c.text);
        edit->SetCaretColumn(c.column);
        const auto [left, right, letter] = drawn();
        ASSERT_GE(left, 0) << "a caret is drawn";
        ASSERT_GE(letter, 0);
        EXPECT_LE(right, letter) << "the caret ends where the first letter begins";
        // Together the two checks allow a gap of less than 3 pixels and no overlap.
        EXPECT_GT(right, letter - 3) << "and stands right against it";
    }
    // Between two letters it ends at their boundary.
    edit->SetText("ana");
    // Column 3 is past the last letter of "ana", while the letter position is still where the text
    // starts. So this only asks that the caret has moved to the right with its column.
    edit->SetCaretColumn(3);
    const auto [left, right, letter] = drawn();
    (void)left;
    EXPECT_GT(right, letter + 1);
}
