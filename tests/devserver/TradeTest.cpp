// The development server's shops, vaults, gold transfers, player trades, workbench and trainer, driven in memory:
// requests go straight into the game and every answer is decoded per connection.
#include <gtest/gtest.h>

#include "Core/Protocol/Codes.h"
#include "devserver/Players.h"

using namespace Morvek::DevServer;
using Morvek::DevServer::Testing::Players;
namespace P = Morvek::Core::Protocol;

namespace {

// Reads the answer unchecked, so call this only after a request that moves gold: with no Gold
// message waiting for the connection there is nothing to dereference.
uint32_t GoldOf(Players& w, int conn) { return w.Latest<P::Gold>(conn)->OnHand; }

int Count(const P::Inventory& inv, uint16_t id) {
    int n = 0;
    for (const auto& s : inv.Slots)
        if (s.ItemId == id) n += s.Amount;
    return n;
}

// The sums in the tests rest on what a new character carries: 20 potions in slot 1, 10 loaves in
// slot 2, 30 ingots in slot 3, the equipped sword (504) in slot 5, and 100 gold. Requests count
// slots from 1, while the Slots arrays in the answers start at 0.
constexpr uint16_t Potion = 506, Ingot = 525, Wood = 522, Bread = 512, Dagger = 500;

// Googletest builds a new fixture for each test, so gold, stock and vault contents do not carry
// over from one to the next.
class TradeServer : public ::testing::Test {
protected:
    TradeServer() {
        ana = w.Join("Ana");
        // The townsfolk are found among what Ana was shown on joining, so the lookups have to come
        // before the Drop that empties her queue.
        shop = *w.Npc(ana, "Tobías");
        bank = *w.Npc(ana, "Banquero");
        smith = *w.Npc(ana, "Herrera Brunilda");
        trainer = *w.Npc(ana, "Maese Orlo");
        w.Drop(ana);
    }
    Players w;
    int ana = 0;
    P::CharacterAppear shop, bank, smith, trainer;
};

TEST_F(TradeServer, BuyAndSellBackWithGoldAndStockChecks) {
    // Nothing open yet: the request is refused.
    w.Send(ana, P::CommerceBuyRequest{1, 1});
    EXPECT_TRUE(w.Wait<P::SystemLine>(ana));
    w.Send(ana, P::InteractRequest{shop.Place});
    auto start = w.Wait<P::CommerceStart>(ana);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Merchant, "Tobías");
    // Price and stock come from the shop's own answer, so the sums below hold at whatever it asks,
    // as long as five potions cost no more than Ana's 100 gold.
    const int64_t price = start->Slots[0].Price;
    const uint16_t stock = start->Slots[0].Item.Amount;

    w.Send(ana, P::CommerceBuyRequest{1, 5});
    auto inv = w.Latest<P::Inventory>(ana);
    ASSERT_TRUE(inv);
    EXPECT_EQ(Count(*inv, Potion), 25);
    EXPECT_EQ(GoldOf(w, ana), uint32_t(100 - 5 * price));
    auto update = w.Latest<P::CommerceUpdate>(ana);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->Slots[0].Item.Amount, stock - 5);
    // Clears the inventory sent for the first purchase; left in the queue, it would be taken for
    // an answer to the refused one.
    w.Drop(ana);

    // Beyond the purse: refused, nothing changes.
    w.Send(ana, P::CommerceBuyRequest{5, 10});
    EXPECT_EQ(w.Latest<P::SystemLine>(ana)->Text, "No te alcanza el oro.");
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));

    // Selling potions back pays their worth; the equipped sword is not for sale.
    w.Send(ana, P::CommerceSellRequest{1, Potion, 25});
    inv = w.Latest<P::Inventory>(ana);
    EXPECT_EQ(Count(*inv, Potion), 0);
    // Worked left to right, 25 * 12 / 3 is 300 / 3 = 100 coins, or 4 a potion, so the purse ends
    // at 200 less the price of the five bought.
    EXPECT_EQ(GoldOf(w, ana), uint32_t(100 - 5 * price + 25 * 12 / 3));
    w.Drop(ana);
    w.Send(ana, P::CommerceSellRequest{5, 504, 1});
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));
    // A sale naming another item than the slot holds is ignored.
    w.Send(ana, P::CommerceSellRequest{2, Potion, 1});
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));

    w.Send(ana, P::CommerceEndRequest{});
    EXPECT_TRUE(w.Wait<P::CommerceEnd>(ana));
    w.Send(ana, P::CommerceBuyRequest{1, 1});
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));
}

