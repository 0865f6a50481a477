// The staff panel's creatures, bots, bosses and world pages: what they show of the model and what they send.
#include <gtest/gtest.h>

#include "GmPanelFixture.h"
#include "engine/core/Time.h"

namespace {

// The numbers 1, 2 and 12 and the two names that contain Lobo are chosen for the search cases: a
// text can match by name or by number, and both kinds give two hits. The last field marks a
// hostile creature.
Pr::GmNpcCatalog Catalog() {
    Pr::GmNpcCatalog c;
    c.Npcs = {{"Lobo", 1, 20, 0, true}, {"Gallina", 2, 22, 0, false}, {"Lobo blanco", 12, 21, 0, true}};
    return c;
}

Pr::BotEntry Bot(uint16_t number, uint8_t level, bool exists, bool inWorld, uint8_t cls = 1, uint8_t race = 1) {
    Pr::BotEntry b;
    b.Name = "Bot" + std::to_string(number);
    b.Number = number;
    b.Level = level;
    b.Side = 1;
    b.Exists = exists;
    b.InWorld = inWorld;
    b.ClassId = cls;
    b.RaceId = race;
    return b;
}

// The totals are added up from the flags of the list, each true counting as one, so the summary
// and the rows of a test message cannot disagree.
Pr::GmBots Bots(std::vector<Pr::BotEntry> list) {
    Pr::GmBots m;
    m.Bots = std::move(list);
    for (const auto& b : m.Bots) {
        m.Created = uint16_t(m.Created + b.Exists);
        m.InWorld = uint16_t(m.InWorld + b.InWorld);
    }
    return m;
}

// The index starts at zero and the creature number is 40 plus the index. A boss outside the world
// gets 600000 ms, ten minutes, until it returns; one inside gets zero.
Pr::BossEntry Boss(uint16_t index, bool inWorld) {
    Pr::BossEntry b;
    b.Name = index == 0 ? "Rey Esqueleto" : "Boss " + std::to_string(index);
    b.Index = index;
    b.Creature = uint16_t(40 + index);
    b.InWorld = inWorld;
    b.RespawnMs = inWorld ? 0 : 600000;
    return b;
}

Pr::WorldStatus World(uint16_t online = 3, bool saving = false, bool restricted = false) {
    Pr::WorldStatus w;
    w.PlayersOnline = online;
    w.Saving = saving;
    w.Restricted = restricted;
    w.LastSaveAgoSeconds = 120;
    w.NextSaveInSeconds = 780;
    return w;
}

class GmPagesTest : public GmPanelTest {
protected:
    GmPagesTest() {
        // Stands in for the question window: the title is recorded and the action is held until
        // the test calls confirm, so the time between question and answer can be checked.
        panel->Confirm = [this](const std::string& title, const std::string&, const std::string&, std::function<void()> ok) {
            asked.push_back(title);
            confirm = std::move(ok);
        };
    }
    // Many commands share one message type and differ in their op alone, so counting by type would
    // mix them.
    size_t Ops(uint8_t op) const {
        size_t n = 0;
        for (const auto& m : All<Pr::GmCommandRequest>()) n += m.Op == op;
        return n;
    }
    std::vector<std::string> asked;
    std::function<void()> confirm;
};

} // namespace

// ---- Creatures ----

