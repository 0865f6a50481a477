/*
 * Drives the staff panel frame by frame, feeding answers straight into its model and reading the
 * requests it puts in sent. A test opens a section, takes a page or sheet into the model, then
 * steps a frame so the widgets follow. Widget signals are raised by hand, and time passes only
 * through Step, which is how pauses and periodic requests are measured. Dialogs for amounts and
 * jail are replaced by callbacks, so a test decides when and with what they answer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GmPanelFixture.h"

TEST_F(GmPanelTest, PresentAsksTheRankAndWaitsForItWithoutTimingOut) {
    panel->Present();
    ASSERT_NE(sent.Last<Pr::GmCommandRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::GmCommandRequest>()->Op, GmPanelModel::OpRank);
    // Thirty seconds without an answer must leave the waiting text in place; an unanswered rank
    // request is not turned into an error.
    Step(1.0, 30);
    EXPECT_TRUE(panel->StatusForTests()->Visible());
    EXPECT_EQ(panel->StatusForTests()->Text(), "Consultando tu rango…");
    Pr::GmRank none;
    // A known rank with no sections is a different state from an unknown one: the panel stops
    // waiting and explains why it has no tabs.
    none.RankKnown = true;
    none.RankName = "Consejero";
    model.Take(none);
    Step(0.0);
    EXPECT_EQ(panel->StatusForTests()->Text(),
              "Rango: Consejero.\nTodavía no hay secciones para tu rango: por ahora el panel es solo del Administrador.");
    // A later rank with sections replaces the explanation: one tab for each name, and the first
    // name becomes the open section.
    model.Take(Rank({"personajes", "items"}));
    Step(0.0);
    EXPECT_EQ(panel->TabsForTests()->GetChildCount(), 2);
    EXPECT_EQ(panel->Section(), "personajes");
}

TEST_F(GmPanelTest, TypingSendsOneSearchForPageZeroAfterThePause) {
    OpenOn("personajes", {"personajes"});
    // The model starts on page 3 of 5, so the later check for page 0 proves that a new filter goes
    // back to the start.
    model.Take(CharPage(3, 5, 90));
    Step(0.0);
    const size_t before = All<Pr::CharacterSearchRequest>().size();
    for (const char* t : {"a", "an", "ana"}) {
        panel->CharNameForTests()->SetText(t);
        panel->CharNameForTests()->TextChanged.Emit(t);
        // Only 0.1 s passes after each key, less than the 0.35 s pause. After "ana" the total is
        // 0.1 + 0.3 = 0.4 s, so one request leaves, carrying the last text and none of the partial
        // ones.
        Step(0.1);
    }
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), before);
    Step(0.3);
    const auto asked = All<Pr::CharacterSearchRequest>();
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_EQ(asked.back().Name, "ana");
    EXPECT_EQ(asked.back().Page, 0);
}

TEST_F(GmPanelTest, EachFilterWaitsItsOwnPauseBeforeAskingTheFirstPage) {
    OpenOn("personajes", {"personajes"});
    model.Take(CharPage(2, 5, 90));
    Step(0.0);
    // Typed text and level steps wait 0.35 s because more changes tend to follow; a pick from a
    // list is complete in itself and waits just 0.05 s.
    struct Case {
        const char* what;
        std::function<void()> change;
        double pause;
    } cases[] = {
        {"name", [&] { panel->CharNameForTests()->TextChanged.Emit("lu"); }, 0.35},
        {"account", [&] { panel->CharAccountForTests()->TextChanged.Emit("gmail"); }, 0.35},
        {"class", [&] { panel->CharClassForTests()->Changed.Emit(); }, 0.05},
        {"race", [&] { panel->CharRaceForTests()->Changed.Emit(); }, 0.05},
        {"lowest level", [&] { panel->CharMinForTests()->Set(20, true); }, 0.35},
        {"highest level", [&] { panel->CharMaxForTests()->Set(30, true); }, 0.35},
    };
    for (const Case& c : cases) {
        const size_t before = All<Pr::CharacterSearchRequest>().size();
        c.change();
        // The two steps bracket the pause: for 0.35 s nothing may go out at 0.33 s, and the
        // request must be out at 0.36 s. No result page is taken in between, so an unanswered
        // request must not hold back the next filter.
        Step(c.pause - 0.02);
        EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), before) << c.what << " asks too early";
        Step(0.03);
        ASSERT_EQ(All<Pr::CharacterSearchRequest>().size(), before + 1) << c.what;
        EXPECT_EQ(All<Pr::CharacterSearchRequest>().back().Page, 0) << c.what;
    }
}

TEST_F(GmPanelTest, APendingFilterWaitsWhileThePageIsHidden) {
    OpenOn("personajes", {"personajes", "items"});
    model.Take(CharPage(0, 1, 2));
    Step(0.0);
    const size_t before = All<Pr::CharacterSearchRequest>().size();
    panel->CharNameForTests()->TextChanged.Emit("ana");
    panel->ShowSection("items");
    // Three seconds on another section are far more than the pause, yet the typed filter must
    // neither be sent nor be lost.
    Step(1.0, 3);
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), before);
    panel->ShowSection("personajes");
    Step(0.4);
    // Exactly one request: the return to the section and the filter still pending share it instead
    // of asking twice.
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), before + 1);
}

TEST_F(GmPanelTest, ThePageIsAskedAgainPeriodicallyAndWhenShownAgainNotBefore) {
    OpenOn("personajes", {"personajes", "items"});
    model.Take(CharPage(0, 1, 2));
    Step(0.0);
    const size_t first = All<Pr::CharacterSearchRequest>().size();
    EXPECT_EQ(first, 1u);
    // Seven seconds must stay quiet, and 1.1 s more must bring the repeat, so the period lies
    // between 7 and 8.1 s after the first page.
    Step(1.0, 7);
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), first);
    Step(1.1);
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), first + 1);
    panel->ShowSection("items");
    // Twenty seconds would cover at least two periods, so a timer still running behind a hidden
    // page would show up in the count.
    Step(1.0, 20);
    EXPECT_EQ(All<Pr::CharacterSearchRequest>().size(), first + 1) << "hidden pages do not ask";
}

TEST_F(GmPanelTest, LevelBoundsFollowEachOtherAndTheFullRangeSendsNoBound) {
    OpenOn("personajes", {"personajes"});
    // Zero is how the filter says "no bound"; an untouched range sends it on both sides instead of
    // the end values.
    EXPECT_EQ(panel->CharFilterNow().MinLevel, 0);
    EXPECT_EQ(panel->CharFilterNow().MaxLevel, 0);
    panel->CharMaxForTests()->Set(50, true);
    // A lowest level above the highest pulls the highest up: with 50 set, choosing 60 gives 60 to
    // 60, never an empty range.
    panel->CharMinForTests()->Set(60, true);
    EXPECT_EQ(panel->CharMaxForTests()->Value(), 60);
    // The same works downwards: a highest level of 10 pulls the lowest from 60 to 10.
    panel->CharMaxForTests()->Set(10, true);
    EXPECT_EQ(panel->CharMinForTests()->Value(), 10);
    // With both at 10, moving the lowest down and the highest up crosses nothing, so both values
    // are sent as picked.
    panel->CharMinForTests()->Set(2, true);
    panel->CharMaxForTests()->Set(254, true);
    EXPECT_EQ(panel->CharFilterNow().MinLevel, 2);
    EXPECT_EQ(panel->CharFilterNow().MaxLevel, 254);
}

TEST_F(GmPanelTest, ResultsShowCountsCaptionsAndPagingLimits) {
    OpenOn("personajes", {"personajes"});
    // Pages count from 0, so page 2 of 3 is the last one: back is offered, forward is not. Only a
    // total of exactly 1 takes the singular, and 0 takes the plural.
    struct Case {
        uint16_t page, pages;
        int32_t total;
        const char* count;
        bool prev, next;
    } cases[] = {{0, 1, 1, "1 personaje", false, false},
                 {0, 1, 0, "0 personajes", false, false},
                 {2, 3, 61, "61 personajes", true, false},
                 {0, 3, 61, "61 personajes", false, true}};
    for (const Case& c : cases) {
        // At most two rows come with each page, even for a total of 61, so the caption has to come
        // from the total and not from the rows.
        model.Take(CharPage(c.page, c.pages, c.total, c.total == 0 ? 0 : 2));
        Step(0.0);
        EXPECT_EQ(panel->CharCountForTests()->Text(), c.count);
        EXPECT_EQ(!panel->PrevForTests()->Disabled(), c.prev) << c.count;
        EXPECT_EQ(!panel->NextForTests()->Disabled(), c.next) << c.count;
    }
    // Asking for what lies before the first page is brought back to page 0 instead of sending a
    // negative number.
    panel->AskChars(-1);
    EXPECT_EQ(sent.Last<Pr::CharacterSearchRequest>()->Page, 0);
}

TEST_F(GmPanelTest, ItemSearchPausesBrieflyForTheTypeAndAsksTheAmountUpToTenThousand) {
    std::string question;
    int32_t max = 0;
    // The callback answers at once with 250 and keeps the question and the limit, so both can be
    // checked after the click.
    panel->AskAmount = [&](const std::string&, const std::string& q, const std::string&, int32_t m,
                           std::function<void(int32_t)> ok) {
        question = q;
        max = m;
        ok(250);
    };
    OpenOn("items", {"items"});
    const size_t first = All<Pr::ItemSearchRequest>().size();
    EXPECT_EQ(first, 1u) << "the first visit asks at once";
    EXPECT_EQ(panel->StatusForTests()->Text(), "Buscando ítems…");
    // An empty result ends the first search, so the next request can only come from the type being
    // changed.
    model.Take(Pr::ItemSearchPage{{}, 0, 0, 1});
    Step(0.0);
    panel->ItemTypeForTests()->Changed.Emit();
    // The pause after a pick is 0.05 s: nothing at 0.04 s, one request once the second step brings
    // the total to 0.06 s.
    Step(0.04);
    EXPECT_EQ(All<Pr::ItemSearchRequest>().size(), first) << "a moment's pause after a pick";
    Step(0.02);
    EXPECT_EQ(All<Pr::ItemSearchRequest>().size(), first + 1);
    Pr::ItemSearchPage page;
    Pr::ItemEntry e;
    e.Number = 12;
    e.Name = "Poción roja";
    // Being not pickable is what adds the last part of the tip, the warning that the item falls to
    // the floor.
    e.Pickable = false;
    page.Items = {e};
    page.Total = 1;
    page.Pages = 1;
    model.Take(page);
    Step(0.0);
    EXPECT_EQ(panel->ItemCountForTests()->Text(), "1 ítem");
    ASSERT_EQ(panel->ItemListForTests()->Count(), 1);
    EXPECT_EQ(panel->ItemListForTests()->Rows()[0].Tip, "Poción roja · objeto n.º 12 · no se agarra: cae al piso");
    panel->ItemListForTests()->ActionRequested.Emit(0);
    EXPECT_EQ(max, 10000);
    EXPECT_EQ(question, "¿Cuántas unidades de «Poción roja» querés crear? (máx 10.000)");
    ASSERT_NE(sent.Last<Pr::CreateItemRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::CreateItemRequest>()->Count, 250);
}

TEST_F(GmPanelTest, TheSheetStateAndButtonsFollowTheCharacter) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía", false));
    EXPECT_TRUE(panel->SheetPageForTests()->Visible());
    EXPECT_EQ(panel->SheetStateForTests()->Text(), "Desconectado");
    EXPECT_EQ(panel->SheetDotForTests()->DotColor(), Pal::InkFaded);
    // Going to a character needs him online, and the tooltip says so, while jailing stays possible
    // for one who is offline.
    EXPECT_TRUE(panel->GotoForTests()->Disabled());
    EXPECT_EQ(panel->GotoForTests()->TooltipText(), "Solo con el personaje en línea");
    EXPECT_FALSE(panel->JailForTests()->Disabled());
    EXPECT_EQ(panel->SheetExpForTests()->Max(), 1000);
    auto jailedSheet = Sheet("Lucía", true);
    // Remaining jail time takes precedence over being online: the text and the dot show the
    // prisoner, though the online-only button is enabled.
    jailedSheet.JailTime = 12;
    OpenSheet(jailedSheet);
    // Searching backwards from position 0 matches only at the start, so this checks the prefix and
    // leaves the wording of the time open.
    EXPECT_EQ(panel->SheetStateForTests()->Text().rfind("Preso · ", 0), 0u);
    EXPECT_EQ(panel->SheetDotForTests()->DotColor(), Pal::Blood);
    EXPECT_FALSE(panel->GotoForTests()->Disabled());
}

TEST_F(GmPanelTest, TheSameCharacterKeepsItsTabAndAnotherOpensOnTheSummary) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    EXPECT_EQ(panel->SheetTabForTests(), "Resumen");
    panel->ShowSheetTab("Inventario", false);
    // A sheet for the same name is a refresh and must not throw the staff member off the tab he is
    // reading; a different name starts over.
    OpenSheet(Sheet("Lucía"));
    EXPECT_EQ(panel->SheetTabForTests(), "Inventario");
    EXPECT_TRUE(panel->SheetPageOf("Inventario")->Visible());
    OpenSheet(Sheet("Bruno"));
    EXPECT_EQ(panel->SheetTabForTests(), "Resumen");
}

TEST_F(GmPanelTest, ExperienceQuickAmountsAddUpToTheCap) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    auto* quick = panel->QuickButtonForTests("Experiencia", "+1.000");
    ASSERT_NE(quick, nullptr);
    panel->ExpEditForTests()->SetText("1.000");
    // The amount is added to what the field holds, with dots read as thousands separators: 1.000 +
    // 1.000 + 1.000 = 3.000. The button's caption follows.
    quick->Pressed.Emit();
    quick->Pressed.Emit();
    EXPECT_EQ(panel->ExpEditForTests()->Text(), "3.000");
    EXPECT_EQ(panel->GiveExpForTests()->Text(), "Dar 3.000 de experiencia");
    panel->ExpEditForTests()->SetText("1.999.999.000");
    panel->QuickButtonForTests("Experiencia", "+10.000.000")->Pressed.Emit();
    EXPECT_EQ(panel->ExpEditForTests()->Text(), "2.000.000.000");
    panel->GiveExpForTests()->Pressed.Emit();
    ASSERT_NE(sent.Last<Pr::GiveExperienceRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::GiveExperienceRequest>()->Amount, 2000000000);
}

TEST_F(GmPanelTest, GoldQuickAmountsClampAndSinOroIsNeverAdded) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    auto press = [&](const char* label) { panel->QuickButtonForTests("Oro", label)->Pressed.Emit(); };
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "5.000");
    // 5.000 - 10.000 is below zero and stops at 0. At the other end, 199.500.000 + 1.000.000 stops
    // at 200.000.000.
    press("-10.000");
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "0");
    panel->GoldEditForTests()->SetText("199.500.000");
    press("+1.000.000");
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "200.000.000");
    // This button sets zero instead of adding an amount, so the next +1.000 must count from 0.
    press("Sin oro");
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "0");
    press("+1.000");
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "1.000") << "the marker left no amount behind";
    // Text that is no number can't be added to, so the sheet's 5.000 is the base and the result is
    // 6.000.
    panel->GoldEditForTests()->SetText("no sé");
    press("+1.000");
    EXPECT_EQ(panel->GoldEditForTests()->Text(), "6.000") << "an unreadable field starts from the gold carried";
    panel->GoldEditForTests()->SetText("x");
    panel->GoldEditForTests()->TextChanged.Emit("x");
    EXPECT_TRUE(panel->SaveGoldForTests()->Disabled());
    // Enter reaches the save without the button, so a disabled button is not enough: the handler
    // itself has to refuse unreadable text.
    panel->GoldEditForTests()->TextSubmitted.Emit("x");
    EXPECT_EQ(sent.Last<Pr::SetGoldRequest>(), nullptr);
}

TEST_F(GmPanelTest, TheGoldEditorSavesEveryAmountItsPageOffers) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    // The cases sit on the edges: 0 and 200.000.000 are still saved, one coin more is not. The
    // carried 5.000 is within range but changes nothing, and as no new sheet is taken it stays the
    // carried amount throughout.
    struct Case {
        const char* text;
        std::optional<int64_t> saved; // none: "Guardar oro" stays disabled and nothing goes out
    } cases[] = {
        {"0", 0}, {"1", 1}, {"199.999.999", 199999999}, {"200.000.000", 200000000},
        {"200.000.001", std::nullopt}, {"2.147.483.647", std::nullopt}, {"5.000", std::nullopt} /* what she carries */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Last looks through what was recorded, so a request from an earlier case would be
        // mistaken for this one's.
        sent.All.clear();
        panel->GoldEditForTests()->SetText(c.text);
        panel->GoldEditForTests()->TextChanged.Emit(c.text);
        EXPECT_EQ(panel->SaveGoldForTests()->Disabled(), !c.saved);
        // Emitted even when the button is disabled, to show that the handler checks the amount on
        // its own.
        panel->SaveGoldForTests()->Pressed.Emit();
        const auto* r = sent.Last<Pr::SetGoldRequest>();
        ASSERT_EQ(r != nullptr, c.saved.has_value());
        if (r) {
            EXPECT_EQ(r->Amount, *c.saved);
            EXPECT_EQ(panel->SaveGoldForTests()->Text(), "Guardar: " + std::string(c.text) + " monedas");
        }
    }
    EXPECT_NE(panel->GoldEditForTests()->TooltipText().find("200.000.000"), std::string::npos);
}

