/*
 * Checks the quest journal from the model down to single draw commands. The panel tests put a
 * QuestPanel, or a QuestWindow holding one, under a themed layer, feed a QuestModel with lists and
 * details, let the tree settle, and read labels, button visibility and the requests that were
 * sent. Settling matters because the panel rebuilds during frames, not at the moment the model
 * changes. The widget tests place rows, icons, bars and seals straight under the root and inspect
 * the commands they paint, where the order of the commands is part of the check.
 */
#include <gtest/gtest.h>

#include "Core/Data/GfxTable.h"
#include "Core/Models/QuestModel.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/QuestBar.h"
#include "UI/Windows/QuestIcon.h"
#include "UI/Windows/QuestPanel.h"
#include "UI/Windows/QuestRow.h"
#include "UI/Windows/QuestSeal.h"
#include "UI/Windows/QuestWindow.h"
#include "Gfx/TextureStore.h"
#include "engine/core/FileAccess.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Label.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace Proto = Core::Protocol;

namespace {

using wintest::All;
// Gathers the text of the Label nodes below a node, so painted strings, such as those of a
// QuestRow, are not found this way.
std::vector<std::string> LabelTexts(Node* node) {
    std::vector<std::string> out;
    for (auto* l : All<engine::Label>(node)) out.push_back(l->Text());
    return out;
}
// Compares whole strings: looking for "300" does not match a label that merely contains it.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Proto::QuestList Journal(std::vector<Proto::QuestEntry> entries) { return {std::move(entries), {}}; }

// The values are picked to give distinct texts: 4 of 10 wolves shows as "4/10" and a ratio of 0.4,
// gold 1500 as "1.500", the potion's amount of 10 as "10 UNIDADES", and the single sword as
// "OBJETO". `offer` decides whether the panel treats it as a proposal or as a journal quest.
Proto::QuestDetails Quest(uint16_t id, bool offer, int32_t npc = 0) {
    Proto::QuestDetails d;
    d.Title = "Lobos del paso";
    d.Description = "Los lobos bajan del paso y atacan a los viajeros.";
    d.Objectives = {{"Lobo", 0, 10, 4, false}};
    d.Rewards = {{"Poción roja", 36, 10, 0, false}, {"Espada corta", 12, 1, 0, false}};
    d.Npc = npc;
    d.Gold = 1500;
    d.Experience = 300;
    d.Id = id;
    d.Offer = offer;
    return d;
}

// Shared by the panel and window tests. Requests and rebuilds add up over a test, so tests clear
// `sent` or remember a count before the step they measure.
class QuestPanelTest : public ::testing::Test {
protected:
    QuestPanelTest() {
        layer = wintest::ThemedLayer(tree);
    }
    // The sender and the rebuild counter are attached before the panel enters the tree, so what it
    // asks and builds on entering is recorded too.
    QuestPanel* AddPanel(bool journal) {
        auto* panel = new QuestPanel(model, gfx);
        panel->SetJournal(journal);
        panel->Send = [this](const Proto::QuestRequest& r) { sent.push_back(r); };
        panel->Rebuilt.Connect([this] { ++rebuilds; });
        layer->AddChild(panel);
        kittest::Settle(tree);
        return panel;
    }
    QuestWindow* AddWindow() {
        auto* window = new QuestWindow(model, gfx);
        window->Panel()->Send = [this](const Proto::QuestRequest& r) { sent.push_back(r); };
        // Only id 77 has a name. An empty string stands for a giver that cannot be named, which
        // leads to the subtitle without a name.
        window->Panel()->NameOf = [](int32_t id) { return id == 77 ? std::string("Tobías") : std::string(); };
        layer->AddChild(window);
        kittest::Settle(tree);
        return window;
    }
    static bool Is(const Proto::QuestRequest& r, uint8_t kind, uint16_t id, int32_t npc) {
        return r.Kind == kind && r.QuestId == id && r.Npc == npc;
    }