TEST_F(GmPagesTest, TheCatalogueIsAskedUntilItArrivesThenEveryKeystrokeRefiltersFromTheTop) {
    OpenOn("npcs", {"npcs", "bots"});
    EXPECT_EQ(panel->StatusForTests()->Text(), "Cargando los NPCs…");
    EXPECT_EQ(All<Pr::NpcCatalogRequest>().size(), 1u);
    model.Take(Catalog());
    Step(0.0);
    EXPECT_TRUE(panel->NpcPageForTests()->Visible());
    EXPECT_EQ(All<Pr::NpcCatalogRequest>().size(), 1u) << "a loaded catalogue is not asked again";
    // Lower-case lobo finds both capitalised names, and 1 finds the numbers 1 and 12. An empty
    // text shows the plain total, while a filter shows the hits out of three, even when there are
    // none.
    struct Case {
        const char* text;
        const char* count;
        int rows;
    } cases[] = {{"", "3 NPCs", 3}, {"lobo", "2 de 3", 2}, {"1", "2 de 3", 2}, {"dragón", "0 de 3", 0}};
    for (const Case& c : cases) {
        // Each case first tries to leave the list scrolled down, since a new result has to be read
        // from its top.
        panel->NpcScrollForTests()->SetScrollVertical(40);
        panel->NpcSearchForTests()->SetText(c.text);
        panel->NpcSearchForTests()->TextChanged.Emit(c.text);
        EXPECT_EQ(panel->NpcCountForTests()->Text(), c.count) << c.text;
        EXPECT_EQ(panel->NpcListForTests()->Count(), c.rows) << c.text;
        EXPECT_EQ(panel->NpcScrollForTests()->ScrollVertical(), 0) << c.text;
    }
    panel->NpcSearchForTests()->SetText("");
    panel->NpcSearchForTests()->TextChanged.Emit("");
    // Read after the filter is emptied, so the row positions match the catalogue order again.
    const auto& rows = panel->NpcListForTests()->Rows();
    EXPECT_EQ(rows[0].NameColor, Pal::Blood);
    EXPECT_EQ(rows[0].Tip, "Lobo · NPC n.º 1 · hostil");
    EXPECT_EQ(rows[1].NameColor, Pal::Ink);
    EXPECT_EQ(rows[1].Tip, "Gallina · NPC n.º 2");
    EXPECT_EQ(rows[2].Tag, "#12");
}

TEST_F(GmPagesTest, SummoningAsksHowManyUpToAHundredAndOnlyTheButtonActs) {
    std::string question;
    int32_t max = 0;
    std::function<void(int32_t)> ok;
    panel->AskAmount = [&](const std::string&, const std::string& q, const std::string&, int32_t m,
                           std::function<void(int32_t)> action) {
        question = q;
        max = m;
        ok = std::move(action);
    };
    OpenOn("npcs", {"npcs"});
    model.Take(Catalog());
    Step(0.0);
    // The row click comes first and must leave no request; the question checked below belongs to
    // the button.
    panel->NpcListForTests()->RowClicked.Emit(0);
    panel->NpcListForTests()->ActionRequested.Emit(0);
    EXPECT_EQ(question, "¿Cuántos «Lobo» querés invocar? (máx 100)");
    EXPECT_EQ(max, 100);
    EXPECT_TRUE(All<Pr::SummonNpcRequest>().empty()) << "nothing before the answer, nothing for a row click";
    // Answering with 7 sends one request that carries the count, not seven requests.
    ok(7);
    ASSERT_EQ(All<Pr::SummonNpcRequest>().size(), 1u);
    EXPECT_EQ(All<Pr::SummonNpcRequest>()[0].Creature, 1);
    EXPECT_EQ(All<Pr::SummonNpcRequest>()[0].Count, 7);
    // Without a way to ask for an amount the button still works and summons a single creature. Row
    // 2 is Lobo blanco, number 12.
    panel->AskAmount = nullptr;
    panel->NpcListForTests()->ActionRequested.Emit(2);
    EXPECT_EQ(All<Pr::SummonNpcRequest>().back().Creature, 12);
    EXPECT_EQ(All<Pr::SummonNpcRequest>().back().Count, 1);
}

// ---- Bots ----

