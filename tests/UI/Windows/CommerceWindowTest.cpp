/*
 * Runs a merchant window against a stocked shop, a bag and a purse, and checks what may be bought
 * or sold and which requests go out. Pick chooses the side, true for the shop and false for the
 * bag, and a slot counted from 1; the amount field and the purse then decide the total, its colour
 * and the two buttons. Execute and the buttons send through the sink given to SetSend, so Sent
 * shows what reached the server side. Model changes are seen after a frame.
 */
#include <gtest/gtest.h>

#include "Core/Models/CommerceModel.h"
#include "Core/Models/ItemRules.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

using namespace tradetest;
using Morvek::UI::CommerceWindow;
using Pal = Morvek::UI::MorvekTheme::Palette;

namespace {

class CommerceTest : public ::testing::Test {
protected:
    CommerceTest() {
        P::CommerceStart start;
        start.Merchant = "Tobías";
        // The last argument of Item is its kind. The shop holds kinds 11 and 2, so of the bag
        // below it takes the potions, kind 11, but not the axe, kind 3. The number after the item
        // is the price the shop asks, which differs from the item's own value.
        start.Slots.push_back({Item(10, "Poción roja", 50, 20, 11), 15});
        start.Slots.push_back({Item(11, "Espada larga", 1, 900, 2), 1200});
        shop.Load(start);
        Fill(inv, {Item(20, "Poción azul", 8, 30, 11), Item(21, "Hacha", 1, 300, 3)});
        SetGold(purse, 1000);
        window = stage.Add(new CommerceWindow(shop, inv, purse, stage.gfx));
        // The sink is set before opening, so requests from then on are recorded in sent.
        window->SetSend(sent.Sink());
        window->OpenFor("Tobías");
        stage.Frames();
    }
    Color TotalColour() const { return window->TotalForTests()->ValueForTests()->LabelSettings()->FontColor(); }
    std::string TotalText() const { return window->TotalForTests()->ValueForTests()->Text(); }

    Stage stage;
    Core::CommerceModel shop;
    Core::InventoryModel inv;
    Core::PurseModel purse;
    Sent sent;
    CommerceWindow* window;
};

TEST_F(CommerceTest, OpenForNamesTheMerchantAndPicksNothing) {
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Title(), "COMERCIO · TOBÍAS");
    EXPECT_EQ(window->ShopTitleForTests()->Text(), "MERCANCÍA DE TOBÍAS");
    EXPECT_EQ(window->PickedForTests()->Text(), "");
    EXPECT_TRUE(window->BuyForTests()->Disabled());
    EXPECT_TRUE(window->SellForTests()->Disabled());
    // The total is hidden through its alpha, so a test for visibility has to read Modulate and not
    // Visible().
    EXPECT_FLOAT_EQ(window->TotalForTests()->Modulate().A, 0.0f);
    EXPECT_EQ(window->GoldForTests()->ValueForTests()->Text(), "1.000");
}

TEST_F(CommerceTest, BuyingTurnsShortOfGoldRedAndSendsNothing) {
    window->Pick(true, 1);
    EXPECT_EQ(window->PickedForTests()->Text(), "Poción roja");
    // The most that can be asked for is the shop's stack of 50, although 1000 gold would pay for
    // 66 at 15 each.
    EXPECT_EQ(window->AmountForTests()->Max(), 50);
    EXPECT_EQ(TotalText(), "15");
    EXPECT_EQ(TotalColour(), Pal::Ink);
    EXPECT_FALSE(window->BuyForTests()->Disabled());
    EXPECT_TRUE(window->SellForTests()->Disabled());

    window->AmountForTests()->SetValue(40); // 600 of 1000
    window->Execute();
    ASSERT_NE(sent.Last<P::CommerceBuyRequest>(), nullptr);
    // A purchase names the shop slot and the amount; the item's own number, 10, is not sent.
    EXPECT_EQ(*sent.Last<P::CommerceBuyRequest>(), (P::CommerceBuyRequest{1, 40}));

    window->Pick(true, 2);
    // The amount is at its lowest, and one sword at 1200 is still more than the purse holds.
    window->AmountForTests()->SetValue(1); // 1200 of 1000
    EXPECT_EQ(TotalColour(), Pal::Blood);
    EXPECT_TRUE(window->BuyForTests()->Disabled());
    window->Execute(); // double click and Enter end here too
    // Emit reaches the handler even though the button is disabled, so the handler has to check the
    // price itself. The count stays at the one purchase made above.
    window->BuyForTests()->Pressed.Emit();
    EXPECT_EQ(sent.Count(), 1u);

    // The pick stays as it was; a change in the purse alone must bring the button and the colour
    // up to date.
    SetGold(purse, 5000);
    stage.Frames();
    EXPECT_EQ(TotalColour(), Pal::Ink);
    EXPECT_FALSE(window->BuyForTests()->Disabled());
}

TEST_F(CommerceTest, SellingShowsWhatTheMerchantPaysOrWouldPay) {
    window->Pick(false, 1); // potions: the merchant sells potions, so buys them
    window->AmountForTests()->SetValue(3);
    // The expected text comes from the same sale rule as the game, so this checks that slot and
    // amount are passed on and not the formula itself.
    EXPECT_EQ(TotalText(), Morvek::UI::MorvekTheme::Money(Morvek::Core::ItemRules::SellValue(inv.Slot(1), 3)));
    EXPECT_EQ(TotalColour(), Pal::Forest);
    EXPECT_FALSE(window->SellForTests()->Disabled());
    window->SellForTests()->Pressed.Emit();
    ASSERT_NE(sent.Last<P::CommerceSellRequest>(), nullptr);
    // A sale names the bag slot, the item's number and the amount, unlike a purchase, which has no
    // item number.
    EXPECT_EQ(*sent.Last<P::CommerceSellRequest>(), (P::CommerceSellRequest{1, 20, 3}));

    window->Pick(false, 2); // an axe: not among this merchant's kinds
    // Faded ink marks a value that is only for information: the merchant won't take the axe, so
    // Execute below sends nothing.
    EXPECT_EQ(TotalColour(), Pal::InkFaded);
    EXPECT_TRUE(window->SellForTests()->Disabled());
    window->Execute();
    EXPECT_EQ(sent.Count(), 1u);
}

