/*
 * Drives the character creation screen through its cards, buttons, fields and incoming messages,
 * and checks the model, the texts shown and what reaches a test peer. Open builds a screen,
 * optionally with its own cities and changed balance, and Connect is called where a test needs
 * messages to reach the peer. Most tests replace the city view with a fake stage that records the
 * places asked for and whose readiness and fade the test sets by hand. Submitting makes the screen
 * busy, and a refusal, a queue message or the entry into the world then decides how it goes on.
 */
#include "UI/Screens/CreationScreenFixture.h"

#include "UI/MorvekTheme.h"

using namespace creationtest;
using P = MorvekTheme::Palette;

namespace {

Color FontColour(engine::Label* label) { return label->LabelSettings()->FontColor(); }

// A balance whose first race and class carry the edge values the panel must show.
void EdgeBalance(Core::Data::Balance& b) {
    b.BaseAttribute = 18;
    b.TraitMax = 20;
    // With the base of 18 the sums are 18, 20, 17, -12 and 21, so one of them falls below the
    // lowest value the table shows.
    b.Races[0].Modifiers = {0, 2, -1, -30, 3};
    b.Classes[0].LifePerLevel = 12.5;
    // 0.125 and 0.375 are exact in binary, so as percentages they lie exactly on a half, 12.5 and
    // 37.5, and show which way halves are rounded.
    b.Classes[0].Modifiers = {0.125, 0.375, 0.5, 1.0, 0.0, 0.2, 0.99, 0.05};
}

} // namespace

// A suggestion that breaks the name rules is dropped as a whole, not repaired: " Eva" with its
// leading space leaves the field empty, while the space inside "Jon Snow" is fine. Field, model
// and name plate must agree.
TEST_F(CreationScreenTest, TheSuggestedNameStandsOnlyWhenTheNameRulesTakeIt) {
    struct Case {
        std::string Suggested, Shown;
    };
    for (const Case& c : {Case{"Eva", "Eva"}, Case{"Jon Snow", "Jon Snow"}, Case{"x1", ""}, Case{"", ""}, Case{" Eva", ""}}) {
        Open(c.Suggested);
        EXPECT_EQ(screen->NameField()->Text(), c.Shown) << c.Suggested;
        EXPECT_EQ(screen->Model().Name(), c.Shown);
        EXPECT_EQ(screen->HeroName()->Text(), c.Shown);
        // Taken out of the tree before the delete, so the root keeps no pointer to it when the
        // next case opens its own screen.
        tree.Root()->RemoveChild(main);
        delete main;
    }
}

// The realm starts unset, and that alone keeps the create button disabled here. Card 0 stands for
// realm 1 and card 1 for realm 2.
TEST_F(CreationScreenTest, UntilARealmIsPickedTheScreenAsksForItAndCreateWaits) {
    Open();
    EXPECT_TRUE(screen->CreateButton()->Disabled());
    EXPECT_EQ(screen->CreateButton()->TooltipText(), "Primero elegí tu reino (arriba).");
    EXPECT_TRUE(screen->RealmAsk()->Visible());
    EXPECT_EQ(screen->CityLock()->Text(), "Elegí tu reino arriba: es para siempre.");
    // White is the neutral colour. After the pick the name takes the colour that the model gives
    // for the status of that realm.
    EXPECT_EQ(FontColour(screen->HeroName()), Color(1, 1, 1, 1));
    EXPECT_FALSE(screen->RealmCards()[0]->Selected());
    // The tooltip on the second realm's card warns about the first: the choice cannot be changed
    // later.
    EXPECT_NE(screen->RealmCards()[1]->TooltipText().find("nunca podrás pasarte al Reino de Corvessa"), std::string::npos);

    screen->RealmCards()[1]->Pressed.Emit();
    EXPECT_EQ(screen->Model().Realm(), 2);
    EXPECT_TRUE(screen->RealmCards()[1]->Selected());
    EXPECT_FALSE(screen->RealmAsk()->Visible());
    EXPECT_FALSE(screen->CreateButton()->Disabled());
    EXPECT_EQ(screen->CreateButton()->TooltipText(), "");
    EXPECT_EQ(screen->CityLock()->Text(), "");
    const auto c = Core::CreationModel::NameColour(Core::CreationModel::RealmStatus2);
    EXPECT_EQ(FontColour(screen->HeroName()), Color8(c.R, c.G, c.B, 255));
}

