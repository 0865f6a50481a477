/*
 * Exercises the panel model in two ways: as a store that keeps the latest server replies, and as a
 * set of helpers that need no instance. Each Take tested here changes the version, even for an
 * empty reply, so a reader can compare versions to notice new data. The helpers build texts,
 * filters and requests from records passed to them. Request builders return an empty result when
 * the input is out of range or would change nothing. Time texts take the time elapsed since the
 * reply arrived, so they can count on without a new message.
 */
#include "Core/Models/GmPanelModel.h"
#include "Core/Models/SkillCatalog.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

// Builds a bot whose name follows its number. The three flags at the end decide which state filter
// and which action apply to it.
P::BotEntry Bot(uint16_t number, uint8_t level, uint8_t classId, uint8_t raceId, bool exists, bool inWorld,
                bool inBattle = false) {
    P::BotEntry b;
    b.Name = "Bot" + std::to_string(number);
    b.Number = number;
    b.Level = level;
    b.ClassId = classId;
    b.RaceId = raceId;
    b.Exists = exists;
    b.InWorld = inWorld;
    b.InBattle = inBattle;
    return b;
}

P::CharacterSheet Sheet() {
    P::CharacterSheet s;
    s.Name = "Ana";
    s.Experience = 250;
    s.ExperienceNext = 1000;
    s.Gold = 500;
    // One value per catalogue skill, because SaveSkills refuses a list of another length.
    s.Skills.assign(SkillCatalog::SkillCount, 10);
    s.Sections = {{"General", {{"Género", "Mujer"}, {"Experiencia", "1.234 / 5.000"}}},
                  {"Penas", {{"Cárcel", "No"}, {"Baneado", "Sí"}}}};
    return s;
}

} // namespace

TEST(GmPanelModel, RankSectionsAndEveryTakeChangesTheVersion) {
    GmPanelModel m;
    EXPECT_FALSE(m.RankKnown());
    EXPECT_FALSE(m.IsAdmin());
    uint32_t v = m.Version();
    m.Take(P::GmRank{true, "Administrador", {"npcs", "bots", "", "npcs", "mundo"}, true, true, true});
    EXPECT_NE(m.Version(), v);
    // The empty name and the second "npcs" are dropped, and the rest keep the order in which they
    // first appeared.
    EXPECT_EQ(m.Sections(), (std::vector<std::string>{"npcs", "bots", "mundo"}));
    EXPECT_TRUE(m.IsAdmin());
    m.Take(P::GmRank{false, "", {}, true, true, true});
    EXPECT_FALSE(m.CanEdit()); // permissions need a known rank

    // Runs one change and compares the version before and after it. Only a difference is required,
    // not a particular step.
    auto bump = [&](auto&& take) {
        uint32_t before = m.Version();
        take();
        EXPECT_NE(m.Version(), before);
    };
    bump([&] { m.Take(P::GmNpcCatalog{}); });
    bump([&] { m.Take(P::GmBots{}); });
    bump([&] { m.Take(P::GmBosses{}, 5); });
    bump([&] { m.Take(P::WorldStatus{}, 6); });
    bump([&] { m.Take(P::ItemSearchPage{}); });
    bump([&] { m.Take(P::CharacterSearchPage{}); });
    bump([&] { m.Take(Sheet()); });
    // Forgetting the sheet also counts as a change, and it is why OpenSheet is empty at the end.
    bump([&] { m.ForgetSheet(); });
    EXPECT_EQ(m.BossesReceivedMs(), 5u);
    EXPECT_EQ(m.WorldReceivedMs(), 6u);
    EXPECT_FALSE(m.OpenSheet());
}

TEST(GmPanelModel, CatalogueFilterAndRequest) {
    GmPanelModel m;
    // A request is offered only while no catalogue has arrived, so it is not asked for again
    // afterwards.
    EXPECT_TRUE(m.CatalogRequest());
    m.Take(P::GmNpcCatalog{{{"Lobo gris", 12, 1, 0, true}, {"Mercader", 120, 2, 3, false}, {"Lobo negro", 7, 1, 0, true}}});
    EXPECT_FALSE(m.CatalogRequest());
    EXPECT_EQ(m.FilterNpcs("").size(), 3u);
    // The text is trimmed and letter case is ignored, so this finds both wolves.
    EXPECT_EQ(m.FilterNpcs(" LOBO ").size(), 2u);
    EXPECT_EQ(m.FilterNpcs("12").size(), 2u); // 12 and 120 start with it
    EXPECT_EQ(m.FilterNpcs("7").size(), 1u);
    EXPECT_TRUE(m.FilterNpcs("dragón").empty());
}

