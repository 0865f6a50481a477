// The root script against doubles of its screens and services: the argument table, the start-up order and its
// early exits, the screen flow, the pump's routing and drop rules with a scripted connection, and its timers on a
// driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "App/LaunchArgs.h"
#include "App/Main.h"
#include "Core/Protocol/ConnectionTexts.h"
#include "Dev/Prof.h"
#include "MainTestPeer.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Object.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"

using namespace Morvek;
using namespace Morvek::App;
using namespace Morvek::Core::Protocol;
using MainTestPeer::ScriptedPeer;

namespace {

// The one record that the doubles share. Each appends short lines to it, so a test can compare the
// order of events across screens and services. They hold it by reference, so a test may assign a
// new Log in the middle of a run and the same doubles go on writing into the emptied record.
struct Log {
    std::vector<std::string> lines;
    std::vector<std::string> chat; // the texts of the chat lines the game got, apart: floods are long
    void Add(std::string s) { lines.push_back(std::move(s)); }
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
    // The lines that start with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            for (const auto& p : prefixes)
                if (l.rfind(p, 0) == 0) {
                    // The match is at the start of the line, so a search for "music" finds
                    // "music:login" but not "add:music". The break takes a line once even when two
                    // of the prefixes fit it.
                    out.push_back(l);
                    break;
                }
        return out;
    }
};

// Like the other screen doubles it is a node, so that Main can put it in the tree and free it, and
// also a hooks object, through which Main hands it messages. A message is logged as the screen's
// name, a "<" and the message's name, such as "login<ChatLine".
class FakeLogin : public CanvasLayer, public LoginScreenHooks {
public:
    explicit FakeLogin(Log& log) : _log(log) {}
    void OnMessage(const ServerMessage& m) override { _log.Add("login<" + std::string(m.Name())); }
    void SetStatus(const std::string& text, bool error) override {
        // The suffix tells an error from a plain status, so an empty plain text is logged as
        // "status::plain".
        _log.Add("status:" + text + (error ? ":error" : ":plain"));
    }
    void AutoLogin(const std::string& server, const std::string& email, const std::string& password) override {
        _log.Add("auto:" + server + ":" + email + ":" + password);
    }
    Log& _log;
};

class FakeList : public CanvasLayer, public CharacterListHooks {
public:
    explicit FakeList(Log& log) : _log(log) {}
    void OnMessage(const ServerMessage& m) override { _log.Add("list<" + std::string(m.Name())); }
    void PlayAs(const std::string& name) override { _log.Add("play:" + name); }
    Log& _log;
};

class FakeCreation : public CanvasLayer, public ScreenHooks {
public:
    explicit FakeCreation(Log& log) : _log(log) {}
    void OnMessage(const ServerMessage& m) override { _log.Add("creation<" + std::string(m.Name())); }
    Log& _log;
};

class FakeGame : public Node, public GameHooks {
public:
    explicit FakeGame(Log& log) : _log(log) {}
    void OnMessage(const ServerMessage& m) override {
        // Chat goes to its own list and leaves no "game<ChatLine" among the lines, so a test that
        // expects chat in the game has to read log.chat.
        if (auto* line = m.As<ChatLine>()) return _log.chat.push_back(line->Text);
        _log.Add("game<" + std::string(m.Name()));
    }
    bool AreaReady() const override { return ready; }
    // Starts false, so a game that has just been made counts as still loading until a test says
    // otherwise.
    bool ready = false;
    Log& _log;
};

class FakeOverlay : public CanvasLayer, public EnterOverlayHooks {
public:
    // Keeps the question instead of asking it, so that a test can ask at moments of its own,
    // before and after a game exists.
    void SetGameReady(std::function<bool()> ready) override { gameReady = std::move(ready); }
    bool Active() const override { return active; }
    std::function<bool()> gameReady;
    bool active = false;
};

class FakeMusic : public Node, public MusicHooks {
public:
    explicit FakeMusic(Log& log) : _log(log) {}
    void PlayLogin() override { _log.Add("music:login"); }
    Log& _log;
};

// Stands in for all that Main makes or asks for at start-up. The fields further down are the
// answers, to be set before Main enters the tree; the Make methods hand over nodes that Main then
// owns.
class FakeParts : public ShellParts {
public:
    explicit FakeParts(Log& log) : _log(log) {}
    Node* MakeLogin(Main&) override { return Named(new FakeLogin(_log), "login"); }
    Node* MakeCharacters(Main&, const CharacterList& list, const std::string& email) override {
        _log.Add("make:list:" + email + ":" + std::to_string(list.Characters.size()));
        return Named(new FakeList(_log), "list");
    }
    Node* MakeCreation(Main&, const std::string& name, const std::vector<BirthCity>& cities) override {
        _log.Add("make:creation:" + name + ":" + std::to_string(cities.size()));
        return Named(new FakeCreation(_log), "creation");
    }
    Node* MakeGame(Main&, const EnterWorld& m) override {
        _log.Add("make:game:" + m.Name);
        // Borrowed pointer to the latest game. Main frees the node when the game is left, so a
        // test may use it only while Main still shows that game.
        game = new FakeGame(_log);
        return Named(game, "game");
    }
    Node* MakeEnterOverlay() override {
        // This node does not go through Named, so the overlay leaves no "add:" line in the log;
        // tests find it among the children of Main instead.
        overlay = new FakeOverlay();
        overlay->SetName("overlay");
        return overlay;
    }
    Node* MakeAudioSystem(const Core::Data::SoundTable&) override { return Named(new Node(), "audio"); }
    Node* MakeMusicPlayer() override { return Named(new FakeMusic(_log), "music"); }
    // The log says "add:presence", yet the child is later found as "DiscordRichPresence": the name
    // given here is not the one it keeps in the tree.
    Node* MakePresence(Main&) override { return Named(new Node(), "presence"); }

