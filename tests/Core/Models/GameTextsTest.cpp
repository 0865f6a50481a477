/*
 * Checks functions that turn numbers, flags and protocol records into Spanish display text,
 * colours, tags and menu entries. They are called without an object, so each expectation stands
 * alone and no call order matters. Most of the cases sit on boundaries: zero totals, rounding,
 * extreme integers, blank text and unknown codes. The menu test compares entry ids in sequence, so
 * a changed order fails as surely as a missing entry.
 */
#include "Core/Models/EffectMath.h"
#include "Core/Models/GameTexts.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

TEST(GameTexts, StatusColoursTagsAndNpcTest) {
    EXPECT_EQ(GameTexts::StatusColour(0), (GameTexts::Rgb{0x00, 0x80, 0xff}));
    EXPECT_EQ(GameTexts::StatusColour(41), (GameTexts::Rgb{0x6f, 0xa8, 0xe0}));
    EXPECT_EQ(GameTexts::StatusColour(73), (GameTexts::Rgb{0xe8, 0x55, 0x3f}));
    EXPECT_EQ(GameTexts::StatusColour(200), GameTexts::StatusColour(201)); // any byte has a colour
    // The name is trimmed before it goes into angle brackets, and it follows the status tag. An
    // empty name adds no tag, as the next case shows.
    EXPECT_EQ(GameTexts::StatusTags(7, " Lobos "), (std::vector<std::string>{"[Administrador]", "<Lobos>"}));
    EXPECT_EQ(GameTexts::StatusTags(3, ""), std::vector<std::string>{});
    EXPECT_EQ(GameTexts::StatusTags(9, "X").size(), 1u);
    EXPECT_TRUE(GameTexts::NpcStatusApplies(1));
    EXPECT_FALSE(GameTexts::NpcStatusApplies(0));
    EXPECT_FALSE(GameTexts::NpcStatusApplies(7));
}

TEST(GameTexts, NumbersPlacesAndTimes) {
    // The result is optional: a pile of one or less has no text at all, and larger piles use a dot
    // between thousands.
    EXPECT_FALSE(GameTexts::PileText(1));
    EXPECT_FALSE(GameTexts::PileText(-3));
    EXPECT_EQ(GameTexts::PileText(1500), "1.500");
    EXPECT_EQ(GameTexts::PercentText(455, 1000), "45,5");
    // 9999 of 10000 is 99.99 percent, which would round to 100,0, so the text is cut to one
    // decimal.
    EXPECT_EQ(GameTexts::PercentText(9999, 10000), "99,9"); // never 100 before the level
    // A zero total gives the full text without dividing, and a value above its total stops at 100.
    EXPECT_EQ(GameTexts::PercentText(5, 0), "100");
    EXPECT_EQ(GameTexts::PercentText(4000000000u, 1), "100");
    EXPECT_EQ(GameTexts::PositionText(12, 50, 43), "Mapa 12 (50, 43)");
    EXPECT_EQ(GameTexts::LastPlayedText(0, 1000), "Nunca jugó");
    // A difference of 30 s is below the first minute. From there the largest whole unit is used:
    // 7200 s is 2 hours and 3 times 86400 s is 3 days.
    EXPECT_EQ(GameTexts::LastPlayedText(1000, 1030), "Jugó recién");
    EXPECT_EQ(GameTexts::LastPlayedText(1000, 1000 + 60), "Jugó hace 1 minuto");
    EXPECT_EQ(GameTexts::LastPlayedText(1000, 1000 + 7200), "Jugó hace 2 horas");
    EXPECT_EQ(GameTexts::LastPlayedText(1000, 1000 + 86400 * 3), "Jugó hace 3 días");
    EXPECT_EQ(GameTexts::LastPlayedText(5000, 100), "Jugó recién"); // a clock behind the server's
    EXPECT_EQ(GameTexts::JailTimeText(0), "");
    EXPECT_EQ(GameTexts::JailTimeText(1), "1 min");
    EXPECT_EQ(GameTexts::JailTimeText(60), "1 min");
    // Started minutes count in full, so 61 s reads as 2. From an hour on the minutes get two
    // digits: 3900 s is 65 min, or 1 h 05.
    EXPECT_EQ(GameTexts::JailTimeText(61), "2 min");
    EXPECT_EQ(GameTexts::JailTimeText(3900), "1 h 05 min");
    EXPECT_EQ(GameTexts::JailTimeText(std::nan("")), "");
    // Tenths are rounded up, so 1450 ms gives 1,5 and even 1 ms gives 0,1; a spell still cooling
    // down does not read as 0,0.
    EXPECT_EQ(GameTexts::CooldownLine("Dardo", 1450), "«Dardo» estará listo en 1,5 s.");
    EXPECT_EQ(GameTexts::CooldownLine("Dardo", 1), "«Dardo» estará listo en 0,1 s.");
    EXPECT_EQ(GameTexts::FactionTags(1, "Lobos"), (std::vector<std::string>{"Corvessa", "<Lobos>"}));
    EXPECT_EQ(GameTexts::ActivityTitle(0), "");
    EXPECT_FALSE(GameTexts::ActivityTitle(99).empty());
    EXPECT_NE(GameTexts::WorkSkillLine(1), GameTexts::WorkSkillLine(0));
}

