/*
 * Checks the rules for selling, buying, storing and transferring, mostly at the edges where an
 * amount could overflow, narrow or exceed what is held. The models are filled by protocol messages
 * through Load and Take, and their request functions then return either a message to send or
 * nothing when the input is refused. Slots count from 1, so the first item of a vector is slot 1,
 * and 0 is not a slot. Version is read just before a change, to see that the change is signalled.
 */
#include "Core/Models/ItemRules.h"
#include "Core/Models/CommerceModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/VaultModel.h"
#include "Core/Protocol/Codes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

P::ItemSlot Item(uint16_t id, uint16_t amount, uint8_t kind = 1, int32_t value = 300, bool equipped = false) {
    P::ItemSlot s;
    s.Name = "Cosa";
    s.ItemId = id;
    s.Amount = amount;
    s.Kind = kind;
    s.Value = value;
    s.Equipped = equipped;
    return s;
}

// The bag is filled through Take, as by a server message, so the first element ends up in slot 1.
InventoryModel Bag(std::vector<P::ItemSlot> slots) {
    InventoryModel inv;
    inv.Take(P::Inventory{std::move(slots)});
    return inv;
}

CommerceModel Shop(std::vector<P::ShopSlot> goods) {
    CommerceModel m;
    m.Load(P::CommerceStart{"Tobías", std::move(goods)});
    return m;
}

} // namespace

// An unworn item sells for a third of its value: 900 gives 300 each. Wear scales that, so at 50
// percent one sword brings 150. Counts of zero or less, negative values and empty slots all yield
// 0.
TEST(ItemRules, SellValueScalesWithWearAndNeverOverflows) {
    P::ItemSlot sword = Item(5, 3, 2, 900);
    EXPECT_EQ(ItemRules::SellValue(sword, 1), 300);
    EXPECT_EQ(ItemRules::SellValue(sword, 3), 900);
    EXPECT_EQ(ItemRules::SellValue(sword, 0), 0);
    EXPECT_EQ(ItemRules::SellValue(sword, -4), 0);
    sword.Wear = P::ItemWear{50, 1, ""};
    EXPECT_TRUE(ItemRules::IsWorn(sword));
    EXPECT_EQ(ItemRules::SellValue(sword, 1), 150);
    sword.Wear->Percent = 250; // a bad bar counts as full
    EXPECT_FALSE(ItemRules::IsWorn(sword));
    EXPECT_EQ(ItemRules::SellValue(sword, 1), 300);
    P::ItemSlot rich = Item(9, 65535, 1, std::numeric_limits<int32_t>::max());
    // The exact figure is left open; a product that wrapped round to a negative number or to zero
    // would fail here.
    EXPECT_GT(ItemRules::SellValue(rich, std::numeric_limits<int64_t>::max()), 0);
    EXPECT_EQ(ItemRules::SellValue(Item(9, 1, 1, -5), 1), 0);
    EXPECT_EQ(ItemRules::SellValue(Item(0, 0), 1), 0);
}

TEST(CommerceModel, LoadUpdateResetAndVersion) {
    CommerceModel m;
    uint32_t v = m.Version();
    std::vector<P::ShopSlot> goods(40, P::ShopSlot{Item(7, 10), 25}); // beyond 35 is cut
    // Index 1 is slot 2, which is why UnitPrice(2) is the one that reads 0 below.
    goods[1].Price = -8;                                               // a negative price reads as 0
    m.Load(P::CommerceStart{"Tobías", goods});
    EXPECT_NE(m.Version(), v);
    EXPECT_TRUE(m.Open());
    EXPECT_EQ(m.Merchant(), "Tobías");
    EXPECT_EQ(m.UnitPrice(1), 25);
    EXPECT_EQ(m.UnitPrice(2), 0);
    EXPECT_EQ(m.UnitPrice(36), 0);
    // Equal addresses show that slots outside the range share one object, so a caller gets a valid
    // reference for a bad index too.
    EXPECT_EQ(&m.Slot(0), &m.Slot(99));

    v = m.Version();
    // Slots 0 and 36 lie outside the shop's 1 to 35. They travel with a valid entry to show that
    // bad ones do not stop slot 3 from being updated.
    m.Take(P::CommerceUpdate{{P::ShopSlotUpdate{3, Item(8, 2), 70}, P::ShopSlotUpdate{0, Item(1, 1), 1},
                              P::ShopSlotUpdate{36, Item(1, 1), 1}}});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Slot(3).ItemId, 8);
    EXPECT_EQ(m.UnitPrice(3), 70);

    v = m.Version();
    m.Take(P::CommerceEnd{});
    EXPECT_NE(m.Version(), v);
    EXPECT_FALSE(m.Open());
    EXPECT_TRUE(ItemRules::IsEmpty(m.Slot(3)));
    // Slot 3 held two items before the end message, so a purchase that worked then must be refused
    // now.
    EXPECT_FALSE(m.BuyRequest(3, 1));
}

