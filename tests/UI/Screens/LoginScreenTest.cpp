// The login screen inside the real root script and game connection, against scripted peers and the
// development server in process: the form's modes, its field errors, the road's answers and the realm probe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "App/AccountMemory.h"
#include "App/Main.h"
#include "Core/Models/FormRules.h"
#include "Core/Protocol/Handshake.h"
#include "Server.h"
#include "UI/Kit/LoginBackdrop.h"
#include "UI/KitTestUtil.h"
#include "UI/Screens/LoginScreen.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "World/WorldStreamer.h"
#include "net/ScriptedPeer.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace std::chrono_literals;
namespace Proto = Morvek::Core::Protocol;

namespace {

// A server that takes the connection and everything sent to it, and never says a word.
void ReadsAndNeverAnswers(netpeer::PeerConn& c) {
    // Reading on until the client closes keeps the connection healthy, so what ends a login or a
    // probe here is the client's own wait and not a drop.
    std::uint8_t buf[512];
    while (c.Read(buf, sizeof buf) > 0) {
    }
}

// The shell with every start-up service left out: only the login screen is real.
class LoginOnlyParts : public App::ShellParts {
public:
    // Being asked for the character screen is the sign that a login went all the way through, so
    // the call is counted and its e-mail kept. Returning null means no screen is built.
    Node* MakeCharacters(App::Main&, const Proto::CharacterList& list, const std::string& email) override {
        ++lists;
        listEmail = email;
        (void)list;
        return nullptr;
    }
    Node* MakeEnterOverlay() override { return nullptr; }
    Node* MakeAudioSystem(const Core::Data::SoundTable&) override { return nullptr; }
    Node* MakeMusicPlayer() override { return nullptr; }
    Node* MakePresence(App::Main&) override { return nullptr; }
    // This and ClaimInstance return no value, and the root script then carries on to the login
    // screen.
    std::optional<int> ApplyUpdateAtStart(const App::Arguments&) override { return std::nullopt; }
    std::optional<int> ClaimInstance(bool, double) override { return std::nullopt; }
    void LoadSettings() override {}
    void ApplyInputMap() override {}
    void EnsureLocalServer(bool) override {}
    // The real pack is loaded because the backdrop test needs its world and tour places.
    App::GameData::Result<std::shared_ptr<App::GameData>> LoadData() override { return App::GameData::Load(); }
    void RestoreScreenMode() override {}