    SceneTree tree;
    WindowLayer* layer;
    Core::QuestModel model;
    Core::Data::GfxTable gfx;
    std::vector<Proto::QuestRequest> sent;
    int rebuilds = 0;
};

// With no entries there is nothing to ask details for, so no request may leave, and the list
// column is hidden along with the three action buttons.
TEST_F(QuestPanelTest, AnEmptyJournalShowsTheSealTheMessageAndTheHintOnly) {
    QuestPanel* panel = AddPanel(true);
    const auto texts = LabelTexts(panel->DetailForTests());
    EXPECT_TRUE(Has(texts, "Todavía no tenés misiones"));
    EXPECT_TRUE(Has(texts, Core::QuestModel::EmptyHint()));
    EXPECT_EQ(All<QuestSeal>(panel->DetailForTests()).size(), 1u);
    EXPECT_FALSE(panel->ListColumnForTests()->Visible());
    EXPECT_FALSE(panel->AcceptForTests()->Visible());
    EXPECT_FALSE(panel->RejectForTests()->Visible());
    EXPECT_FALSE(panel->AbandonForTests()->Visible());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(panel->CountForTests()->Text(), model.CountText());
}

// The panel remembers which quest it has already asked for. This stops a journal update from
// repeating the request while the answer is still on its way.
TEST_F(QuestPanelTest, EntriesWithoutDetailsAskForTheProposedQuestOnceUntilAReset) {
    model.Take(Journal({{"Lobos", 4, false, ""}, {"Cartas", 9, true, ""}}));
    QuestPanel* panel = AddPanel(true);
    const auto texts = LabelTexts(panel->DetailForTests());
    EXPECT_TRUE(Has(texts, "Elegí una misión del diario"));
    EXPECT_FALSE(Has(texts, Core::QuestModel::EmptyHint()));
    // The message box keeps a minimum height of 300.
    auto* box = static_cast<Control*>(panel->DetailForTests()->GetChild(0));
    EXPECT_FLOAT_EQ(box->CustomMinimumSize().Y, 300);
    EXPECT_TRUE(panel->ListColumnForTests()->Visible());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Is(sent[0], 2, 9, 0));  // the ready one first

    // A new revision with the same proposal asks nothing.
    model.Take(Journal({{"Lobos", 4, false, ""}, {"Cartas", 9, true, ""}}));
    kittest::Settle(tree);
    EXPECT_EQ(sent.size(), 1u);
    // Refresh(false) forgets what was asked, so the same details request goes out once more.
    // Refresh(true) also asks for the journal first, adding two requests and bringing the total
    // from 2 to 4.
    panel->Refresh(false);
    kittest::Settle(tree);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(Is(sent[1], 2, 9, 0));
    panel->Refresh(true);
    kittest::Settle(tree);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(Is(sent[2], 1, 0, 0));
}

// Unlike the automatic proposal, clicks are not filtered for repeats: two presses on the same row
// send two requests.
TEST_F(QuestPanelTest, RowsFollowTheModelAndEveryClickAsksForDetails) {
    model.Take(Journal({{"Lobos", 4, false, ""}, {"Cartas", 9, true, ""}}));
    model.Take(Quest(4, false));
    QuestPanel* panel = AddPanel(true);
    auto rows = All<QuestRow>(panel->RowsForTests());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->Chosen());
    EXPECT_FALSE(rows[1]->Chosen());
    EXPECT_TRUE(panel->AbandonForTests()->Visible());
    EXPECT_FALSE(panel->AcceptForTests()->Visible());
    sent.clear();
    rows[1]->Pressed.Emit();
    rows[1]->Pressed.Emit();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(Is(sent[0], 2, 9, 0));
    EXPECT_TRUE(Is(sent[1], 2, 9, 0));
    // Quest 9 was clicked, but its details have not arrived, so the model still holds quest 4.
    // Abandoning acts on the quest being shown, and the request names 4.
    panel->AbandonForTests()->Pressed.Emit();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(Is(sent[2], 4, 4, 0));
    // Hidden, the panel keeps its content and asks nothing.
    const int before = rebuilds;
    panel->SetVisible(false);
    model.Take(Quest(9, false));
    kittest::Settle(tree);
    EXPECT_EQ(rebuilds, before);
    panel->SetVisible(true);
    kittest::Settle(tree);
    EXPECT_EQ(rebuilds, before + 1);
}