TEST(CommerceModel, CostSaturatesInsteadOfWrapping) {
    // Slot 1 costs half the largest 64-bit value, so three of them would exceed the range and Cost
    // must stop at the maximum. Slot 2 is the ordinary case: 3 at 120 make 360.
    CommerceModel m = Shop({P::ShopSlot{Item(7, 60000), std::numeric_limits<int64_t>::max() / 2}, P::ShopSlot{Item(8, 5), 120}});
    EXPECT_EQ(m.Cost(2, 3), 360);
    EXPECT_EQ(m.Cost(2, 0), 0);
    EXPECT_EQ(m.Cost(2, -1), 0);
    EXPECT_EQ(m.Cost(1, 3), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(m.Cost(1, std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(m.Cost(3, 10), 0); // empty slot
}

TEST(CommerceModel, BuyAndSellRequestsRefuseWhatTheyCannotCarry) {
    CommerceModel m = Shop({P::ShopSlot{Item(7, 10, 2), 25}});
    // Slot 1 stocks 10, so 10 passes and 11 does not. Slot 0, the empty slot 2 and slot 36 are
    // refused whatever the amount.
    struct Case {
        int slot;
        int64_t amount;
        bool ok;
    } buys[] = {{1, 1, true}, {1, 10, true}, {1, 11, false}, {1, 0, false}, {1, -3, false},
                {0, 1, false}, {2, 1, false}, {36, 1, false}, {1, 70000, false}};
    for (const auto& c : buys) {
        auto r = m.BuyRequest(c.slot, c.amount);
        EXPECT_EQ(r.has_value(), c.ok) << c.slot << " x " << c.amount;
        if (r) {
            EXPECT_EQ(r->Amount, c.amount);
        }
    }

    // The merchant buys the kinds it sells; equipped items never.
    InventoryModel inv = Bag({Item(20, 4, 2), Item(21, 1, 2, 300, true), Item(22, 3, 5)});
    // Slot 1 shares kind 2 with the shop's goods. Slot 2 has the right kind but is worn by the
    // player, slot 3 is of kind 5, and slot 4 lies past the three items and is empty.
    EXPECT_TRUE(m.Buys(inv.Slot(1)));
    EXPECT_FALSE(m.Buys(inv.Slot(2)));
    EXPECT_FALSE(m.Buys(inv.Slot(3)));
    EXPECT_FALSE(m.Buys(inv.Slot(4)));
    auto sale = m.BuildSale(inv, 1);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->Slot, 1);
    EXPECT_EQ(sale->ItemId, 20);
    EXPECT_FALSE(m.BuildSale(inv, 2));
    EXPECT_FALSE(m.BuildSale(inv, 0));
    auto sell = m.SellRequest(inv, 1, 4);
    ASSERT_TRUE(sell);
    EXPECT_EQ(sell->ItemId, 20);
    EXPECT_EQ(sell->Amount, 4);
    // The stack holds 4, so 5 is refused rather than cut down to what is there.
    EXPECT_FALSE(m.SellRequest(inv, 1, 5));
    EXPECT_FALSE(m.SellRequest(inv, 1, 0));
    EXPECT_FALSE(m.SellRequest(inv, 3, 1));
    // The argument is a slot, not an item id: 21 is the id of the equipped item, but no item sits
    // in slot 21.
    EXPECT_FALSE(m.SellRequest(inv, 21, 1));
}

TEST(VaultModel, SlotsGoldAndRequests) {
    VaultModel m;
    EXPECT_FALSE(m.TransferInfoRequest());
    uint32_t v = m.Version();
    // The id is above the signed 32-bit maximum. The cast further down compares the bits as
    // unsigned, so the id must come back without loss whatever the field's sign.
    m.Load(P::VaultOpen{{Item(4, 12)}, 5000, 0xFFFFFFF0u});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Gold(), 5000u);
    auto info = m.TransferInfoRequest();
    ASSERT_TRUE(info);
    EXPECT_EQ(static_cast<uint32_t>(info->NpcId), 0xFFFFFFF0u);

    v = m.Version();
    // Only slot 2 is a real target. Slot 41 must not become usable through an update, which the
    // refused withdrawal from it confirms later.
    m.Take(P::VaultUpdate{{P::SlotUpdate{2, Item(6, 1)}, P::SlotUpdate{41, Item(6, 1)}, P::SlotUpdate{0, Item(6, 1)}}});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Slot(2).ItemId, 6);
    v = m.Version();
    m.Take(P::VaultGold{7});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Gold(), 7u);

    // Taking the whole stack of 12 is allowed and 13 is not; slot 3 is empty.
    auto w = m.WithdrawRequest(1, 12);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Action, P::VaultAction::WithdrawItem);
    EXPECT_EQ(w->Slot, 1);
    EXPECT_FALSE(m.WithdrawRequest(1, 13));
    EXPECT_FALSE(m.WithdrawRequest(3, 1));
    EXPECT_FALSE(m.WithdrawRequest(41, 1));

    InventoryModel inv = Bag({Item(30, 2), Item(31, 1, 2, 10, true)});
    auto d = m.DepositRequest(inv, 1, 2);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Action, P::VaultAction::DepositItem);
    EXPECT_FALSE(m.DepositRequest(inv, 2, 1)); // equipped: not stored
    EXPECT_FALSE(VaultModel::CanStore(inv.Slot(2)));
    EXPECT_FALSE(m.DepositRequest(inv, 1, 3));

    EXPECT_EQ(VaultModel::CloseRequest().Action, P::VaultAction::Close);
    // Closing clears the gold as well, so a later reader does not see the 7 from the last update.
    m.Take(P::VaultClosed{});
    EXPECT_FALSE(m.Open());
    EXPECT_EQ(m.Gold(), 0u);
}