    std::optional<int> ApplyUpdateAtStart(const Arguments&) override {
        _log.Add("update");
        // Any value ends the run, with that value as the exit code; an empty optional lets the
        // start go on.
        return updateExit;
    }
    std::optional<int> ClaimInstance(bool allowMultiple, double waitSeconds) override {
        // The flag is written as 0 or 1 and the wait in whole seconds, so "claim:0:6" means no
        // second client allowed and a wait of six seconds.
        _log.Add("claim:" + std::to_string(allowMultiple) + ":" + std::to_string(int(waitSeconds)));
        return claimGranted ? std::nullopt : std::optional<int>(claimExit);
    }
    void LoadSettings() override { _log.Add("settings"); }
    void ApplyInputMap() override { _log.Add("input"); }
    void EnsureLocalServer(bool allowed) override { _log.Add("local-server:" + std::to_string(allowed)); }
    GameData::Result<std::shared_ptr<GameData>> LoadData() override {
        _log.Add("data");
        // With an error set, loading fails with that text; otherwise it gives an empty GameData,
        // which is enough for the screens here.
        if (dataError) return engine::Fail(*dataError);
        return std::make_shared<GameData>();
    }
    void RestoreScreenMode() override { _log.Add("screen-mode"); }
    void StopAllSounds() override { _log.Add("stop-sounds"); }
    void Alert(const std::string& text) override { _log.Add("alert:" + text); }
    void ApplyServerSheets(const std::optional<std::string>& text) override {
        // The mark keeps a message that carries no sheets apart from one that carries an empty
        // text.
        _log.Add("sheets:" + text.value_or("<none>"));
    }
    bool SheetsDirty() override { return dirty; }
    void SetSheetsDirty(bool d) override { dirty = d; }
    // The number grows with each call, so the text that reaches the server also tells how often it
    // was asked for: "sheets#1" is the first.
    std::string SheetsText() override { return "sheets#" + std::to_string(++uploads); }
    void RememberAccount(const std::string& email, const std::string& token) override {
        _log.Add("remember:" + email + ":" + token);
    }
    std::string DevAutoLoginPassword() override { return "from-env"; }

    // The "add:" line is written when the node is made, which is before Main puts it in the tree.
    Node* Named(Node* n, const std::string& name) {
        n->SetName(name);
        _log.Add("add:" + name);
        return n;
    }

    std::optional<int> updateExit;
    bool claimGranted = true;
    int claimExit = 0;
    std::optional<std::string> dataError;
    bool dirty = false;
    int uploads = 0;
    FakeOverlay* overlay = nullptr;
    FakeGame* game = nullptr;
    Log& _log;
};

// Sets the user arguments for one Main's _Ready and restores them afterwards.
struct UserArgs {
    // The destructor leaves the list empty and does not bring back earlier arguments, so two of
    // these must not overlap.
    explicit UserArgs(std::vector<std::string> args) { OS::SetCmdlineArgsInternal({}, std::move(args)); }
    ~UserArgs() { OS::SetCmdlineArgsInternal({}, {}); }
};

std::vector<std::string> ChildNames(Node* node) {
    std::vector<std::string> names;
    for (int i = 0; i < node->GetChildCount(); ++i) names.push_back(node->GetChild(i)->Name());
    return names;
}

// The entries are blank, as the tests look only at their number. The two default cities are where
// the ":2" in the "make:creation" lines comes from.
CharacterList ListOf(int characters, int cities = 2) {
    CharacterList list;
    list.Characters.resize(std::size_t(characters));
    list.Cities.resize(std::size_t(cities));
    return list;
}

} // namespace

// A key takes the next element as its value unless that one starts with two dashes; then it is a
// flag worth "1". So in "--char --server s" char becomes "1" and server "s", while "-x" with its
// single dash is a value. A repeated key keeps its last value, and unknown keys and stray words
// leave nothing behind.
TEST(MainArgs, PairsFlagsAndIgnoredElements) {
    struct Case {
        std::vector<std::string> args;
        Arguments want;
    } cases[] = {
        {{"--account", "a", "--stay-in-list", "--char"}, {{"account", "a"}, {"stay-in-list", "1"}, {"char", "1"}}},
        {{"x", "--server"}, {{"server", "1"}}},
        {{"--server", "a", "--server", "b"}, {{"server", "b"}}},
        {{"--unknown", "v", "--autopilot"}, {{"autopilot", "1"}}},
        {{"--", "v", "--char", "--server", "s"}, {{"char", "1"}, {"server", "s"}}},
        {{"--char", "-x"}, {{"char", "-x"}}},
    };
    for (const auto& c : cases) {
        Log log;
        Main main(std::make_unique<FakeParts>(log));
        main.ParseArgs(c.args);
        EXPECT_EQ(main.Args(), c.want) << ::testing::PrintToString(c.args);
    }
}

