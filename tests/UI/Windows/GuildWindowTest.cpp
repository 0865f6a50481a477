/*
 * Feeds clan data into a model, lets frames run so the guild window can catch up, then works the
 * controls by emitting their signals and reads the messages the window handed to the outbox. The
 * fixture owns the model and the outbox and gives both to the window, one in its constructor and
 * one through SetSend. Controls follow the model after a frame has run, so the fixture's helpers
 * run frames once they have changed it. Actions aimed at a clan or a member share one request type
 * and differ by a numeric code, so tests compare code, name and text together.
 */
#include <gtest/gtest.h>

#include "UI/Windows/GuildWindow.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;

namespace {

// The member list holds both "Ana" and "ana", so a leader check that ignored case would mark two
// rows. The applicants cover both message cases, one empty and one with text. Callers receive a
// copy and set relation, proposal or election on it before handing it to the model.
P::ClanInfo Clan(const std::string& name, bool leads) {
    P::ClanInfo c;
    c.Name = name;
    c.Founder = "Ana";
    c.Leader = "Ana";
    c.Description = "Guardianes del paso norte.";
    c.News = "Reunión el sábado.";
    // The flag means connected: two of the three are true, which the header shows as "2/3
    // conectados" and the rows as a full or a hollow dot.
    c.Members = {{"Ana", true}, {"ana", false}, {"Bruno", true}};
    c.Applicants = {{"Ciro", ""}, {"Dana", "Quiero entrar"}};
    c.Alignment = 1;
    c.Leads = leads;
    return c;
}

class GuildWindowTest : public ::testing::Test {
protected:
    // The body runs after the stage, model and outbox members are built, so the window can take
    // them here even though its pointer is declared last.
    GuildWindowTest() {
        window = stage.Add(new GuildWindow(model));
        window->SetSend(out.SendFn());
    }
    // The own clan travels in the second slot of the details, with the first left empty. Calling
    // this again delivers a fresh copy of the same clan, which is how tests imitate a later
    // update. The defaults mean no election running and no vote cast.
    void JoinClan(bool leads, int32_t election = 0, bool voted = false) {
        auto own = Clan("Lobos", leads);
        own.Election = election;
        own.Voted = voted;
        model.SetOwnClanName("Lobos");
        model.Take(P::GuildDetails{std::nullopt, own});
        stage.Frames();
    }
    // The clan being looked at goes in the first slot, the mirror image of JoinClan, so the
    // player's own clan stays as it was. The proposal message is filled in even when the proposal
    // is 0.
    void ShowDetails(uint8_t relation, uint8_t proposal, bool inactive = false, std::string name = "Osos") {
        auto other = Clan(name, false);
        other.Relation = relation;
        other.Proposal = proposal;
        other.ProposalMessage = "Basta de sangre";
        other.Inactive = inactive;
        model.Take(P::GuildDetails{other, std::nullopt});
        stage.Frames();
    }
    // Filters by type, so list queries, news and leave messages do not count towards the sizes
    // that tests compare.
    std::vector<P::GuildRequest> Requests() const { return out.All<P::GuildRequest>(); }

