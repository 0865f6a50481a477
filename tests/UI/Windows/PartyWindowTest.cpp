/*
 * Runs a PartyWindow on a test stage and checks what it shows and what it sends. A test usually
 * calls Present first, because a window that was never presented ignores model changes, then feeds
 * a PartyState through the fixture's Take, which also runs the frames that rebuild the tree.
 * Button presses are emitted by hand, and the resulting PartyRequest values are read back from the
 * outbox by their numeric code and name. Two further tests check the percent bar and the painted
 * face of a member without using the fixture.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PartyMates.h"
#include "UI/Windows/MateFace.h"
#include "UI/Windows/PartyWindow.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/scene/gui/Button.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;

namespace {

// Level 12 and the 40 percent mana are fixed, so tests that read a row's text can rely on "Nivel
// 12". A caller changes other fields, such as LeadBarred, on the returned copy.
P::PartyMember Mate(const std::string& name, uint8_t hp = 80, bool vitals = true) {
    P::PartyMember m;
    m.Name = name;
    m.HealthPercent = hp;
    m.ManaPercent = 40;
    m.ClassId = 2;
    m.VitalsKnown = vitals;
    m.Connected = true;
    m.Level = 12;
    return m;
}

class PartyWindowTest : public ::testing::Test {
protected:
    // The name callback reads `own` through `this` each time it is called, so the window compares
    // the leader with the fixture's current value, "Ana". The sender is the outbox, which lets a
    // test count exactly what a click sent.
    PartyWindowTest() {
        window = stage.Add(new PartyWindow(model, [this] { return own; }, nullptr, nullptr,
                                           [](uint8_t) { return std::optional<std::string>("Mago"); }));
        window->SetSend(out.SendFn());
    }
    // The experience is fixed at 12345, which the window shows as "12.345". Frames must run after
    // the model takes the state, since the checks read the rebuilt nodes.
    void Take(std::string leader, std::vector<P::PartyMember> members, std::vector<std::string> requests = {}) {
        model.Take(P::PartyState{std::move(leader), std::move(members), std::move(requests), 12345});
        stage.Frames();
    }
    // The member rows' buttons captioned `text`.
    std::vector<engine::Button*> Buttons(const std::string& text) {
        // At most one button is taken per row, in row order, and rows without a match are skipped.
        // An index therefore counts matching rows, not members: with Ana leading, entry 0 belongs
        // to the second member.
        std::vector<engine::Button*> found;
        for (Node* row : Live(window->RowsForTests()))
            if (auto* b = FindText<engine::Button>(row, text)) found.push_back(b);
        return found;
    }

    Stage stage;
    Core::PartyModel model;
    std::string own = "Ana";
    Outbox out;
    PartyWindow* window;
};

// Each Present sends one query with code 11, so two calls leave two in the outbox.
TEST_F(PartyWindowTest, PresentQueriesAndRebuildsEvenWithoutChange) {
    window->Present();
    stage.Frames();
    ASSERT_EQ(out.All<P::PartyRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::PartyRequest>()[0].Code, 11);
    EXPECT_EQ(window->HeadForTests()->Text(), "SIN GRUPO");
    // A marker text makes the rebuild visible: the model has not changed, so "SIN GRUPO" can come
    // back only if Present itself rebuilds the window.
    window->HeadForTests()->SetText("x");
    window->Present();
    stage.Frames();
    EXPECT_EQ(out.All<P::PartyRequest>().size(), 2u);
    EXPECT_EQ(window->HeadForTests()->Text(), "SIN GRUPO");
}

// The invite row is shown without a party because inviting is how someone with no group starts
// one; the parts that act on an existing group stay hidden.
TEST_F(PartyWindowTest, NoPartyShowsTheRulesAndTheInviteRowOnly) {
    window->Present();
    stage.Frames();
    EXPECT_NE(window->SubForTests()->Text().find("Hasta 5 miembros, con no más de 5 niveles"), std::string::npos);
    EXPECT_TRUE(window->InviteRowForTests()->Visible());
    EXPECT_FALSE(window->BottomForTests()->Visible());
    EXPECT_FALSE(window->RequestsBoxForTests()->Visible());
    EXPECT_TRUE(Live(window->RowsForTests()).empty());
}

// The state names "ANA" while the player is "Ana". An exact comparison would treat the player as a
// plain member and hide the invite row, the dissolve button and the join requests checked here.
TEST_F(PartyWindowTest, LeaderNameDifferingInCaseStillLeads) {
    window->Present();
    Take("ANA", {Mate("Ana"), Mate("Bruno")}, {"Ciro"});
    // Two members were given out of a maximum of five, hence 2/5.
    EXPECT_EQ(window->HeadForTests()->Text(), "GRUPO DE ANA · 2/5");
    EXPECT_NE(window->SubForTests()->Text().find("Experiencia del grupo: 12.345."), std::string::npos);
    EXPECT_TRUE(window->InviteRowForTests()->Visible());
    EXPECT_TRUE(window->DissolveForTests()->Visible());
    EXPECT_TRUE(window->RequestsBoxForTests()->Visible());
    // Tools on the other member's row only; the leader's own row keeps an empty box.
    EXPECT_EQ(Buttons("Líder").size(), 1u);
    EXPECT_EQ(Buttons("Echar").size(), 1u);
    auto texts = Texts(window->RowsForTests());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ana  (líder)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Nivel 12 · 0% de exp. · cerca"), texts.end());
}

// Here Bruno leads and the player is Ana. A join request is included in the state on purpose, to
// show that its box depends on leading and not just on there being requests.
TEST_F(PartyWindowTest, MemberSeesNoToolsButLeave) {
    window->Present();
    Take("Bruno", {Mate("Bruno"), Mate("Ana")}, {"Ciro"});
    EXPECT_FALSE(window->InviteRowForTests()->Visible());
    EXPECT_TRUE(window->BottomForTests()->Visible());
    EXPECT_FALSE(window->DissolveForTests()->Visible());
    EXPECT_FALSE(window->RequestsBoxForTests()->Visible());
    EXPECT_TRUE(Buttons("Echar").empty());
    // Drops the query sent by Present, so the count below covers the click alone.
    out.Clear();
    window->LeaveForTests()->Pressed.Emit();
    ASSERT_EQ(out.All<P::PartyRequest>().size(), 1u);
    // Code 10 leaves the group and carries an empty name, since it concerns the sender.
    EXPECT_EQ(out.All<P::PartyRequest>()[0], (P::PartyRequest{10, ""}));
}

// Covers both reasons for a disabled lead button: Bruno's vitals are unknown and Ciro is barred
// from leading. Dana has neither, so hers stays enabled.
TEST_F(PartyWindowTest, MemberWithoutVitalsShowsZeroAndCannotLead) {
    window->Present();
    auto far = Mate("Bruno", 90, false);
    auto barred = Mate("Ciro");
    barred.LeadBarred = true;
    Take("Ana", {Mate("Ana"), far, barred, Mate("Dana")});
    auto leads = Buttons("Líder");
    ASSERT_EQ(leads.size(), 3u);
    EXPECT_TRUE(leads[0]->Disabled());
    EXPECT_TRUE(leads[1]->Disabled());
    EXPECT_FALSE(leads[2]->Disabled());
    // Rows follow the order of the members, so row 1 is Bruno. His health was given as 90, yet
    // "0%" is expected because his vitals are not known.
    auto* bruno = Live(window->RowsForTests())[1];
    int bars = 0;
    // The bars may sit at any depth inside the row. The lambda calls itself, so it needs a
    // declared std::function type and captures its own name by reference.
    std::function<void(Node*)> walk = [&](Node* n) {
        for (Node* c : n->GetChildren()) {
            if (auto* bar = dynamic_cast<StatBar*>(c)) {
                ++bars;
                EXPECT_EQ(bar->TextOverride(), "0%");
                EXPECT_EQ(bar->Min(), 0);
            }
            walk(c);
        }
    };
    walk(bruno);
    // Without this count, a row holding no bars would pass, because the expectations inside the
    // walk would never run.
    EXPECT_EQ(bars, 2);
    out.Clear();
    leads[2]->Pressed.Emit();
    // Bruno cannot be made leader but can still be removed: code 8 carries his name, while code 9
    // hands the lead to Dana.
    Buttons("Echar")[0]->Pressed.Emit();
    auto sent = out.All<P::PartyRequest>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (P::PartyRequest{9, "Dana"}));
    EXPECT_EQ(sent[1], (P::PartyRequest{8, "Bruno"}));
}

// Both ways of inviting are covered, the button and the field's submit signal. A field of blanks
// sends nothing and keeps its text; a real name is trimmed, sent with code 2, and then cleared.
TEST_F(PartyWindowTest, InviteTrimsSendsAndEmptiesButIgnoresBlanks) {
    window->Present();
    stage.Frames();
    out.Clear();
    window->InviteForTests()->SetText("   ");
    window->InviteButtonForTests()->Pressed.Emit();
    EXPECT_TRUE(out.Sent.empty());
    EXPECT_EQ(window->InviteForTests()->Text(), "   ");
    window->InviteForTests()->SetText("  Bruno ");
    // Focus is taken first so that the last check proves sending releases it.
    window->InviteForTests()->GrabFocus();
    // The signal's argument differs from the field's text, to show that the name is read from the
    // field: "  Bruno " goes out as "Bruno".
    window->InviteForTests()->TextSubmitted.Emit("ignored");
    ASSERT_EQ(out.All<P::PartyRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::PartyRequest>()[0], (P::PartyRequest{2, "Bruno"}));
    EXPECT_EQ(window->InviteForTests()->Text(), "");
    EXPECT_FALSE(window->InviteForTests()->HasFocus());
}

// Calling an empty std::function throws, so DoInvite has to test the sender before using it, and
// still clear the field.
TEST_F(PartyWindowTest, WithoutSendTheInviteFieldStillEmpties) {
    window->SetSend({});
    window->Present();
    window->InviteForTests()->SetText("Bruno");
    window->DoInvite();
    EXPECT_EQ(window->InviteForTests()->Text(), "");
}

// Accept and reject act on the selected name, and with nothing selected they send nothing.
TEST_F(PartyWindowTest, JoinRequestsNeedASelectionAndAreRefilledOnEveryChange) {
    window->Present();
    Take("Ana", {Mate("Ana"), Mate("Bruno")}, {"Ciro", "Dana"});
    out.Clear();
    window->AcceptForTests()->Pressed.Emit();
    window->RejectForTests()->Pressed.Emit();
    EXPECT_TRUE(out.Sent.empty());
    // Index 1 is Dana. Accepting does not clear the selection, so the reject that follows still
    // names her, with code 7 after code 6.
    window->RequestsForTests()->Select(1);
    window->AcceptForTests()->Pressed.Emit();
    window->RejectForTests()->Pressed.Emit();
    auto sent = out.All<P::PartyRequest>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (P::PartyRequest{6, "Dana"}));
    EXPECT_EQ(sent[1], (P::PartyRequest{7, "Dana"}));
    // The same names arrive again. The list is refilled, not appended to, so it holds two items
    // and not four, and the selection is lost.
    Take("Ana", {Mate("Ana"), Mate("Bruno")}, {"Ciro", "Dana"});
    EXPECT_FALSE(window->Selected().has_value());
    EXPECT_EQ(window->RequestsForTests()->ItemCount(), 2);
}

// With a confirm callback, dissolving is only requested once the stored answer runs; without one,
// code 12 goes out at once.
TEST_F(PartyWindowTest, DissolveAsksFirstWhenItCan) {
    window->Present();
    Take("Ana", {Mate("Ana"), Mate("Bruno")});
    std::function<void()> yes;
    std::string asked;
    // Keeps the "yes" action instead of running it, so the test can look at the outbox between the
    // question and the answer.
    window->SetConfirm([&](const std::string& title, const std::string& text, const std::string& verb, std::function<void()> y) {
        asked = title + "|" + text + "|" + verb;
        yes = std::move(y);
    });
    out.Clear();
    window->DissolveForTests()->Pressed.Emit();
    EXPECT_TRUE(out.Sent.empty());
    EXPECT_EQ(asked, "Grupo|¿Disolver el grupo para todos?|Disolver");
    yes();
    ASSERT_EQ(out.All<P::PartyRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::PartyRequest>()[0].Code, 12);
    window->SetConfirm({});
    window->DissolveForTests()->Pressed.Emit();
    EXPECT_EQ(out.All<P::PartyRequest>().size(), 2u);
}

// Present is never called here, so the heading keeps its initial empty text although the model has
// a party.
TEST_F(PartyWindowTest, HiddenWindowDoesNotRebuild) {
    Take("Ana", {Mate("Ana")});
    EXPECT_EQ(window->HeadForTests()->Text(), "");
}

// Bar returns a node with no parent, so the test has to delete it.
TEST(PartyWindowBar, ShowsThePercentAndTheCaptionInItsTooltip) {
    StatBar* bar = PartyWindow::Bar(80, "hp", "Vida");
    EXPECT_EQ(bar->TextOverride(), "80%");
    EXPECT_EQ(bar->TooltipText(), "Vida 80%");
    EXPECT_EQ(bar->Max(), 100);
    delete bar;
}

} // namespace

// The member has 50 percent health, which is why the ring is searched for with the colour of
// Health(0.5f).
TEST(MateFaceTest, PaintsTheMemberDiscJustBelowTheMiddleAndRepaintsUntilTheFaceIsIn) {
    kittest::FigureData data;
    SceneTree tree;
    auto* face = new MateFace(data.Gfx, data.Chars, kittest::Mate("Bruna", kittest::FigureData::Head, 0, 50, 25), true);
    tree.Root()->AddChild(face);
    face->SetSize(MateFace::MinSize);
    tree.ProcessFrame(0.0);
    EXPECT_TRUE(face->PendingForTests()) << "the face's page is still loading";
    // Each round loads the waiting pages and then runs a frame, giving the face a chance to notice
    // its page and paint itself again.
    for (int i = 0; i < 5; ++i) {
        gfxtest::PageFolder::LoadAll();
        tree.ProcessFrame(0.0);
    }
    EXPECT_FALSE(face->PendingForTests());
    // The face may be painted from the parts page or as a whole texture. Adding both counts and
    // expecting one accepts either path but rejects a missing or doubled face.
    EXPECT_EQ(kittest::OnTexture(*face, Gfx::TextureStore::Get(kittest::FigureData::PartsPage)).size() +
                  kittest::CountOf(*face, CanvasCommandType::TextureRect),
              1u)
        << "the face";
    std::vector<const CanvasCommand*> health;
    // Polylines of other colours are filtered out, leaving just the health ring.
    for (const auto* c : kittest::Commands(*face, CanvasCommandType::Polyline))
        if (kittest::Near(c->GetColor(), PartyMarks::Health(0.5f))) health.push_back(c);
    ASSERT_EQ(health.size(), 1u);
    // The disc's centre is DropY below the middle of the control, and the ring runs 2 units
    // outside the disc, so its first point lies Radius + 2 above that centre.
    const Vector2 centre{MateFace::MinSize.X / 2, MateFace::MinSize.Y / 2 + MateFace::DropY};
    EXPECT_TRUE(health[0]->Points[0].IsEqualApprox(centre - Vector2(0, MateFace::Radius + 2))) << "the ring from the top";
    EXPECT_FALSE(kittest::Commands(*face, CanvasCommandType::Polygon).empty()) << "the leader's crown";
}
