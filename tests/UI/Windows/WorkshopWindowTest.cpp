/*
 * Checks the workshop window's list, detail pane, filters and requests, then its row and material
 * line by themselves. The fixture loads five recipes and a small bag into models, and the window
 * derives from both what can be made, how many and why not. Tests change a model, run frames and
 * read the controls, or emit control signals and read the recorded requests and warnings. The
 * recipe and bag quantities are chosen together, so changing one shifts the expected maximums,
 * order and texts in several tests.
 */
#include <gtest/gtest.h>

#include "Core/Data/WorkCatalog.h"
#include "Core/Models/WorkshopModel.h"
#include "UI/ItemIconBox.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/TextTab.h"
#include "UI/Windows/MaterialLine.h"
#include "UI/Windows/RecipeRow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "UI/Windows/WorkshopWindow.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "gui/GuiTestUtil.h"

using namespace tradetest;
using Morvek::UI::MaterialLine;
using Morvek::UI::RecipeRow;
using Morvek::UI::WorkshopWindow;
using Pal = Morvek::UI::MorvekTheme::Palette;

namespace {

// The initializer follows the struct's field order, not the parameter order. Since id and need are
// both 16-bit numbers, swapping them would still compile.
P::RecipeMaterial Mat(uint16_t id, const std::string& name, uint16_t need) { return {name, 504, id, need}; }

P::WorkRecipe Recipe(uint16_t id, const std::string& name, uint8_t category, uint8_t skill, std::vector<P::RecipeMaterial> mats) {
    P::WorkRecipe r;
    r.Id = id;
    r.Name = name;
    r.Category = category;
    r.Skill = skill;
    r.Materials = std::move(mats);
    r.Graphic = 504;
    return r;
}

class WorkshopTest : public ::testing::Test {
protected:
    WorkshopTest() {
        // Category 7 is loaded below but has no entry here, which is how the "Otros" tab comes
        // about.
        work.Categories = {{1, "Armas"}, {3, "Defensa"}};
        Load(true, 10, {1, 3, 7});
        // With 12 ingots and 4 wood the bag yields 6 Daga, 4 Flecha and 1 Escudo de madera. Casco
        // needs 20 ingots, and Espada larga asks for more skill than the 10 loaded.
        Fill(inv, {Item(100, "Lingote de hierro", 12), Item(101, "Madera", 4)});
        window = stage.Add(new WorkshopWindow(model, inv, stage.gfx, work));
        window->SetSend(sent.Sink());
        // Joins title and text with a bar so that one string comparison checks both.
        window->Warn = [this](const std::string& title, const std::string& text) { warnings.push_back(title + "|" + text); };
        window->Present();
        stage.Frames();
    }
    // Loads the same five recipes each time and varies just the zone, the skill and the category
    // list. Recipes therefore stay in the model even when their category is left out of the list.
    void Load(bool safe, int32_t skill, std::vector<uint8_t> categories) {
        P::Workshop msg;
        msg.Recipes = {Recipe(200, "Daga", 1, 0, {Mat(100, "Lingote de hierro", 2)}),
                       Recipe(201, "Espada larga", 1, 30, {Mat(100, "Lingote de hierro", 5)}),
                       Recipe(202, "Escudo de madera", 3, 5, {Mat(101, "Madera", 4), Mat(100, "Lingote de hierro", 1)}),
                       Recipe(203, "Casco", 3, 8, {Mat(100, "Lingote de hierro", 20)}),
                       Recipe(204, "Flecha", 7, 0, {Mat(101, "Madera", 1)})};
        msg.WorkSkill = skill;
        msg.SafeZone = safe;
        msg.Categories = std::move(categories);
        model.Load(msg);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto* r : window->RowsForTests()) out.push_back(r->Recipe().Name);
        return out;
    }
    // Sets the text and emits the change signal by hand, so the list is rebuilt before the call
    // returns.
    void Search(const std::string& text) {
        window->SearchForTests()->SetText(text);
        window->SearchForTests()->TextChanged.Emit(text);
    }

    Stage stage;
    Core::Data::WorkCatalog work;
    Core::WorkshopModel model;
    Core::InventoryModel inv;
    Sent sent;
    std::vector<std::string> warnings;
    WorkshopWindow* window;
};

