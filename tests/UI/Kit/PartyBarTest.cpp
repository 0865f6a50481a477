/*
 * Checks the party and pet bars: their widths, the shortening of names, which discs appear, where
 * the pointer hits them, what a click reports and what a disc paints. BarsTest owns the models,
 * the figure data and the scene tree; a test hands a protocol message to a model with Take,
 * settles the tree, and reads the bar's accessors or its recorded draw commands. Parts of a
 * drawing are told apart by command type and colour. Figure pages arrive over several frames, so
 * tests that look for a face or a body load pages and run frames first.
 */
#include <gtest/gtest.h>

#include "Core/Models/GameTexts.h"
#include "UI/Gm/GmListView.h"
#include "gui/GuiTestUtil.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Kit/PartyMates.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PetBar.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::FigureData;
using Core::Protocol::PartyMember;
using Core::Protocol::PetEntry;
using P = MorvekTheme::Palette;

namespace {

// Fixes the head to one from the test figure data, so that the callers give only what a test
// varies.
PartyMember Mate(const std::string& name, int state = 0, uint8_t health = 80, uint8_t mana = 50) {
    return kittest::Mate(name, FigureData::Head, state, health, mana);
}

// Draws one disc with DrawMate.
class MateProbe : public Control {
public:
    PartyMember M;
    float Radius = 20;
    bool Leader = false;
    // Must be set before the first frame, since _Draw dereferences it unchecked.
    const FigureData* Data = nullptr;

protected:
    // The disc's centre is fixed at (30, 30); the expected points below are offsets from it.
    void _Draw() override { PartyBar::DrawMate(this, Data->Gfx, Data->Chars, M, {30, 30}, Radius, Leader, false); }
};

class BarsTest : public ::testing::Test {
protected:
    // The list view's state is static and outlives a fixture, so it is cleared both before and
    // after each test.
    BarsTest() { GmListView::ResetForTests(); }
    ~BarsTest() override { GmListView::ResetForTests(); }
    // Replaces the whole party; an empty list means there is none.
    void Party(std::vector<PartyMember> members, const std::string& leader = "Bruna") {
        Core::Protocol::PartyState s;
        s.Leader = leader;
        s.Members = std::move(members);
        party.Take(s);
    }
    PartyBar* AddParty() {
        // The callbacks give the own character's name, which the bar leaves out, and the name of
        // class 1, the class that Mate assigns.
        auto* bar = new PartyBar(party, data.Gfx, data.Chars, [] { return std::string("Yo"); },
                                 [](uint8_t c) { return c == 1 ? std::string("Guerrero") : std::string(); });
        tree.Root()->AddChild(bar);
        bar->SetSize({300, 80});
        kittest::Settle(tree);
        return bar;
    }
    // Rings and dashes are recorded as polylines, so a certain one is found by its colour.
    std::vector<const CanvasCommand*> Arcs(const CanvasItem& item, Color colour) {
        std::vector<const CanvasCommand*> out;
        for (const auto* c : kittest::Commands(item, CanvasCommandType::Polyline))
            if (kittest::Near(c->GetColor(), colour)) out.push_back(c);
        return out;
    }

    FigureData data;
    SceneTree tree;
    Core::PartyModel party;
    Core::PetsModel pets;
};

} // namespace

TEST(PartyBarLayout, WidthsForMembersAndPets) {
    // Party discs are 40 wide with gaps of 10, so three take 3 x 40 + 2 x 10 = 140. Pet discs are
    // 37 with gaps of 6: 3 x 37 + 2 x 6 = 123. Zero or a negative count gives no width.
    const std::pair<int, float> party[] = {{-1, 0}, {0, 0}, {1, 40}, {2, 90}, {3, 140}};
    for (auto [n, w] : party) EXPECT_EQ(PartyBar::WidthFor(n), w) << n;
    const std::pair<int, float> pets[] = {{0, 0}, {1, 37}, {2, 80}, {3, 123}};
    for (auto [n, w] : pets) EXPECT_EQ(PetBar::WidthFor(n), w) << n;
}

