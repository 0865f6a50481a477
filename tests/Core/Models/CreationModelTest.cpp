/*
 * Exercises the character creation model against a hand-built balance of two classes and two races
 * plus short lists of birth cities. Setters change one choice at a time, and the model repairs
 * whatever depends on it: a new race or gender may replace the head, and a new realm may move the
 * birth place. Validation then yields a problem text or nothing, and only a choice without
 * problems becomes a request. The steps inside a test build on each other, so their order matters.
 */
#include "Core/Models/CreationModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;

namespace {
// Class ids 1 and 3 leave a gap, which makes 2 an unknown class. The first head list serves gender
// 1 and the second gender 2. The elf shares head 2 with the human and has an empty second list, so
// both keeping and losing a head can be provoked.
Data::Balance MakeBalance() {
    Data::Balance b;
    Data::ClassRecord mage;
    mage.Id = 1;
    mage.Name = "Mago";
    mage.StartingMana = 100;
    mage.Spells = {"Dardo Mágico"};
    Data::ClassRecord warrior;
    warrior.Id = 3;
    warrior.Name = "Guerrero";
    b.Classes = {mage, warrior};
    Data::RaceRecord human;
    human.Id = 1;
    human.Name = "Humano";
    human.Modifiers = {1, 1, 0, 0, 2};
    human.Heads = {std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>{4, 5}};
    Data::RaceRecord elf;
    elf.Id = 2;
    elf.Name = "Elfo";
    elf.Heads = {std::vector<int32_t>{7, 2}, std::vector<int32_t>{}};
    b.Races = {human, elf};
    return b;
}
// Map and position are the same for every city, so tests tell them apart by name, realm and lock.
// Realm 0 means the city is open to both realms.
Protocol::BirthCity City(std::string name, uint8_t realm, bool locked = false) {
    Protocol::BirthCity c;
    c.Name = std::move(name);
    c.Map = 3;
    c.X = 50;
    c.Y = 60;
    c.Realm = realm;
    c.Locked = locked;
    return c;
}
} // namespace

// Two letters are too few and three accented ones are enough; twenty letters pass and twenty-one
// do not. A stray 0xff byte is malformed UTF-8 and must be refused.
TEST(CreationModel, NameRules) {
    // name, accepted
    const std::pair<const char*, bool> cases[] = {
        {"Aragorn", true},       {"Ñandú de la Sierra", true}, {"Al", false},        {"", false},
        {"   ", false},          {" Aragorn", false},          {"Ara  gorn", false}, {"Aragorn2", false},
        {"abcdefghijklmnopqrst", true}, {"abcdefghijklmnopqrstu", false}, {"ééé", true}, {"a\xff" "bc", false},
        {"x<script>", false},
    };
    for (auto [name, ok] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreationModel::NameCheck(name), ok);
    }
}

TEST(CreationModel, ChoicesHeadsVersionAndRequest) {
    const auto balance = MakeBalance();
    CreationModel m(balance, {City("Corvessa", 1), City("Duskhal", 2), City("Aldea", 0)});
    EXPECT_EQ(m.RaceId(), 1);
    EXPECT_EQ(m.ClassId(), 1);
    EXPECT_EQ(m.Gender(), 1);
    EXPECT_EQ(m.Head(), 1);
    EXPECT_EQ(m.Realm(), 0);
    EXPECT_EQ(m.Body(), CreationModel::NoviceBody);
    EXPECT_EQ(m.StartingMana(), 100);
    EXPECT_TRUE(m.KnowsMagicDart(1));
    EXPECT_FALSE(m.KnowsMagicDart(3));
    EXPECT_EQ(m.RaceModifier(4), 2);

    // The version tells an observer that something changed, so the three refused setters below
    // must leave it alone.
    uint32_t v = m.Version();
    m.SetRace(99); // not in the data
    m.SetGender(3);
    m.SetClass(2);
    EXPECT_EQ(m.Version(), v);
    m.StepHead(1);
    EXPECT_EQ(m.Head(), 2);
    EXPECT_NE(m.Version(), v);
    m.StepHead(-5); // wraps: 2 -> index (1 - 5) mod 3 = 2
    EXPECT_EQ(m.Head(), 3);
    m.SetRace(2); // the elf list has no 3: first head
    EXPECT_EQ(m.Head(), 7);
    m.SetRace(1);
    m.StepHead(1);
    EXPECT_EQ(m.Head(), 2);
    m.SetRace(2); // 2 is an elf head too: kept
    EXPECT_EQ(m.Head(), 2);
    m.SetGender(2); // no female elf heads
    EXPECT_EQ(m.Head(), 0);
    // An empty head list has no length to wrap by, so stepping must leave the head at 0.
    m.StepHead(1);
    EXPECT_EQ(m.Head(), 0);
    m.SetRace(1);
    EXPECT_EQ(m.Head(), 4);
    m.SetClass(3);
    EXPECT_EQ(m.StartingMana(), 0);

    // The gender is still 2 and the head still 4 from the steps above; the request checked below
    // relies on both.
    m.SetName("Zed");
    EXPECT_TRUE(m.Validate()); // no realm yet
    EXPECT_FALSE(m.BuildRequest());
    m.PickRealm(7);
    EXPECT_EQ(m.Realm(), 0);
    // Validation passes before any skill point is placed. The point added next must appear as the
    // first entry of the request.
    m.PickRealm(2);
    EXPECT_FALSE(m.Validate());
    ASSERT_TRUE(m.Skills().TryAdd(0, 0, CreationModel::FreePoints));
    auto r = m.BuildRequest();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name, "Zed");
    EXPECT_EQ(r->RaceId, 1);
    EXPECT_EQ(r->Gender, 2);
    EXPECT_EQ(r->ClassId, 3);
    EXPECT_EQ(r->Head, 4);
    EXPECT_EQ(r->Realm, 2);
    EXPECT_EQ(r->City, "Duskhal"); // Corvessa belongs to the other realm
    ASSERT_FALSE(r->Skills.empty());
    EXPECT_EQ(r->Skills[0], 1);
}

