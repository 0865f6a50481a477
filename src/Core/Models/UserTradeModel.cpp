/*
 * Mirrors a trade as the messages report it and builds the player's requests from that state.
 * Building a request changes nothing here: offered items and gold appear once a later TradeOffers
 * message is taken. The bag is not stored either; callers pass it in, and the units already
 * offered are worked out against it each time. Each message taken raises the version, so a reader
 * can tell that something changed by comparing numbers.
 */
#include "Core/Models/UserTradeModel.h"

#include "Core/Models/ItemRules.h"

#include <algorithm>

namespace Morvek::Core {

namespace {
// Returned by reference for slot numbers out of range, so it has to outlive the calls.
const Protocol::ItemSlot EmptyItem{};

void CopySlots(std::array<Protocol::ItemSlot, UserTradeModel::SlotCount>& to,
               const std::vector<Protocol::ItemSlot>& from) {
    // Clearing first empties the slots a shorter list no longer covers; entries beyond SlotCount
    // are dropped.
    to.fill({});
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) to[i] = from[i];
}
} // namespace

void UserTradeModel::RecordInvite(const Protocol::TradeInvitation& msg) {
    _inviter = msg.Inviter;
    ++_version;
}

void UserTradeModel::Start(const Protocol::TradeStart& msg) {
    // Must come first: it clears the flags and the partner set below, along with offers, chat and
    // invitation left from before. It also raises the version for this method.
    Reset();
    _open = true;
    _active = true;
    _partner = msg.Partner;
}

void UserTradeModel::Take(const Protocol::TradeOffers& msg) {
    CopySlots(_own, msg.OwnSlots);
    CopySlots(_theirs, msg.PartnerSlots);
    _ownGold = msg.OwnGold;
    _partnerGold = msg.PartnerGold;
    ++_version;
}

void UserTradeModel::Take(const Protocol::TradeFlags& msg) {
    _active = msg.Active;
    _playerConfirmed = msg.PlayerConfirmed;
    _partnerConfirmed = msg.PartnerConfirmed;
    _playerAccepted = msg.PlayerAccepted;
    _partnerAccepted = msg.PartnerAccepted;
    ++_version;
}

void UserTradeModel::Take(const Protocol::TradeChat& msg) {
    _chat.push_back({msg.Sender, msg.Text});
    while (_chat.size() > ChatLimit) _chat.pop_front();
    ++_version;
}

void UserTradeModel::Reset() {
    _own.fill({});
    _theirs.fill({});
    _chat.clear();
    _partner.clear();
    _inviter.clear();
    _ownGold = _partnerGold = 0;
    _open = _active = _playerConfirmed = _partnerConfirmed = _playerAccepted = _partnerAccepted = false;
    // Counts on instead of returning to 0, so a reader holding an older number still sees a
    // change.
    ++_version;
}

const Protocol::ItemSlot& UserTradeModel::OwnSlot(int n) const {
    return n < 1 || n > SlotCount ? EmptyItem : _own[static_cast<size_t>(n - 1)];
}

const Protocol::ItemSlot& UserTradeModel::PartnerSlot(int n) const {
    return n < 1 || n > SlotCount ? EmptyItem : _theirs[static_cast<size_t>(n - 1)];
}

int UserTradeModel::TotalOffered(uint16_t itemId) const {
    int total = 0;
    for (const auto& s : _own)
        if (!ItemRules::IsEmpty(s) && s.ItemId == itemId) total += s.Amount;
    return total;
}

// Hands the offered total out to the bag slots from the first on. With 7 units offered and the
// item in slots 1 and 3 holding 5 and 4, slot 1 accounts for 5 and slot 3 for 7 - 5 = 2.
int UserTradeModel::OfferedUnits(const InventoryModel& inv, int n) const {
    const auto& item = inv.Slot(n);
    if (ItemRules::IsEmpty(item)) return 0;
    int left = TotalOffered(item.ItemId);
    for (int i = 1; i < n; ++i) {
        const auto& before = inv.Slot(i);
        if (!ItemRules::IsEmpty(before) && before.ItemId == item.ItemId) left -= before.Amount;
    }
    // Negative when earlier slots already cover the whole offer, and above the stack when later
    // slots share it; both are cut to this slot's range.
    return std::clamp(left, 0, static_cast<int>(item.Amount));
}