TEST(PartyBarLayout, NamesLongerThanTenCharactersAreCut) {
    EXPECT_EQ(PartyBar::ShortName("Bartolomeo"), "Bartolomeo");
    // Eleven characters become the first nine and an ellipsis, ten in all. In the next line Í and
    // ñ take two bytes each in UTF-8, so counting bytes would cut at the wrong place.
    EXPECT_EQ(PartyBar::ShortName("Bartolomeos"), "Bartolome\u2026");
    EXPECT_EQ(PartyBar::ShortName("Íñigo Íñigo"), "Íñigo Íñi\u2026") << "counted in characters";
}

TEST_F(BarsTest, TheBarShowsTheOthersAndHidesWithoutThem) {
    PartyBar* bar = AddParty();
    EXPECT_FALSE(bar->Visible()) << "no party";
    Party({Mate("Yo"), Mate("Bruna"), Mate("Ciro", 1)});
    kittest::Settle(tree);
    EXPECT_TRUE(bar->Visible());
    ASSERT_EQ(bar->Mates().size(), 2u) << "the own character is left out";
    EXPECT_EQ(bar->Mates()[0].Name, "Bruna");
    // The second disc starts one disc and one gap along, at 50; the 14 pixels under it leave room
    // for the name.
    EXPECT_EQ(bar->CircleRect(1), Rect2(50, 80 - 40 - 14, 40, 40));
    auto names = kittest::Texts(*bar);
    EXPECT_EQ(names, (std::vector<std::string>{"Bruna", "Bruna", "Ciro", "Ciro"})) << "a shadow, then the name";
    auto strings = kittest::Commands(*bar, CanvasCommandType::String);
    // Index 1 is the first name, after its shadow at 0. Its box is 50 wide from -5, five pixels
    // beyond the disc on both sides, and y is 12 below the disc's lower edge.
    EXPECT_EQ(strings[1]->Points[0], Vector2(-5, 26 + 40 + 12));
    EXPECT_FLOAT_EQ(strings[1]->TextWidth, 50);
    EXPECT_TRUE(kittest::Near(strings[1]->GetColor(), P::Bone));
    EXPECT_TRUE(kittest::Near(strings[3]->GetColor(), P::InkSoft)) << "a far member's name is faded";
    Party({});
    kittest::Settle(tree);
    EXPECT_FALSE(bar->Visible());
}

TEST_F(BarsTest, DiscsTakeThePointerOnlyNearTheirCentres) {
    Party({Mate("Bruna"), Mate("Ciro")});
    PartyBar* bar = AddParty();
    const Vector2 c0 = bar->CircleRect(0).GetCenter();
    // 21 is beyond the disc's radius of 20 and still a hit, 23 is not. 25 is half way between two
    // centres, which lie 50 apart.
    EXPECT_EQ(bar->HitTest(c0 + Vector2(21, 0)), 0) << "the health ring lies outside the disc";
    EXPECT_EQ(bar->HitTest(c0 + Vector2(0, 23)), -1);
    EXPECT_EQ(bar->HitTest(c0 + Vector2(25, 0)), -1) << "between two discs";
    EXPECT_FALSE(bar->HasPointInternal(c0 + Vector2(25, 0))) << "passes through to the game view";
    EXPECT_TRUE(bar->HasPointInternal(c0));

    bar->CallGuiInputInternal(guitest::Motion(bar->CircleRect(1).GetCenter()));
    EXPECT_EQ(bar->Hover(), 1);
    EXPECT_EQ(bar->TooltipText(), Core::PartyModel::Tooltip(bar->Mates()[1], false, "Guerrero"));
    EXPECT_EQ(bar->MouseDefaultCursorShape(), Control::CursorShape::PointingHand);
    bar->CallGuiInputInternal(guitest::Motion({150, 5}));
    EXPECT_EQ(bar->Hover(), -1);
    EXPECT_EQ(bar->TooltipText(), "");
    EXPECT_EQ(bar->MouseDefaultCursorShape(), Control::CursorShape::Arrow);

    bar->CallGuiInputInternal(guitest::Motion(c0));
    EXPECT_EQ(bar->TooltipText(), Core::PartyModel::Tooltip(bar->Mates()[0], true, "Guerrero")) << "the leader";
    bar->SendNotificationInternal(Control::NotificationMouseExit);
    EXPECT_EQ(bar->Hover(), -1) << "the pointer left";
    bar->CallGuiInputInternal(guitest::Motion(c0));
    // The hover is an index, and after a new party the same index may mean another member.
    Party({Mate("Bruna"), Mate("Ciro"), Mate("Dora")});
    kittest::Settle(tree);
    EXPECT_EQ(bar->Hover(), -1) << "a new party forgets the hover";
}