    int lists = 0;
    std::string listEmail;
};

// `parts`, `main` and `login` point into the tree, so they dangle after tree.reset() until Start
// fills them again. A test may call Start more than once to restart the client on the same user
// directory.
class LoginScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::UseResources();
        // Process id and test name keep parallel runs apart, so a remembered account cannot leak
        // from one test into another. Removing the directory first clears leftovers of an earlier
        // process with the same id.
        dir = std::filesystem::temp_directory_path() /
              ("morvek-login-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Set before the test body runs, because some tests save an account even before they call
        // Start.
        setenv("MORVEK_USER_DIR", dir.c_str(), 1);
        GD::SetQuiet(true);
    }
    void TearDown() override {
        // The tree goes first, so its nodes are torn down while the variable and the directory
        // still exist.
        tree.reset();
        OS::SetCmdlineArgsInternal({}, {});
        GD::SetQuiet(false);
        unsetenv("MORVEK_USER_DIR");
        std::filesystem::remove_all(dir);
    }
    // Starts the root script with these arguments after "--"; the login screen is its child.
    void Start(std::vector<std::string> args = {}, bool tour = false) {
        // The touring backdrop is off unless a test wants it, which spares the others its map
        // loading.
        if (!tour) args.push_back("--no-login-tour");
        // The arguments must be in place before the root script is made and enters the tree, since
        // they choose the server and the backdrop.
        OS::SetCmdlineArgsInternal({}, args);
        tree = std::make_unique<SceneTree>();
        tree->Root()->SetSize({1280, 720});
        auto owned = std::make_unique<LoginOnlyParts>();
        // Taken before the move, while `owned` still points to the object; the root script owns it
        // from then on.
        parts = owned.get();
        main = new App::Main(std::move(owned));
        tree->Root()->AddChild(main);
        kittest::Settle(*tree);
        login = dynamic_cast<LoginScreen*>(main->Login());
        ASSERT_NE(login, nullptr);
    }
    // Moves only the tree's clock, with no real waiting, so long time-outs can be run through in
    // moments.
    void Frames(int n, double step = 0.1) {
        for (int i = 0; i < n; ++i) tree->ProcessFrame(step);
    }
    // Real time passes too, for the connection's threads; gives up after a generous wait.
    bool FramesUntil(const std::function<bool()>& done, double step = 0.0) {
        // The default step of 0 freezes the tree's clock while real time passes, so the screen's
        // own time-outs cannot fire during the wait. With 2000 rounds of 5 ms it gives up after
        // ten seconds or a little more.
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            tree->ProcessFrame(step);
            std::this_thread::sleep_for(5ms);
        }
        // One more look, as the last frame may have brought the answer.
        return done();
    }
    void Key(engine::Key key) {
        for (bool pressed : {true, false}) {
            auto e = MakeRef<InputEventKey>();
            e->SetKeycode(key);
            e->SetPressed(pressed);
            tree->Root()->PushInput(e);
        }
    }
    void FillLogin(const std::string& email = "ana@correo.com", const std::string& password = "clave1234") {
        login->EmailFieldForTests()->SetText(email);
        login->PasswordFieldForTests()->SetText(password);
    }
    std::string Status() const { return login->StatusForTests()->Text(); }
    // The status line has no error flag; its font colour is what tells an error from a hint.
    bool StatusIsError() const { return login->StatusForTests()->LabelSettings()->FontColor() == LoginScreen::ErrorColor; }

    std::filesystem::path dir;
    std::unique_ptr<SceneTree> tree;
    LoginOnlyParts* parts = nullptr;
    App::Main* main = nullptr;
    LoginScreen* login = nullptr;
};

TEST_F(LoginScreenTest, TheWorldBackdropIsBehindTheFormUnlessTheTourIsTurnedOff) {
    Start({}, true);
    auto* backdrop = dynamic_cast<UI::LoginBackdrop*>(login->Backdrop());
    ASSERT_NE(backdrop, nullptr);
    Control* root = dynamic_cast<Control*>(backdrop->GetParent());
    ASSERT_NE(root, nullptr);
    // Siblings are drawn in child order, so the lower index puts the backdrop behind the form.
    EXPECT_LT(backdrop->GetIndex(), root->GetNodeOrNull("Centre")->GetIndex());
    EXPECT_GT(backdrop->TourCount(), 0) << "the pack's world has the tour's places";
    ASSERT_NE(backdrop->Streamer(), nullptr);
    // Lets the map loads finish before the tree that holds the streamer is torn down.
    FramesUntil([&] { return backdrop->Streamer()->MapsLoading() == 0; });
    tree.reset();
    Start();
    EXPECT_EQ(login->Backdrop(), nullptr);
}

TEST_F(LoginScreenTest, SwitchingModesShowsTheRightFieldsAndTexts) {
    Start();
    EXPECT_EQ(login->TitleForTests()->Text(), "Ingresar al reino");
    EXPECT_FALSE(login->RepeatFieldForTests()->Visible());
    EXPECT_TRUE(login->ForgotForTests()->Visible());
    EXPECT_TRUE(login->EmailFieldForTests()->Edit()->HasFocus());
    // Typed before the switch, so that the empty field checked below shows that changing mode
    // wipes the password.
    login->PasswordFieldForTests()->SetText("secreta1");
    login->SwitchForTests()->Pressed.Emit();
    EXPECT_TRUE(login->Registering());
    EXPECT_EQ(login->TitleForTests()->Text(), "Crear tu cuenta");
    EXPECT_TRUE(login->RepeatFieldForTests()->Visible());
    EXPECT_FALSE(login->ForgotForTests()->Visible());
    EXPECT_EQ(login->PasswordFieldForTests()->Text(), "");
    EXPECT_EQ(login->EnterForTests()->Text(), "Crear cuenta");
    EXPECT_EQ(Status(), "Usá un email real: es tu cuenta para todos tus personajes.");
    EXPECT_FALSE(StatusIsError());
    login->SwitchForTests()->Pressed.Emit();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(login->SwitchForTests()->Text(), "Creá una");
}

