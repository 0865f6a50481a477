/*
 * Drives the jail dialog on a test stage through its controls and their signals, not through real
 * input. Ask opens it with a callback that records each pair of minutes and reason it receives,
 * and Type fills the reason field. The tests then compare the controls' state with the recorded
 * calls: a blocked or cancelled dialog must leave the record empty, and a confirmed one must add a
 * single entry.
 */
#include <gtest/gtest.h>

#include "UI/Gm/GmJailDialog.h"
#include "UI/Kit/Stepper.h"
#include "UI/Windows/TradeTestUtil.h"

using namespace tradetest;
using Morvek::UI::GmJailDialog;

namespace {

class GmJailDialogTest : public ::testing::Test {
protected:
    GmJailDialogTest() { dialog = stage.Add(new GmJailDialog()); }
    void Ask(bool online = true) {
        dialog->Ask("Lucía", online, [this](int32_t m, const std::string& r) {
            calls.emplace_back(m, r);
            // Sampled inside the callback, because after the press has been handled the dialog is
            // closed either way and the order could no longer be told.
            stillOpen = dialog->Visible();
        });
    }
    void Type(const std::string& text) {
        dialog->ReasonForTests()->SetText(text);
        // The signal is raised by hand after the text is set, so the dialog's validation runs as
        // it would after typing.
        dialog->ReasonForTests()->TextChanged.Emit(text);
    }
    Stage stage;
    GmJailDialog* dialog;
    std::vector<std::pair<int32_t, std::string>> calls;
    bool stillOpen = true;
};

} // namespace

TEST_F(GmJailDialogTest, TheQuestionSaysWhetherTheSentenceStartsNow) {
    Ask(true);
    EXPECT_EQ(dialog->QuestionForTests()->Text(), "¿Cuánto tiempo va Lucía a la cárcel? Va ahora mismo.");
    Ask(false);
    EXPECT_EQ(dialog->QuestionForTests()->Text(),
              "¿Cuánto tiempo va Lucía a la cárcel? Está desconectado: irá preso al entrar y la pena solo corre en juego.");
    EXPECT_EQ(dialog->Title(), "ENCARCELAR");
}

TEST_F(GmJailDialogTest, ABlankReasonBlocksAndTheTrimmedReasonRunsTheActionOnceAfterClosing) {
    Ask();
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(dialog->OkForTests()->Disabled());
    Type("   ");
    EXPECT_TRUE(dialog->OkForTests()->Disabled());
    dialog->ReasonForTests()->TextSubmitted.Emit("   ");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dialog->Visible());
    Type("  spam en el chat ");
    EXPECT_FALSE(dialog->OkForTests()->Disabled());
    // The submit carries an empty string while the field holds text, so the reason has to come
    // from the field. The OK press after it is a second confirmation, which must not add a call.
    dialog->ReasonForTests()->TextSubmitted.Emit("");
    dialog->OkForTests()->Pressed.Emit();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<int32_t, std::string>{10, "spam en el chat"}));
    EXPECT_FALSE(stillOpen) << "the action runs after the window closed";
}

TEST_F(GmJailDialogTest, MinutesStayInRangeAndTheReasonIsCapped) {
    Ask();
    dialog->MinutesForTests()->SetValue(0);
    EXPECT_EQ(dialog->MinutesForTests()->Value(), 1);
    dialog->MinutesForTests()->SetValue(99);
    EXPECT_EQ(dialog->MinutesForTests()->Value(), 60);
    // One hundred characters go in and the first limit reached is 80, even when the text is set
    // from code.
    dialog->ReasonForTests()->SetText(std::string(100, 'a'));
    EXPECT_EQ(dialog->ReasonForTests()->Text().size(), 80u);
}

TEST_F(GmJailDialogTest, CancellingAndAskingAgainStartsClean) {
    Ask();
    dialog->MinutesForTests()->SetValue(45);
    Type("abuso");
    dialog->CancelForTests()->Pressed.Emit();
    EXPECT_FALSE(dialog->Visible());
    Ask();
    EXPECT_EQ(dialog->MinutesForTests()->Value(), 10);
    EXPECT_EQ(dialog->ReasonForTests()->Text(), "");
    EXPECT_TRUE(dialog->OkForTests()->Disabled());
    EXPECT_TRUE(calls.empty());
}