    Stage stage;
    Core::GuildModel model;
    Outbox out;
    GuildWindow* window;
};

TEST_F(GuildWindowTest, PresentOutsideAClanQueriesTheListAndShowsIt) {
    window->Present();
    stage.Frames();
    // The total is checked beside the single list query: together they prove that no query about
    // an own clan went out.
    EXPECT_EQ(out.Sent.size(), 1u);
    EXPECT_EQ(out.All<P::GuildListQuery>().size(), 1u);
    EXPECT_EQ(window->Tab(), GuildWindow::TabList);
    EXPECT_TRUE(window->PageForTests(1)->Visible());
    // Without a clan, tab 0 is closed and tab 2 is open. The next test finds tab 2 closed as soon
    // as a clan name is known.
    EXPECT_TRUE(window->TabForTests(0)->Disabled());
    EXPECT_FALSE(window->TabForTests(2)->Disabled());
    EXPECT_TRUE(window->ApplyForTests()->Visible());
    EXPECT_TRUE(window->ApplyForTests()->Disabled());  // no details yet
}

TEST_F(GuildWindowTest, PresentInAClanQueriesBothAndShowsTheOwnClanWhileItsInformationComes) {
    // The name alone is set, without details. That is enough to choose the tab and write the
    // heading, but not to know who leads or whether an election runs, so the buttons that depend
    // on those stay hidden.
    model.SetOwnClanName("Lobos");
    window->Present();
    stage.Frames();
    EXPECT_EQ(out.All<P::GuildListQuery>().size(), 1u);
    EXPECT_EQ(out.All<P::GuildInfoQuery>().size(), 1u);
    EXPECT_EQ(window->Tab(), GuildWindow::TabMine);
    EXPECT_EQ(window->MineHeadForTests()->Text(), "LOBOS");
    EXPECT_EQ(window->MineWhoForTests()->Text(), "Consultando…");
    EXPECT_FALSE(window->KickForTests()->Visible());
    EXPECT_FALSE(window->VoteForTests()->Visible());
    EXPECT_TRUE(window->TabForTests(2)->Disabled());
}

TEST_F(GuildWindowTest, LeaderSeesTheToolsAndTheLeaderMarkIsExact) {
    window->Present();
    JoinClan(true);
    // Joining while the list is open does not pull the player away from it. Only the founding page
    // is left on joining, as a later test checks.
    EXPECT_EQ(window->Tab(), GuildWindow::TabList);  // presented before joining
    window->ShowTab(GuildWindow::TabMine);
    stage.Frames();
    EXPECT_EQ(window->MineHeadForTests()->Text(), "LOBOS · Corvessa");
    EXPECT_EQ(window->MineWhoForTests()->Text(), "Líder: Ana · Fundador: Ana · 2/3 conectados");
    ItemList* members = window->MembersForTests();
    ASSERT_EQ(members->ItemCount(), 3);
    // The mark needs an exact match with the leader's name: "Ana" gets it and "ana" does not,
    // although the two differ only in case.
    EXPECT_EQ(members->GetItemText(0), "● Ana  (líder)");
    EXPECT_EQ(members->GetItemText(1), "○ ana");
    EXPECT_TRUE(window->SaveNewsForTests()->Visible());
    EXPECT_TRUE(window->NewsForTests()->Editable());
    EXPECT_TRUE(window->LeaderBoxForTests()->Visible());
    EXPECT_TRUE(window->OpenElectionForTests()->Visible());
    EXPECT_EQ(window->ApplyTextForTests()->Text(), "");

    // The leader cannot be expelled; "ana" is another member.
    EXPECT_TRUE(window->KickForTests()->Disabled());
    // The signal is emitted by hand after Select, so the handler runs with the row already
    // selected, as it would after a click.
    members->Select(0);
    members->ItemSelected.Emit(0);
    EXPECT_TRUE(window->KickForTests()->Disabled());
    members->Select(1);
    members->ItemSelected.Emit(1);
    EXPECT_FALSE(window->KickForTests()->Disabled());
    // Both buttons read the same selection, and the first press does not clear it: codes 7 and 11
    // each arrive with "ana" and an empty text.
    window->KickForTests()->Pressed.Emit();
    window->HandOverForTests()->Pressed.Emit();
    auto sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (P::GuildRequest{7, "ana", "", 0}));
    EXPECT_EQ(sent[1], (P::GuildRequest{11, "ana", "", 0}));

    // A new revision drops the selection and disables again.
    JoinClan(true);
    // Rows are filled again on an update and may stand for other people, so a kept index could aim
    // an expulsion at the wrong member.
    EXPECT_FALSE(GuildWindow::Selected(*members));
    EXPECT_TRUE(window->KickForTests()->Disabled());
}

TEST_F(GuildWindowTest, ApplicantsShowTheirMessageAndNeedASelection) {
    window->Present();
    JoinClan(true);
    window->ShowTab(GuildWindow::TabMine);
    stage.Frames();
    ItemList* applicants = window->ApplicantsForTests();
    EXPECT_TRUE(window->AcceptForTests()->Disabled());
    applicants->Select(0);
    applicants->ItemSelected.Emit(0);
    // An empty message is replaced by a fixed phrase, while a real one is shown in quotation
    // marks. The tooltip carries the message without them.
    EXPECT_EQ(window->ApplyTextForTests()->Text(), "Sin mensaje.");
    applicants->Select(1);
    applicants->ItemSelected.Emit(1);
    EXPECT_EQ(window->ApplyTextForTests()->Text(), "«Quiero entrar»");
    EXPECT_EQ(applicants->GetItemTooltip(1), "Quiero entrar");
    // Accepting leaves the selection in place, so the rejection that follows still names Dana.
    window->AcceptForTests()->Pressed.Emit();
    window->RejectForTests()->Pressed.Emit();
    auto sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Code, 5);
    EXPECT_EQ(sent[1], (P::GuildRequest{6, "Dana", "", 0}));

    // A fresh copy with no applicants replaces the message of the one selected before, so no text
    // of a vanished applicant stays on screen.
    auto own = Clan("Lobos", true);
    own.Applicants.clear();
    model.Take(P::GuildDetails{std::nullopt, own});
    stage.Frames();
    EXPECT_EQ(window->ApplyTextForTests()->Text(), "No hay solicitudes pendientes.");
}