// With realm 1 picked, Puerto Salobre is locked because it belongs to realm 2. Ruinas, with realm
// 0 and its flag set, is locked as well. The label joins both names in list order.
TEST_F(CreationScreenTest, CitiesOfTheOtherRealmAreNamedAsLocked) {
    Open("Eva", {{"Villa Morvek", 1, 50, 53, false, 1}, {"Puerto Salobre", 7, 58, 53, false, 2}, {"Ruinas", 3, 10, 10, true, 0}});
    screen->PickRealm(1);
    EXPECT_EQ(screen->CityLock()->Text(), "Puerto Salobre, Ruinas: capital del otro reino (bloqueada)");
    EXPECT_EQ(screen->CityName()->Text(), "Villa Morvek");
    screen->CityStep(1)->Pressed.Emit(); // the others are locked: it stays
    EXPECT_EQ(screen->CityName()->Text(), "Villa Morvek");
}

// Each city step must also ask the stage for the new place. wanted keeps the requests in order, so
// its last entry is the current one, as map, x and y.
TEST_F(CreationScreenTest, TheCityArrowsStepTheHomeCityAndTheStageFollows) {
    Open();
    EXPECT_EQ(screen->CityCaption()->Text(), "Nacerá en");
    EXPECT_EQ(screen->CityName()->Text(), "Villa Morvek");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{1, 50, 53}));
    screen->CityStep(1)->Pressed.Emit();
    EXPECT_EQ(screen->CityName()->Text(), "Puerto Salobre");
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{7, 58, 53}));
    screen->CityStep(-1)->Pressed.Emit();
    EXPECT_EQ(screen->CityName()->Text(), "Villa Morvek");
    // The pair says whether a place is wanted and whether it is built. The second half follows the
    // chunk count of the stage, which the test raises by hand below.
    EXPECT_EQ(screen->PlaceForTests(), std::make_pair(true, false));
    stage->chunks = 4;
    EXPECT_EQ(screen->PlaceForTests(), std::make_pair(true, true));
}

// With nothing to step through, the arrows are not made at all, so CityStep returns null and a
// caller has to check for that.
TEST_F(CreationScreenTest, WithOneCityThereAreNoArrows) {
    Open("Eva", {{"Villa Morvek", 1, 50, 53, false, 0}});
    EXPECT_EQ(screen->CityStep(1), nullptr);
    EXPECT_EQ(screen->CityStep(-1), nullptr);
    EXPECT_EQ(screen->Frame()->MouseFilter(), Control::MouseFilterEnum::Pass) << "the realm banners still take clicks";
}

TEST_F(CreationScreenTest, WithNoCityTheStageShowsTheWorldStartAndItsName) {
    // No city from the list nor the balance: the layout's start, named by the layout, or nothing.
    Open("Eva", {}, [](Core::Data::Balance& b) { b.Cities.clear(); });
    const auto start = main->Data()->Layout().Start();
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{start.Map, start.X, start.Y}));
    const auto* map = main->Data()->Layout().Map(start.Map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(screen->CityName()->Text(), map->Name);
    // The caption is the start of a sentence that the city name ends, so it must be empty when
    // there is no name.
    EXPECT_EQ(screen->CityCaption()->Text(), map->Name.empty() ? "" : "Nacerá en");
}

// Built without Open, since the layout has to be changed as well as the balance. Map 999 is not in
// the layout, so there is no name to show, yet the stage is still asked for that place.
TEST_F(CreationScreenTest, AMapTheLayoutDoesNotKnowLeavesTheCityLinesEmpty) {
    auto data = PackDataCopy();
    // Layout and balance are copied out, changed and set back; changing the copies alone would not
    // reach the data.
    Core::Data::WorldLayout layout = data->Layout();
    layout.SetStart({999, 5, 5});
    data->SetLayout(layout);
    Core::Data::Balance b = data->Balance();
    b.Cities.clear();
    data->SetBalance(b);
    Opened o = OpenCreation(tree.Root(), data, "Eva", {});
    // These are normally set by Open. The checks below read the screen through them.
    main = o.Main;
    screen = o.Screen;
    kittest::Settle(tree);
    EXPECT_EQ(screen->CityName()->Text(), "");
    EXPECT_EQ(screen->CityCaption()->Text(), "");
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{999, 5, 5}));
}