TEST_F(GmPagesTest, BotCountsAndTheWorldLineFollowTheModel) {
    OpenOn("bots", {"bots"});
    EXPECT_EQ(panel->StatusForTests()->Text(), "Cargando los bots…");
    // In the first case five of twelve bots pass the level filter, which gives 5 de 12. When all
    // pass, the plain total is shown, and the created part is left out when every bot exists. The
    // three world counts cover none, singular and plural.
    struct Case {
        int total, created, inWorld, passing;  // the first `passing` bots are level 5, the rest level 30
        const char* count;
        const char* online;
    } cases[] = {{12, 9, 0, 5, "5 de 12 · 9 creados", "Ningún bot en el mundo"},
                 {4, 4, 1, 4, "4 bots", "1 bot en el mundo"},
                 {3, 2, 2, 3, "3 bots · 2 creados", "2 bots en el mundo"}};
    for (const Case& c : cases) {
        std::vector<Pr::BotEntry> list;
        for (int i = 0; i < c.total; ++i)
            list.push_back(Bot(uint16_t(i + 1), i < c.passing ? 5 : 30, i < c.created, i < c.inWorld));
        model.Take(Bots(list));
        Step(0.0);
        // Set anew for each list, because a list can bring its own level range. From 1 to 10 the
        // level 5 bots pass and the level 30 ones do not.
        panel->BotMinForTests()->Set(1, true);
        panel->BotMaxForTests()->Set(10, true);
        EXPECT_EQ(panel->BotCountForTests()->Text(), c.count);
        EXPECT_EQ(panel->BotOnlineForTests()->Text(), c.online);
        EXPECT_EQ(panel->WithdrawAllForTests()->Disabled(), c.inWorld == 0) << c.online;
        EXPECT_EQ(panel->BotListForTests()->Count(), c.passing);
    }
    // The rows are those of the last case: the first two bots are created and in the world, and
    // the third is neither, so its button offers to create it.
    const auto& rows = panel->BotListForTests()->Rows();
    EXPECT_EQ(rows[0].Tag, "En el mundo");
    EXPECT_TRUE(rows[0].Hot);
    EXPECT_EQ(rows[2].Tag, "Sin crear");
    EXPECT_EQ(rows[2].TagColor, Pal::InkSoft);
    EXPECT_EQ(rows[2].Action, "Crear");
}

TEST_F(GmPagesTest, LevelBoundsPushEachOtherAndEveryChangeRefilters) {
    OpenOn("bots", {"bots"});
    model.Take(Bots({Bot(1, 3, true, false), Bot(2, 20, true, false), Bot(3, 40, true, false)}));
    Step(0.0);
    // The bounds start at the lowest and highest level in the list.
    EXPECT_EQ(panel->BotMinForTests()->Value(), 3);
    EXPECT_EQ(panel->BotMaxForTests()->Value(), 40);
    // A minimum of 45 lifts the maximum from 40 to 45, and no bot has that level. Lowering the
    // maximum to 20 then pulls the minimum down to 20, where the level 20 bot passes, as both
    // bounds are inclusive.
    panel->BotMinForTests()->Set(45, true);
    EXPECT_EQ(panel->BotMaxForTests()->Value(), 45);
    EXPECT_EQ(panel->BotListForTests()->Count(), 0);
    panel->BotMaxForTests()->Set(20, true);
    EXPECT_EQ(panel->BotMinForTests()->Value(), 20);
    EXPECT_EQ(panel->BotListForTests()->Count(), 1);
}

TEST_F(GmPagesTest, AModelUpdateKeepsTheFiltersAndTheScrollAndAVanishedClassFallsBackToAll) {
    // Without balance data there are no class names, so the selector has to fall back to the class
    // number, as in Clase 2.
    panel->Balance = nullptr;
    OpenOn("bots", {"bots"});
    std::vector<Pr::BotEntry> list;
    // Odd numbers get class 1 and even ones class 2, so the class filter leaves 15 of the 30. All
    // of them are outside the world, so the second filter removes none.
    for (uint16_t i = 1; i <= 30; ++i) list.push_back(Bot(i, 10, true, false, uint8_t(i % 2 ? 1 : 2), 1));
    model.Take(Bots(list));
    Step(0.0);
    panel->BotClassForTests()->SetValue(2);
    panel->BotClassForTests()->Changed.Emit();
    panel->BotWhereForTests()->SetValue(GmPanelModel::StateOutside);
    panel->BotWhereForTests()->Changed.Emit();
    EXPECT_EQ(panel->BotClassForTests()->ValueLabel()->Text(), "Clase 2");
    EXPECT_EQ(panel->BotListForTests()->Count(), 15);
    // The rows need to be laid out before the scroll is moved, because the offset is limited by
    // the height of the content.
    Step(0.0, 3);
    panel->BotScrollForTests()->SetScrollVertical(120);
    // The new bot passes both filters, so the count grows from 15 to 16 while the filters and the
    // scroll stay as they were.
    list.push_back(Bot(31, 10, true, false, 2, 1));
    model.Take(Bots(list));
    Step(0.0);
    EXPECT_EQ(panel->BotClassForTests()->Value(), 2);
    EXPECT_EQ(panel->BotWhereForTests()->Value(), GmPanelModel::StateOutside);
    EXPECT_EQ(panel->BotListForTests()->Count(), 16);
    EXPECT_EQ(panel->BotScrollForTests()->ScrollVertical(), 120);
    // No bot of class 2 remains. Keeping that choice would leave an empty list under a filter the
    // selector can no longer offer, so it returns to 0, all classes.
    for (auto& b : list) b.ClassId = 1;
    model.Take(Bots(list));
    Step(0.0);
    EXPECT_EQ(panel->BotClassForTests()->Value(), 0);
    EXPECT_EQ(panel->BotClassForTests()->ValueLabel()->Text(), "Todas");
}

