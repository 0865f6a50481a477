/*
 * Puts a StatsWindow in a driven scene tree and checks the texts, colours and button states it
 * derives from server messages. A window test presents it, feeds Stats, StatsDetail or StatsSkills
 * into the shared model, runs frames and then reads the widgets, because a model change reaches
 * them only through a frame. Skill points are first held as pending inside the window and leave
 * through the Outbox when assigned. The portrait is fed separately, by a callback that returns the
 * fixture's look.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Windows/StatsWindow.h"
#include "UI/Windows/SocialTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;
using Pal = MorvekTheme::Palette;
using kittest::FigureData;

namespace {

// The balance knows just one class (Id 2) and one race (Id 3), so a test can stand for a missing
// record by using another id.
class StatsWindowTest : public ::testing::Test {
protected:
    StatsWindowTest() {
        Core::Data::ClassRecord mage;
        mage.Id = 2;
        mage.Name = "Mago";
        mage.MagicResist = 10;
        balance.Classes.push_back(mage);
        Core::Data::RaceRecord elf;
        elf.Id = 3;
        elf.Name = "Elfo";
        balance.Races.push_back(elf);
        // The window keeps the look callback and asks it again while frames run, so a test changes
        // the portrait by assigning look.
        window = stage.Add(new StatsWindow(model, "Ana", balance, figure.Gfx, figure.Chars, [this] { return look; }));
        window->SetSend(out.SendFn());
        window->SetRefresh([this] { ++refreshes; });
    }
    // Runs frames after the model takes the message, so the caller can read the widgets at once. A
    // next of 0 stands for the top level, where no further experience is needed.
    void Vitals(uint32_t xp, uint32_t next, uint8_t level = 12) {
        model.Take(P::Stats{level, xp, next, 45, 120, 30, 80, 100, 100, 70, 60});
        stage.Frames();
    }
    // The race is fixed at 3 to match the Elfo record, and free is the number of unspent points.
    // Taking new details also clears the pending points, so call this before adding any.
    void Details(uint32_t free, uint8_t classId = 2) {
        model.Take(P::StatsDetail{classId, true, 3, 2, free, {18, 17, 16, 15, 14}});
        stage.Frames();
    }

    // Members are destroyed in reverse order, so the model, declared ahead of stage, outlives the
    // tree that holds the window.
    Core::StatsModel model;
    Core::Data::Balance balance;
    FigureData figure;
    std::optional<StatsWindow::Look> look;
    Stage stage;
    Outbox out;
    int refreshes = 0;
    StatsWindow* window;
};

// Equal bounds collapse to one number (6 and 6 give "6"), and a 0 to 0 range vanishes when there
// is a resistance to show. Only when both are zero does the dash appear. The resistance is written
// as a reduction, so 15 becomes "−15 %".
TEST(StatsWindowDefence, TextsForRangesAndResistance) {
    struct Case {
        int min, max, resist;
        std::string text;
    } cases[] = {{4, 9, 0, "4 – 9"}, {6, 6, 0, "6"}, {0, 0, 0, "—"}, {2, 5, 15, "2 – 5 · −15 %"}, {0, 0, 15, "−15 %"}};
    for (const auto& c : cases) EXPECT_EQ(StatsWindow::DefenceText(c.min, c.max, c.resist), c.text);
}

// Present asks for a refresh once and the vitals add no second request. The percentage is cut, not
// rounded: 1500 of 4000 is 37.5 and shows as 37%. The remainder is 4000 - 1500 = 2500, for level
// 12 + 1.
TEST_F(StatsWindowTest, BeforeDetailsTheScribeIsAskedAndTheClassIsEmpty) {
    window->Present();
    Vitals(1500, 4000);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(window->TitleLabelForTests()->Text(), "Ana");
    EXPECT_EQ(window->WhoForTests()->Text(), "Consultando al escriba…");
    EXPECT_EQ(window->MedalForTests()->Level(), 12);
    EXPECT_EQ(window->MedalForTests()->ClassName(), "");
    EXPECT_EQ(window->XpForTests()->TextOverride(), "1.500 / 4.000  ·  37%");
    EXPECT_EQ(window->XpLeftForTests()->Text(), "faltan 2.500 para el nivel 13");
    EXPECT_EQ(window->VitalForTests(0)->Min(), 45);
    EXPECT_EQ(window->VitalForTests(0)->TooltipText(), model.HpTooltip());
    EXPECT_EQ(window->VitalForTests(3)->Max(), 100);
}

// Id 9 has no class record, so the medal gets a fallback name. That differs from the empty name
// shown before any details have come.
TEST_F(StatsWindowTest, DetailsNameClassRaceAndMissingRecords) {
    window->Present();
    Details(0);
    EXPECT_EQ(window->WhoForTests()->Text(), "Elfo · " + model.GenderText());
    EXPECT_EQ(window->MedalForTests()->ClassName(), "Mago");
    EXPECT_EQ(window->AttrForTests(0)->Text(), "18");
    Details(0, 9);
    EXPECT_EQ(window->MedalForTests()->ClassName(), "Sin clase");
}

// With next at 0 there is no ratio to draw, so the bar is set to 1 of 1 and the 999 experience
// points do not appear.
TEST_F(StatsWindowTest, TopLevelFillsTheBar) {
    window->Present();
    Vitals(999, 0, 50);
    EXPECT_EQ(window->XpForTests()->TextOverride(), "Nivel máximo");
    EXPECT_EQ(window->XpForTests()->Min(), 1);
    EXPECT_EQ(window->XpForTests()->Max(), 1);
    EXPECT_EQ(window->XpLeftForTests()->Text(), "");
}

// Index 4 is the magic defence. Its range is 0 to 0, yet it shows −10 % from the Mago record, so
// the details naming the class must be in the model. Index 0 has the same empty range without a
// resistance and gets the style for no value.
TEST_F(StatsWindowTest, MagicDefenceCarriesTheClassResistance) {
    window->Present();
    Details(0);
    model.Take(P::StatsSkills{{}, {P::DefenceRange{0, 0}, {4, 9}, {0, 0}, {3, 3}, {0, 0}}});
    stage.Frames();
    EXPECT_EQ(window->DefenceForTests(0)->Text(), "—");
    EXPECT_EQ(window->DefenceForTests(0)->LabelSettings(), StatsWindow::ValueNone());
    EXPECT_EQ(window->DefenceForTests(1)->Text(), "4 – 9");
    EXPECT_EQ(window->DefenceForTests(4)->Text(), "−10 %");
    EXPECT_EQ(window->DefenceForTests(4)->LabelSettings(), StatsWindow::ValueStyle());
}

TEST_F(StatsWindowTest, PointsLinesFollowFreeAndPending) {
    window->Present();
    Details(0);
    EXPECT_EQ(window->PointsForTests()->Text(), "Sin puntos libres");
    EXPECT_EQ(window->PointsForTests()->LabelSettings()->FontColor(), Pal::InkSoft);
    EXPECT_FALSE(window->AssignForTests()->Visible());
    EXPECT_EQ(window->HintForTests()->Text(), "Subí de nivel para ganar puntos de habilidad (+5 por nivel).");

    Details(5);
    auto& pending = window->PendingForTests();
    // The points go straight into the pending store, which the window does not notice by itself;
    // emitting Changed stands in for the skill list's signal. Four of five spent leaves "1 punto
    // libre".
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(pending.TryAdd(i, 10, 5));
    window->SkillsForTests()->Changed.Emit();
    EXPECT_EQ(window->PointsForTests()->Text(), "1 punto libre");
    EXPECT_EQ(window->PointsForTests()->LabelSettings()->FontColor(), Pal::GoldHi);
    ASSERT_TRUE(pending.TryAdd(4, 10, 5));
    window->SkillsForTests()->Changed.Emit();
    EXPECT_EQ(window->PointsForTests()->Text(), "Todos los puntos repartidos");
    EXPECT_EQ(window->PointsSealForTests()->Points(), 0);
    EXPECT_TRUE(window->PointsSealForTests()->Active());
    EXPECT_FALSE(window->PointsSealForTests()->Lit()) << "nothing left to spend";
    EXPECT_TRUE(window->AssignForTests()->Visible());
    EXPECT_TRUE(window->UndoForTests()->Visible());
    EXPECT_EQ(window->HintForTests()->Text(), "5 por asignar: confirmá o deshacé.");

    // Assigning sends and keeps the points until new details arrive.
    window->AssignForTests()->Pressed.Emit();
    // The request count proves one press sends one message. The total stays at 5 until the next
    // details replace it, so the points are not lost from view while the answer is on its way.
    ASSERT_EQ(out.All<P::SkillAssignRequest>().size(), 1u);
    EXPECT_EQ(pending.Total(), 5);
    Details(0);
    EXPECT_EQ(pending.Total(), 0);
}

// Pending points are dropped on both ways out, Toggle and CloseRequested. The second refresh comes
// from reopening, as Present made the first.
TEST_F(StatsWindowTest, ClosingAndReopeningDiscardsPendingPoints) {
    window->Present();
    Details(5);
    ASSERT_TRUE(window->PendingForTests().TryAdd(0, 10, 5));
    window->Toggle();
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->PendingForTests().Total(), 0);
    window->Toggle();
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(refreshes, 2);
    ASSERT_TRUE(window->PendingForTests().TryAdd(0, 10, 5));
    window->CloseRequested.Emit();
    EXPECT_EQ(window->PendingForTests().Total(), 0);
}

TEST_F(StatsWindowTest, ThePortraitWearsTheOwnLookAndKeepsItWithoutAView) {
    // Alternates single frames with page loading, so textures a frame asks for are there for a
    // later one. It then maps the figure's textured draw commands to graphic ids in draw order;
    // the local out hides the fixture's Outbox.
    auto drawn = [&] {
        for (int i = 0; i < 20; ++i) {
            stage.Frames(1);
            gfxtest::PageFolder::LoadAll();
        }
        std::vector<int32_t> out;
        for (const auto* c : kittest::Commands(*window->PortraitForTests()->Figure(), CanvasCommandType::TextureRectRegion))
            out.push_back(figure.GfxOf(*c));
        return out;
    };
    const std::vector<int32_t> dressed{FigureData::BodyFrame(3, 1), FigureData::PartGfx(2, 3), FigureData::PartGfx(3, 3),
                                       FigureData::PartGfx(4, 3), FigureData::PartGfx(5, 3)};
    window->Present();
    EXPECT_TRUE(drawn().empty()) << "no look yet";
    look = StatsWindow::Look{FigureData::Body, FigureData::Head, FigureData::Helmet, FigureData::Weapon, FigureData::Shield};
    EXPECT_EQ(drawn(), dressed);
    // An empty look means there is no view to copy from, so the last one stays. A look whose ids
    // are 0 is different: it removes the helmet, weapon and shield and leaves body and head.
    look.reset();
    EXPECT_EQ(drawn(), dressed);
    look = StatsWindow::Look{FigureData::Body, FigureData::Head, 0, 0, 0};
    EXPECT_EQ(drawn(), (std::vector<int32_t>{FigureData::BodyFrame(3, 1), FigureData::PartGfx(2, 3)}));
}

TEST_F(StatsWindowTest, TheMedallionFollowsTheLevelAndTheSealTheFreePoints) {
    window->Present();
    Vitals(100, 4000, 12);
    Details(5);
    EXPECT_EQ(window->MedalForTests()->Level(), 12);
    EXPECT_EQ(window->PointsSealForTests()->Points(), 5);
    EXPECT_TRUE(window->PointsSealForTests()->Lit());
    // The medal must already show level 12 for the change to 13 to count as a level up. The flash
    // has to last beyond the two frames that Vitals runs.
    Vitals(100, 4000, 13);
    EXPECT_EQ(window->MedalForTests()->Level(), 13);
    EXPECT_GT(window->MedalForTests()->Flash(), 0) << "a level up flashes";
    Details(0);
    EXPECT_EQ(window->PointsSealForTests()->Points(), 0);
    EXPECT_FALSE(window->PointsSealForTests()->Active());
}

} // namespace