TEST(MainArgs, EveryIgnoredArgumentIsWarnedAboutOnce) {
    std::vector<std::string> warnings;
    engine::GD::SetSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
    Log log;
    Main main(std::make_unique<FakeParts>(log));
    // Both unwanted words come twice, with known keys between them, so a warning given per
    // occurrence would make four lines instead of two.
    main.ParseArgs({"--fullscreen", "--server", "s", "stray", "--fullscreen", "stray", "--autopilot"});
    // The sink refers to the local vector, so it is taken off before the checks and well before
    // the vector goes out of scope.
    engine::GD::SetSink(nullptr);
    EXPECT_EQ(main.Args(), (Arguments{{"server", "s"}, {"autopilot", "1"}}));
    auto count = [&](const std::string& part) {
        return std::count_if(warnings.begin(), warnings.end(),
                             [&](const std::string& w) { return w.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("'--fullscreen'"), 1) << ::testing::PrintToString(warnings);
    EXPECT_EQ(count("'stray'"), 1) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
}

// The second argument of Allowed is the debug switch. The first group of keys passes with it on or
// off, while account and password need it on.
TEST(MainArgs, TheDeveloperLoginKeysExistOnlyInDebugBuilds) {
    for (const char* key : {"server", "updated", "ui-preview", "autopilot", "no-local-server", "no-login-tour", "char",
                            "stay-in-list"}) {
        EXPECT_TRUE(LaunchArgs::Allowed(key, false)) << key;
        EXPECT_TRUE(LaunchArgs::Allowed(key, true)) << key;
    }
    for (const char* key : {"account", "password"}) {
        EXPECT_FALSE(LaunchArgs::Allowed(key, false)) << key;
        EXPECT_TRUE(LaunchArgs::Allowed(key, true)) << key;
    }
    // Names must match whole and in the same case: "Server" and "accounts" are refused even though
    // they resemble known keys, and even in debug.
    for (const char* key : {"", "Server", "accounts", "fps"}) EXPECT_FALSE(LaunchArgs::Allowed(key, true)) << key;
}

TEST(MainArgs, AccountMappingAndSuggestedName) {
    EXPECT_EQ(LaunchArgs::LoginEmailFor("eva"), "eva@morvek.local");
    EXPECT_EQ(LaunchArgs::LoginEmailFor("eva@example.com"), "eva@example.com");
    // The part before the @ keeps its letters and gets a capital: "eva.b2" becomes "evab" and then
    // "Evab". A text without an @ is taken whole, and "1234" has no letter, so no name is
    // suggested.
    EXPECT_EQ(LaunchArgs::NameFromEmail("eva.b2@example.com"), "Evab");
    EXPECT_EQ(LaunchArgs::NameFromEmail("Zoe"), "Zoe");
    EXPECT_EQ(LaunchArgs::NameFromEmail("1234@x"), "");
}

TEST(MainArgs, TheDevPasswordComesFromTheEnvironmentOnly) {
    // The real parts are asked here, because the double answers "from-env" whatever the
    // environment holds.
    ShellParts parts;
    ::unsetenv("MRV_DEV_PASSWORD");
    EXPECT_EQ(parts.DevAutoLoginPassword(), "");
    ::setenv("MRV_DEV_PASSWORD", "s3creto", 1);
    EXPECT_EQ(parts.DevAutoLoginPassword(), "s3creto");
    ::unsetenv("MRV_DEV_PASSWORD");
}

// Start-up: one Main per case, added to a fresh tree with the case's arguments.
class MainStart : public ::testing::Test {
protected:
    Main* Start(std::vector<std::string> args, std::function<void(FakeParts&)> setup = {}) {
        // Lives until the end of this function, because the start-up runs inside AddChild and
        // reads the arguments there.
        UserArgs user(std::move(args));
        auto parts = std::make_unique<FakeParts>(log);
        fake = parts.get();
        // The answers have to be in place now: Main takes the parts over on the next line and asks
        // them as soon as it enters the tree.
        if (setup) setup(*fake);
        main = new Main(std::move(parts));
        main->SetName("Main");
        // A title that is surely not the right one, so that finding "Morvek" later proves that
        // Main set it.
        tree.Root()->SetTitle("untitled");
        tree.Root()->AddChild(main);
        return main;
    }
    // Keeps the start-up steps and leaves out the lines about nodes being made, so the two can be
    // checked apart.
    std::vector<std::string> Steps() const {
        return log.Only({"update", "claim", "settings", "input", "local-server", "data", "screen-mode", "music",
                         "auto", "alert"});
    }
    // Declared before the tree on purpose: members are destroyed in reverse order, so the tree and
    // the doubles in it go first, while the log they refer to still exists.
    Log log;
    FakeParts* fake = nullptr;
    Main* main = nullptr;
    SceneTree tree;
};

TEST_F(MainStart, RunsTheStepsInOrderAndAddsItsNodes) {
    Start({});
    EXPECT_EQ(Steps(), (std::vector<std::string>{"update", "claim:0:0", "settings", "input", "local-server:1", "data",
                                                 "screen-mode", "music:login"}));
    // The children are compared in tree order, which is also the order in which they were added;
    // the login screen comes last.
    EXPECT_EQ(ChildNames(main), (std::vector<std::string>{"overlay", "audio", "music", "DiscordRichPresence", "login"}));
    EXPECT_EQ(tree.Root()->Title(), "Morvek");
    EXPECT_NE(main->Login(), nullptr);
    EXPECT_NE(main->Data(), nullptr);
    EXPECT_FALSE(tree.IsQuitRequested());
    EXPECT_TRUE(main->IsProcessing());
}

// The autopilot may run beside another client, leaves the screen mode alone and has no presence
// node. The preview stops after loading the data, without children or a local server. After an
// update the claim waits up to six seconds, and the other argument turns the local server off.
TEST_F(MainStart, ArgumentsChangeTheSteps) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> steps;
        std::vector<std::string> children;
    } cases[] = {
        {{"--autopilot"},
         {"update", "claim:1:0", "settings", "input", "local-server:1", "data", "music:login"},
         {"overlay", "audio", "music", "login"}},
        {{"--ui-preview"}, {"update", "claim:1:0", "settings", "input", "data"}, {}},
        {{"--updated", "--no-local-server"},
         {"update", "claim:0:6", "settings", "input", "local-server:0", "data", "screen-mode", "music:login"},
         {"overlay", "audio", "music", "DiscordRichPresence", "login"}},
    };
    for (const auto& c : cases) {
        log = Log();
        // A tree per case, so that a quit request or nodes of one case cannot reach the next; the
        // fixture's own tree stays empty here.
        SceneTree fresh;
        UserArgs user(c.args);
        auto parts = std::make_unique<FakeParts>(log);
        auto* m = new Main(std::move(parts));
        fresh.Root()->AddChild(m);
        EXPECT_EQ(Steps(), c.steps) << ::testing::PrintToString(c.args);
        EXPECT_EQ(ChildNames(m), c.children) << ::testing::PrintToString(c.args);
        EXPECT_FALSE(fresh.IsQuitRequested());
    }
}

