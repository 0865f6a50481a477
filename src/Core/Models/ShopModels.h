#pragma once
// Models of the windows the server runs at an NPC: the merchant's shop, the vault and the gold transfer between
// vaults. Each has a 32-bit version that changes on every update; requests come from factories that may refuse.
#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// The gold transfer form: the vault's gold, one transfer in flight at a time, and the bank's last answer.
class GoldTransferModel {
public:
    // How long a sent transfer waits for the bank before the form is usable again.
    static constexpr uint64_t TimeoutMs = 10000;
    static constexpr int MaxNameLength = 20; // characters

    struct Result {
        std::string Message;
        bool Success = false;
    };

    void Load(const Protocol::GoldTransferInfo& msg);
    void Take(const Protocol::VaultGold& msg);
    // Stores the answer as a new result object (a repeated answer is still a new one) and ends the wait.
    void Take(const Protocol::GoldTransferResult& msg);

    uint32_t VaultGold() const { return _vaultGold; }
    // None, or the last answer; compare by pointer.
    const std::shared_ptr<const Result>& LastResult() const { return _result; }
    bool Busy(uint64_t nowMs) const { return _waiting && nowMs < _sentMs + TimeoutMs; }
    void Dismiss();

    // Error text for a recipient as typed, or none ("" and blanks only are refused).
    static std::optional<std::string> NameCheck(std::string_view text);
    // Error text for a parsed amount, or none.
    std::optional<std::string> AmountCheck(std::optional<int64_t> amount) const;
    // The transfer request for a valid form, or none. Starts the wait and forgets the previous answer, so a wait
    // that runs out is never mistaken for an answer. The own name only serves the self-transfer check: the
    // request never carries it.
    std::optional<Protocol::GoldTransferRequest> Begin(std::string_view recipient, std::string_view amountText,
                                                       std::string_view ownName, uint64_t nowMs);
    // "¿Transferir 1.000 monedas a Pepe? En tu bóveda quedan 9.000."
    static std::string ConfirmText(std::string_view recipient, int64_t amount, uint32_t vaultGold);
    uint32_t Version() const { return _version; }

private:
    uint32_t _vaultGold = 0;
    std::shared_ptr<const Result> _result;
    bool _waiting = false;
    uint64_t _sentMs = 0;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
