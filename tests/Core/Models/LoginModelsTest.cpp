/*
 * Checks the small models used around login and character setup: the character list, the entry
 * queue, skill points not yet sent, a guess at the Caps Lock state and download progress. Most
 * keep state between calls, so the steps in a test build on one another. The queue and key tracker
 * in particular answer from the history of calls, not from the latest one alone.
 */
#include "Core/Models/CapsLockTracker.h"
#include "Core/Models/EntryQueueModel.h"
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Models/RosterModel.h"
#include "Core/Models/UpdateProgress.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;

namespace {

// Holds only class 2, so that a character with class 9 shows what happens when the class name
// cannot be found.
Data::Balance SmallBalance() {
    Data::Balance b;
    Data::ClassRecord c;
    c.Id = 2;
    c.Name = "Guerrero";
    b.Classes.push_back(c);
    b.MaxCharacters = 8;
    return b;
}

Protocol::CharacterEntry Entry(const char* name, uint8_t cls, uint8_t level, uint32_t gold, bool dead = false) {
    Protocol::CharacterEntry e;
    e.Name = name;
    e.ClassId = cls;
    e.Level = level;
    e.Gold = gold;
    e.Dead = dead;
    return e;
}

// The last value is the estimated wait in seconds.
Protocol::QueuePosition Queue(uint8_t state, uint32_t place, uint32_t length, uint32_t eta) {
    return {state, place, length, eta};
}

} // namespace

TEST(RosterModel, SelectionLookupsAndTexts) {
    const auto balance = SmallBalance();
    Protocol::CharacterList list;
    list.Characters = {Entry("Ana", 2, 12, 10000), Entry("Bruno", 9, 3, 5, true)};
    RosterModel r(list, balance);
    EXPECT_EQ(r.Selected(), 0);
    ASSERT_NE(r.TryGetSelected(), nullptr);
    // An index outside the list is refused and leaves the current selection as it was.
    EXPECT_FALSE(r.Select(2));
    EXPECT_FALSE(r.Select(-1));
    EXPECT_EQ(r.Selected(), 0);
    EXPECT_TRUE(r.Select(1));
    EXPECT_EQ(r.TryGetSelected()->Name, "Bruno");
    EXPECT_EQ(r.IndexOf("ana"), 0);
    EXPECT_EQ(r.IndexOf("Zoe"), -1);
    EXPECT_EQ(r.MaxCharacters(), 8); // the message sends no size: the balance's
    EXPECT_TRUE(r.CanCreate());
    EXPECT_EQ(r.CountText(), "2/8");
    EXPECT_EQ(r.WhoLine(r.Entries()[0]), "Nivel 12 · Guerrero");
    // Without a class name this line is empty, but the card still shows the level, gold and death.
    EXPECT_EQ(r.WhoLine(r.Entries()[1]), "");
    EXPECT_EQ(r.CardText(r.Entries()[0]), "Nivel 12 · Guerrero\nOro: 10.000");
    EXPECT_EQ(r.CardText(r.Entries()[1]), "Nivel 3\nOro: 5\nMuerto");

    // A limit in the message takes precedence over the balance's 8, so two characters now fill the
    // list.
    list.MaxCharacters = 2;
    RosterModel full(list, balance);
    EXPECT_FALSE(full.CanCreate());
    RosterModel empty(Protocol::CharacterList{}, balance);
    EXPECT_EQ(empty.Selected(), -1);
    EXPECT_EQ(empty.TryGetSelected(), nullptr);
}