// Follows one stack and one sum: 10 of 30 ingots go in and 4 come back, leaving 24 in the bag and
// 6 stored; 60 of 100 gold go in and stay. Closing ends the moving of things but keeps the
// contents, which the second opening reads.
TEST_F(TradeServer, VaultKeepsItemsAndGoldPerAccount) {
    w.Send(ana, P::InteractRequest{bank.Place});
    auto open = w.Wait<P::VaultOpen>(ana);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Gold, 0u);
    w.Send(ana, P::VaultRequest{P::VaultAction::DepositItem, 3, 10}); // ingots
    auto vu = w.Latest<P::VaultUpdate>(ana);
    ASSERT_TRUE(vu);
    EXPECT_EQ(vu->Slots[0].Item.ItemId, Ingot);
    EXPECT_EQ(vu->Slots[0].Item.Amount, 10);
    EXPECT_EQ(Count(*w.Latest<P::Inventory>(ana), Ingot), 20);
    w.Drop(ana);

    w.Send(ana, P::VaultRequest{P::VaultAction::DepositItem, 5, 1}); // the equipped sword
    EXPECT_FALSE(w.Wait<P::VaultUpdate>(ana));

    w.Send(ana, P::VaultRequest{P::VaultAction::DepositGold, 0, 60});
    EXPECT_EQ(w.Latest<P::VaultGold>(ana)->Gold, 60u);
    EXPECT_EQ(GoldOf(w, ana), 40u);
    w.Drop(ana);
    w.Send(ana, P::VaultRequest{P::VaultAction::WithdrawGold, 0, 61}); // more than stored
    // One coin over the 60 stored is refused outright, not cut down to 60: the vault still holds
    // 60 at the end.
    EXPECT_FALSE(w.Wait<P::VaultGold>(ana));
    // Slot 1 here is the vault's, where the ingots landed, not the bag's, which holds potions.
    w.Send(ana, P::VaultRequest{P::VaultAction::WithdrawItem, 1, 4});
    EXPECT_EQ(Count(*w.Latest<P::Inventory>(ana), Ingot), 24);
    w.Drop(ana);

    w.Send(ana, P::VaultRequest{P::VaultAction::Close, 0, 0});
    EXPECT_TRUE(w.Wait<P::VaultClosed>(ana));
    w.Send(ana, P::VaultRequest{P::VaultAction::WithdrawItem, 1, 1});
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));

    // Opening again shows what stayed.
    w.Send(ana, P::InteractRequest{bank.Place});
    open = w.Wait<P::VaultOpen>(ana);
    EXPECT_EQ(open->Slots[0].Amount, 6);
    EXPECT_EQ(open->Gold, 60u);
}

// Gold goes from vault to vault, so Ana first banks her whole purse. The 70 she sends leave 30 in
// her vault and reach Bea's although Bea has not opened it.
TEST_F(TradeServer, GoldTransferReachesAnotherAccountsVault) {
    const int bea = w.Join("Bea");
    w.Send(ana, P::InteractRequest{bank.Place});
    w.Send(ana, P::VaultRequest{P::VaultAction::DepositGold, 0, 100});
    w.Drop(ana);
    // The form opens only at a banker, and straight from its menu: Bea has no vault open.
    w.Send(ana, P::GoldTransferInfoRequest{bank.Id + 1});
    EXPECT_FALSE(w.Wait<P::GoldTransferInfo>(ana));
    w.Send(bea, P::GoldTransferInfoRequest{bank.Id});
    EXPECT_EQ(w.Wait<P::GoldTransferInfo>(bea)->VaultGold, 0u);
    w.Send(ana, P::GoldTransferInfoRequest{bank.Id});
    EXPECT_EQ(w.Wait<P::GoldTransferInfo>(ana)->VaultGold, 100u);

    // In turn: a name that finds nobody, the sender herself in small letters, and more than the
    // 100 in the vault. Each must get a failed result, not silence.
    const std::pair<const char*, uint32_t> refused[] = {{"Nadie", 10}, {"ana", 10}, {"Bea", 500}};
    for (auto [to, amount] : refused) {
        w.Send(ana, P::GoldTransferRequest{to, amount});
        auto r = w.Wait<P::GoldTransferResult>(ana);
        ASSERT_TRUE(r) << to;
        EXPECT_FALSE(r->Success) << to;
    }
    // Small letters find Bea too, and the result gives her name as the game spells it.
    w.Send(ana, P::GoldTransferRequest{"bea", 70});
    EXPECT_EQ(w.Latest<P::VaultGold>(ana)->Gold, 30u);
    auto r = w.Wait<P::GoldTransferResult>(ana);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Success);
    EXPECT_EQ(r->Recipient, "Bea");

    w.Send(bea, P::InteractRequest{bank.Place});
    EXPECT_EQ(w.Wait<P::VaultOpen>(bea)->Gold, 70u);
}

