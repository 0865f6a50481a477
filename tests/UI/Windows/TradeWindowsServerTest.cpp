// The trade windows against the development server: what a window sends goes into the game, what the game
// answers feeds the window's models the way the heads-up display will, and the next frames show it.
#include <gtest/gtest.h>

#include "Core/Models/CommerceModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/UserTradeModel.h"
#include "Core/Models/VaultModel.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/FormField.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "devserver/Players.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

using namespace tradetest;
using Morvek::DevServer::Testing::Players;
using namespace Morvek::UI;

namespace {

// One player's side: the models a display would hold and the three windows over them.
struct Client {
    // Joins first, because the sink sends under conn. The sink and the transfer callback capture
    // this, so a Client has to stay where it was built. The closing Pump needs all four windows in
    // place, since a message may open or close one of them.
    Client(Players& world, Stage& stage, const std::string& name) : w(world), s(stage) {
        conn = w.Join(name);
        shopWindow = s.Add(new CommerceWindow(shop, inv, purse, s.gfx));
        vaultWindow = s.Add(new VaultWindow(vault, inv, purse, s.gfx));
        tradeWindow = s.Add(new UserTradeWindow(trade, inv, purse, s.gfx));
        transferWindow = s.Add(new GoldTransferWindow(transfer, [name] { return name; }));
        auto sink = [this](const P::ClientMessage& m) { w.game->Handle(conn, m); };
        shopWindow->SetSend(sink);
        vaultWindow->SetSend(sink);
        tradeWindow->SetSend(sink);
        transferWindow->SetSend(sink);
        // The model decides whether transfer details can be asked for; an empty optional means
        // that nothing is sent.
        vaultWindow->SetOpenTransfer([this, sink] {
            if (auto request = vault.TransferInfoRequest()) sink(*request);
        });
        Pump();
    }
    // Applies what the server sent, then lets the windows see it.
    void Pump() {
        // Messages are applied in the order they were sent, one branch for each. Models are loaded
        // before their window opens and reset before it closes, so a window does not open over old
        // contents. VaultGold goes to two models because the vault and the transfer window both
        // show that balance. A TradeInvitation is just recorded and opens nothing.
        for (const auto& m : w.TakeAll(conn)) {
            if (auto* x = m.As<P::Inventory>()) inv.Take(*x);
            else if (auto* x = m.As<P::Gold>()) purse.Take(*x);
            else if (auto* x = m.As<P::CommerceStart>()) { shop.Load(*x); shopWindow->OpenFor(x->Merchant); }
            else if (auto* x = m.As<P::CommerceUpdate>()) shop.Take(*x);
            else if (m.Is<P::CommerceEnd>()) { shop.Reset(); shopWindow->Close(); }
            else if (auto* x = m.As<P::VaultOpen>()) { vault.Load(*x); vaultWindow->OpenVault(); }
            else if (auto* x = m.As<P::VaultUpdate>()) vault.Take(*x);
            else if (auto* x = m.As<P::VaultGold>()) { vault.Take(*x); transfer.Take(*x); }
            else if (auto* x = m.As<P::GoldTransferInfo>()) { transfer.Load(*x); transferWindow->OpenTransfer(); }
            else if (auto* x = m.As<P::GoldTransferResult>()) transfer.Take(*x);
            else if (m.Is<P::VaultClosed>()) { vault.Reset(); vaultWindow->Close(); }
            else if (auto* x = m.As<P::TradeInvitation>()) trade.RecordInvite(*x);
            else if (auto* x = m.As<P::TradeStart>()) { trade.Start(*x); tradeWindow->OpenFor(x->Partner); }
            else if (auto* x = m.As<P::TradeOffers>()) trade.Take(*x);
            else if (auto* x = m.As<P::TradeFlags>()) trade.Take(*x);
            else if (auto* x = m.As<P::TradeChat>()) trade.Take(*x);
            else if (m.Is<P::TradeEnd>()) { trade.Reset(); tradeWindow->Close(); }
            else if (auto* x = m.As<P::CharacterAppear>()) seen.push_back(*x);
        }
        // Frames run even when no message came, so a change made directly on a window also
        // settles. The tree is shared, but only this client's messages were applied: the other
        // player needs a Pump of their own.
        s.Frames();
    }
    // Returns the first recorded appearance with that name, or null. The pointer leads into seen,
    // so use it before a later Pump adds an arrival and moves the elements.
    const P::CharacterAppear* Seen(const std::string& name) const {
        for (const auto& a : seen)
            if (a.Name == name) return &a;
        return nullptr;
    }
    // Adds up all stacks of the item over slots 1 to 20, as slots are counted from 1. An item
    // split over two slots still gives one total.
    int Held(uint16_t id) const {
        int n = 0;
        for (int i = 1; i <= 20; ++i)
            if (inv.Slot(i).ItemId == id) n += inv.Slot(i).Amount;
        return n;
    }
    // Hands a request straight to the game without going through a window, for steps that no
    // window here offers, such as walking up to a merchant.
    template <class T> void Send(const T& m) {
        w.game->Handle(conn, m);
        Pump();
    }