TEST_F(GmPagesTest, AnExistingBotsRowOpensItsSheetWhichFollowsTheBotUntilAnotherSectionIsChosen) {
    OpenOn("bots", {"bots", "mundo"});
    model.Take(Bots({Bot(1, 10, true, true), Bot(2, 10, false, false)}));
    Step(0.0);
    // Row 1 is the bot that does not exist yet: its row click is ignored, but its button sends the
    // create action.
    panel->BotListForTests()->RowClicked.Emit(1);
    EXPECT_TRUE(All<Pr::CharacterSheetRequest>().empty()) << "a bot not yet created has no sheet";
    panel->BotListForTests()->ActionRequested.Emit(1);
    ASSERT_NE(sent.Last<Pr::BotActionRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::BotActionRequest>()->Action, GmPanelModel::BotCreate);
    panel->BotListForTests()->RowClicked.Emit(0);
    ASSERT_EQ(All<Pr::CharacterSheetRequest>().size(), 1u);
    model.Take(Sheet("Bot1"));
    Step(0.0);
    EXPECT_TRUE(panel->SheetPageForTests()->Visible());
    // The extra tenth carries the clock past the three-second refresh without resting on an exact
    // sum of steps. One more sheet request is expected, for the same bot.
    Step(1.0, 3);
    Step(0.1);
    EXPECT_EQ(All<Pr::CharacterSheetRequest>().size(), 2u);
    EXPECT_EQ(All<Pr::CharacterSheetRequest>().back().Name, "Bot1");
    panel->ShowSection("mundo");
    // Leaving the section closes the sheet in the model and does not just hide it, which is why
    // coming back shows the bot list and not the old sheet.
    EXPECT_EQ(model.OpenSheet(), nullptr);
    panel->ShowSection("bots");
    EXPECT_TRUE(panel->BotPageForTests()->Visible());
}

TEST_F(GmPagesTest, ResetWaitsForConfirmationWhileWithdrawAllAndBattlePlayGoAtOnce) {
    OpenOn("bots", {"bots"});
    Pr::GmBots bots = Bots({Bot(1, 10, true, true)});
    // Battle play is already on, so the button is highlighted and pressing it must send off: the
    // request is the opposite of the state in the model.
    bots.BattlePlay = true;
    model.Take(bots);
    Step(0.0);
    EXPECT_EQ(panel->BattlePlayForTests()->ThemeTypeVariation(), "ButtonPrimary");
    panel->ResetBotsForTests()->Pressed.Emit();
    EXPECT_EQ(asked, std::vector<std::string>{"Resetear bots"});
    EXPECT_EQ(Ops(GmPanelModel::OpResetBots), 0u);
    confirm();
    EXPECT_EQ(Ops(GmPanelModel::OpResetBots), 1u);
    panel->WithdrawAllForTests()->Pressed.Emit();
    EXPECT_EQ(Ops(GmPanelModel::OpWithdrawBots), 1u);
    panel->BattlePlayForTests()->Pressed.Emit();
    ASSERT_NE(sent.Last<Pr::BotBattlePlayRequest>(), nullptr);
    EXPECT_FALSE(sent.Last<Pr::BotBattlePlayRequest>()->On);
    // A missing question window blocks the reset altogether, unlike summoning, which falls back to
    // one creature.
    panel->Confirm = nullptr;
    panel->ResetBotsForTests()->Pressed.Emit();
    EXPECT_EQ(Ops(GmPanelModel::OpResetBots), 1u) << "no confirmation, no reset";
}