// Lens and focus are worked out from the frame's rectangle, and the figure, the name plate and the
// stage must use the same point, or the hero would not stand on his tile.
TEST_F(CreationScreenTest, TheFigureAndPlateStandOnTheLensFocusAndFadeWithTheStage) {
    Open();
    // The frame reaches from 100 to 480, and the lens is set in by 7 on both sides: 107 to 473.
    // Its middle, 290, is the focus.
    const Rect2 lens = CharacterCreationScreen::LensOf({100, 40, 380, 478});
    EXPECT_EQ(lens.Position.X, 107);
    EXPECT_EQ(lens.Position.X + lens.Size.X, 473);
    EXPECT_EQ(CharacterCreationScreen::FocusOf(lens).X, 290);
    EXPECT_EQ(CharacterCreationScreen::FocusOf({0, 0, 101, 100}).X, 50) << "50.5 rounds to the even neighbour";

    stage->shown = 0.25f;
    Frame();
    const Rect2 want = CharacterCreationScreen::LensOf(screen->Frame()->GetGlobalRect());
    EXPECT_EQ(stage->lens, want);
    const Vector2 focus = CharacterCreationScreen::FocusOf(want);
    EXPECT_EQ(stage->focus, focus);
    // The figure is placed by the centre of its tile, not by its corner, so its position is the
    // focus minus that offset.
    EXPECT_EQ(screen->Preview()->Position() + screen->Preview()->TileCenter(), focus);
    EXPECT_EQ(screen->HeroName()->Position(), Vector2(focus.X - 130, focus.Y + CharacterCreationScreen::PlateDrop));
    // The alpha of figure and plate is the stage's own fade value, copied each frame, so they do
    // not float over a city that has not appeared yet.
    EXPECT_FLOAT_EQ(screen->Preview()->Modulate().A, 0.25f);
    EXPECT_FLOAT_EQ(screen->HeroName()->Modulate().A, 0.25f);
    stage->shown = 0;
    Frame();
    EXPECT_FLOAT_EQ(screen->Preview()->Modulate().A, 0);
}

// Runs on the real stage, where chunks are built over several frames, so the test waits for states
// instead of counting frames.
TEST_F(CreationScreenTest, WithNoDoubleTheCityStreamsInOnTheWorldStageAndTheFigureFadesInWithIt) {
    // Has to be cleared before Open, because the screen makes its stage while it is being built.
    PlaceStageFactory() = nullptr;
    Open();
    auto* real = dynamic_cast<WorldPlaceStage*>(screen->Stage());
    ASSERT_NE(real, nullptr) << "the screen stands on the kit's stage";
    EXPECT_EQ(screen->PlaceForTests(), std::make_pair(true, false)) << "the city is wanted, not built yet";
    ASSERT_TRUE(screentest::FramesUntil(tree, [&] { return screen->PlaceForTests().second && real->Shown() >= 1; }));
    EXPECT_TRUE(real->Showing(1, 50, 53));
    EXPECT_GT(real->Stage()->BuiltChunks(), 0);
    // The stage may reach full fade after the screen has copied the value; one more frame brings
    // the figure up to date.
    Frame();
    EXPECT_FLOAT_EQ(screen->Preview()->Modulate().A, 1);
    const Rect2 lens = CharacterCreationScreen::LensOf(screen->Frame()->GetGlobalRect());
    EXPECT_EQ(real->Stage()->Lens(), lens);
    EXPECT_EQ(real->Stage()->FocusPoint(), CharacterCreationScreen::FocusOf(lens));
    // Another city: the figure fades out with the old one, and is back once the new one stands.
    screen->CityStep(1)->Pressed.Emit();
    // Two frames are enough for the fade to have started but not ended, so this asks for less than
    // 1 and not for a fixed value.
    Frame();
    Frame();
    EXPECT_LT(screen->Preview()->Modulate().A, 1);
    // All three conditions count. The old city may still be at full fade when the step is taken,
    // so the fade alone would not prove that the new one stands.
    ASSERT_TRUE(screentest::FramesUntil(tree, [&] { return real->Showing(7, 58, 53) && real->IsReady() && real->Shown() >= 1; }));
    Frame();
    EXPECT_FLOAT_EQ(screen->Preview()->Modulate().A, 1);
}