TEST_F(WorkshopTest, PresentShowsEverythingAndChoosesTheFirstRecipe) {
    EXPECT_EQ(window->Title(), "MESA DE TRABAJO");
    // This is not the load order: the skills run 0, 0, 5, 8, 30, and the three recipes that can be
    // made come before the two that cannot.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Daga", "Flecha", "Escudo de madera", "Casco", "Espada larga"}));
    EXPECT_EQ(window->SelectedId(), 200);
    ASSERT_TRUE(window->RowsForTests()[0]->Selected());
    auto tabs = window->TabsForTests();
    // One tab for everything plus one for each of the three loaded categories.
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[0]->Text(), "Todo");
    EXPECT_TRUE(tabs[0]->Active());
    EXPECT_EQ(tabs[0]->TooltipText(), "Todas las recetas");
    EXPECT_EQ(tabs[2]->TooltipText(), "Escudos y cascos");
    EXPECT_EQ(tabs[1]->TooltipText(), "Recetas de armas");
    EXPECT_EQ(tabs[3]->Text(), "Otros");
    EXPECT_FALSE(window->UnsafeForTests()->Visible());
}

TEST_F(WorkshopTest, DetailShowsTheChosenRecipe) {
    window->Select(202);
    EXPECT_TRUE(window->BodyPaneForTests()->Visible());
    EXPECT_FALSE(window->PlaceholderForTests()->Visible());
    EXPECT_EQ(window->NameForTests()->Text(), "Escudo de madera");
    EXPECT_EQ(window->KindForTests()->Text(), "Defensa");
    EXPECT_EQ(window->NeedsForTests()->Text(), "Pide 5 de Trabajo");
    EXPECT_EQ(window->NeedsForTests()->LabelSettings()->FontColor(), Pal::Forest);
    ASSERT_EQ(window->MaterialsForTests()->GetChildCount(), 2);
    auto* line = dynamic_cast<MaterialLine*>(window->MaterialsForTests()->GetChild(0));
    ASSERT_NE(line, nullptr);
    // The first line is the wood, 4 held of 4 needed. It also sets the maximum: 4 / 4 gives 1,
    // although the 12 ingots would do for 12.
    EXPECT_EQ(line->Have(), 4);
    EXPECT_EQ(line->CountText(), "4 / 4");
    EXPECT_EQ(window->AmountForTests()->Max(), 1);
    EXPECT_EQ(window->MakeAllForTests()->Text(), "Fabricar ×1");
    EXPECT_FALSE(window->MakeForTests()->Disabled());

    window->Select(200);
    EXPECT_EQ(window->NeedsForTests()->Text(), "No pide Trabajo");
    // 12 ingots at 2 each make 6.
    EXPECT_EQ(window->AmountForTests()->Max(), 6);
    EXPECT_EQ(window->MakeAllForTests()->Text(), "Fabricar ×6");
}

TEST_F(WorkshopTest, ARecipeBeyondTheSkillIsBlocked) {
    window->Select(201);
    EXPECT_EQ(window->NeedsForTests()->Text(), "Pide 30 de Trabajo (tenés 10)");
    EXPECT_EQ(window->NeedsForTests()->LabelSettings()->FontColor(), Pal::Blood);
    // The ingots would allow two swords (12 / 5), but a blocked recipe keeps the amount and the
    // button text at 1.
    EXPECT_EQ(window->AmountForTests()->Max(), 1);
    EXPECT_LT(window->AmountForTests()->Modulate().A, 1.0f);
    EXPECT_TRUE(window->MakeForTests()->Disabled());
    EXPECT_TRUE(window->MakeAllForTests()->Disabled());
    EXPECT_EQ(window->MakeAllForTests()->Text(), "Fabricar ×1");
    // Enter in the dimmed field still asks for one unit; the server answers.
    window->AmountForTests()->Submitted.Emit();
    // Has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(sent.Last<P::WorkshopRequest>(), nullptr);
    EXPECT_EQ(*sent.Last<P::WorkshopRequest>(), (P::WorkshopRequest{201, 1}));
}

TEST_F(WorkshopTest, MakeAllSendsTheMostTheMaterialsAllow) {
    window->Select(200);
    // The field's 2 must not limit the make-all button, which sends 6. The field also keeps its 2
    // afterwards, as the plain button then shows.
    window->AmountForTests()->SetValue(2);
    window->MakeAllForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::WorkshopRequest>(), (P::WorkshopRequest{200, 6}));
    window->MakeForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::WorkshopRequest>(), (P::WorkshopRequest{200, 2}));
}