TEST_F(GmPagesTest, TheBotListIsAskedOnlyWhileItsPageIsShown) {
    OpenOn("mundo", {"mundo", "bots"});
    // Ten seconds on another page are several refresh intervals long, so a timer that ignored the
    // page would have sent something by now.
    Step(1.0, 10);
    EXPECT_EQ(Ops(GmPanelModel::OpBots), 0u);
    panel->ShowSection("bots");
    // Later counts are compared with this one, because opening the page is required to ask at
    // least once, not exactly once.
    const size_t shown = Ops(GmPanelModel::OpBots);
    EXPECT_GE(shown, 1u);
    model.Take(Bots({Bot(1, 10, true, false)}));
    Step(0.0);
    Step(1.0, 3);
    Step(0.1);
    EXPECT_EQ(Ops(GmPanelModel::OpBots), shown + 1);
    // Closing keeps the bots section selected, so visibility has to stop the requests, not the
    // choice of section alone.
    panel->Close();
    Step(1.0, 10);
    EXPECT_EQ(Ops(GmPanelModel::OpBots), shown + 1) << "a hidden panel asks nothing";
}

// ---- Bosses ----

TEST_F(GmPagesTest, ABossInTheWorldIsWithdrawnAfterConfirmationAndOneOutsideAppearsAtOnce) {
    OpenOn("bosses", {"bosses"});
    EXPECT_EQ(panel->StatusForTests()->Text(), "Cargando los bosses…");
    EXPECT_EQ(Ops(GmPanelModel::OpBosses), 1u);
    Pr::GmBosses list;
    list.Bosses = {Boss(0, true), Boss(1, false)};
    model.Take(list, Time::GetTicksMsec());
    Step(0.0);
    // For a boss in the world the button withdraws it; for one outside it makes it appear. The tip
    // numbers bosses from one, while requests carry the index from zero, so boss n.º 1 is index 0.
    const auto& rows = panel->BossListForTests()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Tag, "En el mundo");
    EXPECT_EQ(rows[0].Action, "Retirar");
    EXPECT_TRUE(rows[0].Hot);
    EXPECT_EQ(rows[0].NameColor, Pal::Blood);
    EXPECT_EQ(rows[0].Tip, "Rey Esqueleto · boss n.º 1 · NPC n.º 40");
    EXPECT_EQ(rows[1].Tag, "");
    EXPECT_EQ(rows[1].Action, "Aparecer");
    EXPECT_FALSE(rows[1].Hot);
    panel->BossListForTests()->ActionRequested.Emit(1);
    ASSERT_NE(sent.Last<Pr::BossSpawnRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::BossSpawnRequest>()->Index, 1);
    EXPECT_TRUE(asked.empty());
    // Withdrawing is the direction that asks first. The earlier spawn left the list of questions
    // empty, so the single title here belongs to this press.
    panel->BossListForTests()->ActionRequested.Emit(0);
    EXPECT_EQ(asked, std::vector<std::string>{"Retirar boss"});
    EXPECT_TRUE(All<Pr::BossWithdrawRequest>().empty());
    confirm();
    ASSERT_EQ(All<Pr::BossWithdrawRequest>().size(), 1u);
    EXPECT_EQ(All<Pr::BossWithdrawRequest>()[0].Index, 0);
}

TEST_F(GmPagesTest, TheBossListKeepsItsScrollAcrossTheRedraws) {
    OpenOn("bosses", {"bosses"});
    Pr::GmBosses list;
    // Thirty rows make the list taller than the scroll offset used below, and every third boss is
    // in the world, so both kinds of row are redrawn.
    for (uint16_t i = 0; i < 30; ++i) list.Bosses.push_back(Boss(i, i % 3 == 0));
    model.Take(list, Time::GetTicksMsec());
    Step(0.0, 3);
    panel->BossScrollForTests()->SetScrollVertical(200);
    // Over three seconds pass without a new list: the rows are redrawn from the same model and the
    // request goes out again, neither of which may move the scroll.
    Step(1.1, 3);
    EXPECT_EQ(panel->BossScrollForTests()->ScrollVertical(), 200);
    EXPECT_GE(Ops(GmPanelModel::OpBosses), 2u) << "the list is asked again while shown";
}

// ---- World ----