// The model is held by reference, so each press shows in it at once. The cards of a group exclude
// each other, and a press on the chosen card must not clear it.
TEST_F(CreationScreenTest, CardsPickRaceGenderAndClassAndShowTheChoice) {
    Open();
    const auto& m = screen->Model();
    screen->RaceCards()[2]->Pressed.Emit();
    EXPECT_EQ(m.RaceId(), m.Races()[2].Id);
    EXPECT_TRUE(screen->RaceCards()[2]->Selected());
    EXPECT_FALSE(screen->RaceCards()[0]->Selected());
    screen->RaceCards()[2]->Pressed.Emit(); // again: still chosen
    EXPECT_TRUE(screen->RaceCards()[2]->Selected());
    screen->GenderCards()[1]->Pressed.Emit();
    // Genders are numbered from 1 while the cards count from 0, so card 1 is gender 2, "Mujer".
    EXPECT_EQ(m.Gender(), 2);
    EXPECT_TRUE(screen->GenderCards()[1]->Selected());
    EXPECT_FALSE(screen->GenderCards()[0]->Selected());
    EXPECT_EQ(screen->GenderCards()[1]->Lines()[0], "Mujer");
    screen->ClassCards()[3]->Pressed.Emit();
    EXPECT_EQ(m.ClassId(), m.Classes()[3].Id);
    EXPECT_TRUE(screen->ClassCards()[3]->Selected());
    EXPECT_EQ(screen->ClassTitle()->Text(), m.Classes()[3].Name + " " + m.Races()[2].Name);
    // The female head of the chosen race is on the figure.
    const auto& heads = m.HeadsFor(m.RaceId(), 2);
    ASSERT_FALSE(heads.empty());
    EXPECT_EQ(m.Head(), heads.front());
}

// The icons, or the icon of a single class, may be absent from the data. The tooltip is then just
// the class name, with no empty second line.
TEST_F(CreationScreenTest, ClassTooltipsCarryTheIconCaption) {
    Open();
    const auto& m = screen->Model();
    for (size_t i = 0; i < m.Classes().size(); ++i) {
        const auto* icon = main->Data()->ClassIcons() ? main->Data()->ClassIcons()->Of(m.Classes()[i].Id) : nullptr;
        const std::string want = icon ? m.Classes()[i].Name + "\n" + icon->Caption : m.Classes()[i].Name;
        EXPECT_EQ(screen->ClassCards()[i]->TooltipText(), want);
    }
}

TEST_F(CreationScreenTest, TheHeadRowStepsThroughTheRaceHeadsAndTurnsTheFigure) {
    Open();
    const auto& heads = screen->Model().Heads();
    ASSERT_GE(heads.size(), 2u);
    EXPECT_EQ(screen->HeadLabel()->Text(), "Cabeza 1 de " + std::to_string(heads.size()));
    screen->HeadStep(1)->Pressed.Emit();
    EXPECT_EQ(screen->HeadLabel()->Text(), "Cabeza 2 de " + std::to_string(heads.size()));
    // Back from head 2 to head 1, then once more, which wraps round to the last head instead of
    // stopping.
    screen->HeadStep(-1)->Pressed.Emit();
    screen->HeadStep(-1)->Pressed.Emit();
    EXPECT_EQ(screen->HeadLabel()->Text(), "Cabeza " + std::to_string(heads.size()) + " de " + std::to_string(heads.size()));
    const int heading = screen->Preview()->Heading();
    screen->TurnButton()->Pressed.Emit();
    EXPECT_NE(screen->Preview()->Heading(), heading);
}

// With an empty list the model's head is 0, but the label still counts from one and reads "1 de
// 0". Stepping must cope with the empty list and leave the text as it is.
TEST_F(CreationScreenTest, ARaceWithNoHeadsShowsHeadZeroOfZero) {
    Open("Eva", PackCities(), [](Core::Data::Balance& b) { b.Races[0].Heads = {}; });
    EXPECT_EQ(screen->Model().Head(), 0);
    EXPECT_EQ(screen->HeadLabel()->Text(), "Cabeza 1 de 0");
    screen->HeadStep(1)->Pressed.Emit();
    EXPECT_EQ(screen->HeadLabel()->Text(), "Cabeza 1 de 0");
}

// The columns are base, race modifier and total. The modifier is coloured by its sign, with a
// neutral colour for 0.
TEST_F(CreationScreenTest, TheAttributeTableShowsBaseRaceAndClampedTotal) {
    Open("Eva", PackCities(), [](Core::Data::Balance& b) {
        EdgeBalance(b);
        // Replaces the last modifier so that the upper limit is reached too: 18 - 30 = -12 is
        // shown as 1, and 18 + 30 = 48 as 40.
        b.Races[0].Modifiers = {0, 2, -1, -30, 30};
    });
    struct Row {
        std::string Race, Total;
        Color Colour;
    } rows[] = {{"0", "18", P::InkSoft}, {"+2", "20", P::Forest}, {"-1", "17", P::Blood}, {"-30", "1", P::Blood},
                {"+30", "40", P::Forest}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen->Attr(i, 0)->Text(), "18");
        EXPECT_EQ(screen->Attr(i, 1)->Text(), rows[i].Race) << i;
        EXPECT_EQ(FontColour(screen->Attr(i, 1)), rows[i].Colour) << i;
        EXPECT_EQ(screen->Attr(i, 2)->Text(), rows[i].Total) << i;
    }
}