// Starts with a quest that has each kind of reward, then removes them in steps to see which texts
// go away.
TEST_F(QuestPanelTest, DetailsShowObjectivesProgressRewardsAndChips) {
    model.Take(Journal({{"Lobos", 4, false, ""}}));
    model.Take(Quest(4, false));
    QuestPanel* panel = AddPanel(true);
    const auto texts = LabelTexts(panel->DetailForTests());
    for (const char* t : {"Lobos del paso", "En curso", "DERROTAR", "Lobo", "4/10", "1.500", "300", "MONEDAS",
                          "EXPERIENCIA", "Poción roja", "10 UNIDADES", "Espada corta", "OBJETO"})
        EXPECT_TRUE(Has(texts, t)) << t;
    // One objective gives one bar, filled to 4 / 10 = 0.4.
    auto bars = All<QuestBar>(panel->DetailForTests());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0]->Ratio(), 0.4f);
    EXPECT_FALSE(Has(texts, "Sin recompensa."));

    struct Case {
        int32_t gold, exp;
        bool items;
        size_t chips;
        bool none;
    };
    // Items alone are enough to suppress "Sin recompensa."; so is experience alone. The message
    // appears in the last case, where gold, experience and items are all missing. A zero amount
    // hides its own chip.
    for (const Case c : {Case{0, 0, true, 0, false}, Case{0, 300, false, 1, false}, Case{0, 0, false, 0, true}}) {
        Proto::QuestDetails d = Quest(4, false);
        d.Gold = c.gold;
        d.Experience = c.exp;
        if (!c.items) d.Rewards.clear();
        model.Take(d);
        kittest::Settle(tree);
        const auto now = LabelTexts(panel->DetailForTests());
        EXPECT_EQ(Has(now, "MONEDAS"), c.gold != 0);
        EXPECT_EQ(Has(now, "EXPERIENCIA"), c.exp != 0);
        EXPECT_EQ(Has(now, "Sin recompensa."), c.none);
    }
}

// The model holds details, but they belong to an offer, so a panel in journal mode acts as if
// nothing were selected: it shows the prompt, chooses no row and offers no action.
TEST_F(QuestPanelTest, TheJournalIgnoresOffers) {
    model.Take(Journal({{"Lobos", 4, false, ""}}));
    model.Take(Quest(12, true, 77));
    QuestPanel* panel = AddPanel(true);
    EXPECT_TRUE(Has(LabelTexts(panel->DetailForTests()), "Elegí una misión del diario"));
    for (auto* row : All<QuestRow>(panel->RowsForTests())) EXPECT_FALSE(row->Chosen());
    EXPECT_FALSE(panel->AcceptForTests()->Visible());
    EXPECT_FALSE(panel->RejectForTests()->Visible());
    EXPECT_FALSE(panel->AbandonForTests()->Visible());
}

// An offer shows the amount required, "×10", instead of progress, and so has no bar.
TEST_F(QuestPanelTest, AnOfferNamesItsGiverShowsNoProgressAndIsAccepted) {
    QuestWindow* window = AddWindow();
    model.Take(Quest(12, true, 77));
    window->ShowOffer();
    kittest::Settle(tree);
    QuestPanel* panel = window->Panel();
    auto texts = LabelTexts(panel->DetailForTests());
    EXPECT_TRUE(Has(texts, "Te la ofrece Tobías"));
    EXPECT_TRUE(Has(texts, "×10"));
    EXPECT_TRUE(All<QuestBar>(panel->DetailForTests()).empty());
    EXPECT_TRUE(panel->AcceptForTests()->Visible());
    EXPECT_TRUE(panel->RejectForTests()->Visible());
    EXPECT_TRUE(sent.empty());

    // A giver the client does not see: the subtitle is asked without a name.
    model.Take(Quest(12, true, 0));
    kittest::Settle(tree);
    EXPECT_TRUE(Has(LabelTexts(panel->DetailForTests()), "Misión ofrecida"));

    // The offer with a known giver is put back, because the accept request below has to carry that
    // giver's id.
    model.Take(Quest(12, true, 77));
    kittest::Settle(tree);
    panel->AcceptForTests()->Pressed.Emit();
    ASSERT_EQ(sent.size(), 1u);
    // Accepting identifies the offer by its giver, 77, and sends 0 as the quest id. The details
    // are dropped from the model at once, without waiting for a reply, and the window stays open.
    EXPECT_TRUE(Is(sent[0], 3, 0, 77));
    EXPECT_EQ(model.Details(), nullptr);
    EXPECT_TRUE(window->Visible());
}

