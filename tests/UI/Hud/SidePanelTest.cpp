/*
 * Checks the side panel: purse, experience, class medallion, vital bars, attribute potions, the
 * inventory and spell pages and the buttons around them. Messages go into the panel's models
 * through Take(), and a following frame brings the controls up to date, so tests feed data, run
 * frames and then read the controls. User actions go the other way, out through signals that the
 * fixture records in selectedEvents, moves and casts. Spell slots count from 1 in the panel's
 * calls and signals, with 0 for no selection, while list rows and SpellList slots count from 0.
 */
#include <gtest/gtest.h>

#include "Core/Data/Balance.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/NumberFormat.h"
#include "Gfx/GfxTestUtil.h"
#include "UI/Hud/InventoryGrid.h"
#include "UI/Hud/SidePanel.h"
#include "UI/Kit/AttrPotion.h"
#include "UI/Kit/CaptionedBar.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/StateIconButton.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/core/Time.h"
#include "gui/GuiTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Core::Protocol;

namespace {

class SidePanelTest : public ::testing::Test {
protected:
    // The signals are connected before the first frames run, so an event sent during set-up would
    // show up in the records. The size is set before those frames too, so the parts are laid out
    // when a test begins.
    SidePanelTest() {
        panel = new SidePanel(gfx, chars);
        stage.tree.Root()->AddChild(panel);
        panel->SetSize({SidePanel::Width, 880});
        panel->SpellSelected.Connect([this](int s) { selectedEvents.push_back(s); });
        panel->SpellMoveRequested.Connect([this](int s, bool up) { moves.push_back({s, up}); });
        panel->SpellCastRequested.Connect([this](int s) { casts.push_back(s); });
        stage.Frames();
    }
    // With the default dt of 0 the controls are refreshed but no frame time passes, so what counts
    // up by frame time stands still. Tests that need it to move pass their own dt.
    void Frames(int n = 1, double dt = 0) {
        for (int i = 0; i < n; ++i) stage.tree.ProcessFrame(dt);
    }
    // The vitals are fixed, and the bar test repeats these same numbers: changing one here means
    // changing it there.
    void TakeStats(uint8_t level, uint32_t xp, uint32_t next) {
        P::Stats s;
        s.Level = level;
        s.Experience = xp;
        s.ExperienceNext = next;
        s.Hp = 80, s.MaxHp = 120, s.Mana = 10, s.MaxMana = 300, s.Stamina = 50, s.MaxStamina = 60;
        s.Hunger = 70, s.Thirst = 40;
        panel->Stats().Take(s);
    }
    // Whether the class is known travels apart from its id, so a test can send a valid id that the
    // panel must not use.
    void TakeDetail(uint8_t classId, bool known, uint32_t points) {
        P::StatsDetail d;
        d.ClassId = classId;
        d.ClassKnown = known;
        d.FreeSkillPoints = points;
        panel->Stats().Take(d);
    }
    // Fills slots 1, 2 and 5 and leaves the other 32 nameless. Slot 5 has no spell number, which
    // makes it the selectable row that gives the cast button no icon.
    void TakeSpells() {
        P::SpellList list;
        list.Count = 3;
        list.Slots.resize(35);
        list.Slots[0].Name = "Dardo mágico", list.Slots[0].Spell = 1;
        list.Slots[1].Name = "Curar heridas", list.Slots[1].Spell = 2;
        list.Slots[4].Name = "Invocar lobo", list.Slots[4].Body = 7;  // a figure, no spell number
        panel->Spells().Take(list);
    }