// What ends the run is that the optional holds a value, not which one: an update result of 0 stops
// the start just as 1 does, and the number becomes the exit code. An update is looked at before
// the claim, so in the first two cases nothing is claimed.
TEST_F(MainStart, AnInstalledUpdateOrAnotherClientEndsTheRunBeforeAnything) {
    struct Case {
        std::optional<int> updateExit;
        bool claimGranted;
        int claimExit;
        std::vector<std::string> steps;
        int exitCode;
    } cases[] = {
        {0, true, 0, {"update"}, 0},
        {1, true, 0, {"update"}, 1}, // the relaunch did not start: shown by the update start, run ends with an error
        {std::nullopt, false, 0, {"update", "claim:0:0"}, 0},
        {std::nullopt, false, 1, {"update", "claim:0:0"}, 1}, // the lock could not be used: an error exit
    };
    for (const auto& c : cases) {
        log = Log();
        SceneTree fresh;
        auto parts = std::make_unique<FakeParts>(log);
        parts->updateExit = c.updateExit;
        parts->claimGranted = c.claimGranted;
        parts->claimExit = c.claimExit;
        auto* m = new Main(std::move(parts));
        fresh.Root()->AddChild(m);
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_TRUE(fresh.IsQuitRequested());
        EXPECT_EQ(fresh.ExitCode(), c.exitCode);
        EXPECT_FALSE(m->IsProcessing());
        // Even the overlay is absent: nothing joins the tree before both early exits have been
        // passed.
        EXPECT_TRUE(ChildNames(m).empty());
    }
}

TEST_F(MainStart, BrokenDataIsAlertedWithTheFileAndEndsTheRunWithAnErrorCode) {
    for (const char* arg : {"", "--ui-preview"}) {
        log = Log();
        SceneTree fresh;
        // The empty string stands for a start without arguments, so it becomes an empty list and
        // not a list with one empty argument.
        UserArgs user(*arg ? std::vector<std::string>{arg} : std::vector<std::string>{});
        auto parts = std::make_unique<FakeParts>(log);
        parts->dataError = "chars.json: $.bodies[3].head: expected a number";
        auto* m = new Main(std::move(parts));
        fresh.Root()->AddChild(m);
        const std::vector<std::string> alerts = log.Only({"alert"});
        ASSERT_EQ(alerts.size(), 1u) << arg;
        // The alert may wrap the text in words of its own, but the file name and the place inside
        // it must reach the player unchanged.
        EXPECT_NE(alerts[0].find("chars.json: $.bodies[3].head: expected a number"), std::string::npos);
        EXPECT_TRUE(fresh.IsQuitRequested());
        EXPECT_EQ(fresh.ExitCode(), Main::DataFailedExitCode);
        EXPECT_NE(Main::DataFailedExitCode, 0);
        EXPECT_FALSE(log.Has("add:login"));
        // After a quit request the tree answers false, which is what tells the main loop to stop.
        EXPECT_FALSE(fresh.ProcessFrame(0.016));
    }
}

// An account on its own is enough: the server falls back to the default, "eva" gets the local
// domain as in LoginEmailFor, and the password comes from the parts. A password among the
// arguments goes before the one from the environment.
TEST_F(MainStart, AutomaticLoginUsesTheDefaultServerAndTheEnvironmentPassword) {
    struct Case {
        std::vector<std::string> args;
        std::string want;
    } cases[] = {
        {{"--account", "eva"}, "auto:127.0.0.1:7666:eva@morvek.local:from-env"},
        {{"--account", "eva@x.org", "--server", "tls://h:1", "--password", "pw"}, "auto:tls://h:1:eva@x.org:pw"},
    };
    for (const auto& c : cases) {
        log = Log();
        SceneTree fresh;
        UserArgs user(c.args);
        fresh.Root()->AddChild(new Main(std::make_unique<FakeParts>(log)));
        EXPECT_EQ(log.Only({"auto"}), std::vector<std::string>{c.want});
    }
    log = Log();
    Start({"--server", "h:1"});
    EXPECT_TRUE(log.Only({"auto"}).empty()) << "no account, no automatic login";
}

TEST_F(MainStart, TheOverlayAsksWhetherTheGamesAreaIsReady) {
    Start({});
    ASSERT_TRUE(fake->overlay->gameReady);
    // The answer is false while there is no game and also while the game is still loading. The
    // question was handed over at start-up, so it has to look up the current game when asked
    // rather than remember one.
    EXPECT_FALSE(fake->overlay->gameReady());
    main->EnterGame(EnterWorld{});
    EXPECT_FALSE(fake->overlay->gameReady());
    fake->game->ready = true;
    EXPECT_TRUE(fake->overlay->gameReady());
    EXPECT_FALSE(main->Entering());
    fake->overlay->active = true;
    EXPECT_TRUE(main->Entering());
}

TEST(MainLife, AMainNeverAddedFreesItsOverlay) {
    Log log;
    { Main main(std::make_unique<FakeParts>(log)); } // LeakSanitizer reports the overlay otherwise
    SUCCEED();
}

TEST(MainLife, TheDefaultPartsMakeTheCharacterList) {
    Log log;
    Main main(std::make_unique<FakeParts>(log));
    ShellParts parts;
    // The character list is built; never added, it frees what it made.
    Node* list = parts.MakeCharacters(main, Core::Protocol::CharacterList{}, "eva@example.com");
    EXPECT_NE(dynamic_cast<CharacterListHooks*>(list), nullptr);
    delete list;
}

// Starts without arguments, so each test begins on the login screen with no automatic steps under
// way.
class MainFlow : public MainStart {
protected:
    void SetUp() override { Start({}); }
};