// Rejecting is a local step: it clears the details and sends nothing. Whether the window then
// closes depends on the journal still having something to show.
TEST_F(QuestPanelTest, RejectingAnOfferClosesTheWindowOnlyWhenTheJournalIsEmpty) {
    QuestWindow* window = AddWindow();
    model.Take(Journal({{"Lobos", 4, false, ""}}));
    model.Take(Quest(12, true, 77));
    window->ShowOffer();
    kittest::Settle(tree);
    window->Panel()->RejectForTests()->Pressed.Emit();
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(model.Details(), nullptr);
    EXPECT_TRUE(sent.empty());

    // The first rejection removed the details, so the offer has to be taken again before the same
    // press is tried with an empty journal.
    model.Take(Journal({}));
    model.Take(Quest(12, true, 77));
    window->ShowOffer();
    kittest::Settle(tree);
    window->Panel()->RejectForTests()->Pressed.Emit();
    EXPECT_FALSE(window->Visible());
}

// The journal request must come first. The size check is a lower bound, so further requests after
// it are allowed.
TEST_F(QuestPanelTest, PresentAsksForTheJournalAndOpens) {
    QuestWindow* window = AddWindow();
    EXPECT_TRUE(sent.empty());
    window->Present();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_TRUE(Is(sent[0], 1, 0, 0));
    EXPECT_TRUE(window->Visible());
    // Without a sender nothing leaves, and the panel still rebuilds.
    window->Panel()->Send = nullptr;
    model.Take(Journal({{"Lobos", 4, false, ""}}));
    kittest::Settle(tree);
    EXPECT_EQ(All<QuestRow>(window->Panel()->RowsForTests()).size(), 1u);
}

// ---- The journal widgets ----

class QuestWidgetsTest : public ::testing::Test {
protected:
    QuestWidgetsTest() { kittest::UseResources(); }
    // The control enters the tree before it is sized, and frames run last, so the recorded
    // commands belong to the final size.
    template <typename T> T* Add(T* c, Vector2 size) {
        tree.Root()->AddChild(c);
        c->SetSize(size);
        kittest::Settle(tree);
        return c;
    }
    SceneTree tree;
    Core::Data::GfxTable gfx;
};

using P = MorvekTheme::Palette;
using kittest::Commands;
using kittest::Near;

// Commands are read in painting order: the background comes first and the 3 wide marker over it,
// then the title and the status line. The row is also hovered, and the chosen background is still
// expected.
TEST_F(QuestWidgetsTest, AChosenRowPaintsTheStrongerBackgroundTheMarkerAndAGoldTitle) {
    auto* row = Add(new QuestRow({"Lobos", 4, true, ""}, true), {220, 50});
    row->MouseEntered.Emit();
    kittest::Settle(tree);
    auto rects = Commands(*row, CanvasCommandType::Rect);
    ASSERT_GE(rects.size(), 2u);
    EXPECT_TRUE(Near(rects[0]->Colors[0], Color(P::Gold, 0.3f)));
    EXPECT_TRUE(Near(rects[1]->Colors[0], P::WaxHi));
    EXPECT_FLOAT_EQ(rects[1]->Rect.Size.X, 3);
    auto texts = Commands(*row, CanvasCommandType::String);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(Near(texts[0]->Colors[0], P::GoldHi));
    EXPECT_EQ(texts[1]->Text, "✔ Lista para entregar");
    EXPECT_TRUE(Near(texts[1]->Colors[0], P::Forest));

    // The plain row is the counterpart: a quest in progress, not chosen, with ink colours for both
    // texts.
    auto* plain = Add(new QuestRow({"Cartas", 9, false, ""}, false), {220, 50});
    auto plainTexts = Commands(*plain, CanvasCommandType::String);
    ASSERT_EQ(plainTexts.size(), 2u);
    EXPECT_EQ(plainTexts[1]->Text, "En curso");
    EXPECT_TRUE(Near(plainTexts[1]->Colors[0], P::InkSoft));
    EXPECT_TRUE(Near(plainTexts[0]->Colors[0], P::Ink));
}

// The events go in through the root and not the row's own handler, so position matters: (20, 20)
// lies inside the 220 by 50 row. The counter is not reset, which works because the only case that
// raises it comes last.
TEST_F(QuestWidgetsTest, OnlyALeftPressRaisesPressed) {
    auto* row = Add(new QuestRow({"Lobos", 4, false, ""}, false), {220, 50});
    int pressed = 0;
    row->Pressed.Connect([&] { ++pressed; });
    struct Case {
        MouseButton button;
        bool down;
        int expected;
    };
    for (const Case c : {Case{MouseButton::Right, true, 0}, Case{MouseButton::Left, false, 0}, Case{MouseButton::Left, true, 1}}) {
        auto e = MakeRef<InputEventMouseButton>();
        e->SetButtonIndex(c.button);
        e->SetPressed(c.down);
        e->SetPosition({20, 20});
        e->SetGlobalPosition({20, 20});
        tree.Root()->PushInput(e);
        EXPECT_EQ(pressed, c.expected);
    }
}