TEST_F(GuildWindowTest, OrdinaryMemberReadsOnlyAndVotesOnce) {
    window->Present();
    // The election value is the time left in seconds: 3600 is shown as "quedan 1 h". Zero, the
    // helper's default, stands for no election.
    JoinClan(false, 3600);
    window->ShowTab(GuildWindow::TabMine);
    stage.Frames();
    EXPECT_FALSE(window->NewsForTests()->Editable());
    EXPECT_FALSE(window->SaveNewsForTests()->Visible());
    EXPECT_FALSE(window->KickForTests()->Visible());
    EXPECT_FALSE(window->LeaderBoxForTests()->Visible());
    EXPECT_FALSE(window->OpenElectionForTests()->Visible());
    EXPECT_EQ(window->ElectionForTests()->Text(), "Elecciones abiertas · quedan 1 h");
    EXPECT_TRUE(window->VoteForTests()->Visible());
    EXPECT_TRUE(window->VoteForTests()->Disabled());
    // A vote needs a candidate, so the button wakes up with the selection. Row 2 is Bruno, the
    // name expected in the request.
    window->MembersForTests()->Select(2);
    window->MembersForTests()->ItemSelected.Emit(2);
    EXPECT_FALSE(window->VoteForTests()->Disabled());
    window->VoteForTests()->Pressed.Emit();
    EXPECT_EQ(Requests().back(), (P::GuildRequest{18, "Bruno", "", 0}));

    // With the vote already cast the button stays in view but a selection no longer enables it,
    // unlike in the first half.
    JoinClan(false, 3600, true);
    EXPECT_EQ(window->ElectionForTests()->Text(), "Elecciones abiertas · quedan 1 h · ya votaste");
    window->MembersForTests()->Select(2);
    window->MembersForTests()->ItemSelected.Emit(2);
    EXPECT_TRUE(window->VoteForTests()->Visible());
    EXPECT_TRUE(window->VoteForTests()->Disabled());

    out.Clear();
    // Leaving has a message type of its own and is not one of the coded requests.
    window->LeaveForTests()->Pressed.Emit();
    EXPECT_EQ(out.All<P::GuildLeaveRequest>().size(), 1u);
}

TEST_F(GuildWindowTest, NewsBeingTypedSurvivesUpdates) {
    window->Present();
    JoinClan(true);
    window->ShowTab(GuildWindow::TabMine);
    stage.Frames();
    EXPECT_EQ(window->NewsForTests()->Text(), "Reunión el sábado.");
    // The focused field with changed text stands for a leader in the middle of writing. The update
    // that follows still carries "Reunión el sábado." and would wipe out the draft if it were
    // copied into the field.
    window->NewsForTests()->GrabFocus();
    window->NewsForTests()->SetText("Reunión el domingo");
    JoinClan(true);
    EXPECT_EQ(window->NewsForTests()->Text(), "Reunión el domingo");
    // Saving takes the text from the field, not from the model, which still holds the old news
    // here.
    window->SaveNewsForTests()->Pressed.Emit();
    ASSERT_EQ(out.All<P::GuildNewsRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::GuildNewsRequest>()[0].Text, "Reunión el domingo");
}

TEST_F(GuildWindowTest, LeavingTheClanMovesToTheListAndJoiningLeavesTheFoundingPage) {
    window->Present();
    // This page is for players without a clan, so it cannot stay open once one arrives; the window
    // moves to the own clan's page.
    window->ShowTab(GuildWindow::TabFound);
    JoinClan(false);
    stage.Frames();
    EXPECT_EQ(window->Tab(), GuildWindow::TabMine);
    // Clearing the name is enough to count as having left. No new details are delivered.
    model.SetOwnClanName("");
    stage.Frames(3);
    EXPECT_EQ(window->Tab(), GuildWindow::TabList);
}