TEST(GmPanelModel, BotFilterIdsLevelsAndActions) {
    GmPanelModel m;
    // With no bots there is no lowest or highest level, so the range falls back to 1 to 1.
    EXPECT_EQ(m.Levels(), (GmPanelModel::LevelRange{1, 1}));
    m.Take(P::GmBots{{Bot(1, 10, 2, 1, true, true), Bot(2, 30, 1, 1, true, false), Bot(3, 5, 2, 2, false, false),
                      Bot(4, 50, 3, 1, true, true, true)},
                     true, 3, 2});
    // The filter fields are class, race, lowest level, highest level and state, and 0 leaves a
    // field open. Levels include both ends: 10 to 30 keeps bots 1 and 2. Bot 4 is in the world and
    // in battle but counts only as in battle, so the in-world filter finds bot 1 alone.
    struct Case {
        BotFilter f;
        size_t count;
    } cases[] = {
        {{}, 4},
        {{2, 0, 0, 0, 0}, 2},
        {{0, 1, 0, 0, 0}, 3},
        {{0, 0, 10, 30, 0}, 2},
        {{0, 0, 0, 0, GmPanelModel::StateInWorld}, 1},
        {{0, 0, 0, 0, GmPanelModel::StateOutside}, 1},
        {{0, 0, 0, 0, GmPanelModel::StateInBattle}, 1},
        {{0, 0, 0, 0, GmPanelModel::StateUncreated}, 1},
        {{2, 1, 1, 255, GmPanelModel::StateInWorld}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(m.FilterBots(c.f).size(), c.count);
    // The ids come out sorted and without repeats: classes 2, 1, 2, 3 become 1, 2, 3. The level
    // range includes bot 3, which has not been created.
    EXPECT_EQ(m.ClassIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.RaceIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m.Levels(), (GmPanelModel::LevelRange{5, 50}));

    // A bot that does not exist can be created, one in the world can be withdrawn, and one that
    // exists outside it can be summoned. Being in battle does not change the withdrawal.
    EXPECT_EQ(GmPanelModel::BotAction(m.Bots()[0]).Action, GmPanelModel::BotWithdraw);
    EXPECT_EQ(GmPanelModel::BotAction(m.Bots()[1]).Action, GmPanelModel::BotSummon);
    EXPECT_EQ(GmPanelModel::BotAction(m.Bots()[2]).Action, GmPanelModel::BotCreate);
    EXPECT_EQ(GmPanelModel::BotAction(m.Bots()[3]).Action, GmPanelModel::BotWithdraw);
    EXPECT_EQ(GmPanelModel::BotActionCaption(m.Bots()[2]), "Crear");
    // The request carries the bot's number, which is 2 here, and not its index in the list, which
    // is 1.
    EXPECT_EQ(GmPanelModel::BotAction(m.Bots()[1]).Bot, 2);
    EXPECT_NE(GmPanelModel::BattlePlayCaption(true).first, GmPanelModel::BattlePlayCaption(false).first);
}

TEST(GmPanelModel, LevelPairFollowsTheRangeUnlessMoved) {
    using R = GmPanelModel::LevelRange;
    // The arguments are the old range, the new range and the chosen low and high. An end still
    // equal to its old limit counts as untouched and takes the new one; a moved end keeps its
    // value if it fits.
    EXPECT_EQ(GmPanelModel::DeriveLevels({5, 50}, {1, 60}, 5, 50), (R{1, 60}));   // untouched: follows
    EXPECT_EQ(GmPanelModel::DeriveLevels({5, 50}, {1, 60}, 20, 50), (R{20, 60})); // low moved: kept
    EXPECT_EQ(GmPanelModel::DeriveLevels({5, 50}, {1, 30}, 20, 40), (R{20, 30})); // clamped into the range
    // Both choices lie below the new range, so both are raised to its lowest level, 60.
    EXPECT_EQ(GmPanelModel::DeriveLevels({5, 50}, {60, 70}, 20, 40), (R{60, 60}));
    EXPECT_EQ(GmPanelModel::DeriveLevels({5, 50}, {70, 60}, 5, 50), (R{60, 70})); // a reversed range is ordered
}

TEST(GmPanelModel, TimeDependentTexts) {
    P::BossEntry boss;
    boss.Index = 0;
    boss.RespawnMs = 90500;
    // The index starts at 0 but is shown from 1. Seconds are rounded up: 90500 ms is 91 s, or 1
    // min 31 s, and after 60000 ms the remaining 30500 ms read as 31 s.
    EXPECT_EQ(GmPanelModel::BossStateLine(boss, 0), "Boss n.º 1 · vuelve en 1 min 31 s");
    EXPECT_EQ(GmPanelModel::BossStateLine(boss, 60000), "Boss n.º 1 · vuelve en 31 s");
    EXPECT_EQ(GmPanelModel::BossStateLine(boss, 90500), "Boss n.º 1 · por aparecer");
    // The elapsed time far exceeds the wait, so subtracting without a check would wrap round to a
    // large remainder.
    EXPECT_EQ(GmPanelModel::BossStateLine(boss, UINT64_MAX), "Boss n.º 1 · por aparecer");
    boss.InWorld = true;
    EXPECT_EQ(GmPanelModel::BossStateLine(boss, 0), "Boss n.º 1 · en el mundo");

    P::WorldStatus w{};
    w.LastSaveAgoSeconds = 100;
    w.NextSaveInSeconds = 30;
    // 20000 ms have passed since the reply: the last save is now 100 + 20 = 120 s ago and the next
    // one is 30 - 20 = 10 s away. At 45000 ms the next save is overdue.
    EXPECT_EQ(GmPanelModel::LastSaveLine(w, 20000), "Último guardado: hace 2 min");
    EXPECT_EQ(GmPanelModel::NextSaveLine(w, 20000), "Próximo guardado en 10 s.");
    EXPECT_EQ(GmPanelModel::NextSaveLine(w, 45000), "Próximo guardado: en cualquier momento.");
    w.Saving = true;
    EXPECT_NE(GmPanelModel::WorldStateLine(w, 0).find("Guardando"), std::string::npos);
    EXPECT_FALSE(GmPanelModel::DisableBattleConfirm(w));
    w.BattleServer = true;
    w.BattleOpen = true;
    EXPECT_TRUE(GmPanelModel::DisableBattleConfirm(w));
    EXPECT_EQ(GmPanelModel::BattleOpenCaption(w), "Deshabilitar Battle Server");

    EXPECT_EQ(GmPanelModel::DurationText(-4), "0 s");
    // 3725 s is 1 h 2 min 5 s; the seconds are dropped and the minutes padded. JailText takes
    // minutes and does not pad them.
    EXPECT_EQ(GmPanelModel::DurationText(3725), "1 h 02 min");
    EXPECT_EQ(GmPanelModel::JailText(0), "");
    EXPECT_EQ(GmPanelModel::JailText(65), "1 h 5 min");
    // Pages count from 0 and are shown from 1. A total of 0 still shows one page, and a page past
    // the end shows the last.
    EXPECT_EQ(GmPanelModel::PageCaption(0, 0), "Página 1 de 1");
    EXPECT_EQ(GmPanelModel::PageCaption(1, 5), "Página 2 de 5");
    EXPECT_EQ(GmPanelModel::PageCaption(9, 5), "Página 5 de 5");
}

TEST(GmPanelModel, SheetReadingsAndFactories) {
    P::CharacterSheet s = Sheet();
    EXPECT_EQ(GmPanelModel::ValueOf(s, "General", "Género"), "Mujer");
    EXPECT_FALSE(GmPanelModel::ValueOf(s, "General", "Nada"));
    EXPECT_FALSE(GmPanelModel::ValueOf(s, "Nada", "Género"));
    EXPECT_DOUBLE_EQ(GmPanelModel::ExperienceFraction(s), 0.25);
    // Without a next threshold the fraction is full, which avoids dividing by zero.
    s.ExperienceNext = 0;
    EXPECT_DOUBLE_EQ(GmPanelModel::ExperienceFraction(s), 1.0);

    using Pair = std::pair<int64_t, int64_t>;
    // Dots are read as thousands separators and spaces are optional, but there must be exactly one
    // slash with a number on each side.
    EXPECT_EQ(GmPanelModel::SplitPair("1.234 / 5.000"), (Pair{1234, 5000}));
    EXPECT_EQ(GmPanelModel::SplitPair("30/45"), (Pair{30, 45}));
    EXPECT_FALSE(GmPanelModel::SplitPair("30"));
    EXPECT_FALSE(GmPanelModel::SplitPair("a/b"));
    EXPECT_FALSE(GmPanelModel::SplitPair("1/2/3"));
    // The amount after the cross is required, as is a name before it; the equipped note comes
    // last.
    auto inv = GmPanelModel::SplitInventoryValue("Espada larga × 1.500 · equipado");
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->Name, "Espada larga");
    EXPECT_EQ(inv->Amount, 1500);
    EXPECT_TRUE(inv->Equipped);
    EXPECT_FALSE(GmPanelModel::SplitInventoryValue("Espada larga"));
    EXPECT_FALSE(GmPanelModel::SplitInventoryValue(" × 3"));
    EXPECT_TRUE(GmPanelModel::PenaltyActive("Sí"));
    EXPECT_FALSE(GmPanelModel::PenaltyActive(" no "));
    EXPECT_EQ(GmPanelModel::DisplayValue("  "), "—");

    // Starts from a fresh sheet, because the threshold was set to 0 above.
    s = Sheet();
    EXPECT_TRUE(GmPanelModel::GiveExperience(s, 1));
    EXPECT_FALSE(GmPanelModel::GiveExperience(s, 0));
    EXPECT_FALSE(GmPanelModel::GiveExperience(s, GmPanelModel::MaxExperienceGift + 1));
    EXPECT_TRUE(GmPanelModel::SetGold(s, 0));
    EXPECT_FALSE(GmPanelModel::SetGold(s, 500)); // unchanged
    EXPECT_FALSE(GmPanelModel::SetGold(s, -1));
    // 2 to the power of 40 does not fit in 32 bits, so the check must happen before any narrowing.
    EXPECT_FALSE(GmPanelModel::SetGold(s, int64_t(1) << 40));
    std::vector<int> skills(SkillCatalog::SkillCount, 10);
    EXPECT_FALSE(GmPanelModel::SaveSkills(s, skills)); // nothing changed
    // One changed skill is enough for a request. A value of 100 is the highest accepted, and 101
    // refuses the whole list.
    skills[3] = 100;
    ASSERT_TRUE(GmPanelModel::SaveSkills(s, skills));
    EXPECT_EQ(GmPanelModel::SaveSkills(s, skills)->Skills[3], 100);
    skills[3] = 101;
    EXPECT_FALSE(GmPanelModel::SaveSkills(s, skills));
    EXPECT_FALSE(GmPanelModel::SaveSkills(s, std::vector<int>(3, 1)));
    // The duration must be from 1 to 60, and the name and the trimmed reason must not be empty.
    EXPECT_TRUE(GmPanelModel::Jail("Ana", 60, " spam "));
    EXPECT_EQ(GmPanelModel::Jail("Ana", 1, " spam ")->Reason, "spam");
    EXPECT_FALSE(GmPanelModel::Jail("Ana", 61, "spam"));
    EXPECT_FALSE(GmPanelModel::Jail("Ana", 0, "spam"));
    EXPECT_FALSE(GmPanelModel::Jail("Ana", 10, "   "));
    EXPECT_FALSE(GmPanelModel::Jail("", 10, "spam"));
    auto tabs = GmPanelModel::TabList(false);
    EXPECT_EQ(std::find(tabs.begin(), tabs.end(), "Oro"), tabs.end());

    // Request clamps instead of refusing: levels -5 and 900 become 0 and 255, and pages -1 and
    // 70000 become 0 and 65535.
    CharacterSearchFilter f{"Ana", "", -5, 900, 2, 3};
    auto req = f.Request(-1);
    EXPECT_EQ(req.MinLevel, 0);
    EXPECT_EQ(req.MaxLevel, 255);
    EXPECT_EQ(req.Page, 0);
    EXPECT_EQ(f.Request(70000).Page, 65535);
}