TEST_F(GmPanelTest, SkillEditsMarkTheirTilesAndUndoRestoresThem) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    auto& steps = panel->SkillStepsForTests();
    ASSERT_EQ(steps.size(), 20u);
    EXPECT_TRUE(panel->SaveSkillsForTests()->Disabled()) << "nothing changed yet";
    steps[3]->Set(45, true);
    EXPECT_EQ(panel->SkillDirtyForTests()->Text(), "· 1 cambio sin guardar");
    // The meter remembers the saved value, 40, while the edit stands at 45; -1 after an undo means
    // there is no earlier value to show.
    EXPECT_EQ(panel->SkillMeterForTests(3)->Was(), 40);
    EXPECT_EQ(panel->SkillNameForTests(3)->LabelSettings()->FontColor(), Pal::Candle);
    EXPECT_FALSE(panel->SaveSkillsForTests()->Disabled());
    steps[5]->Set(41, true);
    EXPECT_EQ(panel->SkillDirtyForTests()->Text(), "· 2 cambios sin guardar");
    panel->UndoSkillsForTests()->Pressed.Emit();
    EXPECT_EQ(steps[3]->Value(), 40);
    EXPECT_EQ(panel->SkillDirtyForTests()->Text(), "");
    EXPECT_EQ(panel->SkillMeterForTests(3)->Was(), -1);
    // Edited once more after the undo, so saving is shown to use the current values and not those
    // of the dropped edit.
    steps[3]->Set(45, true);
    panel->SaveSkillsForTests()->Pressed.Emit();
    ASSERT_NE(sent.Last<Pr::SaveSkillsRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::SaveSkillsRequest>()->Skills[3], 45);
}