TEST_F(GuildWindowTest, ListEntriesShowRelationColourAndProposalAndSelectingAsksForDetails) {
    window->Present();
    // An entry holds name, member count, alignment, relation and proposal. Osos with 7, 2, 1, 1
    // becomes "Duskhal", "7" and "En guerra", with the peace proposal in the tooltip. A relation
    // of 0 adds nothing to the row, as with Lobos.
    model.Take(P::GuildList{{{"Lobos", 12, 1, 0, 0}, {"Osos", 7, 2, 1, 1}, {"Ciervos", 3, 0, 2, 0}}, 4});
    stage.Frames();
    ItemList* list = window->ListForTests();
    ASSERT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Lobos  ·  Corvessa  ·  12");
    EXPECT_EQ(list->GetItemText(1), "Osos  ·  Duskhal  ·  7  ·  En guerra");
    EXPECT_EQ(list->GetItemTooltip(1), "Te proponen la paz");
    EXPECT_EQ(list->GetItemTooltip(0), "");
    EXPECT_EQ(list->GetItemText(2), "Ciervos  ·  Neutral  ·  3  ·  Aliados");
    out.Clear();
    list->ItemSelected.Emit(1);
    // The list has three rows, so index 7 points at none and must be ignored; that is why a single
    // request is expected after two signals.
    list->ItemSelected.Emit(7);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], (P::GuildRequest{2, "Osos", "", 0}));
}

TEST_F(GuildWindowTest, RelationControlsFollowRelationAndProposal) {
    // Each row gives a relation (0 neutral, 1 at war, 2 allied) and a proposal, followed by the
    // buttons that should show. A standing proposal of one's own hides the button that would
    // repeat it: 0 with 4 drops the alliance button but keeps war.
    struct Case {
        uint8_t relation, proposal;
        bool war, peace, alliance, breakIt, answer;
    } cases[] = {
        {1, 0, false, true, false, false, false},  // at war
        {1, 3, false, false, false, false, false}, // own peace proposal stands
        {0, 0, true, false, true, false, false},   // neutral
        {0, 4, true, false, false, false, false},
        {2, 0, true, false, false, true, false},   // allied
        {1, 1, false, true, false, false, true},   // they propose peace
    };
    window->Present();
    // Relations exist between two clans, so the player needs one first.
    JoinClan(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.relation) + "/" + std::to_string(c.proposal));
        // The same window goes through all the cases, so a button shown by one case has to be
        // hidden again by the next.
        ShowDetails(c.relation, c.proposal);
        EXPECT_TRUE(window->RelBoxForTests()->Visible());
        EXPECT_EQ(window->WarForTests()->Visible(), c.war);
        EXPECT_EQ(window->PeaceForTests()->Visible(), c.peace);
        EXPECT_EQ(window->AllianceForTests()->Visible(), c.alliance);
        EXPECT_EQ(window->BreakAllianceForTests()->Visible(), c.breakIt);
        EXPECT_EQ(window->AcceptPropForTests()->Visible(), c.answer);
        EXPECT_EQ(window->RejectPropForTests()->Visible(), c.answer);
        // The message field accompanies a peace or alliance offer. Declaring war and breaking an
        // alliance are offered without it.
        EXPECT_EQ(window->RelMsgForTests()->Visible(), c.peace || c.alliance);
    }
    // These checks read what the last case left on screen, relation 1 with proposal 1, so that row
    // must stay at the end of the table.
    EXPECT_EQ(window->RelationForTests()->Text(), "En guerra");
    EXPECT_EQ(window->ProposalForTests()->Text(), "Te proponen la paz: «Basta de sangre»");
    EXPECT_EQ(window->DetHeadForTests()->Text(), "OSOS");
    EXPECT_EQ(window->DetBodyForTests()->Text(),
              "Alineación: Corvessa\nLíder: Ana\nFundador: Ana\nMiembros: 3\n\nGuardianes del paso norte.");
    // A player in a clan does not apply.
    EXPECT_FALSE(window->ApplyForTests()->Visible());

    out.Clear();
    // The 250 letters take one byte each, so the expected 200 holds whether the limit counts bytes
    // or characters.
    window->RelMsgForTests()->SetText(std::string(250, 'p'));
    window->PeaceForTests()->Pressed.Emit();
    window->AcceptPropForTests()->Pressed.Emit();
    auto sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Code, 13);
    EXPECT_EQ(sent[0].Name, "Osos");
    EXPECT_EQ(sent[0].Text.size(), 200u);
    EXPECT_EQ(window->RelMsgForTests()->Text(), "");
    EXPECT_EQ(sent[1], (P::GuildRequest{15, "Osos", "", 0}));
}

