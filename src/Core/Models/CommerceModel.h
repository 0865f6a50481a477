#pragma once
#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Morvek::Core {

// The merchant's 35 goods with their unit prices (#31-#33).
class CommerceModel {
public:
    static constexpr int SlotCount = 35;

    // The inventory slot and item a sale refers to (the HUD's "Vender" asks the amount afterwards).
    struct Sale {
        uint8_t Slot = 0;
        uint16_t ItemId = 0;
    };

    void Load(const Protocol::CommerceStart& msg);
    void Take(const Protocol::CommerceUpdate& msg);
    void Take(const Protocol::CommerceEnd&) { Reset(); }
    void Reset();

    bool Open() const { return _open; }
    const std::string& Merchant() const { return _merchant; }
    // Shop slot n (1..35); one shared empty record for any other number.
    const Protocol::ItemSlot& Slot(int n) const;
    // Unit price of slot n (0 for an empty slot or a number outside 1..35; never negative).
    int64_t UnitPrice(int n) const;
    // Price of `amount` units, saturating at the 64-bit maximum instead of wrapping.
    int64_t Cost(int n, int64_t amount) const;
    // The merchant buys what it trades in: an item that may be sold, of a kind among its own goods.
    bool Buys(const Protocol::ItemSlot& item) const;
    bool CanSell(const Protocol::ItemSlot& item) const { return _open && Buys(item); }
    // A sale of inventory slot n's whole stack, or none when the merchant would not buy it.
    std::optional<Sale> BuildSale(const InventoryModel& inv, int slot) const;
    // None unless the shop is open, the slot holds goods and 1 <= amount <= what the merchant has.
    std::optional<Protocol::CommerceBuyRequest> BuyRequest(int slot, int64_t amount) const;
    // None unless the shop is open, the merchant buys the item and 1 <= amount <= the stack.
    std::optional<Protocol::CommerceSellRequest> SellRequest(const InventoryModel& inv, int slot, int64_t amount) const;
    static Protocol::CommerceEndRequest EndRequest() { return {}; }
    uint32_t Version() const { return _version; }

private:
    std::array<Protocol::ItemSlot, SlotCount> _slots{};
    std::array<int64_t, SlotCount> _prices{};
    std::string _merchant;
    bool _open = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