TEST_F(MainFlow, WalksTheScreensAndFreesWhatGoesAway) {
    // The weak reference tells when the node itself is freed. Main forgets a screen at once, so
    // Login() is already null while the node lives on to the end of the frame; a screen can thus
    // replace itself from its own callback.
    WeakRef<Node> login(main->Login());
    main->ShowCharacters(ListOf(1), "eva@example.com", false);
    EXPECT_EQ(main->Login(), nullptr);
    ASSERT_NE(main->Characters(), nullptr);
    WeakRef<Node> list(main->Characters());
    main->ShowCreation("Eva");
    ASSERT_NE(main->Creation(), nullptr);
    EXPECT_FALSE(dynamic_cast<CanvasLayer*>(main->Characters())->Visible()) << "the list stays, hidden";
    // The cities are those of the list shown before: ListOf makes two, and creation is given both.
    EXPECT_TRUE(log.Has("make:creation:Eva:2"));
    main->BackToCharacters();
    EXPECT_EQ(main->Creation(), nullptr);
    EXPECT_TRUE(dynamic_cast<CanvasLayer*>(main->Characters())->Visible());
    tree.ProcessFrame(0.016);
    EXPECT_FALSE(login) << "freed at the end of the frame";
    EXPECT_TRUE(list);

    EnterWorld enter;
    enter.Name = "Eva";
    main->EnterGame(enter);
    EXPECT_NE(main->Game(), nullptr);
    EXPECT_EQ(main->Characters(), nullptr);
    EXPECT_EQ(main->Creation(), nullptr);
    log = Log();
    // No e-mail is passed here. The new list still gets the address from the earlier
    // ShowCharacters, so Main has to keep it during the game.
    main->LeaveGameToCharacters(ListOf(3));
    EXPECT_EQ(main->Game(), nullptr);
    EXPECT_NE(main->Characters(), nullptr);
    EXPECT_EQ(log.Only({"stop-sounds", "music", "make:list"}),
              (std::vector<std::string>{"stop-sounds", "music:login", "make:list:eva@example.com:3"}));
    tree.ProcessFrame(0.016);
    EXPECT_FALSE(list);
    ASSERT_EQ(ChildNames(main).size(), 5u) << "the game went, the new list came";
    // Only the start of the name is compared, because the old list was still waiting to be freed
    // when the new one joined, and siblings of one name may be renamed.
    EXPECT_EQ(ChildNames(main).back().rfind("list", 0), 0u);

    log = Log();
    main->BackToLogin("adiós");
    EXPECT_EQ(main->Characters(), nullptr);
    EXPECT_NE(main->Login(), nullptr);
    EXPECT_EQ(log.Only({"stop-sounds", "status", "music"}),
              (std::vector<std::string>{"stop-sounds", "status:adiós:error", "music:login"}));
    // Called while already on the login screen. An empty text gives a plain status instead of an
    // error, and after the next frame there must still be a single login screen.
    main->BackToLogin("");
    EXPECT_EQ(log.lines.back(), "music:login");
    EXPECT_TRUE(log.Has("status::plain"));
    tree.ProcessFrame(0.016);
    EXPECT_EQ(ChildNames(main).back().rfind("login", 0), 0u);
    EXPECT_EQ(ChildNames(main).size(), 5u) << "one login screen";
}

TEST_F(MainFlow, BackToCharactersWithoutAListReturnsToLoginWithAPlainStatus) {
    // Opens creation straight from the login screen, so there is no hidden list to go back to.
    main->ShowCreation("Eva");
    main->BackToCharacters();
    EXPECT_EQ(main->Creation(), nullptr);
    EXPECT_NE(main->Login(), nullptr);
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{"status::plain"});
}

TEST_F(MainFlow, QuitDisconnectsAndEndsTheRun) {
    main->QuitGame();
    EXPECT_TRUE(tree.IsQuitRequested());
    EXPECT_EQ(tree.ExitCode(), 0);
}

// With characters in the list, the one named by --char is played, or else the one named like the
// account. With none, creation opens, and the suggested name comes from --char or the e-mail: the
// account is "eva" but the address starts with "evab", so "Evab" shows which of the two was used.
TEST(MainAutoLogin, WalksToTheGameOrToCreationWithoutInput) {
    struct Case {
        std::vector<std::string> args;
        int characters;
        bool automatic;
        std::vector<std::string> want;
    } cases[] = {
        {{"--account", "eva"}, 2, true, {"play:eva"}},
        {{"--account", "eva", "--char", "Zed"}, 2, true, {"play:Zed"}},
        {{"--account", "eva", "--stay-in-list"}, 2, true, {}},
        {{"--account", "eva"}, 0, true, {"make:creation:Evab:2"}},
        {{"--account", "eva", "--char", "Zed"}, 0, true, {"make:creation:Zed:2"}},
        {{"--account", "eva"}, 0, false, {}},
        {{}, 0, true, {}},
    };
    for (const auto& c : cases) {
        Log log;
        SceneTree tree;
        UserArgs user(c.args);
        auto* main = new Main(std::make_unique<FakeParts>(log));
        tree.Root()->AddChild(main);
        main->ShowCharacters(ListOf(c.characters), "evab@morvek.local", c.automatic);
        EXPECT_EQ(log.Only({"play", "make:creation"}), c.want) << ::testing::PrintToString(c.args) << c.characters;
        EXPECT_NE(main->Characters(), nullptr);
        // These are the cases that went on to creation by themselves; the list is still there
        // behind it, but hidden.
        if (c.characters == 0 && c.automatic && !c.args.empty()) {
            EXPECT_FALSE(dynamic_cast<CanvasLayer*>(main->Characters())->Visible());
        }
    }
}

