/*
 * Presses the display's key actions and checks what comes of them: windows shown or hidden, the
 * chat line, console lines and the requests collected in `sent`. Most tests call the display's
 * action handler directly through `Act`; the Esc test pushes events into the root viewport, since
 * the order in which open things take the key is what it checks. Normal-server tests enter the
 * world in `SetUp`. Battle-server tests enter it themselves, because the battle data has to be in
 * place before the display is built.
 */
#include "UI/Hud/HudTestFixture.h"

#include <fstream>

#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/GameMenuWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/StatsWindow.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/TextEdit.h"

namespace hudtest {
namespace {

class HudKeysTest : public HudGame {
protected:
    void SetUp() override { EnterHud(); }
    template <class M> std::vector<M> Sent() const { return GameWorld::Sent<M>(); }
    // Goes straight to `KeyAction`, past the viewport and `_Input`, so the result says only
    // whether the display took the action. `Key` binds an unknown name to the next free function
    // key, F1 for the first, F2 for the second.
    bool Act(const std::string& action) { return real->KeyAction(*Key(action)); }
    // An empty log gives "" so that a missing line fails the comparison instead of calling
    // `back()` on an empty container.
    std::string LastLine() const {
        const auto& log = real->ConsoleLog().Log(0);
        return log.empty() ? "" : log.back().Text;
    }
};

TEST_F(HudKeysTest, TheChatKeyOpensAnEmptyFocusedLineAndWhileItIsOpenNoActionRuns) {
    Bag({{1, Item("Poción roja", 36, 1, 11)}});
    game->OnMessage(Inventory{});
    auto* chat = real->ChatLineForTests();
    EXPECT_FALSE(chat->Visible());
    EXPECT_TRUE(Act("chat"));
    EXPECT_TRUE(chat->Visible());
    EXPECT_TRUE(chat->HasFocus());
    EXPECT_EQ(chat->Text(), "");
    EXPECT_TRUE(real->ChatFocused());
    // Open: every action waits, "chat" included (the text field takes the Enter).
    for (const char* a : {"chat", "rest", "menu", "stats", "world_map", "drop"}) EXPECT_FALSE(Act(a)) << a;
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(real->GameMenuForTests()->Visible());

    chat->SetText("hola");
    // The text is submitted by a direct call, with no Enter event; sending it must also hide the
    // line and give up the focus.
    real->SubmitChat(chat->Text());
    ASSERT_EQ(Sent<ChatRequest>().size(), 1u);
    EXPECT_EQ(Sent<ChatRequest>()[0].Text, "hola");
    EXPECT_FALSE(chat->Visible());
    EXPECT_FALSE(real->ChatFocused());
    real->SubmitChat("   ");
    EXPECT_EQ(Sent<ChatRequest>().size(), 1u) << "a blank line sends nothing";
}

// `sent` is not cleared between the cases, so the counts of one request hold for the whole run up
// to that row: a second RestRequest or StatisticsRequest from an earlier action would fail them.
// The chat row looks at the last ChatRequest only.
TEST_F(HudKeysTest, EachActionDoesItsOneThing) {
    struct Case {
        const char* action;
        std::function<bool()> done;
    } cases[] = {
        {"rest", [&] { return Sent<RestRequest>().size() == 1; }},
        {"toggle_resu", [&] { return !Sent<ChatRequest>().empty() && Sent<ChatRequest>().back().Text == "/seguroresu"; }},
        {"tame", [&] { return game->Cast().ArmedKind() == Core::CastModel::Armed::Work; }},
        {"toggle_music", [&] { return LastLine() == "Música desactivada." && !App::ClientSettings::MusicOn(); }},
        {"toggle_fps", [&] { return !real->NetStatsForTests()->Visible(); }},
        {"toggle_names", [&] { return !App::ClientSettings::ShowNames(); }},
        {"world_map", [&] { return real->WorldMapForTests()->Visible(); }},
        {"stats", [&] { return real->StatsForTests()->Visible() && Sent<StatisticsRequest>().size() == 1; }},
        {"menu", [&] { return real->GameMenuForTests()->Visible(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_TRUE(Act(c.action));
        EXPECT_TRUE(c.done());
        // A window left open by one case must not be there when the next action runs.
        real->CloseWindowsForTests();
    }
    EXPECT_TRUE(Act("toggle_music"));
    EXPECT_EQ(LastLine(), "Música activada.") << "the new state is told";
    // `Key` has bound this name to a key like the others, so the refusal comes from the display
    // not knowing the action, not from a missing binding.
    EXPECT_FALSE(Act("no_such_action"));
}

TEST_F(HudKeysTest, ClanChatNeedsAClan) {
    EXPECT_FALSE(Act("clan_chat"));
    EXPECT_FALSE(real->ChatLineForTests()->Visible());
    game->OnMessage(ClanName{OwnId, "Lobos"});
    EXPECT_TRUE(Act("clan_chat"));
    EXPECT_EQ(real->ChatLineForTests()->Text(), "/cmsg ");
    // "/cmsg " is six characters with its space, so column 6 puts the caret behind the prefix and
    // typing continues the command.
    EXPECT_EQ(real->ChatLineForTests()->CaretColumn(), 6);
}

// Watching another character (id 99, not the own one) must refuse the actions without sending
// anything, while the chat key still works.
TEST_F(HudKeysTest, ASpectatorOnlyChats) {
    SpectateState s;
    s.Id = 99;
    s.Name = "Bruno";
    game->OnMessage(s);
    for (const char* a : {"rest", "menu", "stats", "world_map"}) EXPECT_FALSE(Act(a)) << a;
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Act("chat"));
}

TEST_F(HudKeysTest, AnyFocusedTextFieldHoldsTheKeysAndAClickedButtonLetsThemGo) {
    auto* edit = new engine::TextEdit();
    real->RootForTests()->AddChild(edit);
    edit->GrabFocus();
    EXPECT_TRUE(real->ChatFocused()) << "typing into a multi-line field never walks the character";
    edit->ReleaseFocus();
    EXPECT_FALSE(real->ChatFocused());

    auto* button = new engine::Button();
    // Without a focus mode that accepts focus the grab could fail, and the check after the key
    // would then pass for nothing; the ASSERT below guards the same point.
    button->SetFocusMode(engine::Control::FocusModeEnum::All);
    real->RootForTests()->AddChild(button);
    button->GrabFocus();
    ASSERT_TRUE(button->HasFocus());
    // Handed to `_Input` because `Act` would skip the step where the focused button loses its
    // focus.
    real->_Input(Key("rest"));
    EXPECT_FALSE(button->HasFocus()) << "a key without a mouse button held goes to the game";
}

TEST_F(HudKeysTest, EscClosesWhatIsOnTopFirstAndOnlyThenAsksToQuit) {
    // Sends press and release through the root viewport, so popup, windows and display meet the
    // key in their real order, then runs frames before anything is checked.
    const auto esc = [this] {
        for (bool down : {true, false}) {
            auto k = engine::MakeRef<engine::InputEventKey>();
            k->SetKeycode(engine::Key::Escape);
            k->SetPhysicalKeycode(engine::Key::Escape);
            k->SetPressed(down);
            tree.Root()->PushInput(k);
        }
        Settle();
    };
    // Slot 4 needs an item for the item menu opened on it below.
    Bag({{4, Item("Poción roja", 36, 5, 11)}});
    // The item menu over an open window: the menu goes first, then the window, then the quit window comes.
    real->StatsForTests()->Toggle();
    real->OpenItemMenu(4, {100, 100});
    Settle();
    ASSERT_TRUE(real->Menu()->Visible());
    esc();
    EXPECT_FALSE(real->Menu()->Visible());
    EXPECT_TRUE(real->StatsForTests()->Visible());
    EXPECT_FALSE(real->QuitForTests()->Visible());
    esc();
    EXPECT_FALSE(real->StatsForTests()->Visible());
    EXPECT_FALSE(real->QuitForTests()->Visible());
    esc();
    EXPECT_TRUE(real->QuitForTests()->Visible()) << "with nothing open Esc asks to quit";
    esc();
    EXPECT_FALSE(real->QuitForTests()->Visible());
    // The menu alone: the same.
    real->OpenItemMenu(4, {100, 100});
    Settle();
    // One Esc must do one thing: the press that closes the menu may not also reach the quit
    // question, even with no window in between.
    esc();
    EXPECT_FALSE(real->Menu()->Visible());
    EXPECT_FALSE(real->QuitForTests()->Visible());
}

TEST_F(HudKeysTest, MenuKeysOpenTheirWindows) {
    real->OpenMenuWindowForTests("opciones");
    EXPECT_TRUE(real->GameMenuForTests()->Visible());
    EXPECT_EQ(real->GameMenuForTests()->Current(), "opciones");
    // The options page is the one showing, so the toggle closes the whole menu.
    real->ToggleOptions();
    EXPECT_FALSE(real->GameMenuForTests()->Visible());
    real->OpenMenuWindowForTests("misiones");
    EXPECT_EQ(real->GameMenuForTests()->Current(), "misiones");
    ASSERT_EQ(Sent<QuestRequest>().size(), 1u) << "showing the journal asks for it";
    EXPECT_EQ(Sent<QuestRequest>()[0].Kind, 1);
    real->OpenMenuWindowForTests("estadisticas");
    EXPECT_TRUE(real->StatsForTests()->Visible());
    real->OpenMenuWindowForTests("mapa");
    EXPECT_TRUE(real->WorldMapForTests()->Visible()) << "no battle map on a normal server";
    EXPECT_EQ(real->BattleMapForTests(), nullptr);
    // Drops the earlier quest and statistics requests, so the unknown name is judged by its own
    // sends alone.
    sent.clear();
    real->OpenMenuWindowForTests("nada");
    EXPECT_TRUE(sent.empty());
}

// Has no `SetUp` that enters the world: each test settles the battle data first and then calls
// `EnterHud(true)`.
class HudBattleServerTest : public HudGame {};

TEST_F(HudBattleServerTest, WithoutAHallTheMapKeyKeepsTheWorldMap) {
    // The stand-in data names no hall: the map key must still reach the world map.
    ASSERT_FALSE(data->Battle()->HoldsHall());
    EnterHud(true);
    EXPECT_EQ(real->BattleMapForTests(), nullptr);
    real->OpenMenuWindowForTests("mapa");
    EXPECT_TRUE(real->WorldMapForTests()->Visible());
}

TEST_F(HudBattleServerTest, AHallGivesTheMapKeyTheBattleMap) {
    Core::Data::BattleConfig hall;
    hall.HallMap = 1;
    hall.DuelRooms[0] = {1};
    // Must come before `EnterHud`: the battle flag alone gives no battle map, as the test above
    // shows, so the hall has to be in the data when the display is made.
    data->SetBattle(std::make_shared<Core::Data::BattleConfig>(hall));
    EnterHud(true);
    ASSERT_NE(real->BattleMapForTests(), nullptr);
    real->OpenMenuWindowForTests("mapa");
    EXPECT_TRUE(real->BattleMapForTests()->Visible());
    EXPECT_FALSE(real->WorldMapForTests()->Visible());
}

TEST_F(HudKeysTest, ScreenshotNamesNeverOverwriteACaptureOfTheSameSecond) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier run with
    // the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("hud-captures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int64_t t = 1767268800 + 3600 * 9 + 60 * 8 + 7; // 2026-01-01 21:08:07
    const std::string first = Hud::CaptureName(dir.string(), t);
    EXPECT_EQ(first, (dir / "Morvek_20260101_210807.png").string());
    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // next name is asked for. Taken names give _2, then _3.
    std::ofstream(first).put('x');
    const std::string second = Hud::CaptureName(dir.string(), t);
    EXPECT_EQ(second, (dir / "Morvek_20260101_210807_2.png").string());
    std::ofstream(second).put('x');
    EXPECT_EQ(Hud::CaptureName(dir.string(), t), (dir / "Morvek_20260101_210807_3.png").string());
    // One second later the plain name is free again, so the number starts over.
    EXPECT_EQ(Hud::CaptureName(dir.string(), t + 1), (dir / "Morvek_20260101_210808.png").string());
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace hudtest
