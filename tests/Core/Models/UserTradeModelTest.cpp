/*
 * Drives a UserTradeModel through invitation, start, offers, confirmation and end, with an
 * InventoryModel beside it as the player's bag. Server messages go in through Take or Start, and
 * the request methods return a value just when the current state and the bag allow the action. The
 * bag itself is not changed by an offer; the model works out what is left in each slot from the
 * offers on the table. Slot numbers count from 1 for the bag and the table alike.
 */
#include "Core/Models/ItemRules.h"
#include "Core/Models/UserTradeModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

P::ItemSlot Item(uint16_t id, uint16_t amount, bool equipped = false) {
    P::ItemSlot s;
    s.Name = "Cosa";
    s.ItemId = id;
    s.Amount = amount;
    s.Equipped = equipped;
    return s;
}

// The position in the vector decides the slot: the first item lands in slot 1, the second in slot
// 2.
InventoryModel Bag(std::vector<P::ItemSlot> slots) {
    InventoryModel inv;
    inv.Take(P::Inventory{std::move(slots)});
    return inv;
}

// Gives an open trade with an empty table and no flags message taken yet, a state in which editing
// is already allowed.
UserTradeModel Started() {
    UserTradeModel m;
    m.Start(P::TradeStart{"Ana"});
    return m;
}

} // namespace

TEST(UserTradeModel, InvitationAndStart) {
    UserTradeModel m;
    EXPECT_FALSE(m.AcceptInvitationRequest());
    m.RecordInvite(P::TradeInvitation{"Ana"});
    auto accept = m.AcceptInvitationRequest();
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->Inviter, "Ana");
    // A character id of 0 yields no request even though an invitation is recorded.
    EXPECT_FALSE(m.StartTradeRequest(0));
    ASSERT_TRUE(m.StartTradeRequest(77));
    // Asking a second time gives the same answer, so building the request does not use up the
    // invitation.
    EXPECT_EQ(m.StartTradeRequest(77)->CharacterId, 77);

    uint32_t v = m.Version();
    m.Start(P::TradeStart{"Ana"});
    EXPECT_NE(m.Version(), v);
    EXPECT_TRUE(m.Open());
    EXPECT_EQ(m.Partner(), "Ana");
    // Starting the trade ends the invitation: neither of the two requests above can be built while
    // the trade is open.
    EXPECT_FALSE(m.AcceptInvitationRequest());
    EXPECT_FALSE(m.StartTradeRequest(77));
    m.Take(P::TradeEnd{});
    EXPECT_FALSE(m.Open());
    EXPECT_TRUE(m.Partner().empty());
}

TEST(UserTradeModel, PermissionsFollowTheFlags) {
    UserTradeModel m = Started();
    InventoryModel inv = Bag({Item(5, 3)});
    EXPECT_TRUE(m.MayEdit());
    EXPECT_FALSE(m.MayConfirm()); // nothing on the table
    EXPECT_FALSE(m.MayAccept());
    // The first list and gold amount are the player's own side, the last two the partner's.
    m.Take(P::TradeOffers{{Item(5, 1)}, 0, {}, 0});
    EXPECT_TRUE(m.MayConfirm());

    struct Case {
        bool active, playerConfirmed, partnerConfirmed, playerAccepted;
        bool edit, confirm, accept;
    } cases[] = {
        {true, false, false, false, true, true, false},
        {true, true, false, false, false, false, false},
        {true, false, true, false, true, true, false},
        {true, true, true, false, false, false, true},
        {true, true, true, true, false, false, false},
        {false, false, false, false, false, false, false},
        {false, true, true, false, false, false, false},
    };
    // The item offered above stays on the table through all rows, since flags do not clear offers.
    // The player's own confirmation closes editing, while the partner's alone does not. Accepting
    // needs both confirmations and is possible once; an inactive trade allows nothing.
    for (const auto& c : cases) {
        m.Take(P::TradeFlags{c.active, c.playerConfirmed, c.partnerConfirmed, c.playerAccepted, false});
        EXPECT_EQ(m.MayEdit(), c.edit);
        EXPECT_EQ(m.AcceptsOffers(), c.edit);
        EXPECT_EQ(m.MayConfirm(), c.confirm);
        EXPECT_EQ(m.MayAccept(), c.accept);
        EXPECT_EQ(m.OfferItemRequest(inv, 1, 1).has_value(), c.edit);
        EXPECT_EQ(m.OfferGoldRequest(100, 50).has_value(), c.edit);
        EXPECT_EQ(m.RemoveItemRequest(1, 1).has_value(), c.edit);
    }
    UserTradeModel closed;
    EXPECT_FALSE(closed.MayEdit());
    EXPECT_FALSE(closed.OfferItemRequest(inv, 1, 1));
}