TEST(GameTexts, ArenaRatingAndDamage) {
    EXPECT_TRUE(GameTexts::ArenaFrozen(2));
    EXPECT_FALSE(GameTexts::ArenaFrozen(3));
    EXPECT_EQ(GameTexts::BattleRatingLine(P::BattleRating{1520, 15, 12, 1}),
              "Puntaje de batalla: 1.520 (+15) · 12 victorias, 1 derrota.");
    EXPECT_EQ(GameTexts::BattleRatingLine(P::BattleRating{900, 0, 0, 0}),
              "Puntaje de batalla: 900 (sin cambios) · 0 victorias, 0 derrotas.");

    // The second value is the amount and the third the effect. An amount of zero and the effect
    // code 9 are refused, but negative amounts are valid and read as healing.
    EXPECT_FALSE(GameTexts::DamageValid(P::Damage{1, 0, 0}));
    EXPECT_FALSE(GameTexts::DamageValid(P::Damage{1, 10, 9}));
    EXPECT_TRUE(GameTexts::DamageValid(P::Damage{1, -10, 0}));
    auto hit = GameTexts::ReadDamage(P::Damage{1, 1200, 0});
    EXPECT_EQ(hit.Text, "1.200");
    EXPECT_EQ(hit.Effect, 0);
    auto crit = GameTexts::ReadDamage(P::Damage{1, 80, 2});
    EXPECT_EQ(crit.Effect, 2);
    EXPECT_GT(crit.Scale, hit.Scale);
    // Negating INT32_MIN does not fit in 32 bits, because 2147483648 is one more than INT32_MAX.
    // The magnitude therefore needs a wider type before the plus sign is put in front.
    auto heal = GameTexts::ReadDamage(P::Damage{1, INT32_MIN, 1});
    EXPECT_EQ(heal.Text, "+2.147.483.648"); // the most negative amount does not overflow
    EXPECT_EQ(heal.Colour, 0x6ac486u);
}