TEST_F(LoginScreenTest, ProblemsGoToTheirFieldOrToTheStatusLineWhenTheFieldIsHidden) {
    Start();
    // An empty form: the e-mail field says so and takes the focus; nothing is sent.
    login->Submit();
    EXPECT_TRUE(login->EmailFieldForTests()->HasError());
    EXPECT_FALSE(login->Busy());
    // The repeat field is hidden while logging in: its error shows in the status line.
    login->ShowProblem(Core::FormRules::FieldRepeat, "Las contraseñas no coinciden.");
    EXPECT_FALSE(login->RepeatFieldForTests()->HasError());
    EXPECT_EQ(Status(), "Las contraseñas no coinciden.");
    EXPECT_TRUE(StatusIsError());
    // A number that matches no field falls back to the status line, so the message is still seen.
    login->ShowProblem(9, "Otra cosa.");
    EXPECT_EQ(Status(), "Otra cosa.");
    login->ShowProblem(Core::FormRules::FieldPassword, "Mal.");
    EXPECT_TRUE(login->PasswordFieldForTests()->HasError());
    // An error shown on a field also clears the older message in the status line.
    EXPECT_EQ(Status(), "");
}

TEST_F(LoginScreenTest, TheFormKeepsItsWidthWhileHintsAndErrorsComeAndGo) {
    for (int height : {720, 600}) {
        SCOPED_TRACE(height);
        tree.reset();
        Start();
        tree->Root()->SetSize({1280, height});
        kittest::Settle(*tree);
        kittest::Settle(*tree);
        // The button's width stands for the form's. It is taken from the plain login form and
        // compared exactly, so even a slight shift caused by a hint or an error fails.
        const float width = login->EnterForTests()->Size().X;
        // Creating an account: three fields, each with an error, and the hint under the button.
        login->SetMode(true);
        kittest::Settle(*tree);
        kittest::Settle(*tree);
        EXPECT_EQ(login->EnterForTests()->Size().X, width) << "with the real-e-mail hint";
        login->ShowProblem(Core::FormRules::FieldEmail, "Ese email no parece válido: revisá que tenga una arroba y un dominio.");
        login->ShowProblem(Core::FormRules::FieldPassword, "La contraseña tiene que tener entre 6 y 64 caracteres, con letras y números.");
        login->ShowProblem(Core::FormRules::FieldRepeat, "Las contraseñas no coinciden.");
        login->SetStatus(LoginScreen::UnreachableText, true);
        kittest::Settle(*tree);
        kittest::Settle(*tree);
        EXPECT_EQ(login->EnterForTests()->Size().X, width) << "with every error shown";
        login->SetMode(false);
        kittest::Settle(*tree);
        kittest::Settle(*tree);
        EXPECT_EQ(login->EnterForTests()->Size().X, width) << "back to the plain form";
    }
}