    socialtest::Stage stage;
    Core::Data::GfxTable gfx;
    Core::Data::CharTables chars;
    SidePanel* panel;
    std::vector<int> selectedEvents, casts;
    std::vector<std::pair<int, bool>> moves;
};

// Built without the fixture, so the rows are read before any frame has run or any spell list has
// come: the 35 placeholder rows are the panel's own.
TEST(SidePanelBuild, TheSpellListStartsWith35EmptyRows) {
    socialtest::Stage stage;
    Core::Data::GfxTable gfx;
    Core::Data::CharTables chars;
    auto* panel = new SidePanel(gfx, chars);
    stage.tree.Root()->AddChild(panel);  // ready, before any frame
    ItemList* list = panel->SpellListForTests();
    ASSERT_EQ(list->ItemCount(), 35);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(list->GetItemText(i), "(Nada)") << i;
    EXPECT_EQ(panel->SelectedSpell(), 0);
    EXPECT_FALSE(panel->SpellsShown());

    // A battle server's spell list may come before a panel is in the tree: nothing to scroll yet.
    SidePanel loose(gfx, chars);
    // In a panel that is in the tree this call selects row 35 a frame later. Here the request must
    // be dropped without harm, and the selection stays at 0.
    loose.ScrollSpellsToEnd();
    kittest::Settle(stage.tree, 2);
    EXPECT_EQ(loose.SelectedSpell(), 0);
}

TEST(SidePanelPictures, ASpellIconStillLoadingIsDrawnOnALaterFrameWithoutInput) {
    socialtest::Stage stage;
    gfxtest::PageFolder folder;
    folder.AddPage(1, 64, 64);
    Core::Data::GfxTable gfx;
    // Entry 700 is a 32 by 32 picture on page 1, and the first slot uses it as its icon, so one
    // drawn region is expected once the page is loaded.
    gfx.Set(700, gfxtest::Still(1, 32, 32));
    Core::Data::CharTables chars;
    auto* panel = new SidePanel(gfx, chars);
    stage.tree.Root()->AddChild(panel);
    panel->SetSize({SidePanel::Width, 880});
    P::SpellList list;
    list.Slots.resize(35);
    list.Slots[0].Name = "Dardo mágico", list.Slots[0].Spell = 1, list.Slots[0].Icon = 700;
    panel->Spells().Take(list);
    panel->ShowTab(true);
    stage.Frames(3);
    auto regions = [&] { return kittest::Commands(*panel->SpellIconsForTests(), CanvasCommandType::TextureRectRegion).size(); };
    EXPECT_EQ(regions(), 0u);  // the page is still loading
    // Loading ends here and no input or model change follows, so the icon layer has to redraw by
    // itself while a picture is still missing.
    gfxtest::PageFolder::LoadAll();
    stage.Frames(2);
    EXPECT_EQ(regions(), 1u);
}

TEST_F(SidePanelTest, ThePurseIsWrittenOnTheFirstFrameAndCountsToTheAmount) {
    EXPECT_EQ(panel->GoldTextForTests(), Core::NumberFormat::Grouped(0));
    P::Gold gold;
    gold.OnHand = 12345;
    panel->Purse().Take(gold);
    // The amount runs up over time. 400 frames of 0.05 seconds give it 20 seconds, enough to
    // arrive at 12345.
    Frames(400, 0.05);
    EXPECT_EQ(panel->GoldTextForTests(), Core::NumberFormat::Grouped(12345));
}

TEST_F(SidePanelTest, ExperienceShowsProgressAndTheTopLevelReadsAsMaxed) {
    TakeStats(12, 250, 1000);
    Frames();
    StatBar* xp = panel->XpForTests();
    EXPECT_EQ(xp->TextOverride(), Core::NumberFormat::Grouped(250) + " / " + Core::NumberFormat::Grouped(1000));
    EXPECT_EQ(panel->XpPctForTests()->Text(), std::to_string(panel->Stats().XpPercent()) + "%");
    EXPECT_FALSE(panel->Medallion()->ProgressMaxed);
    // 250 of 1000 fills a quarter of the medallion.
    EXPECT_FLOAT_EQ(panel->Medallion()->Progress(), 0.25f);
    EXPECT_EQ(xp->TooltipText(), "Experiencia: 250 / " + Core::NumberFormat::Grouped(1000) + " · faltan " +
                                     Core::NumberFormat::Grouped(panel->Stats().XpMissing()) + " para el nivel 13");

    // With 0 for the next level there is nothing to divide by. The bar is set to 1 of 1 and the
    // medallion to 1.0, so both look full, and the percent text is emptied.
    TakeStats(50, 0, 0);
    Frames();
    EXPECT_EQ(xp->TextOverride(), "Nivel máximo");
    // On these bars Min() is the current value, not a lower bound, and Max() is the full amount.
    EXPECT_EQ(xp->Min(), 1);
    EXPECT_EQ(xp->Max(), 1);
    EXPECT_EQ(panel->XpPctForTests()->Text(), "");
    EXPECT_TRUE(panel->Medallion()->ProgressMaxed);
    EXPECT_FLOAT_EQ(panel->Medallion()->Progress(), 1.0f);
    EXPECT_EQ(xp->TooltipText(), "Experiencia: nivel máximo");
}

// The first three cases each break one condition: no table, an id not marked as known, and id 9 in
// a table that lists 3. They fall back to the level alone, and a null table is a valid setting.
TEST_F(SidePanelTest, TheMedallionNamesTheClassOnlyWhenItIsKnownAndListed) {
    Core::Data::Balance balance;
    Core::Data::ClassRecord warrior;
    warrior.Id = 3;
    warrior.Name = "Guerrero";
    balance.Classes.push_back(warrior);
    struct Case {
        const char* name;
        bool withBalance;
        uint8_t classId;
        bool known;
        std::string tooltip;
    } cases[] = {
        {"no balance table", false, 3, true, "Nivel 7"},
        {"class not known", true, 3, false, "Nivel 7"},
        {"class not listed", true, 9, true, "Nivel 7"},
        {"known and listed", true, 3, true, "Guerrero de nivel 7"},
    };
    for (const Case& c : cases) {
        panel->SetBalance(c.withBalance ? &balance : nullptr);
        TakeStats(7, 1, 10);
        TakeDetail(c.classId, c.known, 0);
        Frames();
        EXPECT_EQ(panel->Medallion()->TooltipText(), c.tooltip) << c.name;
        EXPECT_EQ(panel->Medallion()->Level(), 7) << c.name;
    }
}

TEST_F(SidePanelTest, VitalBarsAndTheFaceBadgeFollowTheStats) {
    TakeStats(5, 1, 10);
    TakeDetail(1, false, 4);
    Frames();
    struct Bar {
        const char* kind;
        int32_t value, max;
    } bars[] = {{"hp", 80, 120}, {"mana", 10, 300}, {"stamina", 50, 60}, {"food", 70, 100}, {"water", 40, 100}};
    // Food and water arrive without a maximum of their own and are shown out of 100.
    for (const Bar& b : bars) {
        EXPECT_EQ(panel->BarForTests(b.kind)->Bar()->Min(), b.value) << b.kind;
        EXPECT_EQ(panel->BarForTests(b.kind)->Bar()->Max(), b.max) << b.kind;
    }
    EXPECT_EQ(panel->BarForTests("hp")->Bar()->TooltipText(), panel->Stats().HpTooltip());
    EXPECT_TRUE(panel->Face()->Badge());
    EXPECT_EQ(panel->Face()->TooltipText(), "Estadísticas · tenés 4 puntos de habilidad para asignar");
    // Dropping the free points to 0 must take the badge away again and bring back the plain
    // tooltip, so the badge follows the count in both directions.
    TakeDetail(1, false, 0);
    Frames();
    EXPECT_FALSE(panel->Face()->Badge());
    EXPECT_EQ(panel->Face()->TooltipText(), "Estadísticas del personaje");
}

TEST_F(SidePanelTest, OnlyAnAttributeAboveItsBaseBlinksWhileThePotionLasts) {
    // The blink depends on the clock, so time is frozen at 500,000 ms. With 4000 ms left the boost
    // ends at 504,000 ms, and the later step of 5,000,000 microseconds lands at 505,000 ms, one
    // second past the end.
    Time::SetTicksUsecForTests(500'000'000);
    P::StatsBoost boost;
    boost.Strength = 24, boost.StrengthBase = 18, boost.Agility = 18, boost.AgilityBase = 18;
    boost.BoostRemainingMs = 4000;  // inside the closing warning
    panel->Stats().Take(boost, Time::GetTicksMsec());
    Frames();
    // The blink must be lit at this very instant, or the untinted agility potion would prove
    // nothing.
    ASSERT_GT(panel->Stats().BlinkIntensity(Time::GetTicksMsec()), 0.0f);
    EXPECT_NE(panel->StrengthPotionForTests()->Modulate(), Color::White());
    EXPECT_EQ(panel->AgilityPotionForTests()->Modulate(), Color::White());
    EXPECT_GT(panel->AttrGaugesForTests().first, panel->AttrGaugesForTests().second);
    Time::AdvanceForTests(5'000'000);  // the potion is over
    Frames();
    EXPECT_EQ(panel->StrengthPotionForTests()->Modulate(), Color::White());
    // The override is global, so later tests would keep the frozen clock.
    Time::ClearTicksOverrideForTests();
}

TEST_F(SidePanelTest, ANameTooWideShrinksAndAShorterOneGrowsBack) {
    panel->CharName()->SetText("Un nombre larguísimo de verdad");
    Frames(2);
    EXPECT_EQ(panel->CharName()->LabelSettings()->FontSize(), SidePanel::NameSizeSmall);
    // Going back to a short name checks that the size is chosen anew for each text; a panel that
    // could just shrink would stay at NameSizeSmall.
    panel->CharName()->SetText("Ana");
    Frames(2);
    EXPECT_EQ(panel->CharName()->LabelSettings()->FontSize(), SidePanel::NameSize);
}

TEST_F(SidePanelTest, TogglesShowTheModelsStateNotThePress) {
    Core::MacrosModel macros;
    panel->SetMacros(&macros);
    int hitAsks = 0;
    panel->AutoHitToggled.Connect([&] { ++hitAsks; });
    // Pressing the button sends a request and nothing more. The next frame sets the button from
    // the macros model, which is still off, so it springs back; it stays down once the model
    // itself is switched on.
    panel->AutoHit()->SetButtonPressed(true);  // the user's toggle; nobody turns the macro on
    Frames();
    EXPECT_EQ(hitAsks, 1);
    EXPECT_FALSE(panel->AutoHit()->ButtonPressed());
    macros.ToggleAutoHit();
    Frames();
    EXPECT_TRUE(panel->AutoHit()->ButtonPressed());

    std::vector<std::string> safety;
    panel->SafeToggleRequested.Connect([&](std::string text) { safety.push_back(text); });
    // The safety button works alike: the press sends the command text, and the lamp waits for
    // ShowSafety, which acts at once without a frame.
    panel->ResuButton()->Pressed.Emit();
    EXPECT_EQ(safety, std::vector<std::string>{"/seguroresu"});
    EXPECT_FALSE(panel->ResuButton()->On());
    panel->ShowSafety(true);
    EXPECT_TRUE(panel->ResuButton()->On());
}

TEST_F(SidePanelTest, ThePagesShareOneHeightDownToThePagesLine) {
    float gridMin = panel->Grid()->GetCombinedMinimumSize().Y;
    panel->SetPagesBottom(panel->InvPageForTests()->Position().Y + gridMin - 50);  // above the grid's bottom
    Frames(2);
    EXPECT_FLOAT_EQ(panel->InvPageForTests()->CustomMinimumSize().Y, gridMin);
    EXPECT_FLOAT_EQ(panel->SpellPageForTests()->CustomMinimumSize().Y, gridMin);
    float top = panel->InvPageForTests()->Position().Y;
    panel->SetPagesBottom(top + gridMin + 60);
    Frames(2);
    EXPECT_FLOAT_EQ(panel->InvPageForTests()->CustomMinimumSize().Y, gridMin + 60);
    panel->ShowTab(true);
    Frames(2);
    EXPECT_FLOAT_EQ(panel->SpellPageForTests()->CustomMinimumSize().Y, gridMin + 60);
    EXPECT_FALSE(panel->InvPageForTests()->Visible());
    EXPECT_TRUE(panel->SpellPageForTests()->Visible());
}

TEST_F(SidePanelTest, TheSpellListAlwaysHas35RowsNamedByTheModel) {
    ItemList* list = panel->SpellListForTests();
    ASSERT_EQ(list->ItemCount(), 35);
    TakeSpells();
    panel->ShowTab(true);
    Frames(2);
    EXPECT_EQ(list->GetItemText(0), "Dardo mágico");
    EXPECT_EQ(list->GetItemText(4), "Invocar lobo");
    // A nameless slot in a received list shows its empty name; the "(Nada)" placeholder belongs to
    // the time before a list has come.
    EXPECT_EQ(list->GetItemText(34), "");
    EXPECT_GT(panel->SpellRowsDrawnForTests(), 0);
    EXPECT_LT(panel->SpellRowsDrawnForTests(), 35);  // rows out of view are skipped
}

TEST_F(SidePanelTest, MovingASpellKeepsTheSelectionOnItAndStopsTheMacros) {
    Core::MacrosModel macros;
    panel->SetMacros(&macros);
    TakeSpells();
    struct Case {
        int slot;
        bool up;
        int after;
    } cases[] = {{5, true, 4}, {5, false, 6}, {1, true, 1}, {35, false, 35}};
    for (const Case& c : cases) {
        moves.clear();
        // This switches the macro on because each round ends with it off; if a move failed to stop
        // it, the next round would begin by switching it off.
        macros.ToggleAutoHit();
        panel->ClickSpellForTests(c.slot);
        panel->MoveSpell(c.up);
        ASSERT_EQ(moves.size(), 1u) << c.slot;
        EXPECT_EQ(moves[0], std::make_pair(c.slot, c.up));
        EXPECT_EQ(panel->SelectedSpell(), c.after) << c.slot << (c.up ? " up" : " down");
        EXPECT_FALSE(macros.AutoHit()) << c.slot;
    }
    // Without a selected row there is no slot to name, so no request goes out.
    panel->SpellListForTests()->DeselectAll();
    moves.clear();
    panel->MoveSpell(true);
    EXPECT_TRUE(moves.empty());
}

TEST_F(SidePanelTest, LanzarMakesRoomForTheSpellIconOnlyWhileASpellIsSelected) {
    TakeSpells();
    Button* cast = panel->CastForTests();
    // The room for the icon is a style box override on the button, so having the override is the
    // same as having room.
    auto room = [&] { return cast->HasThemeStyleboxOverride("normal"); };
    cast->Pressed.Emit();
    EXPECT_TRUE(casts.empty());  // nothing selected
    panel->ClickSpellForTests(1);
    Frames();
    EXPECT_EQ(panel->CastIconSlotForTests(), 1);
    ASSERT_TRUE(room());
    // Kept to compare with the box after the next selection: going from one icon to another must
    // reuse the same object, and its margin is measured at the end.
    Ref<StyleBox> first = cast->GetThemeStylebox("normal");
    panel->ClickSpellForTests(2);
    Frames();
    EXPECT_EQ(panel->CastIconSlotForTests(), 2);
    EXPECT_EQ(cast->GetThemeStylebox("normal"), first);  // the boxes are not touched from spell to spell
    cast->Pressed.Emit();
    EXPECT_EQ(casts, std::vector<int>{2});
    panel->ClickSpellForTests(5);  // a figure without a spell number
    Frames();
    EXPECT_EQ(panel->CastIconSlotForTests(), 0);
    EXPECT_FALSE(room());
    // The override has to leave every button state, or the text would jump aside on hover or press
    // with no icon there.
    for (const char* state : {"hover", "pressed", "hover_pressed", "disabled"}) EXPECT_FALSE(cast->HasThemeStyleboxOverride(state));
    panel->ClickSpellForTests(1);
    Frames();
    ASSERT_TRUE(room());
    // Taking the override off uncovers the theme's own box, so the two left margins can be
    // compared: they differ by the icon's size plus its gap.
    cast->RemoveThemeStyleboxOverride("normal");
    EXPECT_FLOAT_EQ(first->ContentMarginLeft(),
                    cast->GetThemeStylebox("normal")->ContentMarginLeft() + SidePanel::CastIconSize + SidePanel::CastIconGap);
}

TEST_F(SidePanelTest, SweepingWithAButtonHeldSelectsEachRowPassed) {
    TakeSpells();
    panel->DragOverSpellForTests(3);
    // The same row comes in many motion events during a sweep, so the sequence 3, 3, 4 must send 3
    // and 4 once each.
    panel->DragOverSpellForTests(3);  // already selected: no second event
    panel->DragOverSpellForTests(4);
    EXPECT_EQ(selectedEvents, (std::vector<int>{3, 4}));
    EXPECT_EQ(panel->SelectedSpell(), 4);

    ItemList* list = panel->SpellListForTests();
    Rect2 r = list->GetItemRect(6);
    stage.tree.Root()->PushInput(guitest::Motion(list->GlobalPosition() + r.Position + r.Size / 2));  // no button held
    Frames();
    EXPECT_EQ(panel->SelectedSpell(), 4);
}

TEST_F(SidePanelTest, TheTabsSwitchPagesAndARightClickSelectsASpellRow) {
    TakeSpells();
    Button* tab = socialtest::FindText<Button>(panel, "Hechizos");
    ASSERT_NE(tab, nullptr);
    Vector2 onTab = tab->GlobalPosition() + tab->Size() / 2;
    // Press and release are sent as a pair at the same point, as a real click would be, so the tab
    // goes through the input path and not through a direct call.
    stage.tree.Root()->PushInput(guitest::Click(onTab, true));
    stage.tree.Root()->PushInput(guitest::Click(onTab, false));
    Frames(2);
    EXPECT_TRUE(panel->SpellsShown());
    EXPECT_FALSE(panel->InvPageForTests()->Visible());

    ItemList* list = panel->SpellListForTests();
    // Row 2 of the list is slot 3 for the panel, the number expected in the selection and in the
    // event.
    Rect2 r = list->GetItemRect(2);
    Vector2 onRow = list->GlobalPosition() + r.Position + r.Size / 2;
    stage.tree.Root()->PushInput(guitest::Click(onRow, true, MouseButton::Right));
    stage.tree.Root()->PushInput(guitest::Click(onRow, false, MouseButton::Right));
    Frames();
    EXPECT_EQ(panel->SelectedSpell(), 3);
    EXPECT_EQ(selectedEvents, std::vector<int>{3});
}

// The call leaves selection and events untouched until a frame has run; then the last slot is
// selected and announced once.
TEST_F(SidePanelTest, ScrollSpellsToEndActsAfterTheFrame) {
    panel->ScrollSpellsToEnd();
    EXPECT_EQ(panel->SelectedSpell(), 0);
    EXPECT_TRUE(selectedEvents.empty());
    Frames();
    EXPECT_EQ(panel->SelectedSpell(), 35);
    EXPECT_EQ(selectedEvents, std::vector<int>{35});
}

} // namespace
