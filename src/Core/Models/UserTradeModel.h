#pragma once
// A trade between two players (#40-#45): both offers, the trade chat and who has confirmed or accepted.
#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace Morvek::Core {

class UserTradeModel {
public:
    static constexpr int SlotCount = 20;
    static constexpr size_t ChatLimit = 60; // a full chat drops its oldest entry

    struct ChatEntry {
        std::string Sender; // "" = a system line
        std::string Text;
    };

    // An invitation from another player; kept until answered, a trade starts or the model resets.
    void RecordInvite(const Protocol::TradeInvitation& msg);
    const std::string& Inviter() const { return _inviter; }
    void Start(const Protocol::TradeStart& msg);
    void Take(const Protocol::TradeOffers& msg);
    void Take(const Protocol::TradeFlags& msg);
    void Take(const Protocol::TradeChat& msg);
    void Take(const Protocol::TradeEnd&) { Reset(); }
    void Reset();

    bool Open() const { return _open; }
    const std::string& Partner() const { return _partner; }
    const Protocol::ItemSlot& OwnSlot(int n) const;
    const Protocol::ItemSlot& PartnerSlot(int n) const;
    uint32_t OwnGold() const { return _ownGold; }
    uint32_t PartnerGold() const { return _partnerGold; }
    const std::deque<ChatEntry>& Chat() const { return _chat; }
    bool Active() const { return _active; }
    bool PlayerConfirmed() const { return _playerConfirmed; }
    bool PartnerConfirmed() const { return _partnerConfirmed; }
    bool PlayerAccepted() const { return _playerAccepted; }
    bool PartnerAccepted() const { return _partnerAccepted; }

    // Units of inventory slot n already in the own offer. Offers name items, not bag slots, so the offered units
    // of an item count against its bag slots in slot order.
    int OfferedUnits(const InventoryModel& inv, int n) const;
    // Inventory slot n as the trade shows it: the units not yet offered (empty when all are).
    Protocol::ItemSlot InventoryView(const InventoryModel& inv, int n) const;
    int OfferableCount(const InventoryModel& inv, int n) const;
    static bool MayTrade(const Protocol::ItemSlot& item);

    // The own offer may change until the player confirms it.
    bool MayEdit() const { return _open && _active && !_playerConfirmed; }
    // The HUD's "Ofrecer" entry: offers are taken exactly while the own offer may change.
    bool AcceptsOffers() const { return MayEdit(); }
    // Something must be on the table (either side) to confirm.
    bool MayConfirm() const;
    // Both offers confirmed, and the player has not accepted yet.
    bool MayAccept() const { return _open && _active && _playerConfirmed && _partnerConfirmed && !_playerAccepted; }

    std::optional<Protocol::TradeOfferItemRequest> OfferItemRequest(const InventoryModel& inv, int slot,
                                                                    int64_t amount) const;
    std::optional<Protocol::TradeRemoveItemRequest> RemoveItemRequest(int offerSlot, int64_t amount) const;
    // Sets the offered gold to amount (0 takes it back); none beyond the gold on hand.
    std::optional<Protocol::TradeOfferGoldRequest> OfferGoldRequest(uint32_t onHand, int64_t amount) const;
    // Accepts the recorded invitation; none without one or while a trade is open.
    std::optional<Protocol::TradeAcceptRequest> AcceptInvitationRequest() const;
    // Asks a player to trade ("/comerciar"); none for no character or while a trade is open.
    std::optional<Protocol::TradeRequest> StartTradeRequest(int32_t characterId) const;
    uint32_t Version() const { return _version; }

private:
    int TotalOffered(uint16_t itemId) const;
    std::array<Protocol::ItemSlot, SlotCount> _own{}, _theirs{};
    std::deque<ChatEntry> _chat;
    std::string _partner, _inviter;
    uint32_t _ownGold = 0, _partnerGold = 0;
    bool _open = false, _active = false, _playerConfirmed = false, _partnerConfirmed = false, _playerAccepted = false,
         _partnerAccepted = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
