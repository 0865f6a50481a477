/*
 * Drives a real delete dialog on a themed window layer, with a callback that stores each confirmed
 * name and password where a server request would go. The fixture asks about Aldric once, so tests
 * begin with an open dialog and read `sent` to learn whether a confirmation got out. Keys enter
 * through the root viewport, so the focused field decides what Enter does. The server's answer is
 * played by calling Refused directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UI/KitTestUtil.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/Screens/DeleteCharacterDialog.h"
#include "engine/core/OS.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

class DeleteCharacterDialogTest : public ::testing::Test {
protected:
    DeleteCharacterDialogTest() {
        auto* layer = wintest::ThemedLayer(tree);
        dialog = new DeleteCharacterDialog();
        // Hidden before it joins the layer, so the visibility the first test checks comes from Ask
        // and not from the node's initial state.
        dialog->Hide();
        layer->AddChild(dialog);
        kittest::Settle(tree);
        dialog->Ask("Aldric", [this](const std::string& n, const std::string& p) { sent.emplace_back(n, p); });
        kittest::Settle(tree);
    }
    // A full tap, press then release, sent through the viewport so that it takes the same focus
    // and shortcut route as a real key.
    void Key(engine::Key key) {
        for (bool pressed : {true, false}) {
            auto e = MakeRef<InputEventKey>();
            e->SetKeycode(key);
            e->SetPressed(pressed);
            tree.Root()->PushInput(e);
        }
    }

    SceneTree tree;
    DeleteCharacterDialog* dialog;
    std::vector<std::pair<std::string, std::string>> sent;
};

TEST_F(DeleteCharacterDialogTest, AskNamesTheCharacterAndFocusesTheFirstEmptyField) {
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->TextForTests()->Text(),
              "¿Borrar a Aldric? Se pierden su nivel, su inventario y su oro. Para confirmar, escribí su nombre y la contraseña de tu cuenta.");
    // A debug build fills in the name, so the first empty field is the password; in other builds
    // both are empty and the name gets the focus.
    EXPECT_EQ(dialog->NameForTests()->Text(), OS::IsDebugBuild() ? "Aldric" : "");
    EXPECT_TRUE((OS::IsDebugBuild() ? dialog->PasswordForTests() : dialog->NameForTests())->HasFocus());
    EXPECT_TRUE(dialog->PasswordForTests()->Secret());
    EXPECT_FALSE(dialog->ErrorForTests()->Visible());
}

TEST_F(DeleteCharacterDialogTest, EmptyFieldsAreRefusedHereAndNothingIsSent) {
    // Cleared by hand because a debug build would have filled it in, and the missing-name branch
    // would not run.
    dialog->NameForTests()->SetText("");
    dialog->Submit();
    EXPECT_EQ(dialog->ErrorForTests()->Text(), "Escribí el nombre del personaje.");
    EXPECT_TRUE(dialog->ErrorForTests()->Visible());
    EXPECT_TRUE(dialog->NameForTests()->HasFocus());
    dialog->NameForTests()->SetText("   ");  // only spaces pass: the server decides
    dialog->Submit();
    EXPECT_EQ(dialog->ErrorForTests()->Text(), "Escribí la contraseña de la cuenta.");
    EXPECT_TRUE(dialog->PasswordForTests()->HasFocus());
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(dialog->Waiting());
}

TEST_F(DeleteCharacterDialogTest, ConfirmingLocksTheDialogUntilTheServerRefuses) {
    dialog->NameForTests()->SetText("   ");
    dialog->PasswordForTests()->SetText("secreto123");
    dialog->OkForTests()->Pressed.Emit();
    ASSERT_EQ(sent.size(), 1u);
    // The three spaces arrive as typed: the dialog checks for empty text but does not trim.
    EXPECT_EQ(sent[0], std::make_pair(std::string("   "), std::string("secreto123")));
    EXPECT_EQ(dialog->PasswordForTests()->Text(), "");
    EXPECT_TRUE(dialog->Waiting());
    EXPECT_TRUE(dialog->OkForTests()->Disabled());
    EXPECT_TRUE(dialog->CancelForTests()->Disabled());
    EXPECT_FALSE(dialog->NameForTests()->Editable());
    // Locked: no second request, and neither Escape nor the seal close it.
    dialog->Submit();
    Key(Key::Escape);
    dialog->CloseRequested.Emit();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(dialog->Visible());

    // Typed while the dialog is still locked, so that Refused has something to select; the
    // selection lets the next keystroke replace the wrong password.
    dialog->PasswordForTests()->SetText("mal");
    dialog->Refused("La contraseña no es correcta.");
    EXPECT_FALSE(dialog->Waiting());
    EXPECT_TRUE(dialog->PasswordForTests()->Editable());
    EXPECT_TRUE(dialog->PasswordForTests()->HasFocus());
    EXPECT_EQ(dialog->PasswordForTests()->GetSelectedText(), "mal");
    // The two refusals differ in their text, and the focus follows it: a wrong password leads to
    // the password field, a character of someone else to the name.
    dialog->Refused("Ese personaje no es tuyo.");
    EXPECT_TRUE(dialog->NameForTests()->HasFocus());
    Key(Key::Escape);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(DeleteCharacterDialogTest, EnterInTheNameMovesOnAndEnterInThePasswordConfirms) {
    dialog->NameForTests()->SetText("Aldric");
    dialog->NameForTests()->GrabFocus();
    Key(Key::Enter);
    EXPECT_TRUE(dialog->PasswordForTests()->HasFocus());
    EXPECT_TRUE(sent.empty());
    dialog->PasswordForTests()->SetText("secreto123");
    Key(Key::Enter);
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