// Constitution is the base of 18 plus the fifth modifier. At 21 the class value of 12.5 stands,
// and each point below takes off one half: 15 gives 9.5, and 20 gives 12. The text uses a decimal
// comma and drops a zero after it.
TEST_F(CreationScreenTest, ClassFactsFollowConstitutionAndMana) {
    struct Case {
        int32_t Con;
        double Life;
        int32_t Mana;
        std::vector<std::string> Spells;
        std::string Facts;
    } cases[] = {
        {3, 12.5, 0, {}, "Vida por nivel: 12,5 · Energía por nivel: 7\nSin maná\n"},    // con 21: the base
        {-3, 12.5, 0, {}, "Vida por nivel: 9,5 · Energía por nivel: 7\nSin maná\n"},    // con 15: 3 less
        {2, 12.5, 0, {}, "Vida por nivel: 12 · Energía por nivel: 7\nSin maná\n"},      // 12.0 shows as 12
        {3, 12.5, 50, {"Dardo Mágico"}, "Vida por nivel: 12,5 · Energía por nivel: 7\nManá inicial: 50 · sabe Dardo Mágico\n"},
        {3, 12.5, 50, {}, "Vida por nivel: 12,5 · Energía por nivel: 7\nManá inicial: 50\n"},
    };
    for (const Case& c : cases) {
        Open("Eva", PackCities(), [&](Core::Data::Balance& b) {
            EdgeBalance(b);
            // These have to come after EdgeBalance, which would overwrite the modifier and the
            // life per level.
            b.Races[0].Modifiers[4] = c.Con;
            b.Classes[0].LifePerLevel = c.Life;
            b.Classes[0].EnergyPerLevel = 7;
            // Zero mana gives the "Sin maná" line. With mana but no spells, the "sabe" part is
            // left out.
            b.Classes[0].StartingMana = c.Mana;
            b.Classes[0].Spells = c.Spells;
        });
        EXPECT_EQ(screen->ClassFacts()->Text(), c.Facts + "Empieza con el equipo de novato de su raza y clase.");
        tree.Root()->RemoveChild(main);
        delete main;
    }
}

// Halves go to the even neighbour, so 12.5 becomes 12 and 37.5 becomes 38. The text keeps the true
// percentage, while the bar is capped at TraitMax: "38%" fills 20 of 20, and "5%" fills 5.
TEST_F(CreationScreenTest, TraitBarsRoundHalvesToEvenAndFillAtTheMaximum) {
    Open("Eva", PackCities(), EdgeBalance);
    struct Bar {
        std::string Text;
        int32_t Value;
    } bars[] = {{"12%", 12}, {"38%", 20}, {"50%", 20}, {"100%", 20}, {"0%", 0}, {"20%", 20}, {"99%", 20}, {"5%", 5}};
    for (int j = 0; j < CharacterCreationScreen::TraitCount; ++j) {
        StatBar* bar = screen->Trait(j);
        EXPECT_EQ(bar->TextOverride(), bars[j].Text) << j;
        // In this bar Min() holds the filled amount, not a lower bound.
        EXPECT_EQ(bar->Min(), bars[j].Value) << j;
        EXPECT_EQ(bar->Max(), 20);
        EXPECT_EQ(bar->TooltipText(),
                  std::string(CharacterCreationScreen::TraitNames[size_t(j)]) + ": " + bars[j].Text + " (modificador de la clase)");
    }
}

// The caption of the skills tab carries the points still free, so the player sees them while the
// other page is open.
TEST_F(CreationScreenTest, TheTabsSwapPagesAndTheSkillsCaptionCountsFreePoints) {
    Open();
    EXPECT_TRUE(screen->AttrsPage()->Visible());
    EXPECT_FALSE(screen->SkillsPage()->Visible());
    EXPECT_TRUE(screen->AttrsTab()->ButtonPressed());
    EXPECT_EQ(screen->SkillsTab()->Text(), "Habilidades · 10");
    screen->SkillsTab()->Pressed.Emit();
    EXPECT_TRUE(screen->SkillsPage()->Visible());
    EXPECT_FALSE(screen->AttrsPage()->Visible());
    for (int i = 0; i < 3; ++i) screen->Skills()->PlusButton(0)->Pressed.Emit();
    EXPECT_EQ(screen->SkillsTab()->Text(), "Habilidades · 7");
    // Twelve presses with seven points left: the first seven count and the rest do nothing, so the
    // count stops at 0 and does not go negative.
    for (int i = 0; i < 12; ++i) screen->Skills()->PlusButton(1)->Pressed.Emit();
    EXPECT_EQ(screen->SkillsTab()->Text(), "Habilidades · 0") << "no more than ten points";
    screen->RaceCards()[1]->Pressed.Emit(); // a refresh keeps the tab
    EXPECT_TRUE(screen->SkillsPage()->Visible());
    screen->AttrsTab()->Pressed.Emit();
    EXPECT_TRUE(screen->AttrsPage()->Visible());
}