TEST(GameTexts, ChatAndNames) {
    EXPECT_TRUE(GameTexts::TypingShown("hola"));
    EXPECT_FALSE(GameTexts::TypingShown("   "));
    // Leading spaces are skipped before looking for the slash, so an indented command does not
    // show as typing either.
    EXPECT_FALSE(GameTexts::TypingShown(" /salir"));
    // Outer spaces are removed and inner runs shrink to one space; accented letters pass
    // unchanged.
    EXPECT_EQ(GameTexts::PrepareName("  Ana   María "), "Ana María");
    EXPECT_EQ(GameTexts::GreetingLine(" Beto "), "¡Hola, Beto!");

    // Codes without a colour give an empty result, unlike StatusColour, which answers for codes
    // such as 200 too.
    EXPECT_FALSE(GameTexts::ChatColour(0));
    EXPECT_FALSE(GameTexts::ChatColour(200));
    EXPECT_EQ(GameTexts::ChatColour(2), (GameTexts::Rgb{0xe8, 0x55, 0x3f}));
    // Tab 0 sends the text exactly as typed, spaces included, while tab 1 trims it and adds its
    // command. Blank text gives an empty line, text that is already a command gets no second
    // prefix, and the unknown tab 9 acts like plain chat.
    struct Case {
        const char* text;
        int tab;
        const char* line;
    } cases[] = {{" hola ", 0, " hola "}, {"   ", 0, ""},         {" hola ", 1, "/fmsg hola"}, {"hola", 2, "/pmsg hola"},
                 {"/salir", 2, "/salir"}, {"", 1, ""},            {"hola", 9, "hola"}};
    for (const auto& c : cases) EXPECT_EQ(GameTexts::ChatSubmitLine(c.text, c.tab), c.line) << c.text << c.tab;
    EXPECT_NE(GameTexts::ChatPlaceholder(1), GameTexts::ChatPlaceholder(0));
    EXPECT_EQ(GameTexts::ChatPlaceholder(-1), GameTexts::ChatPlaceholder(0));
    P::PetEntry pet{5, "Lobo", 1, 1, 30, 80, 1};
    EXPECT_EQ(GameTexts::PetTooltip(pet), "Lobo\nVida 80%\nMarcada");
    // Zero life replaces the percentage line with a text of its own, and a zero mark drops the
    // last line.
    pet.Life = 0;
    pet.Mark = 0;
    EXPECT_EQ(GameTexts::PetTooltip(pet), "Lobo\nSin fuerzas");
}

TEST(MenuCatalog, EntriesFollowTheFacts) {
    // Reduces entries to their ids and keeps their order, so the expected lists also fix the menu
    // order.
    auto ids = [](const std::vector<MenuCatalog::Entry>& es) {
        std::vector<int> out;
        for (const auto& e : es) out.push_back(e.Id);
        return out;
    };
    EXPECT_TRUE(MenuCatalog::NpcEntries(0, false, false).empty());
    EXPECT_EQ(ids(MenuCatalog::NpcEntries(NpcFlags::Banker | NpcFlags::Merchant, true, true)),
              (std::vector<int>{10, 12, 20, 21, 24}));
    // Three flags give four entries here, so one flag can add more than one entry.
    EXPECT_EQ(ids(MenuCatalog::NpcEntries(NpcFlags::Priest | NpcFlags::Quests | NpcFlags::Gambler, false, false)),
              (std::vector<int>{14, 15, 16, 17}));
    EXPECT_EQ(ids(MenuCatalog::PlayerEntries(false, false, false, false, false)), (std::vector<int>{10, 23}));
    EXPECT_EQ(ids(MenuCatalog::PlayerEntries(true, true, false, true, true)), (std::vector<int>{10, 23, 13, 25, 18, 22}));
    // Entries 10 and 23 come first for every player, so index 2 is the one added by the first
    // argument.
    auto invite = MenuCatalog::PlayerEntries(true, false, false, false, false);
    EXPECT_EQ(invite[2].Text, "Invitar al grupo");
    EXPECT_EQ(ids(MenuCatalog::MateEntries(false)), (std::vector<int>{302, 303}));
    // Passing true adds 300, 301 and 304 around the two entries that both cases share, rather than
    // appending them.
    auto lead = ids(MenuCatalog::MateEntries(true));
    EXPECT_EQ(lead, (std::vector<int>{300, 301, 302, 303, 304}));
    for (int id : lead) EXPECT_TRUE(id >= 300 && id <= 304);
}
