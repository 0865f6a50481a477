/*
 * Feeds hand-built server messages to a StatsModel and reads back the warnings, versions, texts
 * and beats it derives. Each Take compares the new message with what earlier ones left behind, so
 * the order of calls inside a test matters: a warning needs a previous value above zero. Time is
 * passed in as plain milliseconds, which lets the boost and level-up pulses be checked at exact
 * instants without waiting. The last test checks the name lookups of SkillCatalog at and beyond
 * their ends.
 */
#include "Core/Models/SkillCatalog.h"
#include "Core/Models/StatsModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;

namespace {
// The fixed 1234 of 2000 hit points are both above 999, so the tooltip check sees the thousands
// separator in each number.
Protocol::Stats Vitals(uint8_t hunger, uint8_t thirst, uint32_t exp = 0, uint32_t next = 0) {
    Protocol::Stats s;
    s.Level = 7;
    s.Experience = exp;
    s.ExperienceNext = next;
    s.Hp = 1234;
    s.MaxHp = 2000;
    s.Hunger = hunger;
    s.Thirst = thirst;
    return s;
}
} // namespace

TEST(StatsModel, FoodAndDrinkWarnOnlyWhenTheyFallToZero) {
    StatsModel m;
    EXPECT_EQ(m.Take(Vitals(0, 0)), 0); // starting at 0 is not a fall
    EXPECT_EQ(m.Take(Vitals(50, 40)), 0);
    EXPECT_EQ(m.Take(Vitals(0, 40)), StatsModel::HungerReachedZero);
    EXPECT_EQ(m.Take(Vitals(0, 40)), 0); // staying at 0 does not repeat
    EXPECT_EQ(m.Take(Vitals(10, 10)), 0);
    // Both values fall from 10 to 0 in one message, so the two warning bits come back combined.
    EXPECT_EQ(m.Take(Vitals(0, 0)), StatsModel::HungerReachedZero | StatsModel::ThirstReachedZero);
    m.Take(Vitals(250, 180)); // hostile values are clamped to the bar range
    EXPECT_EQ(m.Vitals().Hunger, 100);
    EXPECT_EQ(m.Vitals().Thirst, 100);
}

TEST(StatsModel, VersionsExperienceAndTexts) {
    StatsModel m;
    uint32_t v = m.Version(), dv = m.DetailVersion();
    m.Take(Vitals(1, 1, 250, 1000));
    EXPECT_NE(m.Version(), v);
    // Vitals leave the detail version alone; dv stays in use until the StatsDetail message below
    // has to change it.
    EXPECT_EQ(m.DetailVersion(), dv);
    EXPECT_EQ(m.XpPercent(), 25);
    EXPECT_EQ(m.XpMissing(), 750);
    EXPECT_EQ(m.HpTooltip(), "Salud: 1.234 / 2.000");
    m.Take(Vitals(1, 1, 4000000000u, 4000000001u));
    // 4000000000 * 100 does not fit in 32 bits, so the product needs a wider type. The true share
    // is just under 100 and is cut down to 99, not rounded up.
    EXPECT_EQ(m.XpPercent(), 99); // no overflow on large numbers
    m.Take(Vitals(1, 1, 5000, 100)); // more than needed
    EXPECT_EQ(m.XpPercent(), 100);
    // 100 - 5000 would wrap to a huge number in unsigned arithmetic; the missing amount stops at
    // 0.
    EXPECT_EQ(m.XpMissing(), 0);
    m.Take(Vitals(1, 1, 5000, 0)); // top level
    EXPECT_EQ(m.XpPercent(), 100);
    EXPECT_EQ(m.XpMissing(), 0);

    EXPECT_FALSE(m.DetailsKnown());
    v = m.Version();
    Protocol::StatsDetail d;
    d.ClassId = 3;
    d.ClassKnown = true;
    d.RaceId = 2;
    d.Gender = 2;
    d.FreeSkillPoints = 5;
    d.Attributes = {18, 19, 20, 21, 22};
    m.Take(d);
    EXPECT_TRUE(m.DetailsKnown());
    EXPECT_NE(m.Version(), v);
    EXPECT_NE(m.DetailVersion(), dv);
    EXPECT_EQ(m.GenderText(), "Mujer");
    EXPECT_EQ(StatsModel::GenderText(1), "Hombre");
    EXPECT_EQ(StatsModel::GenderText(9), "");
    // Read again so that the next comparison shows the effect of the skills message alone.
    dv = m.DetailVersion();
    Protocol::StatsSkills s;
    s.Skills = {10, 20, 30};
    m.Take(s);
    EXPECT_NE(m.DetailVersion(), dv);
    EXPECT_EQ(m.Skill(2), 30);
    EXPECT_EQ(m.Skill(3), 0); // beyond what the server sent
    EXPECT_EQ(m.Skill(-1), 0);
}