TEST_F(GmPanelTest, JailUsesTheNameShownWhenPressed) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía", false));
    panel->JailForTests()->Pressed.Emit();
    // The dialog is given the name and the online state; its answer is held back in jailAction so
    // another sheet can open first.
    ASSERT_EQ(jailed, (std::vector<std::string>{"Lucía desconectado"}));
    OpenSheet(Sheet("Bruno"));
    // The answer comes while Bruno's sheet is open. The name was fixed at the press, so Lucía is
    // jailed; reading the open sheet now would punish the wrong character.
    jailAction(15, "insultos");
    ASSERT_NE(sent.Last<Pr::JailRequest>(), nullptr);
    EXPECT_EQ(sent.Last<Pr::JailRequest>()->Name, "Lucía");
    EXPECT_EQ(sent.Last<Pr::JailRequest>()->Minutes, 15);
}

TEST_F(GmPanelTest, FlowGridsTakeTheColumnsTheirWidthAllows) {
    OpenOn("personajes", {"personajes"});
    OpenSheet(Sheet("Lucía"));
    // The widths go up and then down, so columns must be removed as well as added, and even the
    // narrowest width keeps one.
    const std::pair<float, int> cases[] = {{600, 2}, {1100, 4}, {200, 1}};
    for (auto [width, columns] : cases) {
        panel->SheetScrollForTests()->SetSize({width, 300});
        panel->FitGrids();
        EXPECT_EQ(panel->GridsForTests().front()->Columns(), columns) << width;
    }
}