Protocol::ItemSlot UserTradeModel::InventoryView(const InventoryModel& inv, int n) const {
    Protocol::ItemSlot view = inv.Slot(n);
    int left = OfferableCount(inv, n);
    // A fully offered stack becomes a blank slot, not an item with amount 0.
    if (left <= 0) return {};
    view.Amount = static_cast<uint16_t>(left);
    return view;
}

int UserTradeModel::OfferableCount(const InventoryModel& inv, int n) const {
    const auto& item = inv.Slot(n);
    // OfferedUnits stays within 0..Amount, so the difference is never negative.
    return ItemRules::IsEmpty(item) ? 0 : item.Amount - OfferedUnits(inv, n);
}

bool UserTradeModel::MayTrade(const Protocol::ItemSlot& item) { return ItemRules::CanTrade(item); }

bool UserTradeModel::MayConfirm() const {
    if (!MayEdit()) return false;
    if (_ownGold > 0 || _partnerGold > 0) return true;
    auto any = [](const auto& slots) {
        return std::any_of(slots.begin(), slots.end(), [](const auto& s) { return !ItemRules::IsEmpty(s); });
    };
    return any(_own) || any(_theirs);
}

std::optional<Protocol::TradeOfferItemRequest> UserTradeModel::OfferItemRequest(const InventoryModel& inv, int slot,
                                                                                int64_t amount) const {
    // The range is tested before the slot is read and before the number is narrowed to 8 bits.
    if (!MayEdit() || slot < 1 || slot > InventoryModel::SlotCount || !MayTrade(inv.Slot(slot))) return std::nullopt;
    // Measured against what is left, not the stack: with 5 in the slot and 2 of them offered, 3 is
    // the most that can be added.
    if (amount < 1 || amount > OfferableCount(inv, slot)) return std::nullopt;
    return Protocol::TradeOfferItemRequest{static_cast<uint8_t>(slot), static_cast<uint16_t>(amount)};
}

std::optional<Protocol::TradeRemoveItemRequest> UserTradeModel::RemoveItemRequest(int offerSlot,
                                                                                  int64_t amount) const {
    if (!MayEdit() || offerSlot < 1 || offerSlot > SlotCount) return std::nullopt;
    const auto& item = OwnSlot(offerSlot);
    if (ItemRules::IsEmpty(item) || amount < 1 || amount > item.Amount) return std::nullopt;
    return Protocol::TradeRemoveItemRequest{static_cast<uint8_t>(offerSlot), static_cast<uint16_t>(amount)};
}

std::optional<Protocol::TradeOfferGoldRequest> UserTradeModel::OfferGoldRequest(uint32_t onHand,
                                                                                int64_t amount) const {
    // Compared as signed 64-bit values, so a negative or huge amount is refused before the cast to
    // 32 bits could change it.
    if (!MayEdit() || amount < 0 || amount > static_cast<int64_t>(onHand)) return std::nullopt;
    return Protocol::TradeOfferGoldRequest{static_cast<uint32_t>(amount)};
}

std::optional<Protocol::TradeAcceptRequest> UserTradeModel::AcceptInvitationRequest() const {
    if (_open || _inviter.empty()) return std::nullopt;
    return Protocol::TradeAcceptRequest{_inviter};
}

std::optional<Protocol::TradeRequest> UserTradeModel::StartTradeRequest(int32_t characterId) const {
    if (_open || characterId <= 0) return std::nullopt;
    return Protocol::TradeRequest{characterId};
}

} // namespace Morvek::Core
