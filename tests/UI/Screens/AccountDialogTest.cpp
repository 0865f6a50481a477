/*
 * Drives the account dialog through its modes without a server. Each test opens it with Present,
 * fills the fields, submits by method or by button, and looks at the status line and at the
 * requests the dialog raised. Server answers are handed in through ShowResult, and time passes
 * when a test calls ProcessFrame, so the delay before closing can be checked exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/KitTestUtil.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/Screens/AccountDialog.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace Proto = Morvek::Core::Protocol;
using Mode = AccountDialog::Mode;

namespace {

// Builds a new dialog for each test inside a themed window layer, and records the requests it
// raises in sent, in order.
class AccountDialogTest : public ::testing::Test {
protected:
    AccountDialogTest() {
        auto* layer = wintest::ThemedLayer(tree);
        dialog = new AccountDialog();
        // Connected before the dialog enters the tree, so a request raised while it is being set
        // up would be recorded too.
        dialog->Request.Connect([this](const Proto::ClientMessage& m) { sent.push_back(m); });
        layer->AddChild(dialog);
        kittest::Settle(tree);
    }
    Color StatusColour() const { return dialog->StatusForTests()->LabelSettings()->FontColor(); }

    SceneTree tree;
    AccountDialog* dialog;
    std::vector<Proto::ClientMessage> sent;
};

// Walks one dialog through the modes in a row, so a field left visible by the previous mode would
// fail the next one.
TEST_F(AccountDialogTest, EachModeShowsItsFieldsTitleAndFocus) {
    struct Case {
        Mode M;
        std::string Email;
        // These flags are the expected visibility. Code covers the code field and its send button,
        // and NewPair the new password with its repetition.
        bool Email_, Code, Current, NewPair;
        std::string Title, Ok;
        // A pointer to the accessor of the field that should have the focus. Recover has two rows
        // for this: with no email the focus goes to the email, and with one filled in it goes to
        // the code.
        engine::LineEdit* (AccountDialog::*Focus)() const;
    };
    const Case cases[] = {
        {Mode::ChangePassword, "ana@correo.com", false, false, true, true, "CAMBIAR CONTRASEÑA", "Cambiar", &AccountDialog::CurrentForTests},
        {Mode::Verify, "ana@correo.com", false, true, false, false, "VERIFICAR EMAIL", "Verificar", &AccountDialog::CodeForTests},
        {Mode::Recover, "", true, true, false, true, "RECUPERAR CONTRASEÑA", "Cambiar contraseña", &AccountDialog::EmailForTests},
        {Mode::Recover, "ana@correo.com", true, true, false, true, "RECUPERAR CONTRASEÑA", "Cambiar contraseña", &AccountDialog::CodeForTests},
        {Mode::VerifyToEnter, "ana@correo.com", false, true, false, false, "VERIFICÁ TU EMAIL", "Verificar y entrar", &AccountDialog::CodeForTests},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title + " " + c.Email);
        // Text left over on purpose: Present has to clear it, or a password typed earlier would
        // still be there at the next opening.
        dialog->CurrentForTests()->SetText("vieja1");
        dialog->Present(c.M, c.Email);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(dialog->Title(), c.Title);
        EXPECT_EQ(dialog->OkForTests()->Text(), c.Ok);
        EXPECT_EQ(dialog->EmailForTests()->Visible(), c.Email_);
        EXPECT_EQ(dialog->SendCodeForTests()->Visible(), c.Code);
        EXPECT_EQ(dialog->CodeForTests()->Visible(), c.Code);
        EXPECT_EQ(dialog->CurrentForTests()->Visible(), c.Current);
        EXPECT_EQ(dialog->NewForTests()->Visible(), c.NewPair);
        EXPECT_EQ(dialog->RepeatForTests()->Visible(), c.NewPair);
        EXPECT_EQ(dialog->CurrentForTests()->Text(), "");
        EXPECT_EQ(dialog->EmailForTests()->Text(), c.Email);
        EXPECT_TRUE((dialog->*c.Focus)()->HasFocus());
        dialog->Close();
    }
    dialog->Present(Mode::Verify, "ana@correo.com");
    EXPECT_EQ(dialog->TextForTests()->Text(), "Te mandamos un código de 6 números a ana@correo.com. Escribilo acá (vence en 30 minutos).");
}

// Errors found on the client must be answered in the status line and raise no request. That is
// checked once at the end, for all the attempts together.
TEST_F(AccountDialogTest, LocalChecksAnswerInTheErrorColourAndSendNothing) {
    struct Case {
        Mode M;
        const char *Email, *Code, *New, *Repeat;
        std::string Says;
    };
    // Each row has one bad input, so the message can come from one check alone. "12a456" has the
    // right length but contains a letter, and "ana@" comes with a good code and matching
    // passwords.
    const Case cases[] = {
        {Mode::Verify, "", "12345", "", "", "El código son 6 números."},
        {Mode::VerifyToEnter, "", "12a456", "", "", "El código son 6 números."},
        {Mode::Recover, "ana@", "123456", "clave123", "clave123", "Escribí un email válido."},
        {Mode::Recover, "ana@correo.com", "12345", "clave123", "clave123", "El código son 6 números (revisá tu email)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        dialog->Present(c.M, c.Email);
        dialog->CodeForTests()->SetText(c.Code);
        dialog->NewForTests()->SetText(c.New);
        dialog->RepeatForTests()->SetText(c.Repeat);
        dialog->Submit();
        EXPECT_EQ(dialog->StatusForTests()->Text(), c.Says);
        EXPECT_EQ(StatusColour(), AccountDialog::ErrorColor);
    }
    // The new passwords differ in the last digit, and the current one is empty too, so the test
    // accepts whichever message comes first.
    dialog->Present(Mode::ChangePassword, "");
    dialog->NewForTests()->SetText("clave123");
    dialog->RepeatForTests()->SetText("clave124");
    dialog->Submit();
    EXPECT_FALSE(dialog->StatusForTests()->Text().empty());
    EXPECT_EQ(StatusColour(), AccountDialog::ErrorColor);
    dialog->Present(Mode::Recover, " no es un email ");
    // Asking for a code checks the email by itself, without going through Submit.
    dialog->SendCode();
    EXPECT_EQ(dialog->StatusForTests()->Text(), "Escribí un email válido.");
    EXPECT_TRUE(sent.empty());
}

// The email with spaces around it passes the check and goes out with its spaces. The forms are
// sent by the button's signal or by Submit, and both must lead to the same requests.
TEST_F(AccountDialogTest, GoodFormsRaiseTheirRequestsAsTyped) {
    dialog->Present(Mode::ChangePassword, "");
    dialog->CurrentForTests()->SetText("vieja123");
    dialog->NewForTests()->SetText("nueva123");
    dialog->RepeatForTests()->SetText("nueva123");
    dialog->OkForTests()->Pressed.Emit();
    EXPECT_EQ(dialog->StatusForTests()->Text(), "Un momento…");
    EXPECT_EQ(StatusColour(), AccountDialog::NormalColor);

    dialog->Present(Mode::Recover, " ana@correo.com ");
    dialog->SendCode();
    EXPECT_EQ(dialog->StatusForTests()->Text(), "Enviando…");
    dialog->CodeForTests()->SetText("123456");
    dialog->NewForTests()->SetText("nueva123");
    dialog->RepeatForTests()->SetText("nueva123");
    dialog->Submit();

    dialog->Present(Mode::Verify, "ana@correo.com");
    // The same button sends different requests: Recover names the email in a RecoveryCodeRequest,
    // while Verify raises a ResendCodeRequest.
    dialog->SendCodeForTests()->Pressed.Emit();
    dialog->CodeForTests()->SetText("654321");
    dialog->Submit();

    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], Proto::ClientMessage(Proto::ChangePasswordRequest{"vieja123", "nueva123"}));
    EXPECT_EQ(sent[1], Proto::ClientMessage(Proto::RecoveryCodeRequest{" ana@correo.com "}));
    EXPECT_EQ(sent[2], Proto::ClientMessage(Proto::ResetPasswordRequest{" ana@correo.com ", "123456", "nueva123"}));
    EXPECT_TRUE(sent[3].Is<Proto::ResendCodeRequest>());
    EXPECT_EQ(sent[4], Proto::ClientMessage(Proto::VerifyCodeRequest{"654321"}));
}

// Successful answers of kinds 1, 3 and 5 close the dialog. Kinds 2 and 4 leave it open even on
// success, and so does a failure of kind 1.
TEST_F(AccountDialogTest, SuccessfulVerifyChangeAndResetCloseAfterAMoment) {
    struct Case {
        uint8_t Kind;
        bool Ok, Closes;
    };
    for (Case c : {Case{1, true, true}, Case{3, true, true}, Case{5, true, true}, Case{2, true, false}, Case{4, true, false}, Case{1, false, false}}) {
        // Packs both values into one number: kind 3 with success shows as 31, kind 1 with failure
        // as 10.
        SCOPED_TRACE(int(c.Kind) * 10 + c.Ok);
        dialog->Present(Mode::Verify, "ana@correo.com");
        dialog->ShowResult(Proto::AccountResult{c.Kind, c.Ok, "Respuesta"});
        EXPECT_EQ(dialog->StatusForTests()->Text(), "Respuesta");
        EXPECT_EQ(StatusColour(), c.Ok ? AccountDialog::NormalColor : AccountDialog::ErrorColor);
        // Ten frames of 0.1 make one second, when the message must still be readable. After ten
        // more, two seconds in all, the dialog must be gone.
        for (int i = 0; i < 10; ++i) tree.ProcessFrame(0.1);
        EXPECT_TRUE(dialog->Visible());
        for (int i = 0; i < 10; ++i) tree.ProcessFrame(0.1);
        EXPECT_EQ(dialog->Visible(), !c.Closes);
        dialog->Close();
    }
    // Hidden: nothing changes.
    dialog->StatusForTests()->SetText("antes");
    dialog->ShowResult(Proto::AccountResult{2, false, "tarde"});
    EXPECT_EQ(dialog->StatusForTests()->Text(), "antes");
}

// Half a second of the first timer has passed when the dialog is closed and opened again. The 2
// seconds that follow take that timer past its end, and it must not close the new opening.
TEST_F(AccountDialogTest, TheCloseTimerOfAnEarlierOpeningLeavesADialogOpenedAgainAlone) {
    dialog->Present(Mode::Verify, "ana@correo.com");
    dialog->ShowResult(Proto::AccountResult{1, true, "Verificado."});
    for (int i = 0; i < 5; ++i) tree.ProcessFrame(0.1);
    // The player closes it and opens it again for something else before the timer runs out.
    dialog->Close();
    dialog->Present(Mode::Recover, "ana@correo.com");
    for (int i = 0; i < 20; ++i) tree.ProcessFrame(0.1);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->CurrentMode(), Mode::Recover);
    // Its own success still closes it.
    dialog->ShowResult(Proto::AccountResult{5, true, "Contraseña cambiada."});
    for (int i = 0; i < 20; ++i) tree.ProcessFrame(0.1);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(AccountDialogTest, AnAnswerGivenWhileTheRequestIsRaisedStays) {
    // An owner that cannot send answers at once; the waiting line must not cover its answer.
    dialog->Request.Connect([this](const Proto::ClientMessage&) {
        dialog->ShowResult(Proto::AccountResult{0, false, "Ocupado."});
    });
    dialog->Present(Mode::Verify, "ana@correo.com");
    // The handler above runs inside this call. The dialog therefore has to write its waiting line
    // before it raises the request; the other way round, "Enviando…" would replace the refusal.
    dialog->SendCode();
    EXPECT_EQ(dialog->StatusForTests()->Text(), "Ocupado.");
    EXPECT_EQ(StatusColour(), AccountDialog::ErrorColor);
}

} // namespace