TEST(VaultModel, GoldMovesNeverNarrowBeyondWhatIsHeld) {
    VaultModel m;
    m.Load(P::VaultOpen{{}, 4000000000u, 1});
    // The largest unsigned 32-bit value, so one coin more no longer fits the request's amount.
    constexpr uint32_t onHand = 4294967295u;
    struct Case {
        bool deposit;
        int64_t amount;
        bool ok;
    } cases[] = {
        {true, 1, true},
        {true, onHand, true},
        {true, int64_t(onHand) + 1, false},       // beyond 32 bits: never wrapped to 0
        {true, (int64_t(1) << 32) + 5, false},    // would narrow to 5
        {true, 0, false},
        {true, -1, false},
        {false, 4000000000, true},
        {false, 4000000001, false},               // more than the vault holds
        {false, std::numeric_limits<int64_t>::max(), false},
    };
    // A deposit is limited by the gold on hand and a withdrawal by the gold in the vault. The
    // amount is checked as 64 bits first; only then may it be narrowed to the 32 bits compared
    // here.
    for (const auto& c : cases) {
        auto r = m.GoldRequest(c.deposit, onHand, c.amount);
        EXPECT_EQ(r.has_value(), c.ok) << c.deposit << " " << c.amount;
        if (r) {
            EXPECT_EQ(r->Amount, static_cast<uint32_t>(c.amount));
            EXPECT_EQ(r->Action, c.deposit ? P::VaultAction::DepositGold : P::VaultAction::WithdrawGold);
        }
    }
    // The vault holds plenty, so only the 10 on hand can be the reason for refusing 11.
    EXPECT_FALSE(m.GoldRequest(true, 10, 11));
}

