/*
 * Feeds successive quest lists to a tracker and checks what it derives from the difference to the
 * previous list: a chime, glows that fade with time, and whether the panel unfolds. Apply takes
 * the list and the current time and returns the chime; Tick then tells whether something is still
 * glowing at a given time. Times are passed in by hand, so the order of the Apply calls and their
 * numbers form the scenario.
 */
#include "Core/Models/QuestTrackerModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvek::Core;

namespace {
Protocol::TrackedQuest Quest(std::string title, bool ready, std::vector<std::pair<std::string, bool>> objectives) {
    Protocol::TrackedQuest q;
    q.Title = std::move(title);
    q.Ready = ready;
    for (auto& [progress, done] : objectives) q.Objectives.push_back({"Cazar lobos", progress, done});
    return q;
}
// Journal entries stay blank because only their number matters: 3 entries with 1 tracked quest
// give "+2 en el diario".
Protocol::QuestList List(std::vector<Protocol::TrackedQuest> tracked, size_t journal = 0) {
    Protocol::QuestList l;
    l.Tracked = std::move(tracked);
    l.Entries.resize(journal);
    return l;
}
} // namespace

TEST(QuestTrackerModel, ChimesGlowsAndTexts) {
    QuestTrackerModel m;
    EXPECT_EQ(m.HeaderText(), "");
    EXPECT_FALSE(m.Tick(0));
    const uint32_t v0 = m.Version();
    EXPECT_EQ(m.Apply(List({Quest("Lobos", false, {{"1/5", false}})}, 3), 10), QuestTrackerModel::ChimeNone);
    EXPECT_NE(m.Version(), v0);
    EXPECT_FALSE(m.Tick(10)); // the first list only fills
    EXPECT_EQ(m.HeaderText(), "Misiones (1)");
    EXPECT_EQ(m.FooterText(), "+2 en el diario");
    EXPECT_FLOAT_EQ(m.Quests()[0].Level(10), QuestTrackerModel::RestLevel);

    // Only the progress text differs from the last list, and that is enough for a chime and a full
    // glow.
    EXPECT_EQ(m.Apply(List({Quest("Lobos", false, {{"2/5", false}})}, 1), 20), QuestTrackerModel::ChimeProgress);
    EXPECT_EQ(m.FooterText(), "");
    EXPECT_TRUE(m.Tick(20));
    EXPECT_FLOAT_EQ(m.Quests()[0].Objectives[0].Glow(20), 1);
    EXPECT_FLOAT_EQ(m.Quests()[0].Level(20), 1);
    // Halfway through GlowSeconds the glow is half gone, and at exactly GlowSeconds Tick already
    // reports nothing left to animate.
    EXPECT_NEAR(m.Quests()[0].Objectives[0].Glow(20 + QuestTrackerModel::GlowSeconds / 2), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(m.HeaderGlow(20), 1);
    EXPECT_FALSE(m.Tick(20 + QuestTrackerModel::GlowSeconds));

    // Unchanged list: no chime, no new glow.
    EXPECT_EQ(m.Apply(List({Quest("Lobos", false, {{"2/5", false}})}), 30), QuestTrackerModel::ChimeNone);
    EXPECT_FALSE(m.Tick(30));
    // Progress and ready in one message: ready wins.
    EXPECT_EQ(m.Apply(List({Quest("Lobos", true, {{"5/5", true}})}), 40), QuestTrackerModel::ChimeReady);
    // A quest that leaves the list is silent, and the header text empties with the last one.
    EXPECT_EQ(m.Apply(List({}), 50), QuestTrackerModel::ChimeNone);
    EXPECT_EQ(m.HeaderText(), "");
}

TEST(QuestTrackerModel, ANewQuestUnfoldsAndAsksToSaveTheFold) {
    QuestTrackerModel m;
    m.SetFolded(true);
    m.Apply(List({Quest("A", false, {})}), 1);
    EXPECT_TRUE(m.Folded()); // the first fill keeps the saved state
    EXPECT_FALSE(m.SaveFold());
    // Setting the value it already has must not raise the version.
    const uint32_t v = m.Version();
    m.SetFolded(true);
    EXPECT_EQ(m.Version(), v);
    // B was not in the previous list, so it opens the folded panel and glows as a whole quest.
    m.Apply(List({Quest("A", false, {}), Quest("B", false, {{"0/1", false}})}), 2);
    EXPECT_FALSE(m.Folded());
    EXPECT_TRUE(m.SaveFold());
    EXPECT_FLOAT_EQ(m.Quests()[1].Glow(2), 1);
    m.Apply(List({Quest("A", false, {}), Quest("B", false, {{"0/1", false}})}), 3);
    EXPECT_FALSE(m.SaveFold()); // only the Apply that changed it asks
    EXPECT_NE(m.HeaderTooltip(), "");
    // More objectives than before, a bad clock: nothing breaks.
    m.Apply(List({Quest("B", false, {{"0/1", false}, {"0/2", false}, {"1/1", true}})}), std::nan(""));
    EXPECT_EQ(m.Quests()[0].Objectives.size(), 3u);
    EXPECT_FALSE(m.Tick(std::nan("")));
}