TEST(UserTradeModel, OfferedUnitsSpreadOverBagSlotsInOrder) {
    UserTradeModel m = Started();
    InventoryModel inv = Bag({Item(5, 3), Item(9, 2), Item(5, 4), Item(6, 1, true)});
    // Slot 1 holds 3 of item 5 and covers the first 3 units, slot 3 covers the other 2 of its 4.
    // That leaves 0 and 2 to offer, and slot 2 with item 9 is untouched.
    m.Take(P::TradeOffers{{Item(5, 2), Item(5, 3)}, 0, {}, 0}); // 5 units of item 5 offered
    EXPECT_EQ(m.OfferedUnits(inv, 1), 3);
    EXPECT_EQ(m.OfferedUnits(inv, 3), 2);
    EXPECT_EQ(m.OfferedUnits(inv, 2), 0);
    EXPECT_EQ(m.OfferableCount(inv, 1), 0);
    EXPECT_EQ(m.OfferableCount(inv, 3), 2);
    EXPECT_TRUE(ItemRules::IsEmpty(m.InventoryView(inv, 1)));
    EXPECT_EQ(m.InventoryView(inv, 3).Amount, 2);
    EXPECT_EQ(m.InventoryView(inv, 2).Amount, 2);
    EXPECT_TRUE(ItemRules::IsEmpty(m.InventoryView(inv, 21)));

    EXPECT_FALSE(m.OfferItemRequest(inv, 1, 1)); // nothing left there
    EXPECT_TRUE(m.OfferItemRequest(inv, 3, 2));
    // Slot 3 holds 4 units, but just 2 are still free, so the limit is what remains and not the
    // slot's amount.
    EXPECT_FALSE(m.OfferItemRequest(inv, 3, 3));
    EXPECT_FALSE(m.OfferItemRequest(inv, 4, 1)); // equipped
    EXPECT_FALSE(m.OfferItemRequest(inv, 0, 1));
    EXPECT_FALSE(m.OfferItemRequest(inv, 3, 0));

    // The second offer slot holds 3 units: all 3 may be taken back, 4 may not.
    ASSERT_TRUE(m.RemoveItemRequest(2, 3));
    EXPECT_FALSE(m.RemoveItemRequest(2, 4));
    EXPECT_FALSE(m.RemoveItemRequest(3, 1)); // empty offer slot
    EXPECT_FALSE(m.RemoveItemRequest(21, 1));
}

TEST(UserTradeModel, GoldOffersStayWithinTheGoldOnHand) {
    UserTradeModel m = Started();
    EXPECT_EQ(m.OfferGoldRequest(1500, 1500)->Amount, 1500u);
    // Zero is a valid gold offer, unlike a zero item amount.
    EXPECT_EQ(m.OfferGoldRequest(1500, 0)->Amount, 0u);
    EXPECT_FALSE(m.OfferGoldRequest(1500, 1501));
    EXPECT_FALSE(m.OfferGoldRequest(1500, -1));
    // 2^32 cut to 32 bits would become 0 and pass, so the comparison has to happen in 64 bits
    // before narrowing.
    EXPECT_FALSE(m.OfferGoldRequest(4294967295u, int64_t(1) << 32));
}

TEST(UserTradeModel, ChatKeepsTheLastSixtyEntries) {
    UserTradeModel m = Started();
    for (int i = 0; i < 75; ++i) m.Take(P::TradeChat{i % 2 ? "Ana" : "", "línea " + std::to_string(i)});
    ASSERT_EQ(m.Chat().size(), UserTradeModel::ChatLimit);
    EXPECT_EQ(m.Chat().front().Text, "línea 15");
    EXPECT_EQ(m.Chat().back().Text, "línea 74");
    EXPECT_EQ(m.Chat().back().Sender, "");
}