TEST(GoldTransferModel, NameAndAmountChecks) {
    struct Name {
        const char* text;
        bool ok;
    } names[] = {{"Pepe", true},   {"  Ñandú Rojo ", true}, {"", false},       {"   ", false},
                 {"Pepe1", false}, {"a_b", false},          {"Abcdefghijklmnopqrstu", false}};
    // NameCheck returns something only when there is a problem, hence the negation. Outer blanks
    // are tolerated, while digits, underscores and the 21-letter name are refused.
    for (const auto& n : names) EXPECT_EQ(!GoldTransferModel::NameCheck(n.text), n.ok) << n.text;

    GoldTransferModel m;
    m.Load(P::GoldTransferInfo{1000});
    // True means a complaint here too: a missing amount, zero, a negative one and 1001 of 1000 are
    // rejected, while sending the full 1000 is fine.
    EXPECT_TRUE(m.AmountCheck(std::nullopt));
    EXPECT_TRUE(m.AmountCheck(0));
    EXPECT_TRUE(m.AmountCheck(-5));
    EXPECT_TRUE(m.AmountCheck(1001));
    EXPECT_FALSE(m.AmountCheck(1000));
    EXPECT_EQ(GoldTransferModel::ConfirmText("Pepe", 1000, 10000),
              "¿Transferir 1.000 monedas a Pepe? En tu bóveda quedan 9.000.");
}

TEST(GoldTransferModel, BeginWaitsAnswerOrTimeoutAndForgetsTheOldResult) {
    GoldTransferModel m;
    m.Load(P::GoldTransferInfo{50000});
    EXPECT_FALSE(m.Begin("Pepe", "12.345", "  pepe ", 100)); // self-transfer, any case and blanks
    EXPECT_FALSE(m.Begin("Pepe", "abc", "Yo", 100));
    EXPECT_FALSE(m.Begin("Pepe", "60.000", "Yo", 100));
    // Refused attempts must not start the wait, or a typing error would block the next try until
    // the timeout.
    EXPECT_FALSE(m.Busy(100));

    uint32_t v = m.Version();
    // The name is trimmed and the dot is read as a thousands separator, so "12.345" becomes 12345.
    // The last argument is the current time in milliseconds, from which the wait is measured.
    auto r = m.Begin("  Pepe ", "12.345", "Yo", 1000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Recipient, "Pepe");
    EXPECT_EQ(r->Amount, 12345u);
    EXPECT_NE(m.Version(), v);
    EXPECT_TRUE(m.Busy(1000));
    EXPECT_TRUE(m.Busy(1000 + GoldTransferModel::TimeoutMs - 1));
    EXPECT_FALSE(m.Begin("Pepe", "1", "Yo", 1500)); // one at a time
    // The answer ends the wait at once, without running down the timeout.
    m.Take(P::GoldTransferResult{true, 12345, "Pepe", "Listo."});
    EXPECT_FALSE(m.Busy(1500));
    auto first = m.LastResult();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Success);

    // The same answer again is a new result object.
    m.Take(P::GoldTransferResult{true, 12345, "Pepe", "Listo."});
    EXPECT_NE(m.LastResult(), first);

    // A second transfer that times out must not show the first one's answer.
    ASSERT_TRUE(m.Begin("Pepe", "1", "Yo", 20000));
    EXPECT_FALSE(m.LastResult());
    // The wait ends at exactly TimeoutMs; one millisecond earlier it still counts as busy, as
    // checked for the first transfer.
    EXPECT_FALSE(m.Busy(20000 + GoldTransferModel::TimeoutMs));
    EXPECT_FALSE(m.LastResult());

    v = m.Version();
    m.Take(P::GoldTransferResult{false, 1, "Pepe", "No existe."});
    m.Dismiss();
    EXPECT_FALSE(m.LastResult());
    EXPECT_NE(m.Version(), v);
}