// The pump with a scripted connection.
class MainPump : public MainFlow {
protected:
    void SetUp() override {
        MainFlow::SetUp();
        // Lines may be logged from the connection's threads as well as from this one, hence the
        // lock around the list.
        GD::SetSink([this](LogLevel, const std::string& line) {
            std::lock_guard g(_linesLock);
            _lines.push_back(line);
        });
    }
    void TearDown() override {
        // The sink refers to this fixture and the clock override is shared by the process, so both
        // are undone before the fixture goes and the next test starts.
        GD::SetSink({});
        Time::ClearTicksOverrideForTests();
    }
    // Waits for both ends without running a frame, so Main's timers have not moved when the test
    // goes on. The loops try 4000 times with a pause of 1 ms, which bounds a failure to some
    // seconds.
    void Connect() {
        std::atomic<bool> done{false};
        main->Net().Connect(peer.Address(), [&](std::optional<std::string> failure) {
            EXPECT_FALSE(failure) << *failure;
            done = true;
        });
        for (int i = 0; i < 4000 && !(done && main->Net().Connected()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(main->Net().Connected());
        // The peer counts accepted connections over its whole life, so a second Connect must wait
        // for a count of two; waiting for one would be met by the first connection.
        const int want = ++_connections;
        for (int i = 0; i < 4000 && peer.Accepted() < want; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(peer.Accepted(), want);
    }
    // Runs frames until the condition holds (bounded by wall time).
    void FramesUntil(const std::function<bool()>& done, double delta = 0.016) {
        // Each round is one frame of delta seconds but about 1 ms of real time, so Main's timers
        // run ahead of the wall clock: 100 rounds at the default delta are 1.6 s to them. Tests
        // that count seconds step the frames themselves.
        for (int i = 0; i < 4000 && !done(); ++i) {
            tree.ProcessFrame(delta);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }
    bool Logged(const std::string& line) {
        std::lock_guard g(_linesLock);
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }
    // What reached a screen or the account store, with the statuses, so that an unexpected drop
    // also spoils a comparison.
    std::vector<std::string> Routed() const {
        return log.Only({"login<", "list<", "creation<", "game<", "sheets", "remember", "status"});
    }

    ScriptedPeer peer;

private:
    int _connections = 0;
    std::mutex _linesLock;
    std::vector<std::string> _lines;
};

TEST_F(MainPump, RoutesAccountMessagesItselfAndTheRestToTheFirstLiveScreen) {
    main->ShowCharacters(ListOf(1), "eva@example.com", false);
    main->SetRemember(true);
    Connect();
    MessageWriter w;
    w.Write(Pong{5});
    w.Write(ServerSheets{std::string("active=Principal")});
    w.Write(ServerSheets{std::nullopt});
    w.Write(AccountInfo{"eva@example.com", "tok", true});
    // Without an e-mail the account is cleared and its version still goes up, to 2 after the two
    // messages, but nothing is saved.
    w.Write(AccountInfo{"", "tok2", false});
    w.Write(ChatLine{1, "hola", 0});
    w.Write(KickNotice{"te echaron"});
    w.Write(ErrorNotice{1, "fin"});
    peer.Send(w);
    // This message was written last and the pump keeps the order, so once it shows up the earlier
    // ones have been handled, including those that leave no trace.
    FramesUntil([&] { return log.Has("list<ErrorNotice"); });
    EXPECT_EQ(Routed(), (std::vector<std::string>{"sheets:active=Principal", "sheets:<none>",
                                                  "remember:eva@example.com:tok", "list<ChatLine", "list<ErrorNotice"}))
        << "the Pong and the kick went nowhere; an account message without an e-mail is not remembered";
    EXPECT_EQ(main->Account().Email(), "");
    EXPECT_EQ(main->Account().Version(), 2u);
    EXPECT_EQ(main->KickReason().AsString(), "te echaron");
    EXPECT_NE(main->Characters(), nullptr) << "a kick alone changes nothing visible";

    // In game the same kinds reach the controller.
    main->EnterGame(EnterWorld{});
    // Emptied after entering the game, so the comparison below sees only what the second batch
    // caused.
    log = Log();
    MessageWriter g;
    g.Write(Pong{6});
    g.Write(KickNotice{"otra vez"});
    g.Write(AccountInfo{"eva@example.com", "tok3", true});
    peer.Send(g);
    FramesUntil([&] { return log.Has("remember:eva@example.com:tok3"); });
    EXPECT_EQ(Routed(), (std::vector<std::string>{"game<Pong", "game<KickNotice", "remember:eva@example.com:tok3"}));
}

TEST_F(MainPump, ForgettingIsNotTheRootsBusiness) {
    Connect();
    MessageWriter w;
    w.Write(AccountInfo{"eva@example.com", "tok", true});
    // Serves as a marker: the account message before it leaves no line when nothing is saved, so
    // its handling is known from this one having arrived.
    w.Write(ChatLine{1, "hola", 0});
    peer.Send(w);
    FramesUntil([&] { return log.Has("login<ChatLine"); });
    EXPECT_EQ(Routed(), std::vector<std::string>{"login<ChatLine"}) << "Remember off: nothing saved";
    EXPECT_EQ(main->Account().Email(), "eva@example.com");
}

TEST_F(MainPump, AKickThenTheServerClosingShowsTheKickOnAFreshLoginScreen) {
    main->ShowCharacters(ListOf(1), "eva@example.com", false);
    Connect();
    MessageWriter w;
    w.Write(KickNotice{"te echaron"});
    peer.Send(w);
    // The kick has to be stored before the connection closes. The drop then shows its text instead
    // of the end-of-stream one, while the log line still names the real cause.
    FramesUntil([&] { return !main->KickReason().IsNil(); });
    peer.CloseClient();
    FramesUntil([&] { return main->Login() != nullptr; });
    EXPECT_EQ(main->Characters(), nullptr);
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{"status:te echaron:error"});
    EXPECT_TRUE(Logged(std::string(ConnectionTexts::DropLogPrefix) + "EOF"));
    EXPECT_TRUE(main->KickReason().IsNil()) << "the drop consumed it";
}

TEST_F(MainPump, AKickOfAnEarlierConnectionIsNeverShownForALaterDrop) {
    Connect();
    MessageWriter w;
    w.Write(KickNotice{"te echaron"});
    peer.Send(w);
    FramesUntil([&] { return !main->KickReason().IsNil(); });
    Connect(); // the login screen connects again (the old connection ends without a report)
    // Leaves the login screen, so that its return is the sign that the drop was handled. The kick
    // came over the first connection, so the second one's end must show the ordinary reason.
    main->ShowCharacters(ListOf(1), "eva@example.com", false);
    peer.CloseClient();
    FramesUntil([&] { return main->Login() != nullptr; });
    EXPECT_EQ(log.Only({"status"}),
              std::vector<std::string>{"status:" + std::string(ConnectionTexts::EndOfStream) + ":error"});
    EXPECT_TRUE(main->KickReason().IsNil());
}

TEST_F(MainPump, ADropOnTheLoginScreenShowsTheReasonThereWithoutRebuildingIt) {
    Node* login = main->Login();
    Connect();
    peer.CloseClient();
    FramesUntil([&] { return log.Has("status:" + std::string(ConnectionTexts::EndOfStream) + ":error"); });
    // The same pointer, and a single "add:login" from the start-up, show that the status was set
    // on the existing screen.
    EXPECT_EQ(main->Login(), login);
    EXPECT_EQ(log.Only({"add:login"}).size(), 1u);
}

TEST_F(MainPump, ADropInGameReturnsToLogin) {
    main->EnterGame(EnterWorld{});
    Connect();
    peer.CloseClient();
    FramesUntil([&] { return main->Login() != nullptr; });
    EXPECT_EQ(main->Game(), nullptr);
    EXPECT_TRUE(log.Has("stop-sounds"));
    EXPECT_EQ(log.Only({"status"}),
              std::vector<std::string>{"status:" + std::string(ConnectionTexts::EndOfStream) + ":error"});
}

// A server that stops answering past the login screen: its pings go unanswered, and after SilenceSeconds of
// the client's time the connection is given up like a lost one. A quiet server that was asked nothing, or one
// that keeps talking, is left alone.
TEST_F(MainPump, AServerThatStopsAnsweringIsGivenUpAfterAFewUnansweredPings) {
    // Waits until the connection has received something, without running frames. Heard counts
    // arrivals before the pump handles them, so the next frame is certain to see the answer.
    auto heardOne = [&](std::uint64_t before) {
        for (int i = 0; i < 4000 && main->Net().Heard() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return main->Net().Heard() > before;
    };
    main->EnterGame(EnterWorld{});
    Connect();
    // Sixty seconds are four times the bound, yet no ping was sent, so no silence is counted.
    for (int i = 0; i < 60; ++i) tree.ProcessFrame(1.0);
    EXPECT_NE(main->Game(), nullptr) << "nothing asked, nothing awaited";
    // A server that answers, however late within the bound, keeps the game.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 7; ++i) {
            main->Net().Send(Ping{std::uint32_t(i)});
            tree.ProcessFrame(2.0);
        }
        const std::uint64_t before = main->Net().Heard();
        MessageWriter pong;
        pong.Write(Pong{1});
        peer.Send(pong);
        ASSERT_TRUE(heardOne(before));
        tree.ProcessFrame(0.016);
    }
    EXPECT_NE(main->Game(), nullptr) << "every answer came within 14 s";
    // Then nothing more: 7 pings of 2 s go unanswered, the eighth frame passes 15 s.
    for (int i = 0; i < 7; ++i) {
        main->Net().Send(Ping{std::uint32_t(i)});
        tree.ProcessFrame(2.0);
    }
    EXPECT_NE(main->Game(), nullptr) << "14 s";
    EXPECT_NEAR(main->Silence(), 14.0, 1e-9);
    // No new ping goes out before this frame: the unanswered ones are enough to carry the silence
    // from 14 s to 16 s.
    tree.ProcessFrame(2.0);
    EXPECT_EQ(main->Game(), nullptr);
    EXPECT_NE(main->Login(), nullptr);
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{"status:el servidor no responde:error"});
    EXPECT_TRUE(Logged(std::string(ConnectionTexts::DropLogPrefix) + "sin respuesta del servidor en 15 s"));
    EXPECT_FALSE(main->Net().Connected());

    // On the character list the same; on the login screen alone its own road wait decides.
    main->ShowCharacters(ListOf(1), "eva@example.com", false);
    Connect();
    log = Log();
    // Sixteen seconds pass the bound, and the status must appear once even though pings are still
    // sent around the moment of the drop.
    for (int i = 0; i < 16; ++i) {
        main->Net().Send(Ping{std::uint32_t(i)});
        tree.ProcessFrame(1.0);
    }
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{"status:el servidor no responde:error"});
    // Main is back on the login screen by now. Thirty seconds of unanswered pings are twice the
    // bound, and the connection must still be up.
    Connect();
    log = Log();
    for (int i = 0; i < 30; ++i) {
        main->Net().Send(Ping{std::uint32_t(i)});
        tree.ProcessFrame(1.0);
    }
    EXPECT_TRUE(main->Net().Connected());
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{});
}