TEST(CreationModel, CitiesLockedByRealmAreSkipped) {
    const auto balance = MakeBalance();
    // With no realm picked, the capitals of both realms are open and only the explicitly locked
    // city is shut.
    CreationModel m(balance, {City("Corvessa", 1), City("Duskhal", 2), City("Aldea", 0), City("Ruinas", 0, true)});
    ASSERT_TRUE(m.CurrentPlace());
    EXPECT_EQ(m.CurrentPlace()->Name, "Corvessa");
    EXPECT_EQ(m.LockedCities(), std::vector<std::string>{"Ruinas"});
    m.PickRealm(2);
    EXPECT_EQ(m.CurrentPlace()->Name, "Duskhal"); // moved off the other realm's capital
    EXPECT_EQ(m.LockedCities(), (std::vector<std::string>{"Corvessa", "Ruinas"}));
    m.StepCity(1);
    EXPECT_EQ(m.CurrentPlace()->Name, "Aldea");
    m.StepCity(1); // Ruinas and Corvessa are skipped
    EXPECT_EQ(m.CurrentPlace()->Name, "Duskhal");
    // Going back from index 1 passes Corvessa at 0 and Ruinas at 3 before it lands on Aldea at 2.
    m.StepCity(-1);
    EXPECT_EQ(m.CurrentPlace()->Name, "Aldea");
    // Corvessa is refused because realm 2 shuts it, not because of its lower case: the equally
    // lower-case duskhal is accepted below.
    EXPECT_FALSE(m.PickCity("corvessa"));
    EXPECT_FALSE(m.PickCity("Nada"));
    EXPECT_TRUE(m.PickCity("duskhal"));
    EXPECT_EQ(*m.CurrentPlace(), (CreationPlace{"Duskhal", 3, 50, 60}));

    CreationModel none(balance, {City("Ruinas", 0, true)});
    EXPECT_FALSE(none.CurrentPlace());
    // With every city locked, the search for an open one must still come to an end.
    none.StepCity(1);
    EXPECT_FALSE(none.CurrentPlace());
    none.SetName("Aragorn");
    none.PickRealm(1);
    EXPECT_TRUE(none.Validate()); // nowhere to be born

    Data::Balance empty;
    CreationModel bare(empty, {});
    EXPECT_EQ(bare.RaceId(), 0);
    EXPECT_EQ(bare.Head(), 0);
    EXPECT_FALSE(bare.CurrentPlace());
    bare.StepHead(3);
    bare.SetName("Aragorn");
    bare.PickRealm(1);
    // Race, class and city are all missing here; the race is the problem reported first.
    EXPECT_EQ(bare.Validate(), "Elegí una raza.");
}

TEST(CreationModel, RealmLookups) {
    EXPECT_EQ(CreationModel::NameStatusCode(1, 0), 41);
    EXPECT_EQ(CreationModel::NameStatusCode(2, 0), 73);
    EXPECT_EQ(CreationModel::NameStatusCode(0, 0), 0);
    EXPECT_NE(CreationModel::NameColour(41), CreationModel::NameColour(73));
    EXPECT_EQ(CreationModel::NameColour(5), CreationModel::Colour{});
    EXPECT_EQ(CreationModel::RealmName(3), "");
    EXPECT_FALSE(CreationModel::RealmName(1).empty());
    EXPECT_FALSE(CreationModel::RealmEpithet(2).empty());
    EXPECT_EQ(CreationModel::GenderName(2), "Mujer");
    EXPECT_EQ(CreationModel::AttributeName(1), "Agilidad");
}
