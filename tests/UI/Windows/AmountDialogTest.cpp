/*
 * Opens an amount prompt, presses its buttons or emits its signals, and checks which number
 * reaches the caller's callback. The fixture's Ask passes a callback that appends to answers, so a
 * test sees both how often a question was answered and with what. Tests about replaced or
 * cancelled questions pass callbacks that record a label instead, which shows whose question the
 * answer went to.
 */
#include <gtest/gtest.h>

#include "UI/Kit/AmountField.h"
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/scene/gui/LineEdit.h"

using namespace tradetest;
using Morvek::UI::AmountDialog;

namespace {

class AmountDialogTest : public ::testing::Test {
protected:
    AmountDialogTest() { dialog = stage.Add(new AmountDialog()); }
    void Ask(int32_t max) {
        dialog->Ask("Vender", "¿Cuántos «Poción roja» vendés?", "Vender", max, [this](int32_t n) { answers.push_back(n); });
    }
    Stage stage;
    AmountDialog* dialog;
    std::vector<int32_t> answers;
};

TEST_F(AmountDialogTest, AskShowsTheQuestionAndStartsAtOne) {
    Ask(40);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Title(), "VENDER");
    EXPECT_EQ(dialog->QuestionForTests()->Text(), "¿Cuántos «Poción roja» vendés?");
    EXPECT_EQ(dialog->OkForTests()->Text(), "Vender");
    EXPECT_EQ(dialog->AmountForTests()->Max(), 40);
    EXPECT_EQ(dialog->AmountForTests()->Value(), 1);
    EXPECT_TRUE(dialog->AmountForTests()->Edit()->HasFocus());
}

TEST_F(AmountDialogTest, AnswersOnceWithTheChosenAmount) {
    Ask(40);
    dialog->AmountForTests()->SetValue(12);
    dialog->OkForTests()->Pressed.Emit();
    dialog->OkForTests()->Pressed.Emit(); // the callback is gone after the first answer
    EXPECT_EQ(answers, (std::vector<int32_t>{12}));
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(AmountDialogTest, AllAnswersTheMaximumNotTheTypedValue) {
    // Each pair is a maximum and the expected answer: 40 gives 40, while 0 and -5 are raised to 1.
    const std::pair<int32_t, int32_t> cases[] = {{40, 40}, {1, 1}, {0, 1}, {-5, 1}};
    for (auto [max, want] : cases) {
        Ask(max);
        // With 3 in the field, a maximum of 40 must still be answered as 40.
        dialog->AmountForTests()->SetValue(3);
        dialog->AllForTests()->Pressed.Emit();
        // back() on an empty vector is undefined, so a missing answer has to stop the test here.
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.back(), want) << max;
    }
}

TEST_F(AmountDialogTest, EnterWithUnreadableTextAnswersOne) {
    Ask(40);
    // Enter still answers when the text gives no number; the amount then falls back to 1.
    dialog->AmountForTests()->Edit()->SetText("");
    dialog->AmountForTests()->Submitted.Emit();
    EXPECT_EQ(answers, (std::vector<int32_t>{1}));
}

TEST_F(AmountDialogTest, ASecondAskReplacesTheFirstCallback) {
    std::vector<std::string> who;
    dialog->Ask("A", "a", "Uno", 5, [&](int32_t) { who.push_back("first"); });
    dialog->Ask("B", "b", "Dos", 9, [&](int32_t) { who.push_back("second"); });
    EXPECT_EQ(dialog->OkForTests()->Text(), "Dos");
    EXPECT_EQ(dialog->AmountForTests()->Max(), 9);
    dialog->OkForTests()->Pressed.Emit();
    EXPECT_EQ(who, (std::vector<std::string>{"second"}));
}

TEST_F(AmountDialogTest, CancellingForgetsTheQuestion) {
    std::vector<std::string> who;
    dialog->Ask("A", "a", "Uno", 5, [&](int32_t) { who.push_back("cancelled"); });
    dialog->CancelForTests()->Pressed.Emit();
    EXPECT_FALSE(dialog->IsOpen());
    dialog->Ask("A", "a", "Uno", 5, [&](int32_t) { who.push_back("first"); });
    // CloseRequested is the second way to leave without an answer; like Cancel, it must not run
    // the callback.
    dialog->CloseRequested.Emit();
    dialog->Ask("B", "b", "Dos", 5, [&](int32_t) { who.push_back("later"); });
    dialog->OkForTests()->Pressed.Emit();
    EXPECT_EQ(who, (std::vector<std::string>{"later"}));
}

} // namespace
