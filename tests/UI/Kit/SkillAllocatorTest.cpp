/*
 * Drives the skill point allocator through real mouse input and through direct changes to its
 * data. The fixture holds the two things the control asks for by callback, the committed values
 * and the free points, along with the model of pending points that it shares with the control. A
 * changed value shows only after a refresh, which a button press triggers by itself and which a
 * test otherwise calls. Checks then read labels, buttons, meters and shared label styles.
 */
#include <gtest/gtest.h>

#include "Core/Models/SkillCatalog.h"
#include "UI/Kit/SkillAllocator.h"
#include "UI/Kit/SkillRowBack.h"
#include "UI/Kit/ValueMeter.h"
#include "UI/KitTestUtil.h"
#include "gui/GuiTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/ScrollContainer.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

struct Allocator : ::testing::Test {
    void SetUp() override {
        kittest::UseResources();
        tree.Root()->SetSize({900, 700});
    }
    SkillAllocator* Make(int skills, int columns, int scroll = 0) {
        // The control keeps using this model, so call this once per test: a second call destroys
        // the model that the first control still works on.
        model = std::make_unique<Core::PendingSkillPoints>(skills);
        committed.assign(size_t(skills), 0);
        std::vector<std::string> names;
        for (int i = 0; i < skills; ++i) names.push_back("Habilidad " + std::to_string(i));
        // The callbacks capture the fixture and read it when called, so a test can change
        // committed or free after construction and see the effect at the next refresh.
        auto* a = new SkillAllocator(*model, [this](int i) { return committed[size_t(i)]; }, [this] { return free; },
                                     columns, scroll, names);
        a->Changed.Connect([this] { ++changed; });
        tree.Root()->AddChild(a);
        a->SetSize({800, 0});
        kittest::Settle(tree);
        return a;
    }
    // Clicks by position, as a user would: the event goes to whatever lies at the centre of the
    // control, so it must be visible and laid out first.
    void Press(Control* c) {
        Vector2 at = c->GetGlobalRect().Position + c->Size() / 2;
        tree.Root()->PushInput(guitest::Click(at, true));
        tree.Root()->PushInput(guitest::Click(at, false));
        kittest::Settle(tree);
    }
    SceneTree tree;
    std::unique_ptr<Core::PendingSkillPoints> model;
    std::vector<int32_t> committed;
    int32_t free = 0;
    int changed = 0;
};

} // namespace

TEST_F(Allocator, FiveSkillsInTwoColumnsWithAlternatingBands) {
    auto* a = Make(5, 2);
    // Columns fill downwards, with the longer one first: skills 0 to 2, then 3 and 4.
    EXPECT_EQ(a->ColumnOf(0), a->ColumnOf(2));
    EXPECT_NE(a->ColumnOf(2), a->ColumnOf(3));
    EXPECT_EQ(a->ColumnOf(3), a->ColumnOf(4));
    // Bands count rows within a column. Skill 3 is the first row of the second column and so has
    // none, although its own index is odd.
    const bool bands[] = {false, true, false, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->Row(i)->Band(), bands[i]) << i;
    EXPECT_EQ(a->NameLabel(3)->Text(), "Habilidad 3");
}

TEST_F(Allocator, ColumnsBelowOneAreOneAndScrollingWrapsTheColumns) {
    // Zero columns must act as one. The 120 becomes the minimum height of the scroll area.
    auto* a = Make(3, 0, 120);
    EXPECT_EQ(a->ColumnOf(0), a->ColumnOf(2));
    auto* scroll = dynamic_cast<ScrollContainer*>(a->GetChild(1));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->CustomMinimumSize().Y, 120);
    EXPECT_EQ(scroll->HorizontalScrollMode(), ScrollContainer::ScrollMode::Disabled);
}

TEST_F(Allocator, NoFreePointsHidesTheButtons) {
    auto* a = Make(4, 1);
    EXPECT_EQ(a->PointsLabel()->Text(), "Sin puntos libres");
    EXPECT_EQ(a->PointsLabel()->LabelSettings()->FontColor(), P::InkSoft);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(a->MinusButton(i)->Visible());
        EXPECT_FALSE(a->PlusButton(i)->Visible());
        EXPECT_EQ(a->ValueLabel(i)->LabelSettings(), SkillAllocator::ValZero());
        EXPECT_EQ(a->NameLabel(i)->LabelSettings(), SkillAllocator::NameOff());
    }
}

