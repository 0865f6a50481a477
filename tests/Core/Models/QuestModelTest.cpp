/*
 * Checks which quest the model proposes to request, how long received details live, and the texts
 * and requests built from a quest. The first test runs one model through a chain of Take calls, so
 * each step depends on the state left by the one before, and compares Revision around a change to
 * see that it is signalled. The second test uses only static functions, so its cases are
 * independent.
 */
#include "Core/Models/QuestModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

P::QuestDetails Details(uint16_t id, bool offer, std::vector<P::QuestLine> objectives = {}) {
    P::QuestDetails d;
    d.Id = id;
    d.Title = "Lobos";
    d.Offer = offer;
    d.Npc = offer ? 40 : 0;
    d.Objectives = std::move(objectives);
    return d;
}

// The line stores the required amount before the current count, the reverse of these arguments:
// Kill(3, 10) means 3 of 10.
P::QuestLine Kill(uint16_t have, uint16_t amount, bool done = false) { return {"Lobo", 0, amount, have, done}; }

} // namespace

TEST(QuestModel, ProposedIdAndDetailsLifetime) {
    QuestModel m;
    EXPECT_FALSE(m.ProposedId());
    uint32_t r = m.Revision();
    m.Take(P::QuestList{{{"A", 3, false, ""}, {"B", 5, true, ""}}, {}});
    EXPECT_NE(m.Revision(), r);
    EXPECT_EQ(m.ProposedId(), 5); // the first ready quest
    m.Take(P::QuestList{{{"A", 3, false, ""}, {"B", 5, false, ""}}, {}});
    EXPECT_EQ(m.ProposedId(), 3);

    // Held details decide the proposal: 5 wins although no quest is ready and 3 is listed first.
    m.Take(Details(5, false));
    EXPECT_EQ(m.ProposedId(), 5);
    auto shown = m.Details();
    m.Take(Details(5, false));
    EXPECT_NE(m.Details(), shown); // every message is a new object

    m.Take(Details(9, true));
    EXPECT_FALSE(m.ProposedId()); // an offer is never replaced by a journal request

    // Journal details do replace a held offer. Otherwise the next list, which spares offers, would
    // leave offer 9 in place.
    m.Take(Details(5, false));
    m.Take(P::QuestList{{{"A", 3, false, ""}}, {}}); // quest 5 left the journal: its details go
    EXPECT_FALSE(m.Details());

    m.Take(Details(9, true));
    m.Take(P::QuestList{{}, {}}); // an offer stays
    ASSERT_TRUE(m.Details());
    r = m.Revision();
    m.DismissDetails();
    EXPECT_FALSE(m.Details());
    EXPECT_NE(m.Revision(), r);
    EXPECT_FALSE(m.ListBesideOffer());
    EXPECT_EQ(m.CountText(), "0 de 20 misiones");
}

TEST(QuestModel, ObjectivesProgressAndTexts) {
    // Counts are capped at the amount, so 40 of 10 reads 10/10. A zero amount is done only through
    // its flag; without it progress is 0, not a division by zero.
    struct Case {
        P::QuestLine line;
        bool done;
        const char* journal;
        const char* offer;
        float progress;
    } cases[] = {
        {Kill(3, 10), false, "3/10", "×10", 0.3f},
        {Kill(10, 10), true, "10/10", "×10", 1.0f},
        {Kill(40, 10), true, "10/10", "×10", 1.0f},
        {Kill(0, 0), false, "0/0", "×0", 0.0f},
        {Kill(0, 0, true), true, "0/0", "×0", 1.0f},
        {Kill(0, 1500), false, "0/1.500", "×1.500", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuestModel::Done(c.line), c.done);
        EXPECT_EQ(QuestModel::ProgressText(c.line, false), c.journal);
        EXPECT_EQ(QuestModel::ProgressText(c.line, true), c.offer);
        EXPECT_FLOAT_EQ(QuestModel::Progress(c.line), c.progress);
    }
    // A quest without objectives is not ready. Counts alone suffice, with no done flag: 2/2 and
    // 5/1 pass, but a single 0/1 holds the quest back.
    EXPECT_FALSE(QuestModel::Ready(Details(1, false)));
    EXPECT_TRUE(QuestModel::Ready(Details(1, false, {Kill(2, 2), Kill(5, 1)})));
    EXPECT_FALSE(QuestModel::Ready(Details(1, false, {Kill(2, 2), Kill(0, 1)})));
    EXPECT_EQ(QuestModel::Subtitle(Details(1, true), "Tobías"), "Te la ofrece Tobías");
    EXPECT_EQ(QuestModel::Subtitle(Details(1, true), ""), "Misión ofrecida");
    EXPECT_EQ(QuestModel::Subtitle(Details(1, false, {Kill(1, 1)}), ""), "Lista para entregar");
    EXPECT_EQ(QuestModel::Footer(Details(1, false, {Kill(0, 1)})), "");
    EXPECT_FALSE(QuestModel::Footer(Details(1, true)).empty());
    EXPECT_EQ(QuestModel::AcceptRequest(40).Kind, QuestModel::AcceptOffer);
    EXPECT_EQ(QuestModel::AcceptRequest(40).Npc, 40);
    EXPECT_EQ(QuestModel::AbandonRequest(7).QuestId, 7);
}