// The two messages come from different rules, an empty name and one shorter than three letters.
// Neither attempt may make the screen busy or reach the server.
TEST_F(CreationScreenTest, AValidationErrorIsShownInRedAndTypingClearsIt) {
    Open("");
    Connect();
    screen->PickRealm(1);
    screen->CreateButton()->Pressed.Emit();
    EXPECT_EQ(screen->Status()->Text(), "Escribí un nombre para tu personaje.");
    EXPECT_EQ(FontColour(screen->Status()), P::Blood);
    EXPECT_FALSE(screen->Busy());
    // Emitted by hand, as typing would do. The model takes the name from the signal, and the error
    // goes away with the first letter.
    screen->NameField()->TextChanged.Emit("E");
    EXPECT_EQ(screen->Status()->Text(), "");
    EXPECT_EQ(screen->Model().Name(), "E");
    EXPECT_EQ(screen->HeroName()->Text(), "E");
    screen->NameField()->TextSubmitted.Emit("E");
    EXPECT_EQ(screen->Status()->Text(), "El nombre debe tener al menos 3 letras.");
    // Messages take a moment to arrive, so without the wait a request sent by mistake could be
    // missed and the count of 0 would mean nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(peer.Count("CreateCharacterRequest"), 0);
}

// Makes a choice of each sort, checks the request the model builds from them, and then compares it
// with the one the peer receives.
TEST_F(CreationScreenTest, SubmittingSendsOneRequestWithTheChoicesAndStartsTheEntering) {
    Open("Eva Luna");
    Connect();
    screen->RaceCards()[1]->Pressed.Emit();
    screen->GenderCards()[1]->Pressed.Emit();
    screen->ClassCards()[2]->Pressed.Emit();
    screen->HeadStep(1)->Pressed.Emit();
    screen->RealmCards()[0]->Pressed.Emit();
    screen->CityStep(1)->Pressed.Emit();
    screen->Skills()->PlusButton(4)->Pressed.Emit();
    screen->Skills()->PlusButton(4)->Pressed.Emit();
    // Built before submitting, so that it can be held against what goes out.
    const auto request = screen->Model().BuildRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Name, "Eva Luna");
    EXPECT_EQ(request->RaceId, screen->Model().Races()[1].Id);
    EXPECT_EQ(request->Gender, 2);
    EXPECT_EQ(request->ClassId, screen->Model().Classes()[2].Id);
    // Race and gender were picked before the head step, so the single step leads to the second
    // head of the new list.
    EXPECT_EQ(request->Head, screen->Model().HeadsFor(request->RaceId, 2)[1]);
    EXPECT_EQ(request->Realm, 1);
    EXPECT_EQ(request->City, "Puerto Salobre");
    ASSERT_GT(request->Skills.size(), 4u);
    EXPECT_EQ(request->Skills[4], 2);

    screen->NameField()->TextSubmitted.Emit("Eva Luna"); // Enter submits like the button
    EXPECT_TRUE(screen->Busy());
    EXPECT_TRUE(screen->CreateButton()->Disabled());
    EXPECT_EQ(screen->Status()->Text(), "Forjando tu destino…");
    EXPECT_EQ(FontColour(screen->Status()), P::Azure);
    EXPECT_TRUE(Overlay()->Active());
    // Both ways of submitting are tried again while the first request is out.
    screen->CreateButton()->Pressed.Emit();
    screen->NameField()->TextSubmitted.Emit("Eva Luna");
    EXPECT_EQ(peer.WaitFor("CreateCharacterRequest", 1), 1);
    // WaitFor returns once one request is there; the pause gives a second one time to arrive
    // before the final count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(peer.Count("CreateCharacterRequest"), 1) << "a second press while the request is out sends nothing";
    const Proto::CreateCharacterRequest* sent = nullptr;
    // Kept in a variable because sent points into this list and would dangle if the loop ran over
    // a temporary.
    const auto messages = peer.Messages();
    for (const auto& m : messages)
        if (auto* c = m.As<Proto::CreateCharacterRequest>()) sent = c;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, *request) << "what goes out is what the choices make";
}