TEST_F(LoginScreenTest, ARememberedSessionIsOfferedOnlyForTheBuildsServer) {
    // Saved before Start, because the login screen chooses between session card and plain form
    // when it opens.
    App::AccountMemory::Save({"ana@correo.com", "tok-123"});
    Start();
    EXPECT_TRUE(login->SessionMode());
    EXPECT_TRUE(login->SessionCardForTests()->Visible());
    EXPECT_FALSE(login->EmailFieldForTests()->Visible());
    EXPECT_TRUE(login->EnterForTests()->HasFocus());
    // An e-mail problem has no visible field in session mode.
    login->ShowProblem(Core::FormRules::FieldEmail, "Revisá el email.");
    EXPECT_EQ(Status(), "Revisá el email.");
    // Another account: empty fields, the e-mail focused.
    login->UseOtherAccount();
    EXPECT_FALSE(login->SessionCardForTests()->Visible());
    EXPECT_EQ(login->EmailFieldForTests()->Text(), "");
    EXPECT_TRUE(login->EmailFieldForTests()->Edit()->HasFocus());

    // A command line that points elsewhere gets the plain form, the e-mail filled but no session.
    tree.reset();
    // The remembered token belongs to the build's own server, so a different address gets the
    // e-mail filled in but no session to send.
    Start({"--server", "10.1.2.3:7666"});
    EXPECT_FALSE(login->SessionMode());
    EXPECT_TRUE(login->EmailFieldForTests()->Visible());
    EXPECT_EQ(login->EmailFieldForTests()->Text(), "ana@correo.com");
}

TEST_F(LoginScreenTest, EscapeTogglesTheExitWindowEvenFromATextField) {
    Start();
    // A focused text field gets keys first, so this shows that it lets Escape through to the
    // screen.
    login->EmailFieldForTests()->Edit()->GrabFocus();
    Key(Key::Escape);
    EXPECT_TRUE(login->Exit()->Visible());
    Key(Key::Escape);
    EXPECT_FALSE(login->Exit()->Visible());
}

TEST_F(LoginScreenTest, EscapeClosesTheAccountDialogBeforeItAsksToQuit) {
    Start();
    login->Recover()->Present(AccountDialog::Mode::Recover, "");
    kittest::Settle(*tree);
    Key(Key::Escape);
    EXPECT_FALSE(login->Recover()->Visible());
    EXPECT_FALSE(login->Exit()->Visible());
    Key(Key::Escape);
    EXPECT_TRUE(login->Exit()->Visible()) << "with nothing open, Esc asks to quit";
}

TEST_F(LoginScreenTest, ADialogRequestWhileALoginIsUnderWayIsAnsweredNotDropped) {
    // The silent peer keeps the login pending, and no frame runs after Submit, so the road is
    // certainly still taken when the dialog asks for it.
    netpeer::Peer silent(netpeer::Peer::Mode::Plain, ReadsAndNeverAnswers);
    Start({"--server", "127.0.0.1:" + std::to_string(silent.Port())});
    FillLogin();
    login->Submit();
    ASSERT_TRUE(login->Busy());
    AccountDialog* dialog = login->Recover();
    dialog->Present(AccountDialog::Mode::Recover, "ana@correo.com");
    dialog->SendCode();
    EXPECT_EQ(dialog->StatusForTests()->Text(), LoginScreen::RoadBusyText);
    EXPECT_EQ(dialog->StatusForTests()->LabelSettings()->FontColor(), AccountDialog::ErrorColor);
    EXPECT_TRUE(login->Busy()) << "the login goes on";
}

TEST_F(LoginScreenTest, ASilentServerEndsTheRoadAfterAWaitWithTheDotsRunning) {
    netpeer::Peer silent(netpeer::Peer::Mode::Plain, ReadsAndNeverAnswers);
    Start({"--server", "127.0.0.1:" + std::to_string(silent.Port())});
    FillLogin();
    login->Submit();
    EXPECT_TRUE(login->Busy());
    std::vector<std::string> texts;
    // One frame of 0.4 s per sample moves the dots one step: one, two, three, none, then one
    // again.
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.4);
        texts.push_back(login->EnterForTests()->Text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Entrando.", "Entrando..", "Entrando...", "Entrando", "Entrando."}));
    // Enough half-second frames to cover the whole wait, plus two for the rounding down and a
    // margin. No real time is needed, as the wait runs on the tree's clock.
    Frames(int(LoginScreen::RoadWaitSeconds / 0.5) + 2, 0.5);
    EXPECT_FALSE(login->Busy());
    EXPECT_EQ(Status(), LoginScreen::UnreachableText);
    EXPECT_TRUE(StatusIsError());
    EXPECT_EQ(login->EnterForTests()->Text(), "Entrar");
}