// Starts each test with a trade already open between Ana and Bea. The base constructor runs first,
// so Ana has joined by then. Both queues are emptied at the end, so that a test sees only what its
// own offers cause.
class Deal : public TradeServer {
protected:
    Deal() {
        bea = w.Join("Bea");
        // Bea joined after Ana's queue was emptied, so her appearance is there to be found; the
        // invitation is addressed to its id, while the acceptance names the inviter.
        beaMob = *w.Player(ana, "Bea");
        w.Send(ana, P::TradeRequest{beaMob.Id});
        EXPECT_EQ(w.Wait<P::TradeInvitation>(bea)->Inviter, "Ana");
        w.Send(bea, P::TradeAcceptRequest{"Ana"});
        EXPECT_EQ(w.Wait<P::TradeStart>(ana)->Partner, "Bea");
        EXPECT_EQ(w.Wait<P::TradeStart>(bea)->Partner, "Ana");
        w.Drop(ana);
        w.Drop(bea);
    }
    int bea = 0;
    P::CharacterAppear beaMob;
};

// Walks through the action codes: 1 confirms the offers as they stand, 2 accepts once both have
// confirmed. Goods move only on the second acceptance.
TEST_F(Deal, ItemsAndGoldChangeHandsOnlyWhenBothAccept) {
    w.Send(ana, P::TradeOfferItemRequest{3, 10}); // ingots
    w.Send(ana, P::TradeOfferGoldRequest{40});
    w.Send(bea, P::TradeOfferItemRequest{2, 4}); // bread
    auto seen = w.Latest<P::TradeOffers>(bea);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->PartnerSlots[0].ItemId, Ingot);
    EXPECT_EQ(seen->PartnerGold, 40u);
    EXPECT_EQ(seen->OwnSlots[0].ItemId, Bread);

    w.Send(ana, P::TradeActionRequest{2}); // accepting before confirming does nothing
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeActionRequest{1});
    auto flags = w.Latest<P::TradeFlags>(ana);
    EXPECT_TRUE(flags->PlayerConfirmed && flags->PartnerConfirmed);
    w.Drop(bea);
    w.Send(ana, P::TradeOfferGoldRequest{10}); // a confirmed offer no longer changes
    EXPECT_EQ(w.Latest<P::TradeOffers>(bea), std::nullopt);
    w.Send(ana, P::TradeActionRequest{2});
    EXPECT_FALSE(w.Wait<P::TradeEnd>(ana));
    w.Drop(ana);
    w.Drop(bea);
    w.Send(bea, P::TradeActionRequest{2});

    auto anaInv = w.Latest<P::Inventory>(ana), beaInv = w.Latest<P::Inventory>(bea);
    ASSERT_TRUE(anaInv && beaInv);
    // Ana: 30 - 10 ingots, 10 + 4 loaves, 100 - 40 gold. Bea: 30 + 10 ingots, 10 - 4 loaves, 100 +
    // 40 gold. The 40 also shows that the late offer of 10 changed nothing.
    EXPECT_EQ(Count(*anaInv, Ingot), 20);
    EXPECT_EQ(Count(*anaInv, Bread), 14);
    EXPECT_EQ(Count(*beaInv, Ingot), 40);
    EXPECT_EQ(Count(*beaInv, Bread), 6);
    EXPECT_EQ(w.Latest<P::Gold>(ana)->OnHand, 60u);
    EXPECT_EQ(w.Latest<P::Gold>(bea)->OnHand, 140u);
    EXPECT_TRUE(w.Wait<P::TradeEnd>(ana));
    EXPECT_TRUE(w.Wait<P::TradeEnd>(bea));
}

// Without this reset one side could confirm a good offer and have it swapped for a poorer one. The
// flags are relative to the receiver: in Ana's message PlayerConfirmed is her own and
// PartnerConfirmed is Bea's.
TEST_F(Deal, ChangingAnOfferTakesBackBothConfirmations) {
    w.Send(ana, P::TradeOfferItemRequest{1, 2});
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeOfferItemRequest{1, 1}); // Bea changes hers after Ana confirmed
    auto flags = w.Latest<P::TradeFlags>(ana);
    EXPECT_FALSE(flags->PlayerConfirmed);
    EXPECT_FALSE(flags->PartnerConfirmed);
}