// Both a texture and a graphic are set, and the texture wins. The icon then has no page to wait
// for, so it is not pending.
TEST_F(QuestWidgetsTest, IconsPreferTheTextureAndCountFromTwo) {
    auto* icon = new QuestIcon(gfx);
    icon->SetTex(MorvekTheme::Tex("stat_hit"));
    icon->SetGfx(36);
    icon->SetCount(12);
    Add(icon, {44, 44});
    auto textures = Commands(*icon, CanvasCommandType::TextureRect);
    ASSERT_FALSE(textures.empty());
    // The last textured rectangle is the one compared, so anything painted beneath the picture
    // does not disturb the check.
    EXPECT_EQ(textures.back()->Texture, MorvekTheme::Tex("stat_hit"));
    EXPECT_EQ(kittest::Texts(*icon), std::vector<std::string>{"12"});
    EXPECT_FALSE(icon->Pending());

    auto* single = new QuestIcon(gfx);
    // A count of 1 paints no number, while 12 is painted.
    single->SetCount(1);
    Add(single, {44, 44});
    EXPECT_TRUE(kittest::Texts(*single).empty());
}

// Uses the real graphics pack, since the point is a page that is not ready at the first paint.
TEST_F(QuestWidgetsTest, AGraphicStillLoadingIsPaintedAgainOnceItsPageArrives) {
    auto bytes = FileAccess::GetFileAsBytes("res://data/gfx.lag");
    auto pack = Core::Data::GfxTable::Parse(bytes);
    ASSERT_TRUE(pack.Ok());
    const Core::Data::GfxTable table = std::move(pack).Value();
    auto* icon = new QuestIcon(table);
    icon->SetGfx(504);  // the pack's short sword
    Add(icon, {44, 44});
    bool drawn = false;
    // Each round finishes the outstanding loads, lets the texture store pick them up, and runs one
    // frame for the repaint. The limit of 200 turns an icon that never paints into a failure
    // instead of an endless loop.
    for (int i = 0; i < 200 && !drawn; ++i) {
        ResourceLoader::WaitForAllInternal();
        Gfx::TextureStore::Poll();
        kittest::Settle(tree, 1);
        drawn = !Commands(*icon, CanvasCommandType::TextureRectRegion).empty() && !icon->Pending();
    }
    EXPECT_TRUE(drawn);
    // The table is local to this test while the tree belongs to the fixture and lives longer, so
    // the icon is freed, and a frame run to carry that out, while the table still exists.
    icon->QueueFree();
    kittest::Settle(tree, 1);
}

// The track and the outline are painted at any ratio; the fill is a third rectangle between them,
// left out at 0. At 0.5 it is 92 * 0.5 = 46 wide and candle coloured, and at 1 it covers all 92
// and turns forest green.
TEST_F(QuestWidgetsTest, BarsFillByRatio) {
    struct Case {
        float ratio;
        size_t fills;
        float width;
        Color color;
    };
    for (const Case c : {Case{0, 0, 0, P::Forest}, Case{0.5f, 1, 46, P::Candle}, Case{1, 1, 92, P::Forest}}) {
        auto* bar = new QuestBar();
        bar->SetRatio(c.ratio);
        Add(bar, {92, 6});
        auto rects = Commands(*bar, CanvasCommandType::Rect);
        ASSERT_EQ(rects.size(), 2 + c.fills) << c.ratio;
        EXPECT_TRUE(Near(rects[0]->Colors[0], P::SteelDark));
        // The outline comes last so that the fill cannot cover it.
        EXPECT_FALSE(rects.back()->Filled);
        if (c.fills) {
            EXPECT_FLOAT_EQ(rects[1]->Rect.Size.X, c.width);
            EXPECT_TRUE(Near(rects[1]->Colors[0], c.color));
        }
    }
}

// In a 200 by 120 control the middle is (100, 60), so the seal is centred on both axes.
TEST_F(QuestWidgetsTest, TheSealStaysCentredInATallControl) {
    auto* seal = Add(new QuestSeal(), {200, 120});
    auto circles = Commands(*seal, CanvasCommandType::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FLOAT_EQ(circles[0]->Points[0].X, 100);
    EXPECT_FLOAT_EQ(circles[0]->Points[0].Y, 60);
}

} // namespace