TEST_F(BarsTest, ClicksSoundAndReportTheMemberAndItsDiscOnScreen) {
    kittest::FakeAudioSystem audio;
    Party({Mate("Bruna"), Mate("Ciro")});
    PartyBar* bar = AddParty();
    bar->SetPosition({100, 200});
    kittest::Settle(tree);
    std::vector<std::pair<std::string, Rect2>> got;
    bar->MateClicked.Connect([&](const PartyMember& m, Rect2 r) { got.emplace_back(m.Name, r); });
    bar->Click(7);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(audio.Sounds.empty()) << "out of range: nothing";
    // PushInput takes root coordinates, so the bar's own position is added to the disc's centre.
    const Vector2 at = Vector2(100, 200) + bar->CircleRect(1).GetCenter();
    // Each button is pressed and released, yet left and right report once each and the middle one
    // not at all.
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        tree.Root()->PushInput(guitest::Click(at, true, b));
        tree.Root()->PushInput(guitest::Click(at, false, b));
    }
    ASSERT_EQ(got.size(), 2u) << "left and right";
    EXPECT_EQ(got[0].first, "Ciro");
    EXPECT_EQ(got[0].second, Rect2(150, 226, 40, 40));
    EXPECT_EQ(audio.Sounds.size(), 2u);
}

TEST_F(BarsTest, MateDiscsShowTheirStates) {
    auto* probe = new MateProbe();
    probe->Data = &data;
    tree.Root()->AddChild(probe);
    auto draw = [&](PartyMember m, float radius = 20, bool leader = false) {
        probe->M = std::move(m);
        probe->Radius = radius;
        probe->Leader = leader;
        // One draw is not enough: drawing asks for pages, and the face appears only once they are
        // loaded. The probe does not redraw by itself, so each round queues it; frames of zero
        // length keep time still.
        for (int i = 0; i < 5; ++i) {
            gfxtest::PageFolder::LoadAll();
            probe->QueueRedraw();
            tree.ProcessFrame(0.0);
        }
    };
    // Near: full rim, a health arc from the top and a mana arc inside.
    draw(Mate("Bruna", 0, 50, 25));
    auto health = Arcs(*probe, PartyMarks::Health(0.5f));
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0]->Points.size(), 48u);
    // The ring runs 2 pixels outside the radius of 20. At 50 per cent it goes from the top, (30,
    // 8), to the bottom, (30, 52).
    EXPECT_TRUE(health[0]->Points[0].IsEqualApprox({30, 30 - 22}));
    EXPECT_TRUE(health[0]->Points.back().IsEqualApprox({30, 30 + 22})) << "half way round, clockwise";
    EXPECT_EQ(Arcs(*probe, Color(P::Azure, 0.9f)).size(), 1u);
    EXPECT_EQ(kittest::OnTexture(*probe, Gfx::TextureStore::Get(FigureData::PartsPage)).size() +
                  kittest::CountOf(*probe, CanvasCommandType::TextureRect),
              1u)
        << "the face";

    // Far: everything at reduced alpha.
    draw(Mate("Bruna", 1, 50, 25));
    EXPECT_EQ(Arcs(*probe, Color(PartyMarks::Health(0.5f), 0.6f)).size(), 1u);
    // Dead: no health ring, a skull; disconnected: a dashed rim and an hourglass.
    draw(Mate("Bruna", 2));
    // Mate's default health is 80 per cent, so this is the colour a ring would have if one were
    // drawn.
    EXPECT_TRUE(Arcs(*probe, PartyMarks::Health(0.8f)).empty());
    EXPECT_EQ(kittest::CountOf(*probe, CanvasCommandType::Rect), 1u) << "the skull's jaw";
    draw(Mate("Bruna", 3));
    EXPECT_TRUE(Arcs(*probe, PartyMarks::Health(0.8f)).empty());
    EXPECT_EQ(Arcs(*probe, Color(P::Gold, 0.7f)).size(), 12u) << "twelve dashes";
    // A small disc: no warm glow, no mana arc, the small crown.
    draw(Mate("Bruna", 0, 50, 25), 10, true);
    EXPECT_TRUE(Arcs(*probe, Color(P::Azure, 0.9f)).empty());
    for (const auto* c : kittest::Commands(*probe, CanvasCommandType::Circle))
        EXPECT_FALSE(kittest::Near(c->GetColor(), Color(P::Candle, 0.03f))) << "no glow";
    auto crowns = kittest::Commands(*probe, CanvasCommandType::Polygon);
    ASSERT_GE(crowns.size(), 2u);
    // The crown is the last polygon drawn. Its highest point, the smallest y, is the disc's top at
    // 20 less 1.5 and 4.4, which gives 14.1.
    float top = 1e9f;
    for (Vector2 p : crowns.back()->Points) top = std::min(top, p.Y);
    EXPECT_NEAR(top, 30 - 10 - 1.5f - 1.1f * 4, 1e-4);
}