TEST(StatsModel, BoostWarningBeatsWithADrivenClock) {
    StatsModel m;
    EXPECT_EQ(m.BoostWarningBeat(0), -1);
    m.Take(Protocol::StatsBoost{25, 18, 20, 18, 30000}, 1000); // ends at 31000
    EXPECT_TRUE(m.PotionActive(1000));
    EXPECT_TRUE(m.PotionActive(30999));
    EXPECT_FALSE(m.PotionActive(31000));
    // ms, beat, blink
    const struct { uint64_t Ms; int Beat; float Blink; } cases[] = {
        {20000, -1, 0},     // 11 s left: no warning yet
        {21000, 0, 1},      // 10 s left: first beat starts
        {21500, 0, 0.5f},
        {25999, 4, 0.001f}, // last slow beat
        {26000, 5, 1},      // 5 s left: beats every 500 ms
        {26250, 5, 0.5f},
        {30750, 14, 0.5f},
        {31000, -1, 0},     // over
    };
    // Beats 0 to 4 last one second each from 21000, later ones half a second from 26000. At 30750,
    // 4750 ms into the fast part, nine fast beats have passed: 5 + 9 = 14. Blink is the share of
    // the beat still left, here 250 of 500 ms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ms);
        EXPECT_EQ(m.BoostWarningBeat(c.Ms), c.Beat);
        EXPECT_NEAR(m.BlinkIntensity(c.Ms), c.Blink, 1e-3);
    }
    m.Take(Protocol::StatsBoost{18, 18, 18, 18, 0}, 40000);
    EXPECT_FALSE(m.PotionActive(40000));
    EXPECT_EQ(m.BoostWarningBeat(40000), -1);

    EXPECT_EQ(m.SecondBeat(0), -1);
    m.OnLevelChange(50000);
    // One millisecond before the start: an unsigned subtraction would wrap here and look like a
    // pulse long over or far ahead.
    EXPECT_EQ(m.SecondBeat(49999), -1);
    EXPECT_EQ(m.SecondBeat(50000), 0);
    EXPECT_FLOAT_EQ(m.SecondPulse(50000), 1);
    EXPECT_EQ(m.SecondBeat(50000 + 2 * StatsModel::LevelBeatMs + 1), 2);
    // The pulse has three beats, 0 to 2, and its end is exclusive: exactly three beat lengths
    // after the start there is none.
    EXPECT_EQ(m.SecondBeat(50000 + 3 * StatsModel::LevelBeatMs), -1);
    EXPECT_FLOAT_EQ(m.SecondPulse(50000 + 3 * StatsModel::LevelBeatMs), 0);
}

TEST(SkillCatalog, NamesAndTheTameSkill) {
    EXPECT_EQ(SkillCatalog::AttributeName(0), "Fuerza");
    EXPECT_EQ(SkillCatalog::AttributeName(4), "Constitución");
    EXPECT_EQ(SkillCatalog::AttributeName(5), "");
    // SkillName counts from 0 while TameSkill counts from 1, hence the subtraction.
    EXPECT_EQ(SkillCatalog::SkillName(SkillCatalog::TameSkill - 1), "Domar animales");
    EXPECT_EQ(SkillCatalog::SkillName(SkillCatalog::SkillCount), "");
    EXPECT_EQ(SkillCatalog::SkillName(-1), "");
}