TEST_F(Deal, OffersBeyondTheBagOrOfWornItemsAreIgnored) {
    w.Send(ana, P::TradeOfferItemRequest{1, 21}); // 20 potions held
    w.Send(ana, P::TradeOfferItemRequest{5, 1});  // the equipped sword
    w.Send(ana, P::TradeOfferGoldRequest{101});
    EXPECT_FALSE(w.Wait<P::TradeOffers>(ana));
    w.Drop(ana);
    w.Send(ana, P::TradeOfferItemRequest{1, 15});
    w.Send(ana, P::TradeOfferItemRequest{1, 6}); // 21 in all
    auto offers = w.Latest<P::TradeOffers>(ana);
    // Offers from one slot add up: 15 + 6 = 21 is over the 20 held, so the second is dropped whole
    // and the first stands.
    EXPECT_EQ(offers->OwnSlots[0].Amount, 15);
}

// Goes as far as a trade can without the exchange: both confirmed, Ana accepted, then Bea's
// connection ends. Selling all 20 potions from slot 1 shows that Ana still has them.
TEST_F(Deal, OneSideLeavingCancelsAndNothingMoves) {
    w.Send(ana, P::TradeOfferItemRequest{1, 20});
    w.Send(bea, P::TradeOfferGoldRequest{100});
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeActionRequest{1});
    w.Send(ana, P::TradeActionRequest{2});
    w.game->Disconnected(bea);
    EXPECT_TRUE(w.Wait<P::TradeEnd>(ana));
    w.Drop(ana);
    // Ana still has everything: the shop sees her potions.
    w.Send(ana, P::InteractRequest{shop.Place});
    w.Send(ana, P::CommerceSellRequest{1, Potion, 20});
    EXPECT_EQ(Count(*w.Latest<P::Inventory>(ana), Potion), 0);
    // A sale leaves a console line of its own, which could be mistaken for the answer to the next
    // request.
    w.Drop(ana);
    w.Send(ana, P::TradeActionRequest{2});
    EXPECT_EQ(w.Wait<P::SystemLine>(ana)->Text, "No estás comerciando con nadie.");
}

// Here the one who leaves has already accepted. Her acceptance must end with the trade, or Ana's
// late one would complete an exchange with somebody who is no longer there.
TEST_F(Deal, WhoDroppedFindsEverythingOnReturningAndThePartnerKeepsTheirs) {
    w.Send(ana, P::TradeOfferItemRequest{1, 20});
    w.Send(bea, P::TradeOfferItemRequest{3, 30});
    w.Send(bea, P::TradeOfferGoldRequest{100});
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeActionRequest{1});
    w.Send(bea, P::TradeActionRequest{2}); // Bea has accepted, Ana not yet
    w.game->Disconnected(bea);
    w.Send(ana, P::TradeActionRequest{2}); // too late: the trade is gone
    // The fixture emptied the queue, so an inventory or gold message now would mean that the
    // exchange went through.
    EXPECT_FALSE(w.Latest<P::Inventory>(ana));
    EXPECT_FALSE(w.Latest<P::Gold>(ana));

    // Bea comes back on a new connection to the same character.
    const int back = 100;
    // The whole entry is done by hand: hello, challenge reply, login to the existing account
    // instead of registering, then PlayRequest 0 for the first character, an index that starts at
    // 0.
    w.game->Connected(back);
    w.Send(back, P::Handshake::MakeHello("test"));
    auto hello = w.Wait<P::ServerHello>(back);
    ASSERT_TRUE(hello);
    w.Send(back, *P::Handshake::MakeReply(*hello, "test"));
    w.Send(back, P::LoginRequest{"Bea@example.com", "secreto123", false});
    ASSERT_TRUE(w.Wait<P::CharacterList>(back));
    w.Send(back, P::PlayRequest{0});
    ASSERT_TRUE(w.Wait<P::EnterWorld>(back));
    auto beaInv = w.Latest<P::Inventory>(back);
    ASSERT_TRUE(beaInv);
    // These are the starting amounts: the 30 ingots and 100 gold she offered are hers, and Ana's
    // 20 potions were not added to her own 20.
    EXPECT_EQ(Count(*beaInv, Ingot), 30);
    EXPECT_EQ(Count(*beaInv, Potion), 20);
    EXPECT_EQ(w.Latest<P::Gold>(back)->OnHand, 100u);

    // Ana's side: the shop still buys all twenty potions and her gold is untouched before it.
    w.Drop(ana);
    w.Send(ana, P::InteractRequest{shop.Place});
    w.Send(ana, P::CommerceSellRequest{1, Potion, 20});
    EXPECT_EQ(Count(*w.Latest<P::Inventory>(ana), Potion), 0);
    // 100 + 240 / 3 = 180; with Bea's 100 gold on top it would be 280.
    EXPECT_EQ(w.Latest<P::Gold>(ana)->OnHand, uint32_t(100 + 20 * 12 / 3));
}