TEST_F(GuildWindowTest, InactiveDetailsKeepTheOldTextAndAllowNoAction) {
    window->Present();
    ShowDetails(0, 0);
    EXPECT_FALSE(window->ApplyForTests()->Disabled());
    EXPECT_EQ(window->RelationForTests()->Text(), "");  // in no clan: no relation line
    // The inactive answer names another clan and carries a war and a proposal. The old heading
    // stays, but the proposal line is emptied and applying is disabled.
    ShowDetails(1, 1, true, "Zorros");
    EXPECT_EQ(window->DetHeadForTests()->Text(), "OSOS");
    EXPECT_EQ(window->ProposalForTests()->Text(), "");
    EXPECT_TRUE(window->ApplyForTests()->Disabled());
    out.Clear();
    window->ApplyMsgForTests()->SetText("hola");
    // A signal emitted by hand does not pass through the disabled state, so the handlers
    // themselves have to refuse. The typed message is kept because nothing was sent.
    window->ApplyForTests()->Pressed.Emit();
    window->WarForTests()->Pressed.Emit();
    EXPECT_TRUE(out.Sent.empty());
    EXPECT_EQ(window->ApplyMsgForTests()->Text(), "hola");
}

TEST_F(GuildWindowTest, ApplyingSendsTheMessageAndEmptiesTheFieldEvenWithoutSend) {
    window->Present();
    ShowDetails(0, 0);
    window->ApplyMsgForTests()->SetText("Soy buen arquero");
    window->ApplyForTests()->Pressed.Emit();
    EXPECT_EQ(Requests().back(), (P::GuildRequest{4, "Osos", "Soy buen arquero", 0}));
    // With an empty send function there is nobody to hand the request to, yet the press must not
    // fail and still empties the field.
    window->SetSend({});
    window->ApplyMsgForTests()->SetText("otra vez");
    window->ApplyForTests()->Pressed.Emit();
    EXPECT_EQ(window->ApplyMsgForTests()->Text(), "");
}

TEST_F(GuildWindowTest, FoundingChecksTheNameAndSendsItAsTyped) {
    window->Present();
    window->ShowTab(GuildWindow::TabFound);
    stage.Frames();
    // An untouched form cannot be sent, but it shows no complaint until something has been typed.
    EXPECT_TRUE(window->FoundForTests()->Disabled());
    EXPECT_EQ(window->NameErrForTests()->Text(), "");
    // Field and signal are given the same text, so the check made on typing and the value read on
    // sending agree. Two letters fall one short of the minimum of three.
    window->NameForTests()->SetText("ab");
    window->NameForTests()->TextChanged.Emit("ab");
    EXPECT_EQ(window->NameErrForTests()->Text(), "El nombre es muy corto (mínimo 3 letras).");
    EXPECT_TRUE(window->FoundForTests()->Disabled());
    // A space inside the name is accepted, and the request carries it with its capitals unchanged.
    window->NameForTests()->SetText("Los Lobos");
    window->NameForTests()->TextChanged.Emit("Los Lobos");
    EXPECT_EQ(window->NameErrForTests()->Text(), "");
    EXPECT_FALSE(window->FoundForTests()->Disabled());
    window->DescForTests()->SetText("Del norte.");
    window->FoundForTests()->Pressed.Emit();
    ASSERT_EQ(out.All<P::GuildFoundRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::GuildFoundRequest>()[0], (P::GuildFoundRequest{"Los Lobos", "Del norte.", 3}));
}

} // namespace

namespace {

// Typing into the clan's news stays in the field: the key never goes on to the game (where it would walk).
TEST_F(GuildWindowTest, KeysTypedIntoTheNewsStayInTheField) {
    window->Present();
    JoinClan(true);
    window->ShowTab(GuildWindow::TabMine);
    stage.Frames();
    window->NewsForTests()->GrabFocus();
    // The first pass has an editable field and the second a read-only one. The key must be
    // consumed in both, even where it types nothing.
    for (bool leads : {true, false}) {
        SCOPED_TRACE(leads);
        JoinClan(leads);
        window->NewsForTests()->GrabFocus();
        auto key = MakeRef<InputEventKey>();
        key->SetKeycode(Key::W);
        key->SetUnicode(U'w');
        key->SetPressed(true);
        // The key enters at the root as real input does, so the handled flag shows whether
        // something in the tree consumed it.
        stage.tree.Root()->PushInput(key);
        EXPECT_TRUE(stage.tree.Root()->IsInputHandled());
    }
    // The letter stands in front because the caret was at the start. It also outlives the second
    // JoinClan, since the field had the focus when that update came.
    EXPECT_EQ(window->NewsForTests()->Text(), "wReunión el sábado.");  // typed once, by the leader only
}

} // namespace