TEST_F(GmPagesTest, TheWorldIsAskedAtOnceWhenShownAndEveryFiveSecondsWhileShown) {
    OpenOn("mundo", {"mundo", "bots"});
    EXPECT_EQ(panel->StatusForTests()->Text(), "Consultando el estado del mundo…");
    EXPECT_EQ(Ops(GmPanelModel::OpWorld), 1u);
    // No time passes between these calls, so the second request can come from showing the page and
    // not from the timer.
    panel->ShowSection("bots");
    panel->ShowSection("mundo");
    EXPECT_EQ(Ops(GmPanelModel::OpWorld), 2u) << "a page shown again asks although its timer runs";
    model.Take(World(), Time::GetTicksMsec());
    Step(0.0);
    EXPECT_TRUE(panel->WorldPageForTests()->Visible());
    EXPECT_TRUE(panel->WorldScrollForTests()->Visible());
    const size_t before = Ops(GmPanelModel::OpWorld);
    // Five seconds and a tenth cross the interval once, so exactly one request is added; a second
    // one would mean that the timer runs too fast or was not restarted.
    Step(1.0, 5);
    Step(0.1);
    EXPECT_EQ(Ops(GmPanelModel::OpWorld), before + 1);
}

TEST_F(GmPagesTest, TheWorldPageSaysHowManyPlayAndWhetherItRains) {
    OpenOn("mundo", {"mundo"});
    // Zero takes the plural and one the singular. The rain button names what a press will do, not
    // the current weather, so it offers to stop the rain, in the danger style, while it rains.
    struct Case {
        uint16_t online;
        bool raining;
        const char* line;
        const char* rain;
    } cases[] = {{0, false, "0 jugadores conectados.", "Hacer llover"},
                 {1, true, "1 jugador conectado.", "Parar la lluvia"},
                 {12, false, "12 jugadores conectados.", "Hacer llover"}};
    for (const Case& c : cases) {
        Pr::WorldStatus w = World(c.online);
        w.Raining = c.raining;
        model.Take(w, Time::GetTicksMsec());
        Step(0.0);
        EXPECT_EQ(panel->WorldOnlineForTests()->Text(), c.line);
        EXPECT_EQ(panel->RainForTests()->Text(), c.rain);
        EXPECT_EQ(panel->RainForTests()->ThemeTypeVariation(), c.raining ? "ButtonDanger" : "");
    }
    panel->RainForTests()->Pressed.Emit();
    // A count of one also shows that the three status updates before it sent no rain command of
    // their own.
    EXPECT_EQ(Ops(GmPanelModel::OpRain), 1u);
}

TEST_F(GmPagesTest, SaveNowStaysDisabledUntilANewStatusSaysTheSaveEnded) {
    OpenOn("mundo", {"mundo"});
    model.Take(World(), 1000);
    Step(0.0);
    EXPECT_FALSE(panel->SaveNowForTests()->Disabled());
    panel->SaveNowForTests()->Pressed.Emit();
    EXPECT_EQ(Ops(GmPanelModel::OpSave), 1u);
    // Disabled by the press itself, before any reply, so a second press cannot ask for another
    // save while the first is under way.
    EXPECT_TRUE(panel->SaveNowForTests()->Disabled());
    Step(1.1, 2);
    EXPECT_TRUE(panel->SaveNowForTests()->Disabled()) << "the redraw alone does not enable it";
    // The status confirms that the save is running: the button stays disabled and its text
    // changes. The next status, with saving off, is what enables it again.
    model.Take(World(3, true), 2000);
    Step(0.0);
    EXPECT_TRUE(panel->SaveNowForTests()->Disabled());
    EXPECT_EQ(panel->SaveNowForTests()->Text(), "Guardando…");
    EXPECT_EQ(panel->WorldStateForTests()->Modulate(), Pal::GoldHi);
    model.Take(World(3, false), 3000);
    Step(0.0);
    EXPECT_FALSE(panel->SaveNowForTests()->Disabled());
    EXPECT_EQ(panel->SaveNowForTests()->Text(), "Guardar ahora");
}