TEST_F(Allocator, PlacingPointsUpdatesLineButtonsAndStyles) {
    // The free total stays 3 throughout. The control subtracts pending points itself, so one
    // placed point shows 2 left.
    free = 3;
    auto* a = Make(4, 2);
    a->Refresh();
    EXPECT_EQ(a->PointsLabel()->Text(), "Puntos libres: 3");
    Press(a->PlusButton(1));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(a->PointsLabel()->Text(), "Puntos libres: 2");
    EXPECT_EQ(a->PointsLabel()->LabelSettings()->FontColor(), P::GoldHi);
    EXPECT_EQ(a->ValueLabel(1)->LabelSettings(), SkillAllocator::ValPending());
    EXPECT_EQ(a->Meter(1)->Pending(), 1);

    Press(a->PlusButton(1));
    Press(a->PlusButton(2));
    // Now skill 1 holds two points and skill 2 one, so 3 - 3 = 0. This text differs from the one
    // shown when there were no free points to begin with.
    EXPECT_EQ(a->PointsLabel()->Text(), "Todos los puntos repartidos");
    EXPECT_EQ(a->PointsLabel()->LabelSettings()->FontColor(), P::InkSoft);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a->PlusButton(i)->Disabled()) << i;
    EXPECT_FALSE(a->MinusButton(1)->Disabled());
    EXPECT_FALSE(a->MinusButton(2)->Disabled());
    // Minus takes back pending points only, and skill 0 has none.
    EXPECT_TRUE(a->MinusButton(0)->Disabled());

    Press(a->MinusButton(1));
    // Three additions and one removal, each reported once.
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(model->Pending(1), 1);
    // The label styles are shared, not copied per row.
    EXPECT_EQ(a->ValueLabel(1)->LabelSettings(), a->ValueLabel(2)->LabelSettings());
}

TEST_F(Allocator, SkillAtTheCapCannotTakeMore) {
    free = 5;
    auto* a = Make(3, 1);
    // 100 is the cap, so this skill is full even though points are free.
    committed[0] = 100;
    a->Refresh();
    EXPECT_EQ(a->ValueLabel(0)->LabelSettings(), SkillAllocator::ValMax());
    EXPECT_TRUE(a->PlusButton(0)->Disabled());
    EXPECT_FALSE(a->PlusButton(1)->Disabled());
    // A refused add raises nothing but still refreshes.
    committed[1] = 100;
    // The missing refresh is deliberate: the button still looks enabled, so the click gets through
    // and the refusal has to come from the up-to-date committed value.
    Press(a->PlusButton(1));
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(a->PlusButton(1)->Disabled());
}

TEST_F(Allocator, HugeCommittedValueFromTheServerIsShownWithoutOverflow) {
    free = 5;
    auto* a = Make(1, 1);
    // The point is placed while the committed value is still 0, since the cap would refuse it
    // afterwards.
    model->TryAdd(0, 0, free);
    committed[0] = INT32_MAX;
    a->Refresh();
    // The sum needs 64 bits: 2147483647 + 1 would not fit in an int32_t.
    EXPECT_EQ(a->ValueLabel(0)->Text(), std::to_string(int64_t(INT32_MAX) + 1));
    EXPECT_TRUE(a->PlusButton(0)->Disabled());
}

TEST_F(Allocator, PendingValueAndTooltip) {
    free = 5;
    auto* a = Make(2, 1);
    committed[0] = 12;
    // The second argument is the committed value, against which the cap is checked.
    for (int k = 0; k < 3; ++k) model->TryAdd(0, 12, free);
    a->Refresh();
    EXPECT_EQ(a->ValueLabel(0)->Text(), "15");
    EXPECT_EQ(a->ValueLabel(0)->LabelSettings(), SkillAllocator::ValPending());
    EXPECT_EQ(a->NameLabel(0)->TooltipText(), "Habilidad 0: 12 + 3 = 15 / 100");
    EXPECT_EQ(a->ValueLabel(0)->TooltipText(), "Habilidad 0: 12 + 3 = 15 / 100");
    // With nothing pending the tooltip leaves out the sum.
    EXPECT_EQ(a->NameLabel(1)->TooltipText(), "Habilidad 1: 0 / 100");
    EXPECT_EQ(a->NameLabel(0)->MouseFilter(), Control::MouseFilterEnum::Pass);
    // The meter gets the two parts separately, 12 and 3, not the total of 15.
    EXPECT_EQ(a->Meter(0)->Value(), 12);
    EXPECT_EQ(a->Meter(0)->Pending(), 3);
}

TEST_F(Allocator, HiddenPointsLineAndDefaultCatalogue) {
    Core::PendingSkillPoints points(Core::SkillCatalog::SkillCount);
    // Without a list of names the control takes them from the catalogue.
    auto* a = new SkillAllocator(points, [](int) { return 0; }, [] { return 0; }, 2, 0);
    // Set before the labels exist, so the choice has to be remembered until the control is built.
    a->SetShowPoints(false);
    a->Refresh();  // not built yet: nothing to do
    tree.Root()->AddChild(a);
    kittest::Settle(tree);
    EXPECT_FALSE(a->PointsLabel()->Visible());
    EXPECT_EQ(a->SkillCount(), Core::SkillCatalog::SkillCount);
    EXPECT_EQ(a->NameLabel(0)->Text(), std::string(Core::SkillCatalog::SkillName(0)));
}
