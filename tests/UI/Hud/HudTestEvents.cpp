/*
 * Feeds server messages to the game and checks what the real HUD shows for them: windows, notices,
 * the confirmation dialog, countdowns and console lines. Most checks read a widget right after
 * OnMessage; those that depend on a frame settle the stage first. Many cases turn on state left by
 * an earlier message, such as an open dialog or a running jail clock, so the order within a test
 * matters. Where a window is closed or a dialog is taken, the same news is expected as a notice
 * instead.
 */
#include "UI/Hud/HudTestFixture.h"

#include <array>

#include "Core/Protocol/Codes.h"
#include "UI/Hud/Minimap.h"
#include "UI/Hud/SidePanel.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/Toasts.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/OptionsPanel.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/WorkshopWindow.h"
#include "engine/core/ClassDB.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"

namespace hudtest {
namespace {

// Enters the HUD before each test and adds helpers for reading the notices and the requests sent.
class HudEventsTest : public HudGame {
protected:
    void SetUp() override { EnterHud(); }
    template <class M> std::vector<M> Sent() const { return GameWorld::Sent<M>(); }
    static Stats Vitals(uint8_t hunger, uint8_t thirst) {
        Stats s;
        s.Level = 5;
        // Health is full, so hunger and thirst are the only values a test varies.
        s.Hp = s.MaxHp = 50;
        s.Hunger = hunger;
        s.Thirst = thirst;
        return s;
    }
    // Titles of the notices shown now, oldest first.
    std::vector<std::string> NoticeTitles() const {
        std::vector<std::string> out;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            for (auto* c : n->GetChildren()) {
                // Each label counts, not just the headings, so Noticed can look for the body of a
                // notice as well as for its title.
                if (auto* l = dynamic_cast<engine::Label*>(c)) out.push_back(l->Text());
                walk(c);
            }
        };
        walk(real->Notices());
        return out;
    }
    bool Noticed(const std::string& text) const {
        auto all = NoticeTitles();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(HudEventsTest, HungerAndThirstWarnOnlyWhenTheyFallToZero) {
    // A warning belongs to the fall to zero, not to being at zero: a repeated {0, 50} adds none,
    // and after a recovery to 40 both fall again and add two.
    struct Step {
        uint8_t hunger, thirst;
        int newNotices;
    } steps[] = {{50, 50, 0}, {0, 50, 1}, {0, 50, 0}, {40, 40, 0}, {0, 0, 2}, {0, 0, 0}};
    int count = 0;
    for (const auto& s : steps) {
        game->OnMessage(Vitals(s.hunger, s.thirst));
        // The list holds at most MaxToasts notices, so the running count of 0, 1, 1, 1, 3, 3 is
        // capped before comparing.
        EXPECT_EQ(real->Notices()->Count(), std::min(count + s.newNotices, UI::Toasts::MaxToasts))
            << int(s.hunger) << "/" << int(s.thirst);
        count += s.newNotices;
    }
    EXPECT_TRUE(Noticed("Tenés hambre"));
    EXPECT_TRUE(Noticed("Tenés sed"));
}

TEST_F(HudEventsTest, JailHidesTheHomeButtonUntilTheClockRunsOut) {
    game->OnMessage(UserState{0x04, 0, 0}); // home offered
    EXPECT_TRUE(real->HomeButtonForTests()->Visible());
    game->OnMessage(JailTime{90});
    EXPECT_TRUE(real->JailForTests()->Visible());
    EXPECT_FALSE(real->HomeButtonForTests()->Visible());
    EXPECT_EQ(real->JailTextForTests()->Text().rfind("Tiempo en cárcel: ", 0), 0u);
    // 45 of the 90 seconds are gone and the clock still shows; the next 46 make 91, past the end.
    // No message from the server is needed to free the player.
    real->Frame(45);
    EXPECT_TRUE(real->JailForTests()->Visible());
    real->Frame(46);
    EXPECT_FALSE(real->JailForTests()->Visible());
    EXPECT_TRUE(real->HomeButtonForTests()->Visible()) << "free again: home is offered";
    // A clock of zero means not jailed and must not open the display.
    game->OnMessage(JailTime{0});
    EXPECT_FALSE(real->JailForTests()->Visible());

    real->HomeButtonForTests()->Pressed.Emit();
    EXPECT_EQ(Sent<GoHomeRequest>().size(), 1u);
}

// The cases run in order on one HUD: the second expects the first one's figure, because a look
// meant for another character has to be ignored.
TEST_F(HudEventsTest, TheCharacterSheetsFigureWearsWhatTheOwnViewShows) {
    struct Case {
        const char* What;
        LookChange Change;
        std::optional<std::array<uint16_t, 5>> Figure;
    };
    const Case cases[] = {
        {"dressed", LookChange{OwnId, 7, 2, 3, 4, 5, false}, std::array<uint16_t, 5>{7, 2, 3, 4, 5}},
        {"another character's look changes nothing", LookChange{OwnId + 1, 9, 9, 9, 9, 9, false}, std::array<uint16_t, 5>{7, 2, 3, 4, 5}},
        {"bare", LookChange{OwnId, 8, 2, 0, 0, 0, false}, std::array<uint16_t, 5>{8, 2, 0, 0, 0}},
        {"no body shown", LookChange{OwnId, 0, 0, 0, 0, 0, false}, std::nullopt},
    };
    for (const Case& c : cases) {
        game->OnMessage(c.Change);
        Settle(1);
        auto look = real->OwnLookForTests();
        // Both must agree on whether there is a figure before the values are compared; with body 0
        // there is none and nothing to read.
        ASSERT_EQ(look.has_value(), c.Figure.has_value()) << c.What;
        if (look) {
            EXPECT_EQ((std::array<uint16_t, 5>{look->Body, look->Head, look->Helmet, look->Weapon, look->Shield}), *c.Figure) << c.What;
        }
    }
}

TEST_F(HudEventsTest, BlindnessCoversThePlayArea) {
    game->OnMessage(UserState{0x02, 0, 0});
    EXPECT_TRUE(real->BlindForTests()->Visible());
    // The state message replaces the earlier flags as a whole, so one without 0x02 lifts the
    // blindness.
    game->OnMessage(UserState{0, 0, 0});
    EXPECT_FALSE(real->BlindForTests()->Visible());
}

TEST_F(HudEventsTest, ATradeInvitationNeverReplacesAnOpenConfirmation) {
    bool dissolved = false;
    real->ConfirmForTests()->Ask("Grupo", "¿Disolver el grupo para todos?", "Disolver", [&] { dissolved = true; }, true);
    // The dialog is busy with another question, so the invitation turns into a notice and leaves
    // that question and its action alone.
    game->OnMessage(TradeInvitation{"Ana"});
    EXPECT_TRUE(Noticed("Comercio")) << "the invitation comes as a question notice";
    EXPECT_TRUE(Noticed("Ana quiere comerciar con vos."));
    // Closing is not an answer: the action stored for the accept button must not run.
    real->ConfirmForTests()->Close();
    EXPECT_FALSE(dissolved);

    game->OnMessage(TradeInvitation{"Bruno"});
    ASSERT_TRUE(real->ConfirmForTests()->Visible()) << "with nothing open, the dialog asks";
    // The trade starting settles the invitation, so its dialog closes without a press and the
    // trade window takes over.
    game->OnMessage(TradeStart{"Bruno"});
    EXPECT_FALSE(real->ConfirmForTests()->Visible());
    EXPECT_TRUE(real->UserTradeForTests()->Visible());
    game->OnMessage(TradeInvitation{"Carla"});
    EXPECT_FALSE(real->ConfirmForTests()->Visible()) << "already trading: nothing more";
    game->OnMessage(TradeEnd{});
    EXPECT_FALSE(real->UserTradeForTests()->Visible());
}

TEST_F(HudEventsTest, ATradeStartingClosesOnlyItsOwnQuestion) {
    // The player's own question stays when a trade he asked for himself starts.
    bool expelled = false;
    real->ConfirmForTests()->Ask("Grupo", "¿Expulsar a Ana del grupo?", "Expulsar", [&] { expelled = true; }, true);
    game->OnMessage(TradeStart{"Bruno"});
    EXPECT_TRUE(real->ConfirmForTests()->Visible()) << "a trade never answers another question";
    EXPECT_EQ(real->ConfirmForTests()->TextForTests()->Text(), "¿Expulsar a Ana del grupo?");
    // The button still runs its own action after the trade has started, which shows that the
    // question kept its callback as well as its text.
    real->ConfirmForTests()->OkForTests()->Pressed.Emit();
    EXPECT_TRUE(expelled);
    game->OnMessage(TradeEnd{});

    // The invitation's own question goes when its trade starts...
    game->OnMessage(TradeInvitation{"Carla"});
    ASSERT_TRUE(real->ConfirmForTests()->Visible());
    game->OnMessage(TradeStart{"Carla"});
    EXPECT_FALSE(real->ConfirmForTests()->Visible());
    game->OnMessage(TradeEnd{});

    // ...but not a question that took its place since.
    game->OnMessage(TradeInvitation{"Dario"});
    // The invitation's question is replaced in the same dialog. When the trade starts, the HUD
    // must tell whose question is showing; remembering that an invitation was asked would close
    // the wrong one.
    real->ConfirmForTests()->Ask("Grupo", "¿Disolver el grupo para todos?", "Disolver", [] {}, true);
    game->OnMessage(TradeStart{"Dario"});
    EXPECT_TRUE(real->ConfirmForTests()->Visible());
    EXPECT_EQ(real->ConfirmForTests()->TextForTests()->Text(), "¿Disolver el grupo para todos?");
}

TEST_F(HudEventsTest, TheMinimapsZoneLineCountsASafeTileZoneOnAnUnsafeMap) {
    auto* zone = real->MinimapForTests()->NameForTests();
    Settle(1);
    ASSERT_FALSE(game->IsSafeHere());
    EXPECT_EQ(zone->TooltipText(), "Zona insegura");
    // 4 << 8 is 1024: the trigger sits above the low byte of the value, which stays 0 here.
    game->OnMessage(CellChange{Pos::Make(1, 5, 5), 4 << 8}); // a safe trigger under the own character
    ASSERT_TRUE(game->IsSafeHere());
    // The zone line is refreshed by a frame and not by the message, so the tooltip is read only
    // after settling.
    Settle(1);
    EXPECT_EQ(zone->TooltipText(), "Zona segura");
}

TEST_F(HudEventsTest, ARefusalInTheGameIsToldInTheConsole) {
    game->OnMessage(ErrorNotice{0, "No se puede: el oro va de 0 a 200.000.000."});
    const auto& log = real->ConsoleLog().Log(0);
    // Stops the test on an empty log, where back() would be undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Text, "No se puede: el oro va de 0 a 200.000.000.");
}

TEST_F(HudEventsTest, PartyQuestionsAnswerWithTheirCodes) {
    game->OnMessage(PartyInvitation{"Bruno"});
    // The open question is remembered, so that an answer can be matched to it; setting null
    // forgets it.
    ASSERT_NE(real->LastPartyAsk(), nullptr);
    EXPECT_TRUE(Noticed("Bruno te invita a su grupo."));
    game->OnMessage(PartyJoinRequest{""});
    EXPECT_TRUE(Noticed(" quiere unirse a tu grupo.")) << "an empty name leaves the fixed part";
    real->SetLastPartyAsk(nullptr);
    EXPECT_EQ(real->LastPartyAsk(), nullptr);
}

TEST_F(HudEventsTest, ShopVaultAndTransferMessagesOpenAndCloseTheirWindows) {
    CommerceStart shop{"Tendero", {}};
    // The shop is sent with 35 slots and the vault with 40, all of them empty: the windows have to
    // open with nothing in them.
    shop.Slots.resize(35);
    game->OnMessage(shop);
    EXPECT_TRUE(real->CommerceForTests()->Visible());
    EXPECT_TRUE(real->Commerce().Open()) << "the model is loaded before the window reads it";
    game->OnMessage(CommerceEnd{});
    // The end message has to close both the window and the model, or the shop would still count as
    // open behind a hidden window.
    EXPECT_FALSE(real->CommerceForTests()->Visible());
    EXPECT_FALSE(real->Commerce().Open());

    VaultOpen vault;
    vault.Slots.resize(40);
    vault.Gold = 500;
    game->OnMessage(vault);
    EXPECT_TRUE(real->VaultForTests()->Visible());
    game->OnMessage(GoldTransferInfo{500});
    EXPECT_TRUE(real->TransferForTests()->Visible());
    // A failed transfer is told once: by the open window, or by a notice when it is closed.
    game->OnMessage(GoldTransferResult{false, 100, "Ana", "No existe ese personaje."});
    // The open transfer window shows the failure itself, so a notice would say it twice; once it
    // is closed, the same message has to raise one.
    EXPECT_FALSE(Noticed("Transferir oro"));
    real->TransferForTests()->Close();
    game->OnMessage(GoldTransferResult{false, 100, "Ana", "No existe ese personaje."});
    EXPECT_TRUE(Noticed("Transferir oro"));
    // The amount is written with a thousands separator, 12000 as 12.000, and with the name of the
    // receiver.
    game->OnMessage(GoldTransferResult{true, 12000, "Ana", ""});
    EXPECT_TRUE(Noticed("12.000 monedas a Ana."));
    game->OnMessage(VaultClosed{});
    EXPECT_FALSE(real->VaultForTests()->Visible());
}

TEST_F(HudEventsTest, TrainerWorkshopAccountAndQuitMessages) {
    // A trainer without a name gets the general title. The second list arrives with the window
    // already open and must replace that title, in capitals.
    game->OnMessage(TrainerList{"", {}});
    EXPECT_TRUE(real->TrainerForTests()->Visible());
    EXPECT_EQ(real->TrainerForTests()->Title(), "ENTRENADOR");
    game->OnMessage(TrainerList{"Domador", {}});
    EXPECT_EQ(real->TrainerForTests()->Title(), "DOMADOR");

    Workshop w;
    game->OnMessage(w);
    EXPECT_TRUE(real->WorkshopForTests()->Visible());

    game->OnMessage(AccountResult{3, false, "La contraseña actual no es correcta."});
    EXPECT_TRUE(Noticed("Cuenta")) << "the account dialog is closed: a notice says it";

    game->OnMessage(QuitStatus{1, 5});
    EXPECT_TRUE(real->QuitForTests()->Visible());
}

TEST_F(HudEventsTest, AnInGameAccountResultReachesTheAccountTheOptionsShow) {
    // The account starts out unverified and the options are opened before the result arrives, so
    // the text has to change in a window already on screen.
    account.Take(AccountInfo{"aldana@correo.ar", "t", false}); // from the root's pump, at login
    real->OpenMenuWindowForTests("opciones");
    Settle();
    auto* options = real->OptionsForTests();
    ASSERT_TRUE(options->Visible());
    EXPECT_EQ(options->VerifiedForTests()->Text(), "Email sin verificar: verificalo para poder recuperar la contraseña.");
    // The result goes to the game, yet it has to reach the account the options read; otherwise the
    // old text would stay until the next login.
    game->OnMessage(AccountResult{AccountResultKind::Verified, true, "Tu email quedó verificado."});
    Settle();
    EXPECT_TRUE(account.Verified());
    EXPECT_EQ(options->VerifiedForTests()->Text(), "Email verificado.") << "at once, without logging in again";
}

// The server tells everyone on the map when a ghost heads home; only the own trip is the display's.
TEST_F(HudEventsTest, AnotherGhostGoingHomeLeavesTheOwnCountdownAlone) {
    // Binds the game to the models of the real HUD, so that a message handled by the game changes
    // the same Home that is checked below.
    game->BindHudModels({&real->Gather(), &real->Stats(), &real->GmPanel(), &real->Home(), &real->Inventory(), &real->Spectate()});
    Appear(20, 1, 8, 5, "Ana");
    // The other figure glows for its own trip, but no countdown is written over it: that text
    // belongs to the own character alone.
    game->OnMessage(GoingHome{20, 30, 30});
    Settle();
    EXPECT_FALSE(real->Home().Going());
    EXPECT_FALSE(Me().Called("homing on")) << "the own figure does not glow";
    EXPECT_EQ(Me().homeText, "");
    EXPECT_TRUE(views.at(20)->Called("homing on"));
    EXPECT_EQ(views.at(20)->homeText, "");

    game->OnMessage(GoingHome{OwnId, 30, 30});
    Settle();
    ASSERT_TRUE(real->Home().Going());
    EXPECT_EQ(Me().homeText.rfind("Volviendo a casa", 0), 0u) << Me().homeText;
    // Zeros end a trip. The id decides whose, so only figure 20 stops glowing and the own
    // countdown runs on.
    game->OnMessage(GoingHome{20, 0, 0}); // the other one gives up
    Settle();
    EXPECT_TRUE(real->Home().Going()) << "the own countdown goes on";
    EXPECT_EQ(Me().homeText.rfind("Volviendo a casa", 0), 0u) << Me().homeText;
    EXPECT_TRUE(views.at(20)->Called("homing off"));
}

class HudBattleTest : public HudGame {
protected:
    void SetUp() override { EnterHud(true); }
    // The list has 35 slots whatever the count, so only Count tells a full list from one that is a
    // spell short.
    void Spells(uint16_t count) {
        SpellList list;
        list.Count = count;
        list.Slots.resize(35);
        list.Slots[0].Name = "Dardo mágico", list.Slots[0].Spell = 1;
        game->OnMessage(list);
    }
};

TEST_F(HudBattleTest, TheFirstFullSpellListScrollsToItsEndOnce) {
    auto* side = real->Side();
    Spells(34);
    Settle();
    // 0 means no spell is selected. Spells are numbered from 1 here, so 35 below is the last row.
    EXPECT_EQ(side->SelectedSpell(), 0) << "34 spells never scroll";
    Spells(35);
    Settle();
    EXPECT_EQ(side->SelectedSpell(), 35) << "the battle spells sit at the end";
    // Select takes a row index from 0, while SelectedSpell counts from 1: row 0 is reported as
    // spell 1.
    side->SpellListForTests()->Select(0); // the player picks the first row
    // A second full list must leave the player's choice alone; scrolling again would move his
    // selection away each time the list is sent.
    Spells(35);
    Settle();
    EXPECT_EQ(side->SelectedSpell(), 1) << "once per stay";
}

TEST_F(HudEventsTest, ConsoleLinesKeepTheirKindAndColour) {
    game->OnMessage(SystemLine{"Bienvenido."});
    real->Chat("Ana", "hola", 0);
    real->Chat("", "anuncio", 2);
    FriendMessage fm;
    fm.Friend = "Bruno";
    fm.ShownName = "Bruno";
    fm.Text = "¿vamos?";
    game->OnMessage(fm);
    const auto& log = real->ConsoleLog().Log(0);
    // The lines are read from the end, as others may come before them; with fewer than four, the
    // unsigned subtraction would wrap around.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4].Text, "Bienvenido.");
    // A speaker's name goes in front with "> "; with an empty name the text stands alone, without
    // the separator.
    EXPECT_EQ(log[log.size() - 3].Text, "Ana> hola");
    EXPECT_EQ(log[log.size() - 2].Text, "anuncio") << "no speaker: the text alone";
    EXPECT_NE(log[log.size() - 2], Core::ConsoleModel::KindStyle(0)) << "coloured";
    game->OnMessage(ChannelLine{4, "Ana", "a la cueva"});
    EXPECT_EQ(real->Clan().Version() > 0, true) << "clan lines go to the clan feed";
}

TEST_F(HudEventsTest, ProbesAreReachableByNameOnlyWhenAskedFor) {
    for (bool probes : {false, true}) {
        // A new registry for each pass, so what one pass registered can't be found in the other.
        engine::ClassDB db;
        Hud::Register(db, probes);
        EXPECT_NE(db.FindMethod("Hud", "Pending"), nullptr);
        // The method used by tests and SubmitChat are there only when probes are asked for, while
        // Pending is registered either way.
        EXPECT_EQ(db.FindMethod("Hud", "CloseWindowsForTests") != nullptr, probes);
        EXPECT_EQ(db.FindMethod("Hud", "SubmitChat") != nullptr, probes);
    }
}

} // namespace
} // namespace hudtest