TEST_F(GmPagesTest, RestrictingAsksFirstAndOpeningDoesNot) {
    OpenOn("mundo", {"mundo"});
    model.Take(World(3, false, false), 1000);
    Step(0.0);
    EXPECT_EQ(panel->RestrictForTests()->Text(), "Restringir servidor");
    EXPECT_EQ(panel->RestrictForTests()->ThemeTypeVariation(), "ButtonDanger");
    panel->RestrictForTests()->Pressed.Emit();
    EXPECT_EQ(asked, std::vector<std::string>{"Restringir servidor"});
    // The question alone sends nothing. After confirm the request carries on, which restricts the
    // server.
    EXPECT_TRUE(All<Pr::RestrictServerRequest>().empty());
    confirm();
    ASSERT_EQ(All<Pr::RestrictServerRequest>().size(), 1u);
    EXPECT_TRUE(All<Pr::RestrictServerRequest>()[0].On);
    model.Take(World(3, false, true), 2000);
    Step(0.0);
    EXPECT_EQ(panel->RestrictForTests()->Text(), "Abrir servidor");
    panel->RestrictForTests()->Pressed.Emit();
    // Still one question, the earlier one: opening lets people in and goes out at once, with the
    // flag off.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(All<Pr::RestrictServerRequest>().back().On);
}

TEST_F(GmPagesTest, TheBattleServerOpensAtOnceAndClosesAfterConfirmationWhenPlayersAreIn) {
    OpenOn("mundo", {"mundo"});
    panel->BattleOpenForTests()->Pressed.Emit();
    EXPECT_TRUE(All<Pr::BattleServerRequest>().empty()) << "nothing without a status";
    // This status has both battle flags off, so the press is read as a request to open and needs
    // no question.
    model.Take(World(), 1000);
    Step(0.0);
    panel->BattleOpenForTests()->Pressed.Emit();
    ASSERT_EQ(All<Pr::BattleServerRequest>().size(), 1u);
    EXPECT_TRUE(All<Pr::BattleServerRequest>()[0].On);
    Pr::WorldStatus on = World();
    // The two flags are separate: the first says that the battle server runs, the second that
    // players can enter. With both set, closing has to ask first, and the request count stays at 1
    // until confirm.
    on.BattleServer = on.BattleOpen = true;
    model.Take(on, 2000);
    Step(0.0);
    EXPECT_EQ(panel->BattleOpenForTests()->ThemeTypeVariation(), "ButtonDanger");
    panel->BattleOpenForTests()->Pressed.Emit();
    EXPECT_EQ(asked, std::vector<std::string>{"Deshabilitar Battle Server"});
    EXPECT_EQ(All<Pr::BattleServerRequest>().size(), 1u);
    confirm();
    ASSERT_EQ(All<Pr::BattleServerRequest>().size(), 2u);
    EXPECT_FALSE(All<Pr::BattleServerRequest>()[1].On);
    on.BattleOpen = false;  // on but not yet open to players: nobody to send back, no question
    model.Take(on, 3000);
    Step(0.0);
    panel->BattleOpenForTests()->Pressed.Emit();
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(All<Pr::BattleServerRequest>().size(), 3u);
    EXPECT_FALSE(All<Pr::BattleServerRequest>()[2].On);
}

TEST_F(GmPagesTest, TheWorldBoxesFollowThePermissionsEvenWithAStatus) {
    struct Case {
        bool spectate, access;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        // The two permissions vary independently of each other, while editing stays allowed, so
        // each box is tied to its own permission.
        Pr::GmRank rank = Rank({"mundo"}, true, c.spectate);
        rank.CanControlAccess = c.access;
        model.Take(rank);
        // A status is supplied in every case, so a hidden box can be put down to the rank and not
        // to missing data.
        model.Take(World(), 1000);
        panel->Present();
        panel->ShowSection("mundo");
        EXPECT_EQ(panel->AutoSpectateBoxForTests()->Visible(), c.spectate);
        EXPECT_EQ(panel->RestrictBoxForTests()->Visible(), c.access);
        EXPECT_EQ(panel->BattleBoxForTests()->Visible(), c.access);
    }
    // The last case granted both permissions, so the automatic spectate button is pressed while
    // its box is visible.
    panel->AutoSpectateForTests()->Pressed.Emit();
    EXPECT_EQ(Ops(GmPanelModel::OpAutoSpectate), 1u);
}
