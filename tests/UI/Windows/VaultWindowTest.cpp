/*
 * Drives the vault window the way a player would and checks what it sends. The fixture fills a
 * vault, a bag and a purse, adds the window to a stage, points its sends at a recorder and opens
 * it, so a test body starts from a settled, open window. Tests then pick slots, type gold or emit
 * button signals, and compare the last recorded request or the number of requests. When a model
 * changes under the open window, frames must run before the controls are read again.
 */
#include <gtest/gtest.h>

#include "Core/Models/VaultModel.h"
#include "Core/Protocol/Codes.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

using namespace tradetest;
using Morvek::UI::VaultWindow;
using Act = Morvek::Core::Protocol::VaultAction;

namespace {

class VaultTest : public ::testing::Test {
protected:
    VaultTest() {
        P::VaultOpen open;
        open.Slots = {Item(40, "Lingote de hierro", 120), Item(41, "Gema", 2)};
        open.Gold = 25000;
        open.VaultId = 7;
        vault.Load(open);
        // The ring lands in bag slot 2 and is marked as worn, which the storing test relies on.
        auto ring = Item(21, "Anillo", 1);
        ring.Equipped = true;
        Fill(inv, {Item(20, "Poción azul", 8), ring});
        SetGold(purse, 3000);
        window = stage.Add(new VaultWindow(vault, inv, purse, stage.gfx));
        window->SetSend(sent.Sink());
        window->OpenVault();
        stage.Frames();
    }
    // Sets the text and then emits the change signal itself, so the window's handler runs on text
    // already in the box.
    void TypeGold(const std::string& text) {
        window->GoldAmountForTests()->SetText(text);
        window->GoldAmountForTests()->TextChanged.Emit(text);
    }

    Stage stage;
    Core::VaultModel vault;
    Core::InventoryModel inv;
    Core::PurseModel purse;
    Sent sent;
    VaultWindow* window;
};

TEST_F(VaultTest, ShowsBothGoldAmounts) {
    EXPECT_EQ(window->Title(), "BÓVEDA");
    EXPECT_EQ(window->VaultGoldForTests()->ValueForTests()->Text(), "25.000");
    EXPECT_EQ(window->GoldForTests()->ValueForTests()->Text(), "3.000");
    EXPECT_TRUE(window->WithdrawForTests()->Disabled());
    EXPECT_TRUE(window->DepositForTests()->Disabled());
}

TEST_F(VaultTest, WithdrawAndDepositSendTheChosenAmount) {
    window->Pick(true, 1);
    // Slot numbers start at 1, so this is the stack of 120 ingots, and the field's maximum follows
    // it.
    EXPECT_EQ(window->AmountForTests()->Max(), 120);
    EXPECT_FALSE(window->WithdrawForTests()->Disabled());
    EXPECT_TRUE(window->DepositForTests()->Disabled());
    window->AmountForTests()->SetValue(100);
    window->WithdrawForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::VaultRequest>(), (P::VaultRequest{Act::WithdrawItem, 1, 100}));
    window->DepositForTests()->Pressed.Emit(); // only while a bag slot is picked
    EXPECT_EQ(sent.Count(), 1u);

    // Activating a bag slot sends at once and asks for one unit, whatever the stack of 8 or the
    // 100 typed before.
    window->BagForTests()->SlotActivated.Emit(1);
    EXPECT_EQ(*sent.Last<P::VaultRequest>(), (P::VaultRequest{Act::DepositItem, 1, 1}));
}

TEST_F(VaultTest, AnEquippedItemCannotBeStored) {
    window->Pick(false, 2);
    EXPECT_TRUE(window->DepositForTests()->Disabled());
    // Calling Execute directly shows that the refusal does not hang on the disabled button alone.
    window->Execute();
    EXPECT_EQ(sent.Count(), 0u);
}

TEST_F(VaultTest, AWithdrawalThatEmptiesThePickedSlotDisablesRetirar) {
    window->Pick(true, 2);
    EXPECT_FALSE(window->WithdrawForTests()->Disabled());
    // An empty item in the update clears slot 2 while it is still the picked one.
    vault.Take(P::VaultUpdate{{P::SlotUpdate{2, {}}}});
    stage.Frames();
    EXPECT_TRUE(window->WithdrawForTests()->Disabled());
    window->Pick(true, 30); // an empty cell
    EXPECT_TRUE(window->WithdrawForTests()->Disabled());
    EXPECT_TRUE(window->DepositForTests()->Disabled());
}

TEST_F(VaultTest, TheGoldBoxKeepsOnlyDigits) {
    const std::pair<const char*, const char*> cases[] = {{"1.500 monedas", "1500"}, {"12a3", "123"}, {"777", "777"}};
    for (auto [typed, want] : cases) {
        TypeGold(typed);
        EXPECT_EQ(window->GoldAmountForTests()->Text(), want) << typed;
        // The caret must end behind the cleaned text: "12a3" becomes "123" with the caret at 3.
        EXPECT_EQ(window->GoldAmountForTests()->CaretColumn(), int(std::string(want).size())) << typed;
    }
    EXPECT_EQ(window->GoldAmountForTests()->MaxLength(), 10);
}

TEST_F(VaultTest, GoldMovesAreJudgedByTheModel) {
    TypeGold("2000");
    window->DepositGoldForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::VaultRequest>(), (P::VaultRequest{Act::DepositGold, 0, 2000}));
    // 20000 is over the purse's 3000 but within the vault's 25000, so the same text is refused as
    // a deposit and accepted as a withdrawal.
    TypeGold("20000");
    window->DepositGoldForTests()->Pressed.Emit(); // more than the purse holds
    EXPECT_EQ(sent.Count(), 1u);
    window->WithdrawGoldForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::VaultRequest>(), (P::VaultRequest{Act::WithdrawGold, 0, 20000}));
    TypeGold("9999999999"); // beyond 32 bits: refused, never narrowed
    window->WithdrawGoldForTests()->Pressed.Emit();
    TypeGold("");
    window->WithdrawGoldForTests()->Pressed.Emit();
    EXPECT_EQ(sent.Count(), 2u);
}

TEST_F(VaultTest, TransferAndCloseGoThroughTheirDelegates) {
    int opened = 0;
    window->TransferForTests()->Pressed.Emit(); // unset: nothing
    window->SetOpenTransfer([&] { ++opened; });
    window->TransferForTests()->Pressed.Emit();
    EXPECT_EQ(opened, 1);
    window->CloseRequested.Emit();
    EXPECT_EQ(*sent.Last<P::VaultRequest>(), (P::VaultRequest{Act::Close, 0, 0}));
    EXPECT_TRUE(window->Visible());
}

TEST_F(VaultTest, ReopeningClearsThePickAndTheGoldText) {
    window->Pick(true, 1);
    TypeGold("55");
    window->OpenVault();
    // Slot 0 means that nothing is picked.
    EXPECT_EQ(window->PickedSlot(), 0);
    EXPECT_EQ(window->GoldAmountForTests()->Text(), "");
    EXPECT_TRUE(window->FromVault()); // the side stays as it was
}

} // namespace