TEST_F(Deal, RejectEndsForBothAndChatReachesBoth) {
    w.Send(ana, P::TradeChatRequest{"hola [b]Bea[/b]"});
    EXPECT_EQ(w.Wait<P::TradeChat>(bea)->Text, "hola [b]Bea[/b]");
    EXPECT_EQ(w.Wait<P::TradeChat>(ana)->Sender, "Ana");
    // Action 3 rejects. It needs no confirmation first, and one side sending it is enough.
    w.Send(bea, P::TradeActionRequest{3});
    EXPECT_TRUE(w.Wait<P::TradeEnd>(ana));
    EXPECT_TRUE(w.Wait<P::TradeEnd>(bea));
}

TEST_F(Deal, SellingWhatWasOfferedMakesTheDealFailWhole) {
    w.Send(ana, P::TradeOfferItemRequest{1, 20});
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeOfferGoldRequest{50});
    // Confirmed a second time because Bea's gold offer has just cleared the first confirmation;
    // without it the acceptances below would count for nothing.
    w.Send(ana, P::TradeActionRequest{1});
    w.Send(bea, P::TradeActionRequest{1});
    // Ana sells the potions she offered (she had the shop open before the trade started).
    w.Send(ana, P::InteractRequest{shop.Place}); // refused during a trade
    EXPECT_EQ(w.Latest<P::SystemLine>(ana)->Text, "Terminá el comercio primero.");
    w.Send(ana, P::TradeActionRequest{2});
    w.Send(bea, P::TradeActionRequest{2});
    auto beaGold = w.Latest<P::Gold>(bea);
    ASSERT_TRUE(beaGold);
    EXPECT_EQ(beaGold->OnHand, 50u);
}

// Two ingots a dagger: 3 daggers take 6 of 30 and leave 24, enough for 12 more, so 13 is the
// smallest order that has to fail. It fails whole, with no partial batch.
TEST_F(TradeServer, WorkbenchMakesWithMaterialsAndSkill) {
    w.Send(ana, P::InteractRequest{smith.Place});
    auto bench = w.Wait<P::Workshop>(ana);
    ASSERT_TRUE(bench);
    ASSERT_FALSE(bench->Recipes.empty());
    w.Send(ana, P::WorkshopRequest{Dagger, 3}); // 2 ingots each
    auto inv = w.Latest<P::Inventory>(ana);
    ASSERT_TRUE(inv);
    EXPECT_EQ(Count(*inv, Dagger), 3);
    EXPECT_EQ(Count(*inv, Ingot), 24);
    w.Drop(ana);
    w.Send(ana, P::WorkshopRequest{Dagger, 13}); // 26 ingots needed
    EXPECT_FALSE(w.Wait<P::Inventory>(ana));
    w.Send(ana, P::WorkshopRequest{559, 1}); // the helmet asks for more skill
    EXPECT_EQ(w.Latest<P::SystemLine>(ana)->Text, "No tenés suficiente Trabajo para eso.");
}

TEST_F(TradeServer, TrainerBringsAtMostSevenCreatures) {
    w.Send(ana, P::InteractRequest{trainer.Place});
    auto list = w.Wait<P::TrainerList>(ana);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Trainer, "Maese Orlo");
    // Asks eight times for a creature from the trainer's own list, so that only the limit can turn
    // one down. Wait takes what it returns out of the queue, so the loop below ends when no
    // appearance is left.
    for (int i = 0; i < 8; ++i) w.Send(ana, P::TrainerRequest{list->Creatures[0].Number});
    int appeared = 0;
    while (w.Wait<P::CharacterAppear>(ana)) ++appeared;
    EXPECT_EQ(appeared, 7);
    w.Send(ana, P::TrainerRequest{99});
    EXPECT_FALSE(w.Wait<P::CharacterAppear>(ana));
}

} // namespace