TEST_F(WorkshopTest, SearchAndFilterRebuildTheList) {
    window->Select(203);
    // Matches inside the name and ignores case: "es" finds Escudo and Espada but not the selected
    // Casco, so the selection moves to the first row left.
    Search("es");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Escudo de madera", "Espada larga"}));
    EXPECT_EQ(window->SelectedId(), 202); // the chosen one was filtered out
    Search("zzz");
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(window->EmptyForTests()->Text(), "No hay recetas con ese nombre.");
    EXPECT_TRUE(window->PlaceholderForTests()->Visible());
    Search("yyy"); // shown again on a later empty result
    // The label must still have a parent after a second empty result; a rebuild that dropped it
    // from the tree would leave the list blank.
    EXPECT_NE(window->EmptyForTests()->GetParent(), nullptr);
    Search("");
    // Toggling the box rebuilds the list without a frame. Casco drops out for its materials and
    // Espada larga for its skill.
    window->OnlyCanForTests()->SetButtonPressed(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Daga", "Flecha", "Escudo de madera"}));
    // The filter is still on, so an emptied bag leaves no rows, and the message now speaks of
    // materials instead of the name.
    Fill(inv, {});
    stage.Frames();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(window->EmptyForTests()->Text(),
              "Con lo que llevás no podés fabricar nada de acá. Destildá «Puedo fabricar» para ver todas las recetas y qué te falta.");
}

TEST_F(WorkshopTest, TabsFilterAndAVanishedCategoryBringsBackTodo) {
    window->TabsForTests()[2]->Clicked.Emit();
    // Tab() gives the category id, here 3, and not the index of the tab, which is 2.
    EXPECT_EQ(window->Tab(), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Escudo de madera", "Casco"}));
    EXPECT_TRUE(window->TabsForTests()[2]->Active());
    EXPECT_FALSE(window->TabsForTests()[0]->Active());
    // Category 3 goes away while its tab is active. The window has to fall back to 0, the tab for
    // everything, or the list would stay filtered by a tab that no longer exists; all five recipes
    // show again.
    Load(true, 10, {1, 7});
    stage.Frames();
    EXPECT_EQ(window->Tab(), 0);
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(WorkshopTest, OutsideASafeZoneTheZoneReasonsShowAndNothingCanBeMade) {
    Load(false, 10, {1, 3, 7});
    stage.Frames();
    EXPECT_TRUE(window->UnsafeForTests()->Visible());
    window->Select(200);
    ASSERT_EQ(window->WhyForTests()->GetChildCount(), 1);
    EXPECT_TRUE(window->MakeForTests()->Disabled());
    // rfind with position 0 can match at the start alone, so this checks that the status begins
    // with "Solo".
    EXPECT_EQ(window->RowsForTests()[0]->StatusText().rfind("Solo", 0), 0u);
}

TEST_F(WorkshopTest, AFullBagWarnsAndSendsNothing) {
    std::vector<P::ItemSlot> full;
    full.push_back(Item(100, "Lingote de hierro", 12));
    // Nineteen stacks of stone with distinct ids join the ingots, so that 20 slots are taken and
    // none is free for the product.
    for (uint16_t i = 1; i < 20; ++i) full.push_back(Item(uint16_t(500 + i), "Piedra", 10000));
    Fill(inv, full);
    stage.Frames();
    window->Select(200);
    window->AmountForTests()->SetValue(2); // 4 of the 12 ingots leave, the slot stays taken
    window->MakeForTests()->Pressed.Emit();
    EXPECT_EQ(warnings, (std::vector<std::string>{"Inventario lleno|Liberá un espacio para poder fabricar."}));
    EXPECT_EQ(sent.Count(), 0u);
}

TEST_F(WorkshopTest, AnInventoryChangeRebuildsCountsAndMaximum) {
    window->Select(200);
    Fill(inv, {Item(100, "Lingote de hierro", 3)});
    stage.Frames();
    // 3 ingots at 2 each round down to 1.
    EXPECT_EQ(window->AmountForTests()->Max(), 1);
    auto* line = dynamic_cast<MaterialLine*>(window->MaterialsForTests()->GetChild(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Have(), 3);
}

TEST_F(WorkshopTest, PresentResetsTabSearchAndFilter) {
    // Tab, search and filter are each moved away from their defaults first, so that Present has
    // something to reset.
    window->TabsForTests()[1]->Clicked.Emit();
    Search("da");
    window->OnlyCanForTests()->SetButtonPressed(true);
    window->Present();
    stage.Frames();
    EXPECT_EQ(window->Tab(), 0);
    EXPECT_EQ(window->SearchForTests()->Text(), "");
    EXPECT_FALSE(window->OnlyCanForTests()->ButtonPressed());
    EXPECT_EQ(window->SelectedId(), 200);
}

// ---- the row and the line by themselves ----

TEST(RecipeRow, StatusAndTooltipSayWhatCanBeMade) {
    Core::Data::GfxTable gfx;
    auto r = Recipe(1, "Daga", 1, 0, {});
    // The arguments after the recipe are the reasons that block it, the number that can be made
    // and whether it can be made.
    RecipeRow one(gfx, r, {}, 1, true), many(gfx, r, {}, 1500, true), blocked(gfx, r, {"Te faltan 2 de Madera.", "Solo en zona segura."}, 0, false);
    EXPECT_EQ(one.StatusText(), "Te alcanza para 1");
    // The status groups thousands with a dot, while the tooltip below writes the same 1500 without
    // one.
    EXPECT_EQ(many.StatusText(), "Te alcanza para 1.500");
    EXPECT_EQ(many.TooltipText(), "Lo podés fabricar (te alcanza para 1500).");
    // The row has space for the first reason alone; the tooltip joins them with line breaks.
    EXPECT_EQ(blocked.StatusText(), "Te faltan 2 de Madera.");
    EXPECT_EQ(blocked.TooltipText(), "Te faltan 2 de Madera.\nSolo en zona segura.");
}

TEST(RecipeRow, OnlyALeftPressClicksAndSounds) {
    Core::Data::GfxTable gfx;
    // Declared before the stage, so it is still alive when the stage and its row are destroyed.
    kittest::FakeAudioSystem audio;
    Stage stage;
    auto* row = stage.Add(new RecipeRow(gfx, Recipe(1, "Daga", 1, 0, {}), {}, 1, true));
    row->SetPosition({20, 20});
    stage.Frames();
    int clicks = 0;
    row->Clicked.Connect([&] { ++clicks; });
    const Morvek::Vector2 at{60, 40};
    // The last number is the running total, not the gain per step. The left press comes last, so a
    // click or sound from an earlier case would show up as a total above 0.
    const std::tuple<Morvek::MouseButton, bool, int> cases[] = {{Morvek::MouseButton::Right, true, 0},
                                                                {Morvek::MouseButton::WheelUp, true, 0},
                                                                {Morvek::MouseButton::Left, false, 0},
                                                                {Morvek::MouseButton::Left, true, 1}};
    for (auto [button, pressed, want] : cases) {
        stage.tree.Root()->PushInput(guitest::Click(at, pressed, button));
        EXPECT_EQ(clicks, want);
        EXPECT_EQ(audio.Sounds.size(), size_t(want));
    }
}

TEST(RecipeRow, SettingTheSameSelectionQueuesNoRedraw) {
    Core::Data::GfxTable gfx;
    Stage stage;
    auto* row = stage.Add(new RecipeRow(gfx, Recipe(1, "Daga", 1, 0, {}), {}, 1, true));
    stage.Frames();
    row->SetSelected(true);
    EXPECT_TRUE(row->IsRedrawPendingInternal());
    // The frames use up the redraw queued by the first call; without them the second check would
    // still see it pending.
    stage.Frames();
    row->SetSelected(true);
    EXPECT_FALSE(row->IsRedrawPendingInternal());
}

TEST(MaterialLine, BarRatioFollowsWhatIsHeld) {
    Core::Data::GfxTable gfx;
    // A need of 0 gives a full bar instead of a division by zero, and 10 held of 4 stops at 1.0.
    // In between it is the plain share: 2 of 4 gives 0.5.
    const std::tuple<uint16_t, int32_t, float> cases[] = {{0, 0, 1.0f}, {4, 10, 1.0f}, {4, 2, 0.5f}, {4, 0, 0.0f}};
    for (auto [need, have, want] : cases) {
        MaterialLine line(gfx, Mat(1, "Madera", need), have);
        EXPECT_FLOAT_EQ(line.Ratio(), want) << need << " " << have;
    }
    MaterialLine big(gfx, Mat(1, "Madera", 50), 1200);
    EXPECT_EQ(big.CountText(), "1.200 / 50");
}

} // namespace