    Players& w;
    Stage& s;
    int conn = 0;
    Core::InventoryModel inv;
    Core::PurseModel purse;
    Core::CommerceModel shop;
    Core::VaultModel vault;
    Core::UserTradeModel trade;
    Core::GoldTransferModel transfer;
    CommerceWindow* shopWindow;
    VaultWindow* vaultWindow;
    UserTradeWindow* tradeWindow;
    GoldTransferWindow* transferWindow;
    std::vector<P::CharacterAppear> seen;
};

constexpr uint16_t Potion = 506, Ingot = 525;

// The expected numbers start from 20 potions and 100 gold. Buying 4 at 15 costs 60, which leaves
// 24 potions and 40 gold. Selling one back brings in 4, so the purse reads 44.
TEST(TradeWindowsServer, BuyFromTheShopAndSellBack) {
    Players world;
    Stage stage;
    Client ana(world, stage, "Ana");
    ana.Send(P::InteractRequest{ana.Seen("Tobías")->Place});
    ASSERT_TRUE(ana.shopWindow->Visible());
    EXPECT_EQ(ana.shopWindow->Title(), "COMERCIO · TOBÍAS");

    ana.shopWindow->Pick(true, 1); // red potions at 15
    ana.shopWindow->AmountForTests()->SetValue(4);
    ana.shopWindow->BuyForTests()->Pressed.Emit();
    // The press has already reached the game through the sink, but its answers wait until Pump
    // takes them. Without this call the models would still hold the old amounts.
    ana.Pump();
    EXPECT_EQ(ana.Held(Potion), 24);
    EXPECT_EQ(ana.purse.Gold(), 40u);
    EXPECT_EQ(ana.shopWindow->GoldForTests()->ValueForTests()->Text(), "40");

    ana.shopWindow->AmountForTests()->SetValue(3); // 45 of 40: the window itself refuses
    EXPECT_TRUE(ana.shopWindow->BuyForTests()->Disabled());

    ana.shopWindow->BagForTests()->SlotActivated.Emit(1); // a double click sells one
    ana.Pump();
    EXPECT_EQ(ana.Held(Potion), 23);
    EXPECT_EQ(ana.purse.Gold(), 44u);

    ana.shopWindow->CloseRequested.Emit();
    ana.Pump();
    EXPECT_FALSE(ana.shopWindow->Visible());
}

TEST(TradeWindowsServer, DepositAndWithdrawAtTheVault) {
    Players world;
    Stage stage;
    Client ana(world, stage, "Ana");
    ana.Send(P::InteractRequest{ana.Seen("Banquero")->Place});
    ASSERT_TRUE(ana.vaultWindow->Visible());
    // Here false picks from the bag and true from the vault. The player trade window uses the flag
    // the other way round, with true for the bag.
    ana.vaultWindow->Pick(false, 3); // ingots
    ana.vaultWindow->AmountForTests()->SetValue(25);
    ana.vaultWindow->DepositForTests()->Pressed.Emit();
    ana.vaultWindow->GoldAmountForTests()->SetText("60");
    ana.vaultWindow->DepositGoldForTests()->Pressed.Emit();
    ana.Pump();
    // The player starts with 30 ingots, so 25 deposited leaves 5, and the 60 gold comes off 100.
    // Both deposits go out before a single Pump, as neither depends on the other's answer.
    EXPECT_EQ(ana.Held(Ingot), 5);
    EXPECT_EQ(ana.vault.Slot(1).Amount, 25);
    EXPECT_EQ(ana.vaultWindow->VaultGoldForTests()->ValueForTests()->Text(), "60");
    EXPECT_EQ(ana.purse.Gold(), 40u);

    ana.vaultWindow->VaultForTests()->SlotActivated.Emit(1); // one back
    ana.Pump();
    // Double-clicking a vault slot takes one unit and not the stack of 25: 5 + 1 in the bag and 25
    // - 1 in the vault, still 30 together.
    EXPECT_EQ(ana.Held(Ingot), 6);
    EXPECT_EQ(ana.vault.Slot(1).Amount, 24);

    ana.vaultWindow->CloseRequested.Emit();
    ana.Pump();
    EXPECT_FALSE(ana.vaultWindow->Visible());
}

// Ana puts her 100 gold in the vault because a transfer is paid from there and not from the purse.
// The refused attempt costs nothing: 100 - 70 leaves 30.
TEST(TradeWindowsServer, SendGoldToAnotherCharactersVault) {
    Players world;
    Stage stage;
    Client ana(world, stage, "Ana");
    Client bea(world, stage, "Bea");
    ana.Send(P::InteractRequest{ana.Seen("Banquero")->Place});
    ana.vaultWindow->GoldAmountForTests()->SetText("100");
    ana.vaultWindow->DepositGoldForTests()->Pressed.Emit();
    ana.vaultWindow->TransferForTests()->Pressed.Emit();
    ana.Pump();
    ASSERT_TRUE(ana.transferWindow->Visible());

    auto fill = [&](const std::string& name, const std::string& amount) {
        ana.transferWindow->Prefill(name, amount);
        ana.transferWindow->SendForTests()->Pressed.Emit();
        ana.Pump();
    };
    fill("Nadie", "10"); // the bank refuses a name it does not know
    EXPECT_EQ(ana.transferWindow->StatusForTests()->Text(), "No existe ningún personaje llamado Nadie.");
    // The lower-case name still finds the character, and the status uses the spelling the game
    // knows. Success empties the amount box, so a second press does not repeat the payment.
    fill("bea", "70");
    EXPECT_EQ(ana.transferWindow->StatusForTests()->Text(), "Transferiste 70 monedas a Bea.");
    EXPECT_EQ(ana.transferWindow->AmountForTests()->Text(), "");
    EXPECT_EQ(ana.vault.Gold(), 30u);

    // Bea's vault model is filled when she opens her vault, so she has to visit the banker before
    // the 70 can be read.
    bea.Send(P::InteractRequest{bea.Seen("Banquero")->Place});
    EXPECT_EQ(bea.vault.Gold(), 70u);
}

TEST(TradeWindowsServer, TwoPlayersTradeAnItemAndGold) {
    Players world;
    Stage stage;
    Client ana(world, stage, "Ana");
    Client bea(world, stage, "Bea");
    ana.Pump(); // Bea's arrival
    // An invitation takes turns: Ana's request waits for Bea's Pump, Bea's acceptance is built
    // from the recorded invitation, and Ana needs another Pump to see the trade start.
    ana.Send(P::TradeRequest{ana.Seen("Bea")->Id});
    bea.Pump();
    auto accept = bea.trade.AcceptInvitationRequest();
    ASSERT_TRUE(accept);
    bea.Send(*accept);
    ana.Pump();
    ASSERT_TRUE(ana.tradeWindow->Visible());
    ASSERT_TRUE(bea.tradeWindow->Visible());
    EXPECT_EQ(bea.tradeWindow->Title(), "COMERCIO CON ANA");

    ana.tradeWindow->Pick(true, 1); // potions
    ana.tradeWindow->AmountForTests()->SetValue(5);
    ana.tradeWindow->AddForTests()->Pressed.Emit();
    ana.Pump();
    bea.tradeWindow->GoldEditForTests()->SetText("30");
    bea.tradeWindow->GoldSetForTests()->Pressed.Emit();
    bea.Pump();
    ana.Pump();
    EXPECT_EQ(bea.trade.PartnerSlot(1).Amount, 5);
    EXPECT_EQ(ana.trade.PartnerGold(), 30u);
    EXPECT_EQ(ana.tradeWindow->TheirGoldForTests()->ValueForTests()->Text(), "30");

    // Both sides are pumped after each press, so the second player acts with the first one's
    // confirmation already in the model. Accept is enabled once both have confirmed, which is why
    // the two loops cannot be merged.
    for (Client* c : {&ana, &bea}) {
        c->tradeWindow->ConfirmForTests()->Pressed.Emit();
        ana.Pump();
        bea.Pump();
    }
    EXPECT_FALSE(ana.tradeWindow->AcceptForTests()->Disabled());
    for (Client* c : {&ana, &bea}) {
        c->tradeWindow->AcceptForTests()->Pressed.Emit();
        ana.Pump();
        bea.Pump();
    }
    EXPECT_FALSE(ana.tradeWindow->Visible());
    EXPECT_FALSE(bea.tradeWindow->Visible());
    // Both began with 20 potions and 100 gold. Ana gives 5 potions and gets 30 gold (15 and 130);
    // Bea ends with 25 and 70, so nothing is created or lost.
    EXPECT_EQ(ana.Held(Potion), 15);
    EXPECT_EQ(bea.Held(Potion), 25);
    EXPECT_EQ(ana.purse.Gold(), 130u);
    EXPECT_EQ(bea.purse.Gold(), 70u);
}

} // namespace
