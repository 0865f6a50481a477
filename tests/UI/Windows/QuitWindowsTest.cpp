/*
 * Checks two ways out of the game: a QuitWindow driven by the countdown status it receives, and an
 * ExitWindow that offers choices according to the screen. The tests press buttons or call
 * OnStatus, advance time by hand through the scene tree, and read the text, the disabled state and
 * the choices reported by signal. Both windows only report a choice through Chosen; whoever is
 * connected acts on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/KitTestUtil.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/Windows/ExitWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// Searches depth first, the starting node included, and returns the first match or null.
Node* Find(Node* node, const std::string& name) {
    if (node->Name() == name) return node;
    for (Node* child : node->GetChildren())
        if (Node* found = Find(child, name)) return found;
    return nullptr;
}

// Gives null both when the name is missing and when the node found is not a button.
engine::Button* ButtonNamed(Node* window, const std::string& name) { return dynamic_cast<engine::Button*>(Find(window, name)); }

// The fixed text that follows the number during a countdown.
const std::string Sentence = "…\nMoverte o pelear cancela la salida.";

class QuitWindowsTest : public ::testing::Test {
protected:
    QuitWindowsTest() {
        layer = wintest::ThemedLayer(tree);
    }
    // The signal is connected before the window enters the tree, and each emitted choice is kept
    // in `choices`.
    QuitWindow* AddQuit() {
        auto* w = new QuitWindow();
        w->Hide();  // the game view builds it hidden
        w->Chosen.Connect([this](bool toList) { choices.push_back(toList); });
        layer->AddChild(w);
        kittest::Settle(tree);
        return w;
    }
    // Advances in fixed steps; 9.5 seconds at 0.25 makes 38 frames. The small margin stops a
    // rounding error in the sum from adding one frame too many.
    void Run(double seconds, double step = 0.25) {
        for (double t = 0; t < seconds - 1e-9; t += step) tree.ProcessFrame(step);
    }
    // Looks at direct children of the "Buttons" node, in their order on screen. The window must
    // have that node, since the result of Find is used without a null check.
    static std::vector<std::string> ButtonTexts(Control* window) {
        std::vector<std::string> texts;
        Node* box = Find(window, "Buttons");
        for (Node* child : box->GetChildren())
            if (auto* b = dynamic_cast<engine::Button*>(child)) texts.push_back(b->Text());
        return texts;
    }

    SceneTree tree;
    WindowLayer* layer;
    std::vector<bool> choices;
};

// Both choices run through the same steps with a fresh window each, so `choices` is emptied at the
// end of a round to keep the expected count at one.
TEST_F(QuitWindowsTest, ChoosingDisablesBothButtonsAndSaysItIsLeaving) {
    for (bool toList : {true, false}) {
        SCOPED_TRACE(toList);
        QuitWindow* w = AddQuit();
        w->OpenChoice();
        EXPECT_TRUE(w->Visible());
        EXPECT_FALSE(w->TextForTests()->Visible());
        (toList ? w->ToListForTests() : w->CloseForTests())->Pressed.Emit();
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices.back(), toList);
        EXPECT_TRUE(w->ToListForTests()->Disabled());
        EXPECT_TRUE(w->CloseForTests()->Disabled());
        EXPECT_EQ(w->TextForTests()->Text(), "Saliendo…");
        // Never answered: the next opening offers the choice again.
        w->Close();
        w->OpenChoice();
        EXPECT_FALSE(w->ToListForTests()->Disabled());
        EXPECT_FALSE(w->TextForTests()->Visible());
        choices.clear();
        w->Free();
    }
}

// The countdown starts from the status alone, without a click, and must show a window that was
// hidden.
TEST_F(QuitWindowsTest, TheServerCountdownOpensTheWindowAndCountsDownToZero) {
    QuitWindow* w = AddQuit();
    w->OnStatus(QuitWindow::StateCounting, 10);
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->ToListForTests()->Disabled());
    EXPECT_EQ(w->TextForTests()->Text(), "Saliendo en 10" + Sentence);
    // After 9.5 of 10 seconds, 0.5 is left and the text says 1: the remainder is rounded up, so 0
    // appears only when the time is really over.
    Run(9.5);
    EXPECT_EQ(w->TextForTests()->Text(), "Saliendo en 1" + Sentence);
    Run(0.5);
    EXPECT_EQ(w->TextForTests()->Text(), "Saliendo en 0" + Sentence);
    // Running past the end must not give negative numbers.
    Run(3.0);
    EXPECT_EQ(w->TextForTests()->Text(), "Saliendo en 0" + Sentence);
    // Opening again while it counts changes nothing.
    w->OpenChoice();
    EXPECT_TRUE(w->ToListForTests()->Disabled());
    EXPECT_TRUE(choices.empty());
}

// SecondsLeft is -1 when nothing is being counted, which sets it apart from a countdown that has
// reached 0.
TEST_F(QuitWindowsTest, ACancelledCountdownGivesTheChoiceBack) {
    QuitWindow* w = AddQuit();
    w->OnStatus(QuitWindow::StateCounting, 5);
    w->OnStatus(QuitWindow::StateCancelled, 0);
    EXPECT_EQ(w->SecondsLeft(), -1);
    EXPECT_FALSE(w->ToListForTests()->Disabled());
    EXPECT_EQ(w->TextForTests()->Text(), "Salida cancelada.");
    // Time passes with no countdown running, to show that frames do not overwrite the message.
    Run(2.0);
    EXPECT_EQ(w->TextForTests()->Text(), "Salida cancelada.");

    // Cancelled while hidden: only the buttons come back; the next opening shows no text.
    QuitWindow* hidden = AddQuit();
    // Choosing disables the buttons. The window is then closed before the cancellation arrives, so
    // the status has to enable them again without showing the window.
    hidden->Choose(true);
    hidden->Close();
    hidden->OnStatus(QuitWindow::StateCancelled, 0);
    EXPECT_FALSE(hidden->Visible());
    EXPECT_FALSE(hidden->CloseForTests()->Disabled());
    hidden->OpenChoice();
    EXPECT_FALSE(hidden->TextForTests()->Visible());
    // Unknown states change nothing.
    hidden->OnStatus(7, 3);
    EXPECT_EQ(hidden->SecondsLeft(), -1);
}

// Hiding the window leaves the countdown alone, since the exit is still under way. A later status
// replaces the remaining time, 4 instead of 8, and brings the window back.
TEST_F(QuitWindowsTest, ClosingDoesNotCancelACountdownAndANewOneReopens) {
    QuitWindow* w = AddQuit();
    w->OnStatus(QuitWindow::StateCounting, 8);
    w->Toggle();
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->SecondsLeft(), 8);
    w->OnStatus(QuitWindow::StateCounting, 4);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->TextForTests()->Text(), "Saliendo en 4" + Sentence);
    EXPECT_TRUE(choices.empty());
}

// The login screen has no account to change, so it has one button fewer. The order of the texts is
// checked too.
TEST_F(QuitWindowsTest, EachScreenOffersItsExitChoices) {
    struct Case {
        ExitScreen Screen;
        std::vector<std::string> Texts;
    };
    const Case cases[] = {
        {ExitScreen::Login, {"Cerrar el juego", "Cancelar"}},
        {ExitScreen::Characters, {"Cambiar de cuenta", "Cerrar el juego", "Cancelar"}},
    };
    for (const Case& c : cases) {
        auto* w = new ExitWindow(c.Screen);
        layer->AddChild(w);
        kittest::Settle(tree);
        EXPECT_FALSE(w->Visible());
        EXPECT_EQ(ButtonTexts(w), c.Texts);
        w->Free();
    }
}

// Focus starts on the button that closes the game. Pressing either choice reports it and leaves
// the window open, while Cancel closes it directly.
TEST_F(QuitWindowsTest, TheExitWindowFocusesCloseAndLeavesTheChoiceToItsScreen) {
    auto* w = new ExitWindow(ExitScreen::Characters);
    std::vector<ExitChoice> got;
    w->Chosen.Connect([&got](ExitChoice c) { got.push_back(c); });
    layer->AddChild(w);
    kittest::Settle(tree);
    w->Toggle();
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->CloseGameForTests()->HasFocus());
    w->CloseGameForTests()->Pressed.Emit();
    ButtonNamed(w, "ChangeAccount")->Pressed.Emit();
    EXPECT_EQ(got, (std::vector<ExitChoice>{ExitChoice::CloseGame, ExitChoice::ChangeAccount}));
    EXPECT_TRUE(w->Visible());  // the screen decides
    ButtonNamed(w, "Cancel")->Pressed.Emit();
    EXPECT_FALSE(w->Visible());
    // Two toggles from the closed state open it and close it again.
    w->Toggle();
    w->Toggle();
    EXPECT_FALSE(w->Visible());
}

} // namespace