TEST_F(CommerceTest, AnEmptyCellPicksNothingToDeal) {
    window->Pick(true, 30);
    // The slot is remembered even though nothing lies in it, so PickedSlot() alone does not tell
    // whether there is something to deal in.
    EXPECT_EQ(window->PickedSlot(), 30);
    EXPECT_EQ(window->PickedForTests()->Text(), "");
    EXPECT_TRUE(window->BuyForTests()->Disabled());
    EXPECT_FLOAT_EQ(window->TotalForTests()->Modulate().A, 0.0f);
}

TEST_F(CommerceTest, PickingClearsTheOtherGridAndResetsTheAmount) {
    // Selecting in the bag grid first gives the shop pick something to clear; 0 means no
    // selection.
    window->BagForTests()->Select(2);
    window->AmountForTests()->SetValue(1);
    window->Pick(true, 1);
    window->AmountForTests()->SetValue(9);
    // Picking the same slot again also counts as a new pick, so the amount goes from 9 back to 1.
    window->Pick(true, 1);
    EXPECT_EQ(window->BagForTests()->Selected(), 0);
    EXPECT_EQ(window->AmountForTests()->Value(), 1);
}

TEST_F(CommerceTest, ASaleThatEmptiesThePickedSlotDisablesBothButtons) {
    window->Pick(false, 2);
    // Filling with the potions alone leaves slot 2 empty while it is still picked, as after
    // selling the last axe.
    Fill(inv, {Item(20, "Poción azul", 8, 30, 11)});
    stage.Frames();
    EXPECT_EQ(window->PickedForTests()->Text(), "");
    EXPECT_TRUE(window->BuyForTests()->Disabled());
    EXPECT_TRUE(window->SellForTests()->Disabled());
}

TEST_F(CommerceTest, CloseAsksTheServerAndStaysOpen) {
    window->CloseRequested.Emit();
    ASSERT_NE(sent.Last<P::CommerceEndRequest>(), nullptr);
    // Closing only sends the end request; the window does not hide itself.
    EXPECT_TRUE(window->Visible());
}

TEST_F(CommerceTest, NothingIsSentWithoutASink) {
    // With no sink, Execute and the close request must both do nothing instead of calling an empty
    // function.
    window->SetSend(nullptr);
    window->Pick(true, 1);
    window->Execute();
    window->CloseRequested.Emit();
    EXPECT_EQ(sent.Count(), 0u);
}

TEST(CommerceNotes, JoinWhatIsThere) {
    using O = std::optional<std::string>;
    // The line break appears only between two notes that both exist; with neither, the result is
    // nullopt and not an empty text.
    EXPECT_EQ(CommerceWindow::Notes(O("a"), O("b")), O("a\nb"));
    EXPECT_EQ(CommerceWindow::Notes(std::nullopt, O("b")), O("b"));
    EXPECT_EQ(CommerceWindow::Notes(O("a"), std::nullopt), O("a"));
    EXPECT_EQ(CommerceWindow::Notes(std::nullopt, std::nullopt), std::nullopt);
    auto spell = Item(1, "Pergamino", 1, 10, 24);
    // Kind 24 gets the wording about learning a spell; the bow gets the general one.
    EXPECT_EQ(CommerceWindow::UnusableNote(spell), "Tu clase no puede aprender este hechizo.");
    EXPECT_EQ(CommerceWindow::UnusableNote(Item(1, "Arco", 1)), "No puedes usarlo.");
}

// The quick buttons set the smaller of their amount and the current maximum (at least 1).
TEST(QuickAmounts, SetTheSmallerOfTheirAmountAndTheMaximum) {
    Stage stage;
    auto* field = new Morvek::UI::AmountField();
    stage.root->AddChild(field);
    int32_t most = 250;
    // The maximum is passed as a function and read at each press, so the later change of most
    // takes effect without building the row again.
    Morvek::Control* row = CommerceWindow::QuickAmounts(field, [&] { return most; }, false);
    stage.root->AddChild(row);
    field->SetMax(250);
    std::vector<::engine::Button*> buttons;
    for (auto* child : row->GetChildren()) buttons.push_back(dynamic_cast<::engine::Button*>(child));
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[4]->Text(), "1000");
    EXPECT_EQ(buttons[4]->TooltipText(), "1000 (o lo máximo posible)");
    EXPECT_EQ(buttons[4]->CustomMinimumSize(), Morvek::Vector2(62, 30));
    EXPECT_EQ(buttons[0]->CustomMinimumSize(), Morvek::Vector2(52, 30));
    // Each pair is a button and the value it must set while the maximum is 250: the first two fit,
    // while the third and the 1000 button are cut to 250.
    const std::pair<int, int32_t> cases[] = {{0, 100}, {1, 200}, {2, 250}, {4, 250}};
    for (auto [i, want] : cases) {
        buttons[size_t(i)]->Pressed.Emit();
        EXPECT_EQ(field->Value(), want) << i;
    }
    most = 0; // a stack of 1 or nothing: every button sets 1
    field->SetMax(1);
    buttons[3]->Pressed.Emit();
    EXPECT_EQ(field->Value(), 1);
}

} // namespace