TEST_F(BarsTest, PetDiscsAlignRightAndFallBackToAQuestionMark) {
    Core::Protocol::Pets msg;
    PetEntry wolf;
    wolf.Name = "Lobo";
    wolf.Body = FigureData::Body;
    wolf.Head = FigureData::Head;
    wolf.Life = 30;
    wolf.HealthPercent = 100;
    wolf.Mark = 1;
    // The ghost keeps the wolf's 100 per cent health, so its missing ring further down comes from
    // Life being 0 and not from the percentage.
    PetEntry ghost = wolf;
    ghost.Name = "Espectro";
    ghost.Body = 77;  // unknown
    ghost.Life = 0;
    ghost.Mark = 0;
    msg.Entries = {wolf, ghost};
    pets.Take(msg);
    auto* bar = new PetBar(pets, data.Gfx, data.Chars);
    tree.Root()->AddChild(bar);
    bar->SetSize({200, 50});
    kittest::Settle(tree);
    EXPECT_TRUE(bar->Visible());
    // Two pets need 80 pixels, so in a bar of 200 the first disc starts at 120, and the second 37
    // + 6 = 43 further. The discs rest on the lower edge: 50 - 37 = 13.
    EXPECT_EQ(bar->CircleRect(0), Rect2(200 - 80, 13, 37, 37));
    EXPECT_EQ(bar->CircleRect(1), Rect2(200 - 80 + 43, 13, 37, 37));
    const Vector2 c1 = bar->CircleRect(1).GetCenter();
    // The radius is 18.5, so a hit reaches one pixel beyond the disc, up to and including 19.5.
    EXPECT_EQ(bar->HitTest(c1 + Vector2(19.5f, 0)), 1);
    EXPECT_EQ(bar->HitTest(c1 + Vector2(0, 19.6f)), -1);
    EXPECT_EQ(kittest::Texts(*bar), (std::vector<std::string>{"?"})) << "only the unknown body";
    // While the wolf's pages load its middle stays empty, then the figure comes by itself.
    for (int i = 0; i < 10; ++i) {
        // Nothing queues a redraw here, unlike in the probe test: the bar itself has to notice
        // that pages have arrived.
        gfxtest::PageFolder::LoadAll();
        tree.ProcessFrame(0.0);
    }
    EXPECT_EQ(kittest::OnTexture(*bar, Gfx::TextureStore::Get(FigureData::BodyPage)).size(), 1u);
    EXPECT_EQ(kittest::Texts(*bar), (std::vector<std::string>{"?"}));
    // Full health ring on the living pet only; a gem on the marked one.
    EXPECT_EQ(Arcs(*bar, PartyMarks::Health(1)).size(), 1u);
    size_t gems = 0;
    for (const auto* c : kittest::Commands(*bar, CanvasCommandType::Circle)) gems += kittest::Near(c->GetColor(), P::Arcane);
    EXPECT_EQ(gems, 1u);
    bar->CallGuiInputInternal(guitest::Motion(c1));
    EXPECT_EQ(bar->TooltipText(), Core::GameTexts::PetTooltip(ghost));
    std::string clicked;
    bar->PetClicked.Connect([&](const PetEntry& p, Rect2) { clicked = p.Name; });
    // Only the press is sent; the click is reported without waiting for a release.
    tree.Root()->PushInput(guitest::Click(c1, true, MouseButton::Right));
    EXPECT_EQ(clicked, "Espectro");
}