// Realm, city and the way back must hold still while the server decides, so presses on them are
// ignored. Name, class and head still change the model, but the button stays disabled, so the
// changes are not sent.
TEST_F(CreationScreenTest, WhileBusyRealmsCitiesAndBackWaitButIdentityStaysLive) {
    Open();
    screen->PickRealm(1);
    screen->Submit(true);
    ASSERT_TRUE(screen->Busy());
    screen->RealmCards()[1]->Pressed.Emit();
    EXPECT_EQ(screen->Model().Realm(), 1);
    screen->CityStep(1)->Pressed.Emit();
    EXPECT_EQ(screen->CityName()->Text(), "Villa Morvek");
    screen->BackButton()->Pressed.Emit();
    // The same screen is still the current one, so the press on the back button had no effect.
    EXPECT_EQ(main->Creation(), screen);
    screen->NameField()->TextChanged.Emit("Evangelina");
    EXPECT_EQ(screen->Status()->Text(), "Forjando tu destino…") << "typing no longer clears the status";
    screen->ClassCards()[1]->Pressed.Emit();
    EXPECT_EQ(screen->Model().ClassId(), screen->Model().Classes()[1].Id);
    screen->HeadStep(1)->Pressed.Emit();
    // Searching backwards from position 0 finds the text at the very start or not at all, so this
    // checks the beginning without knowing the number of heads.
    EXPECT_EQ(screen->HeadLabel()->Text().rfind("Cabeza 2", 0), 0u);
    EXPECT_TRUE(screen->CreateButton()->Disabled());
}

TEST_F(CreationScreenTest, ARefusalMakesTheScreenUsableAgainOnlyWithARealm) {
    Open();
    screen->PickRealm(2);
    screen->Submit(false);
    ASSERT_TRUE(Overlay()->Active());
    // A refusal has to undo all that submitting did: the busy state, the entering passage and the
    // disabled button. The server's own text is shown as the error.
    screen->OnMessage(Proto::ServerMessage(Proto::ErrorNotice{21, "Ese nombre ya está en uso."}));
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_FALSE(screen->CreateButton()->Disabled());
    EXPECT_EQ(screen->Status()->Text(), "Ese nombre ya está en uso.");
    EXPECT_EQ(FontColour(screen->Status()), P::Blood);
    // The same refusal with no realm (an automation may submit first) keeps the button waiting for one.
    Open();
    screen->OnMessage(Proto::ServerMessage(Proto::ErrorNotice{21, "No."}));
    EXPECT_TRUE(screen->CreateButton()->Disabled());
}

// The first number of QueuePosition steers the screen: 1 is a place in the queue, 2 the player's
// turn, and 3 the end of the waiting.
TEST_F(CreationScreenTest, TheQueueCancelsTheEnteringOnceAndLeavingGoesBackToIdle) {
    Open();
    Connect();
    screen->PickRealm(1);
    screen->Submit(false);
    ASSERT_TRUE(Overlay()->Active());
    // The passage has to give way here, because the player now needs to see the queue dialog and
    // its button for leaving.
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{1, 5, 9, 30}));
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_EQ(screen->Status()->Text(), "Esperando tu turno para entrar…");
    EXPECT_TRUE(screen->Queue()->Visible());
    // A marker text: if the next position set the status again, it would be gone.
    screen->SetStatus("otra cosa", false);
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{1, 4, 9, 20}));
    EXPECT_EQ(screen->Status()->Text(), "otra cosa") << "later positions only update the dialog";
    EXPECT_EQ(screen->Queue()->PlaceForTests()->Text(), screen->Queue()->Model.PlaceText());
    screen->Queue()->LeaveForTests()->Pressed.Emit();
    EXPECT_EQ(peer.WaitFor("LeaveQueueRequest", 1), 1);
    // Leaving is a request to the server; this is its answer, handed in by the test, after which
    // the screen is idle again and the realm is still picked.
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{3, 0, 0, 0}));
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(screen->CreateButton()->Disabled());
    EXPECT_EQ(screen->Status()->Text(), "Saliste de la cola de entrada.");
    EXPECT_EQ(FontColour(screen->Status()), P::Azure);
}

// The turn message closes the dialog, but the passage must wait until a frame without it has been
// drawn, or the dialog would be caught in the picture.
TEST_F(CreationScreenTest, OnTheTurnTheEnteringStartsAfterAFrameWithoutTheDialog) {
    Open();
    screen->PickRealm(1);
    screen->Submit(false);
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{1, 1, 3, 5}));
    ASSERT_FALSE(Overlay()->Active());
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{2, 0, 0, 0}));
    EXPECT_EQ(screen->Status()->Text(), "¡Es tu turno! Forjando tu destino…");
    EXPECT_FALSE(Overlay()->Active()) << "not before a frame is drawn without the dialog";
    // Stops as soon as the passage is active; the limit of five makes a passage that does not
    // start fail the test instead of hanging it.
    for (int i = 0; i < 5 && !Overlay()->Active(); ++i) Frame();
    EXPECT_TRUE(Overlay()->Active());
}