// 100 000 chat lines at once: each frame handles them for at most its budget (at least one), the rest on the
// next frames, in order, none lost; the server's close that followed them is taken only after the last.
TEST_F(MainPump, AFloodIsSpreadOverFramesInOrderAndTheDropWaitsForIt) {
    constexpr int Lines = 100000;
    main->EnterGame(EnterWorld{});
    Connect();
    MessageWriter w;
    for (int i = 0; i < Lines; ++i) w.Write(ChatLine{0, std::to_string(i), 0});
    peer.Send(w);
    // No frame runs during this wait, so the whole flood piles up before the pump sees its first
    // line.
    for (int i = 0; i < 60000 && main->Net().Heard() < Lines; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(main->Net().Heard(), std::uint64_t(Lines));
    peer.CloseClient();
    for (int i = 0; i < 4000 && main->Net().Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(main->Net().Connected()) << "the close is waiting behind the flood";
    int frames = 0;
    double longest = 0;
    // Leaving the game is the sign that the close was taken. The frame count is a stop for a pump
    // that never gets there: at one line per frame, the least allowed, it would need about as many
    // frames as there are lines.
    while (main->Game() && frames < Lines) {
        const auto start = std::chrono::steady_clock::now();
        tree.ProcessFrame(0.016);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++frames;
        if (main->Game()) {
            EXPECT_TRUE(log.Only({"status"}).empty()) << "the drop came before line " << log.chat.size();
        }
    }
    EXPECT_EQ(main->Game(), nullptr) << "the close was taken in the end";
    ASSERT_EQ(log.chat.size(), std::size_t(Lines));
    // The texts are the line numbers, so this one comparison shows both a lost line and a swapped
    // pair.
    for (int i = 0; i < Lines; ++i) ASSERT_EQ(log.chat[std::size_t(i)], std::to_string(i));
    EXPECT_GT(frames, 1) << "all in one frame";
    // A sanity bound, far above the budget: a loaded machine may stall a frame, never for the whole flood.
    EXPECT_LT(longest, 5.0);
    EXPECT_EQ(log.Only({"status"}), std::vector<std::string>{"status:" + std::string(ConnectionTexts::EndOfStream) + ":error"});
}

// Frames on a driven clock; the peer counts what arrives.
TEST_F(MainPump, KeepAliveEveryFiveSecondsOutsideTheGameOnly) {
    for (int i = 0; i < 20; ++i) tree.ProcessFrame(1.0);
    // Twenty seconds without a connection leave the countdown full, so the first ping comes five
    // seconds after connecting and not at once.
    EXPECT_EQ(main->KeepAlive(), Main::KeepAliveSeconds) << "the countdown does not run while disconnected";
    Connect();
    // In milliseconds this is 2^32 + 1234. The ping carries 32 bits, so the 2^32 drops out and
    // 1234 is left, which is the value expected below.
    Time::SetTicksUsecForTests((std::uint64_t(1) << 32) * 1000 + 1'234'000); // past 2^32 ms
    // Nine halves are 4.5 s, still short of the five; the tenth frame reaches it exactly, since
    // 0.5 has no rounding error in binary.
    for (int i = 0; i < 9; ++i) tree.ProcessFrame(0.5);
    EXPECT_EQ(peer.Count("Ping"), 0);
    tree.ProcessFrame(0.5); // 5 s
    EXPECT_EQ(peer.WaitFor("Ping", 1), 1);
    EXPECT_EQ(peer.Received().back(), "Ping:1234") << "the clock truncated to 32 bits";
    for (int i = 0; i < 9; ++i) tree.ProcessFrame(0.5);
    // A ping sent by mistake would need a moment to reach the peer, so the count is taken after a
    // short pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(peer.Count("Ping"), 1);
    tree.ProcessFrame(0.5);
    EXPECT_EQ(peer.WaitFor("Ping", 2), 2);
    // In game the controller pings; the root does not.
    main->EnterGame(EnterWorld{});
    // Fifteen seconds are three keep-alive periods, so a root that still pinged in the game would
    // be noticed.
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(peer.Count("Ping"), 2);
}

TEST_F(MainPump, SheetsUploadAtOnceThenAtMostEveryOneAndAHalfSeconds) {
    fake->dirty = true; // changed while disconnected: waits
    for (int i = 0; i < 4; ++i) tree.ProcessFrame(0.5);
    EXPECT_TRUE(fake->dirty);
    Connect();
    // No wait has to pass here, although the change was made before connecting: the limit applies
    // between uploads and not before the first.
    tree.ProcessFrame(0.016); // the first frame with the connection up
    EXPECT_FALSE(fake->dirty);
    EXPECT_EQ(peer.WaitFor("SheetsUpload", 1), 1);
    EXPECT_EQ(peer.Received().back(), "SheetsUpload:sheets#1");
    tree.ProcessFrame(0.5);
    // From the first upload the frames add up to 0.5, 1.0, 1.25 and 1.5 s. The change stays marked
    // until the last of them and is then sent, so it is delayed but not lost.
    fake->dirty = true; // changed again 0.5 s later
    tree.ProcessFrame(0.5);
    EXPECT_TRUE(fake->dirty);
    tree.ProcessFrame(0.25);
    EXPECT_TRUE(fake->dirty) << "1.25 s after the first upload";
    tree.ProcessFrame(0.25);
    EXPECT_FALSE(fake->dirty) << "1.5 s: the second one goes";
    EXPECT_EQ(peer.WaitFor("SheetsUpload", 2), 2);
    // A quiet spell lets the next change go at once, in game too.
    main->EnterGame(EnterWorld{});
    // Five seconds without a change are well over the 1.5 s, so the next change goes out on the
    // very next frame.
    for (int i = 0; i < 10; ++i) tree.ProcessFrame(0.5);
    fake->dirty = true;
    tree.ProcessFrame(0.016);
    EXPECT_FALSE(fake->dirty);
    EXPECT_EQ(peer.WaitFor("SheetsUpload", 3), 3);
}

// The real parts over the generated pack: data loaded, the main window titled, frames run on an empty screen
// where no screen class exists yet.
TEST(MainDefault, StartsOnThePackWithTheRealParts) {
    // The process number in the folder's name keeps test processes that run at the same time out
    // of each other's user files.
    const std::string user = (std::filesystem::temp_directory_path() / ("morvek-main-" + std::to_string(::getpid()))).string();
    ::setenv("MORVEK_USER_DIR", user.c_str(), 1);
    ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
    DisplayServer::WindowSetTitle("untitled");
    std::vector<std::string> lines;
    std::mutex lock;
    GD::SetSink([&](LogLevel, const std::string& line) {
        std::lock_guard g(lock);
        lines.push_back(line);
    });
    {
        // Lives in an inner block, so that Main and its real parts are gone before the sink is
        // taken off and the user folder removed.
        SceneTree tree;
        UserArgs args({"--autopilot", "--no-local-server"});
        auto* main = new Main();
        tree.Root()->AddChild(main);
        // A true answer means that the run goes on; a failure to load the pack would have asked to
        // quit and made the first frame false.
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(tree.ProcessFrame(1.0 / 60));
        ASSERT_NE(main->Data(), nullptr);
        EXPECT_GT(main->Data()->Gfx().Count(), 0);
        EXPECT_EQ(DisplayServer::WindowGetTitle(), "Morvek");
    }
    GD::SetSink({});
    int summaries = 0;
    // Adds one for each line that starts with the summary's text. The total must be exactly one:
    // the pack was loaded, and not loaded twice.
    for (const auto& l : lines) summaries += l.rfind("[data] gfx=", 0) == 0;
    EXPECT_EQ(summaries, 1);
    std::filesystem::remove_all(user);
    ::unsetenv("MORVEK_USER_DIR");
}

TEST_F(MainFlow, ThePumpIsOneProfilerScopePerFrame) {
    // The profiler's counts are shared by the process, so they are cleared before measuring and
    // again afterwards for the tests that follow.
    Dev::Prof::ClearForTests();
    Dev::Prof::Enabled = true;
    // There is no connection here, so the scope must be entered even on frames where the pump has
    // nothing to handle.
    for (int i = 0; i < 3; ++i) tree.ProcessFrame(0.016);
    Dev::Prof::Enabled = false;
    EXPECT_EQ(Dev::Prof::CallsForTests("main.net"), 3);
    Dev::Prof::ClearForTests();
}
