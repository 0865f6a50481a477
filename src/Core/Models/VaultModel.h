#pragma once
#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Morvek::Core {

// The 40 vault slots and the vault's gold (#34-#36, #39).
class VaultModel {
public:
    static constexpr int SlotCount = 40;

    void Load(const Protocol::VaultOpen& msg);
    void Take(const Protocol::VaultUpdate& msg);
    void Take(const Protocol::VaultGold& msg);
    void Take(const Protocol::VaultClosed&) { Reset(); }
    void Reset();

    bool Open() const { return _open; }
    const Protocol::ItemSlot& Slot(int n) const;
    uint32_t Gold() const { return _gold; }
    uint32_t Identifier() const { return _id; }
    static bool CanStore(const Protocol::ItemSlot& item);

    // None for an empty slot, a number outside 1..40 or an amount outside 1..the stack.
    std::optional<Protocol::VaultRequest> WithdrawRequest(int slot, int64_t amount) const;
    // None for an item the vault does not take, a bag slot outside 1..20 or an amount outside 1..the stack.
    std::optional<Protocol::VaultRequest> DepositRequest(const InventoryModel& inv, int slot, int64_t amount) const;
    // None for amount <= 0, beyond the gold held on that side, or beyond the 32-bit range (never narrowed).
    std::optional<Protocol::VaultRequest> GoldRequest(bool deposit, uint32_t onHand, int64_t amount) const;
    static Protocol::VaultRequest CloseRequest();
    // Asks the banker of this vault for the gold transfer; none while no vault is open.
    std::optional<Protocol::GoldTransferInfoRequest> TransferInfoRequest() const;
    uint32_t Version() const { return _version; }

private:
    std::array<Protocol::ItemSlot, SlotCount> _slots{};
    uint32_t _gold = 0, _id = 0;
    bool _open = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