// The start of the passage is still pending when the refusal comes, so the refusal has to cancel
// it. Otherwise it would cover a screen that the player has to use again.
TEST_F(CreationScreenTest, ARefusalBeforeTheTurnFrameDropsTheEntering) {
    Open();
    screen->PickRealm(1);
    screen->Submit(true);
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{1, 1, 3, 5}));
    screen->OnMessage(Proto::ServerMessage(Proto::QueuePosition{2, 0, 0, 0}));
    screen->OnMessage(Proto::ServerMessage(Proto::ErrorNotice{21, "El servidor está lleno."}));
    // Enough frames for a start that was not cancelled to show itself.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_FALSE(screen->Queue()->Visible());
}

// Main lets go of the screen at once, but the node itself is freed in a later frame. The message
// is handled inside the screen, so it must outlive that call.
TEST_F(CreationScreenTest, EnterWorldHandsOverToTheGameAndEndsTheScreen) {
    Open();
    screen->PickRealm(1);
    screen->Submit(false);
    ASSERT_TRUE(Overlay()->Active());
    // The plain pointer dangles once the node is freed; the weak reference can still be asked.
    WeakRef<Node> alive(screen);
    Proto::EnterWorld enter;
    enter.Name = "Eva";
    screen->OnMessage(Proto::ServerMessage(enter));
    EXPECT_EQ(parts->asked.Games, std::vector<std::string>{"Eva"});
    EXPECT_EQ(main->Creation(), nullptr);
    EXPECT_FALSE(Overlay()->Active()) << "with no game to open onto, the passage does not hold for ever";
    Frame();
    EXPECT_FALSE(alive);
}

// The model's version goes up with changes, so an equal number shows that the messages touched
// nothing, not even with the same values.
TEST_F(CreationScreenTest, OtherMessagesChangeNothing) {
    Open();
    screen->PickRealm(1);
    screen->Submit(true);
    const uint32_t version = screen->Model().Version();
    screen->OnMessage(Proto::ServerMessage(Proto::CharacterList{}));
    screen->OnMessage(Proto::ServerMessage(Proto::Pong{3}));
    EXPECT_TRUE(screen->Busy());
    EXPECT_EQ(screen->Status()->Text(), "Forjando tu destino…");
    EXPECT_EQ(screen->Model().Version(), version);
}

TEST_F(CreationScreenTest, BackLeavesForTheList) {
    Open();
    // No request is out here, so the press is followed, unlike in the busy case.
    screen->BackButton()->Pressed.Emit();
    EXPECT_EQ(main->Creation(), nullptr);
}

// Gender texts are read without regard to case. Anything not recognised as female gives 1, the
// empty text included, and "M" alone is not enough: it takes "MU" to mean "Mujer".
TEST_F(CreationScreenTest, AutoCreateReadsNamesAndGenderTextsAsAScriptWould) {
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("Mujer"), 2);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("MU"), 2);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("femenino"), 2);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("F"), 2);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("M"), 1);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText("hombre"), 1);
    EXPECT_EQ(CharacterCreationScreen::GenderFromText(""), 1);

    Open();
    Connect();
    const auto& m = screen->Model();
    // One call does the work of the cards, the name field and the button. The class name is given
    // in capitals, so it has to be matched without regard to case.
    screen->AutoCreate("Brunilda", "GUERRERO", m.Races()[2].Name, "mujer", 1, true);
    EXPECT_EQ(screen->NameField()->Text(), "Brunilda");
    EXPECT_EQ(m.ClassId(), m.Classes()[2].Id);
    EXPECT_EQ(m.RaceId(), m.Races()[2].Id);
    EXPECT_EQ(m.Gender(), 2);
    EXPECT_EQ(m.Head(), m.HeadsFor(m.RaceId(), 2)[1]);
    EXPECT_EQ(m.Realm(), 1);
    EXPECT_TRUE(screen->Busy());
    EXPECT_FALSE(Overlay()->Active()) << "automation sends without the passage";
    EXPECT_EQ(peer.WaitFor("CreateCharacterRequest", 1), 1);
    // City names ignore case as well. The result tells whether the name is known, so a script can
    // notice a wrong one.
    EXPECT_TRUE(screen->PickCity("puerto salobre"));
    EXPECT_FALSE(screen->PickCity("Atlántida"));
}
