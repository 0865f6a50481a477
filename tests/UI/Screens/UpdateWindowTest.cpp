// The update window inside the real login screen against a local HTTPS update site: its phases, texts, bar
// and buttons, the login road's gates while it checks or blocks, and the restart that relaunches the client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "App/Main.h"
#include "App/UpdateBoot.h"
#include "Core/Platform/Updater.h"
#include "Core/Protocol/Handshake.h"
#include "UI/KitTestUtil.h"
#include "UI/Screens/LoginScreen.h"
#include "UI/Screens/UpdateWindow.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "net/UpdateSite.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace Update = Morvek::Core::Update;
using netpeer::UpdateSiteServer;
using Phase = UpdateWindow::Phase;

namespace {

// The shell with every start-up service left out: the login screen and its update window are real.
class UpdateOnlyParts : public App::ShellParts {
public:
    Node* MakeCharacters(App::Main&, const Core::Protocol::CharacterList&, const std::string&) override { return nullptr; }
    Node* MakeEnterOverlay() override { return nullptr; }
    Node* MakeAudioSystem(const Core::Data::SoundTable&) override { return nullptr; }
    Node* MakeMusicPlayer() override { return nullptr; }
    Node* MakePresence(App::Main&) override { return nullptr; }
    std::optional<int> ApplyUpdateAtStart(const App::Arguments&) override { return std::nullopt; }
    std::optional<int> ClaimInstance(bool, double) override { return std::nullopt; }
    void LoadSettings() override {}
    void ApplyInputMap() override {}
    void EnsureLocalServer(bool) override {}
    App::GameData::Result<std::shared_ptr<App::GameData>> LoadData() override { return std::make_shared<App::GameData>(); }
    void RestoreScreenMode() override {}
};

class UpdateWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        kittest::UseResources();
        dir = fs::temp_directory_path() /
              ("morvek-updwin-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
        setenv("MORVEK_USER_DIR", (dir / "user").c_str(), 1);
        GD::SetQuiet(true);
        // The relaunched "client" writes down that it ran.
        std::ofstream(dir / "morvek") << "#!/bin/sh\ntouch \"" << (dir / "relanzado").string() << "\"\n";
        fs::permissions(dir / "morvek", fs::perms::owner_all);
        App::UpdateBoot::SetExeForTests((dir / "morvek").string());
        App::UpdateBoot::SetEnabledForTests(true);
        App::UpdateBoot::SetPublicKeyForTests(key.PublicBase64());
        UpdateWindow::Http().SetTrustedCertificateForTests(UpdateSiteServer::CertificatePem());
        UpdateWindow::SetSourceForTests(site.Address(), "1.0.0");
        site.Publish("1.1.0", {{"pack/art.bin", std::string(300000, 'a')}, {"notas.txt", "novedades"}}, key);
    }
    void TearDown() override {
        tree.reset();
        OS::SetCmdlineArgsInternal({}, {});
        App::UpdateBoot::ResetForTests();
        UpdateWindow::SetSourceForTests(std::nullopt, std::nullopt);
        UpdateWindow::Http().SetTrustedCertificateForTests("");
        GD::SetQuiet(false);
        unsetenv("MORVEK_USER_DIR");
        fs::remove_all(dir);
    }
    void Start() {
        OS::SetCmdlineArgsInternal({}, {"--no-login-tour", "--server", "127.0.0.1:1"});
        tree = std::make_unique<SceneTree>();
        tree->Root()->SetSize({1280, 720});
        main = new App::Main(std::make_unique<UpdateOnlyParts>());
        tree->Root()->AddChild(main);
        kittest::Settle(*tree);
        login = dynamic_cast<LoginScreen*>(main->Login());
        ASSERT_NE(login, nullptr);
        window = login->Updates();
        ASSERT_NE(window, nullptr);
    }
    // Real time passes too, for the task; gives up after a generous wait.
    bool FramesUntil(const std::function<bool()>& done, double step = 0.0) {
        for (int i = 0; i < 6000; ++i) {
            if (done()) return true;
            tree->ProcessFrame(step);
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    ::testing::AssertionResult Reaches(Phase phase) {
        if (FramesUntil([&] { return window->PhaseForTests() == phase; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window stays in phase " << int(window->PhaseForTests()) << " ("
                                             << window->TextForTests()->Text() << ")";
    }
    bool Staged() const { return fs::exists(Update::StagingDir(dir.string())); }
    // The window as a failure leaves it: open, its text, the buttons in place of the bar, nothing staged.
    void ExpectFailureShown(const std::string& text) {
        tree->ProcessFrame(0.0);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->TextForTests()->Text(), text);
        EXPECT_TRUE(window->ButtonsForTests()->Visible());
        EXPECT_FALSE(window->BarForTests()->Visible());
        EXPECT_FALSE(Staged());
    }

    fs::path dir;
    netpeer::KeyPair key;
    UpdateSiteServer site;
    std::unique_ptr<SceneTree> tree;
    App::Main* main = nullptr;
    LoginScreen* login = nullptr;
    UpdateWindow* window = nullptr;
};

TEST_F(UpdateWindowTest, NewerBuildIsDownloadedShownAndTheClientRelaunched) {
    Start();
    EXPECT_EQ(window->Title(), "ACTUALIZANDO MORVEK");
    ASSERT_TRUE(Reaches(Phase::Restarting));
    tree->ProcessFrame(0.0);
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->BarForTests()->Visible());
    EXPECT_FALSE(window->ButtonsForTests()->Visible());
    EXPECT_EQ(window->BarForTests()->Min(), 100);
    EXPECT_EQ(window->BarForTests()->TextOverride(), std::string());
    EXPECT_EQ(window->TextForTests()->Text(), "Actualización lista. Reiniciando Morvek…");
    EXPECT_FALSE(login->Busy());
    // The staged update is the verified one.
    EXPECT_TRUE(fs::exists(fs::path(Update::ManifestPath(dir.string()))));
    EXPECT_EQ(fs::file_size(fs::path(Update::StagedFilesDir(dir.string())) / "pack/art.bin"), 300000u);
    // 0.8 s later the client starts again and this one quits.
    tree->ProcessFrame(0.5);
    EXPECT_FALSE(tree->IsQuitRequested());
    tree->ProcessFrame(0.5);
    EXPECT_TRUE(tree->IsQuitRequested());
    EXPECT_EQ(tree->ExitCode(), 0);
    EXPECT_TRUE(FramesUntil([&] { return fs::exists(dir / "relanzado"); }));
}

TEST_F(UpdateWindowTest, ARestartThatCannotStartTheClientTellsThePlayerAndQuitsWithAnError) {
    App::UpdateBoot::SetExeForTests((dir / "morvek-falta").string());
    Start();
    ASSERT_TRUE(Reaches(Phase::Restarting));
    testing::internal::CaptureStderr();
    tree->ProcessFrame(1.0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No se pudo reiniciar Morvek. Abrilo de nuevo."), std::string::npos) << err;
    EXPECT_TRUE(tree->IsQuitRequested());
    EXPECT_EQ(tree->ExitCode(), 1);
    EXPECT_TRUE(fs::exists(fs::path(Update::ManifestPath(dir.string())))); // the next start installs it
}

TEST_F(UpdateWindowTest, BarShowsThePercentOnlyWhileDownloading) {
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::Stall); // the task waits; the test reports
    Start();
    const int run = window->RunForTests();
    window->Set(run, Phase::Working, "");
    struct Case {
        Update::UpdateProgress progress;
        int value;
        std::optional<std::string> drawn;
    };
    const Case cases[] = {
        {{"descargando", 1, 8}, 12, "12 %"}, // 12.5 rounds to even
        {{"descargando", 3, 8}, 38, "38 %"},
        {{"comprobando", 1, 2}, 0, ""},
        {{"reiniciando", 1, 1}, 100, ""},
    };
    for (const auto& c : cases) {
        window->Report(run, c.progress);
        tree->ProcessFrame(0.0);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->BarForTests()->Min(), c.value) << c.progress.Stage;
        EXPECT_EQ(window->BarForTests()->Max(), 100);
        EXPECT_EQ(window->BarForTests()->TextOverride(), c.drawn) << c.progress.Stage;
        EXPECT_EQ(window->TextForTests()->Text(), Update::ProgressText(c.progress));
    }
    window->Report(run + 5, {"descargando", 8, 8}); // another run's report
    tree->ProcessFrame(0.0);
    EXPECT_EQ(window->BarForTests()->Min(), 100);
    EXPECT_TRUE(login->Updates()->Blocking());
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::None);
}

TEST_F(UpdateWindowTest, EachBrokenDownloadEndsFailedWithItsTextAndNothingStaged) {
    struct Case {
        const char* name;
        std::function<void(UpdateWindowTest&)> spoil;
        const char* text;
    };
    const Case cases[] = {
        {"tampered file", [](UpdateWindowTest& t) { t.site.Serve("/files/notas.txt", "novedadez"); }, UpdateWindow::DownloadFailedText},
        {"cut half-way", [](UpdateWindowTest& t) { t.site.SetTrouble("/files/pack/art.bin", UpdateSiteServer::Trouble::CutHalfWay); },
         UpdateWindow::DownloadFailedText},
        {"game folder cannot take it", [](UpdateWindowTest& t) {
             fs::remove_all(t.dir / "update");
             std::ofstream(t.dir / "update") << "x"; // a file where the staging folder goes
         },
         UpdateWindow::FolderFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(*this);
        Start();
        ASSERT_TRUE(Reaches(Phase::Failed));
        ExpectFailureShown(c.text);
        EXPECT_EQ(window->QuitForTests()->GetIndex(), 0); // "Salir" left of "Reintentar"
        // The login waits behind the window without a word of its own.
        login->EmailFieldForTests()->SetText("ana@correo.com");
        login->PasswordFieldForTests()->SetText("clave1234");
        login->Submit();
        EXPECT_FALSE(login->Busy());
        EXPECT_EQ(login->StatusForTests()->Text(), "");

        // "Reintentar" starts a new run; with the site and the folder mended it goes through.
        const int run = window->RunForTests();
        site.Publish("1.1.0", {{"pack/art.bin", std::string(300000, 'a')}, {"notas.txt", "novedades"}}, key);
        site.SetTrouble("/files/pack/art.bin", UpdateSiteServer::Trouble::None);
        if (fs::is_regular_file(dir / "update")) fs::remove(dir / "update");
        window->RetryForTests()->Pressed.Emit();
        EXPECT_EQ(window->RunForTests(), run + 1);
        window->Set(run, Phase::Failed, "viejo"); // a report of the old run is ignored
        EXPECT_NE(window->PhaseForTests(), Phase::Failed);
        ASSERT_TRUE(Reaches(Phase::Restarting));
        tree.reset();
        Update::RemoveStaging(dir.string());
    }
}

TEST_F(UpdateWindowTest, AnUnverifiedOrSilentSiteIsQuietOnTheFirstCheckAndFailsAForcedOne) {
    netpeer::KeyPair stranger;
    struct Case {
        const char* name;
        std::function<void(UpdateWindowTest&)> spoil;
    };
    const Case cases[] = {
        {"signed by another key", [&](UpdateWindowTest& t) { t.site.Publish("1.1.0", {{"notas.txt", "novedades"}}, stranger); }},
        {"site stalls", [](UpdateWindowTest& t) { t.site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::Stall); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(*this);
        Start();
        ASSERT_TRUE(Reaches(Phase::Idle));
        tree->ProcessFrame(0.0);
        EXPECT_FALSE(window->Visible());
        EXPECT_FALSE(Staged());
        window->Check(true);
        ASSERT_TRUE(Reaches(Phase::Failed));
        ExpectFailureShown(UpdateWindow::DownloadFailedText);
        window->Check(false); // a failed check waits for a forced one
        EXPECT_EQ(window->PhaseForTests(), Phase::Failed);
        // "Salir" ends the run as a normal quit.
        window->QuitForTests()->Pressed.Emit();
        EXPECT_TRUE(tree->IsQuitRequested());
        EXPECT_EQ(tree->ExitCode(), 0);
        tree.reset();
        site.Publish("1.1.0", {{"pack/art.bin", std::string(300000, 'a')}, {"notas.txt", "novedades"}}, key);
        site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::None);
    }
}

TEST_F(UpdateWindowTest, TheServersVersionRefusalsForceANewCheck) {
    netpeer::KeyPair stranger;
    site.Publish("1.1.0", {{"notas.txt", "novedades"}}, stranger);
    Start();
    ASSERT_TRUE(Reaches(Phase::Idle));
    window->Check(true);
    ASSERT_TRUE(Reaches(Phase::Failed));
    struct Case {
        uint8_t code;
        bool checks;
    };
    for (const Case c : {Case{2, false}, Case{3, true}, Case{14, true}, Case{9, false}}) {
        SCOPED_TRACE(int(c.code));
        const int run = window->RunForTests();
        login->OnMessage(Core::Protocol::ErrorNotice{c.code, "Rechazado."});
        EXPECT_EQ(window->RunForTests(), c.checks ? run + 1 : run);
        ASSERT_TRUE(Reaches(Phase::Failed));
    }
}

TEST_F(UpdateWindowTest, SameBuildStaysHiddenAndAWaitingSubmitGoesOn) {
    UpdateWindow::SetSourceForTests(site.Address(), "1.1.0");
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::Stall); // held until the submit waits
    Start();
    EXPECT_TRUE(window->Checking());
    login->EmailFieldForTests()->SetText("ana@correo.com");
    login->PasswordFieldForTests()->SetText("clave1234");
    login->Submit();
    EXPECT_TRUE(login->Busy());
    tree->ProcessFrame(0.1);
    EXPECT_EQ(login->EnterForTests()->Text().rfind(LoginScreen::CheckingVersionText, 0), 0u);
    // The stalled site is given up after its time limit: the first check ends quietly, and the submit
    // that waited goes on to the server by itself.
    ASSERT_TRUE(Reaches(Phase::Idle));
    EXPECT_TRUE(FramesUntil([&] { return login->StatusForTests()->Text() == LoginScreen::UnreachableText; }));
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(Staged());
    // With the site back, the same build leaves the window hidden.
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::None);
    window->Check(true);
    ASSERT_TRUE(Reaches(Phase::Idle));
    tree->ProcessFrame(0.0);
    EXPECT_FALSE(window->Visible());
}

TEST_F(UpdateWindowTest, AWindowThatGoesAwayStopsItsDownload) {
    site.SetTrouble("/files/pack/art.bin", UpdateSiteServer::Trouble::Stall); // else only the 300 s limit ends it
    Start();
    ASSERT_TRUE(FramesUntil([&] { return site.Requests("/files/pack/art.bin") > 0; }));
    EXPECT_TRUE(Staged()); // under way
    tree.reset(); // the client quits: the pool that runs the task is joined at exit
    for (int i = 0; i < 6000 && Staged(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(Staged()); // the task gave up and left nothing half-staged
}

TEST_F(UpdateWindowTest, ASubmitWaitingForTheCheckGivesWayToTheDownload) {
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::Stall); // the task waits; the test reports
    Start();
    login->EmailFieldForTests()->SetText("ana@correo.com");
    login->PasswordFieldForTests()->SetText("clave1234");
    login->Submit();
    ASSERT_TRUE(login->Busy());
    window->Set(window->RunForTests(), Phase::Working, "");
    tree->ProcessFrame(0.1);
    EXPECT_FALSE(login->Busy());
    EXPECT_EQ(login->EnterForTests()->Text(), "Entrar");
    EXPECT_TRUE(window->Visible());
    // The submit that waited never goes to the server (its address refuses at once: an attempt would speak).
    for (int i = 0; i < 40; ++i) {
        tree->ProcessFrame(0.0);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(login->StatusForTests()->Text(), "");
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::None);
}

} // namespace