TEST(EntryQueueModel, ResultsClockAndTexts) {
    EntryQueueModel q;
    // Apply returns the state it was given. The first place, 11, is kept as the starting point for
    // Ratio.
    EXPECT_EQ(q.Apply(Queue(1, 11, 1340, 150)), 1);
    EXPECT_TRUE(q.Waiting());
    EXPECT_EQ(q.PlaceText(), "Lugar 11 de 1.340");
    EXPECT_DOUBLE_EQ(q.Ratio(), 0.0);
    // 150 s is two and a half minutes and reads as 3. After 125.5 s only 24.5 s remain, which is
    // less than one.
    EXPECT_EQ(q.EstimateText(), "Entrás en unos 3 minutos");
    q.Step(125.5);
    EXPECT_EQ(q.WaitedText(), "Esperando hace 2:05");
    EXPECT_EQ(q.EstimateText(), "Entrás en menos de un minuto"); // the estimate counts down between updates
    EXPECT_EQ(q.Apply(Queue(1, 6, 1340, 60)), 1);
    // The place moved from 11 to 6, which is 5 of the 10 steps to place 1.
    EXPECT_DOUBLE_EQ(q.Ratio(), 0.5);
    EXPECT_EQ(q.WaitedText(), "Esperando hace 2:05"); // the clock keeps running across updates
    EXPECT_EQ(q.Apply(Queue(7, 1, 1, 0)), 7); // unknown state: nothing changes
    EXPECT_TRUE(q.Waiting());
    EXPECT_EQ(q.Apply(Queue(2, 0, 0, 0)), 2);
    EXPECT_FALSE(q.Waiting());
    q.Step(10); // stopped
    EXPECT_EQ(q.WaitedText(), "Esperando hace 2:05");
    q.Reset();
    EXPECT_EQ(q.WaitedText(), "Esperando hace 0:00");
    EXPECT_EQ(q.Apply(Queue(1, 1, 1, 0)), 1);
    // Starting at place 1 leaves no steps to cover, so the ratio is full instead of a division by
    // zero.
    EXPECT_DOUBLE_EQ(q.Ratio(), 1.0);
}

TEST(PendingSkillPoints, AddRemoveLimitsAndRequest) {
    PendingSkillPoints p(3);
    EXPECT_FALSE(p.BuildRequest());
    // The arguments are the skill index, its current value and the free points. Points pending on
    // all skills count against the free ones, so two additions use up the 2.
    EXPECT_TRUE(p.TryAdd(0, 10, 2));
    EXPECT_TRUE(p.TryAdd(1, 98, 2));
    EXPECT_FALSE(p.TryAdd(2, 0, 2)); // no free points left
    EXPECT_TRUE(p.TryAdd(1, 98, 5));  // 98 + 1 pending is still below 100
    EXPECT_FALSE(p.TryAdd(1, 98, 5)); // 98 + 2 is not
    EXPECT_EQ(p.Pending(1), 2);
    // With three skills, index 3 is out of range: nothing is added and Pending has no value.
    EXPECT_FALSE(p.TryAdd(3, 0, 10));
    EXPECT_EQ(p.Pending(3), std::nullopt);
    EXPECT_FALSE(p.TryRemove(2));
    auto req = p.BuildRequest();
    ASSERT_TRUE(req);
    // The request has one entry per skill in index order, zeros included. Building it keeps the
    // points pending, so one can still be removed below.
    EXPECT_EQ(req->Points, (std::vector<uint8_t>{1, 2, 0}));
    EXPECT_TRUE(p.TryRemove(0));
    EXPECT_EQ(p.Total(), 2);
    p.Clear();
    EXPECT_EQ(p.Total(), 0);
}

TEST(CapsLockTracker, BeliefFromTypedLetters) {
    CapsLockTracker t;
    EXPECT_FALSE(t.IsOn());
    t.CapsPressed(); // unknown stays unknown
    EXPECT_FALSE(t.IsOn());
    // The second argument says whether Shift is held. A capital without Shift means Caps Lock is
    // on, and so does a small letter with Shift.
    t.Observe(U'A', false);
    EXPECT_TRUE(t.IsOn());
    t.Observe(U'7', false); // no case
    EXPECT_TRUE(t.IsOn());
    // Once the state is known, pressing the key flips it.
    t.CapsPressed();
    EXPECT_FALSE(t.IsOn());
    t.Observe(U'ñ', true);
    EXPECT_TRUE(t.IsOn());
    t.Observe(U'Ñ', true);
    EXPECT_FALSE(t.IsOn());
}

TEST(UpdateProgress, Ratio) {
    UpdateProgress p;
    EXPECT_EQ(p.Stage, "buscando");
    EXPECT_DOUBLE_EQ(p.Ratio(), 0.0);
    p.Done = 5;
    p.Total = 20;
    EXPECT_DOUBLE_EQ(p.Ratio(), 0.25);
    // 40 / 20 would be 2, so progress is capped at 1.
    p.Done = 40;
    EXPECT_DOUBLE_EQ(p.Ratio(), 1.0);
}