TEST_F(LoginScreenTest, GarbageOrAClosedConnectionEndsTheRoadWithTheDropReason) {
    struct Case {
        const char* What;
        std::function<void(netpeer::PeerConn&)> Server;
    };
    const Case cases[] = {
        {"garbage", [](netpeer::PeerConn& c) {
             // The client also opens a connection for the realm probe, and the same function
             // serves both. The first message tells them apart; the probe is simply hung up on so
             // that only the login gets the scripted behaviour.
             netpeer::FrameAssembler assembler;
             if (c.Next(assembler).Is<Proto::StatusRequest>()) return;  // the realm probe
             c.Write({0x03, 0x00, 0xff, 0xff, 0xff});
             // Holds the connection open for a while, so that the bad bytes end the road and not a
             // close right behind them.
             std::this_thread::sleep_for(2s);
         }},
        {"closed after the greeting", [](netpeer::PeerConn& c) {
             netpeer::FrameAssembler assembler;
             if (c.Next(assembler).Is<Proto::StatusRequest>()) return;
             c.Send(Proto::ServerHello{7, 200, 300});
             // Waits for the client's reply before returning, so the connection closes after the
             // greeting has been taken in and not during it.
             c.Next(assembler);  // the hello reply
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        netpeer::Peer peer(netpeer::Peer::Mode::Plain, c.Server);
        Start({"--server", "127.0.0.1:" + std::to_string(peer.Port())});
        FillLogin();
        login->Submit();
        // The frames have zero length, so the road's time-out cannot be what ends it: only the
        // drop can.
        ASSERT_TRUE(FramesUntil([&] { return !login->Busy(); }));
        EXPECT_FALSE(Status().empty());
        EXPECT_TRUE(StatusIsError());
        EXPECT_EQ(parts->lists, 0);
        // The client goes before the peer it is connected to, which is destroyed at the end of
        // this pass.
        tree.reset();
    }
}

TEST_F(LoginScreenTest, TheServersRefusalsFollowTheirCodes) {
    // No server takes part: each Submit is followed by a hand-made message with no frame between
    // them, so a connection result cannot get in first. The steps build on each other, each
    // starting from the form the last one left.
    App::AccountMemory::Save({"ana@correo.com", "tok-123"});
    Start();
    // A refused remembered session: the file keeps the e-mail without the token, the password is asked for.
    login->Submit();
    ASSERT_TRUE(login->Busy());
    login->OnMessage(Proto::ErrorNotice{1, "La sesión guardada venció."});
    EXPECT_FALSE(login->SessionMode());
    EXPECT_TRUE(login->PasswordFieldForTests()->HasError());
    // For a refused session the field shows the screen's own text, not the server's, because the
    // player now has to type a password.
    EXPECT_EQ(login->PasswordFieldForTests()->ErrorLabel()->Text(), "Tu sesión recordada venció. Escribí tu contraseña.");
    auto remembered = App::AccountMemory::Load();
    ASSERT_TRUE(remembered);
    // Only the token is dropped; keeping the e-mail saves the player from typing it again.
    EXPECT_EQ(*remembered, (App::RememberedAccount{"ana@correo.com", ""}));

    // Verification asked while registering: back to the login form, the dialog asks for the code.
    login->SetMode(true);
    FillLogin();
    login->RepeatFieldForTests()->SetText("clave1234");
    login->Submit();
    // This code is no fault in a field: the form goes back to logging in, shows the server's text
    // and opens the dialog in the mode that verifies and then enters.
    login->OnMessage(Proto::ErrorNotice{13, "Verificá tu email para entrar."});
    EXPECT_FALSE(login->Registering());
    EXPECT_FALSE(login->Busy());
    EXPECT_EQ(Status(), "Verificá tu email para entrar.");
    EXPECT_TRUE(login->Recover()->Visible());
    EXPECT_EQ(login->Recover()->CurrentMode(), AccountDialog::Mode::VerifyToEnter);
    login->Recover()->Close();

    // Any other code: the field the code points at.
    login->Submit();
    login->OnMessage(Proto::ErrorNotice{2, "Ese email no tiene cuenta."});
    EXPECT_FALSE(login->Busy());
    EXPECT_TRUE(login->EmailFieldForTests()->HasError());
}

TEST_F(LoginScreenTest, APasswordResetDropsTheRememberedToken) {
    App::AccountMemory::Save({"ana@correo.com", "tok-123"});
    Start();
    login->Recover()->Present(AccountDialog::Mode::Recover, "ana@correo.com");
    // Handed straight to the screen, as if the dialog's request had just succeeded. The session
    // card must go too, since it would offer a token that is no longer kept.
    login->OnMessage(Proto::AccountResult{5, true, "Listo."});
    EXPECT_FALSE(login->SessionMode());
    EXPECT_EQ(Status(), "Contraseña cambiada. Entrá con la nueva.");
    // Load returns an optional, so this equality also fails when nothing was remembered at all.
    EXPECT_EQ(App::AccountMemory::Load(), (App::RememberedAccount{"ana@correo.com", ""}));
}

TEST_F(LoginScreenTest, TheRoadReachesTheCharacterListAndTheProbeShowsTheRealm) {
    Morvek::DevServer::ServerOptions options;
    // Port 0 lets the system pick a free port, which server.Port() reports once Start has
    // succeeded.
    options.Port = 0;
    Morvek::DevServer::GameOptions game;
    // Far fewer rounds than a real server would want, so that registering does not spend the
    // test's time hashing.
    game.PasswordIterations = 1000;
    Morvek::DevServer::Server server(options, game, Morvek::DevServer::World::Builtin());
    ASSERT_TRUE(server.Start());
    // Run blocks until Stop, so it needs a thread of its own; Start has already returned by now,
    // so the port below is known.
    std::thread serving([&server] { server.Run(); });

    Start({"--server", "127.0.0.1:" + std::to_string(server.Port())});
    // Only the beginning is matched, as the rest of the line may vary with what the server
    // reports.
    ASSERT_TRUE(FramesUntil([&] { return login->RealmForTests()->Text().rfind("Reino en línea", 0) == 0; }));
    EXPECT_EQ(login->RealmDotColorForTests(), Rgb(0x86c46a));
    // An answered probe sets the countdown to the next one back to its full length. The
    // zero-length frames hardly touch it, so the tolerance can be small.
    EXPECT_NEAR(login->ProbeInForTests(), LoginScreen::ProbeEverySeconds, 0.5);

    login->SetMode(true);
    FillLogin("eva@correo.com");
    login->RepeatFieldForTests()->SetText("clave1234");
    login->Submit();
    // A new account on the built-in world is let straight in, so the one list counted here covers
    // greeting, registration and entry over a real connection.
    EXPECT_TRUE(FramesUntil([&] { return parts->lists == 1; }));
    EXPECT_EQ(parts->listEmail, "eva@correo.com");
    // The client leaves first, then Stop ends Run, then the join. A std::thread destroyed while
    // still joinable would end the whole program.
    tree.reset();
    server.Stop();
    serving.join();
}

TEST_F(LoginScreenTest, AProbeWithoutAnswerFailsAfterItsWait) {
    netpeer::Peer silent(netpeer::Peer::Mode::Plain, ReadsAndNeverAnswers);
    Start({"--server", "127.0.0.1:" + std::to_string(silent.Port())});
    // A frame of zero length gives the probe its chance to start without using up any of its wait.
    Frames(1, 0.0);
    EXPECT_TRUE(login->ProbingForTests());
    Frames(int(LoginScreen::ProbeWaitSeconds / 0.5) + 2, 0.5);
    EXPECT_FALSE(login->ProbingForTests());
    EXPECT_EQ(login->RealmDotColorForTests(), Rgb(0xe8553f));
    // The frames left over after the time-out already count down to the next probe, hence a wider
    // tolerance than for an answered one.
    EXPECT_NEAR(login->ProbeInForTests(), LoginScreen::ProbeEverySeconds, 1.0);
}

} // namespace
