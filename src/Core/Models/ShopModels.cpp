/*
 * Implements the state behind the shop, vault and gold transfer windows. Messages fill or patch a
 * model and raise its version, and the request builders check the user's input against that state
 * before narrowing it to the message's field sizes, returning nothing when a check fails. Building
 * a shop or vault request changes no state; the model waits for the next message to show the
 * outcome. Only the transfer form records that a request is pending, which Begin starts and a
 * result ends.
 */
#include "Core/Models/CommerceModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/VaultModel.h"

#include "Core/Models/ItemRules.h"
#include "Core/Models/NumberFormat.h"
#include "Core/Protocol/Codes.h"
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <limits>

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {
// Gives Slot something to return by reference when the number is out of range.
const Protocol::ItemSlot EmptyItem{};
constexpr int64_t MaxStack = std::numeric_limits<uint16_t>::max();

// Compares in 64 bits, so callers can check an amount before casting it. When most is 0, nothing
// passes.
bool AmountWithin(int64_t amount, int64_t most) { return amount >= 1 && amount <= most; }
} // namespace

// ---- CommerceModel ----

void CommerceModel::Load(const Protocol::CommerceStart& msg) {
    // A message may list fewer goods than there are slots; clearing first keeps the previous
    // merchant's goods from showing in the rest. Extra entries are ignored.
    _slots.fill({});
    _prices.fill(0);
    for (size_t i = 0; i < msg.Slots.size() && i < SlotCount; ++i) {
        _slots[i] = msg.Slots[i].Item;
        // Negative prices are stored as 0, which Cost relies on for its overflow test.
        _prices[i] = msg.Slots[i].Price > 0 ? msg.Slots[i].Price : 0;
    }
    _merchant = msg.Merchant;
    _open = true;
    ++_version;
}

void CommerceModel::Take(const Protocol::CommerceUpdate& msg) {
    for (const auto& u : msg.Slots) {
        if (u.Slot < 1 || u.Slot > SlotCount) continue; // outside the shop: ignored
        // Message slots count from 1: slot 35 is stored at index 34.
        _slots[u.Slot - 1u] = u.Item;
        _prices[u.Slot - 1u] = u.Price > 0 ? u.Price : 0;
    }
    ++_version;
}

void CommerceModel::Reset() {
    _slots.fill({});
    _prices.fill(0);
    _merchant.clear();
    _open = false;
    // The version keeps rising instead of restarting at 0, so a view holding an older number still
    // notices the reset.
    ++_version;
}

const Protocol::ItemSlot& CommerceModel::Slot(int n) const {
    if (n < 1 || n > SlotCount) return EmptyItem;
    return _slots[static_cast<size_t>(n - 1)];
}

int64_t CommerceModel::UnitPrice(int n) const {
    if (n < 1 || n > SlotCount || ItemRules::IsEmpty(Slot(n))) return 0;
    return _prices[static_cast<size_t>(n - 1)];
}

int64_t CommerceModel::Cost(int n, int64_t amount) const {
    int64_t price = UnitPrice(n);
    if (amount <= 0 || price == 0) return 0;
    // Dividing tests for overflow without causing it. With a price of 4e18 and an amount of 3, the
    // maximum divided by 3 is about 3.07e18, so the result saturates.
    if (price > std::numeric_limits<int64_t>::max() / amount) return std::numeric_limits<int64_t>::max();
    return price * amount;
}

bool CommerceModel::Buys(const Protocol::ItemSlot& item) const {
    if (!ItemRules::CanSell(item)) return false;
    // One slot of the same kind is enough, and empty slots are skipped so their default kind
    // cannot match. A merchant without goods buys nothing.
    for (const auto& s : _slots)
        if (!ItemRules::IsEmpty(s) && s.Kind == item.Kind) return true;
    return false;
}

std::optional<CommerceModel::Sale> CommerceModel::BuildSale(const InventoryModel& inv, int slot) const {
    if (slot < 1 || slot > InventoryModel::SlotCount) return std::nullopt;
    const auto& item = inv.Slot(slot);
    // CanSell also requires an open shop, so this covers SellRequest too.
    if (!CanSell(item)) return std::nullopt;
    return Sale{static_cast<uint8_t>(slot), item.ItemId};
}

std::optional<Protocol::CommerceBuyRequest> CommerceModel::BuyRequest(int slot, int64_t amount) const {
    if (!_open || slot < 1 || slot > SlotCount) return std::nullopt;
    const auto& item = Slot(slot);
    // The 65535 cap protects the 16-bit cast below, where 65537 would turn into 1.
    if (ItemRules::IsEmpty(item) || !AmountWithin(amount, std::min<int64_t>(item.Amount, MaxStack)))
        return std::nullopt;
    return Protocol::CommerceBuyRequest{static_cast<uint8_t>(slot), static_cast<uint16_t>(amount)};
}

std::optional<Protocol::CommerceSellRequest> CommerceModel::SellRequest(const InventoryModel& inv, int slot,
                                                                        int64_t amount) const {
    auto sale = BuildSale(inv, slot);
    // BuildSale has already checked the slot number and the item, so only the amount is left to
    // compare with the stack.
    if (!sale || !AmountWithin(amount, inv.Slot(slot).Amount)) return std::nullopt;
    return Protocol::CommerceSellRequest{sale->Slot, sale->ItemId, static_cast<uint16_t>(amount)};
}

// ---- VaultModel ----

void VaultModel::Load(const Protocol::VaultOpen& msg) {
    // Slots the message leaves out end up empty rather than keeping items from an earlier vault.
    _slots.fill({});
    for (size_t i = 0; i < msg.Slots.size() && i < SlotCount; ++i) _slots[i] = msg.Slots[i];
    _gold = msg.Gold;
    _id = msg.VaultId;
    _open = true;
    ++_version;
}

void VaultModel::Take(const Protocol::VaultUpdate& msg) {
    // Updates outside 1..40 are skipped one by one; the others still apply, and the version rises
    // either way.
    for (const auto& u : msg.Slots)
        if (u.Slot >= 1 && u.Slot <= SlotCount) _slots[u.Slot - 1u] = u.Item;
    ++_version;
}

void VaultModel::Take(const Protocol::VaultGold& msg) {
    _gold = msg.Gold;
    ++_version;
}

void VaultModel::Reset() {
    _slots.fill({});
    _gold = 0;
    _id = 0;
    _open = false;
    ++_version;
}

const Protocol::ItemSlot& VaultModel::Slot(int n) const {
    if (n < 1 || n > SlotCount) return EmptyItem;
    return _slots[static_cast<size_t>(n - 1)];
}

bool VaultModel::CanStore(const Protocol::ItemSlot& item) { return ItemRules::CanStore(item); }

std::optional<Protocol::VaultRequest> VaultModel::WithdrawRequest(int slot, int64_t amount) const {
    if (slot < 1 || slot > SlotCount) return std::nullopt;
    const auto& item = Slot(slot);
    // The stack in the vault is the limit: from a stack of 30, 31 is refused rather than cut to
    // 30.
    if (ItemRules::IsEmpty(item) || !AmountWithin(amount, item.Amount)) return std::nullopt;
    return Protocol::VaultRequest{Protocol::VaultAction::WithdrawItem, static_cast<uint8_t>(slot),
                                  static_cast<uint32_t>(amount)};
}

std::optional<Protocol::VaultRequest> VaultModel::DepositRequest(const InventoryModel& inv, int slot,
                                                                int64_t amount) const {
    if (slot < 1 || slot > InventoryModel::SlotCount) return std::nullopt;
    const auto& item = inv.Slot(slot);
    // The limit here is the bag's stack, and free room in the vault is not checked.
    if (!CanStore(item) || !AmountWithin(amount, item.Amount)) return std::nullopt;
    return Protocol::VaultRequest{Protocol::VaultAction::DepositItem, static_cast<uint8_t>(slot),
                                  static_cast<uint32_t>(amount)};
}

std::optional<Protocol::VaultRequest> VaultModel::GoldRequest(bool deposit, uint32_t onHand, int64_t amount) const {
    // The side that gives the gold sets the limit. With 300 on hand and 5000 in the vault,
    // depositing 500 is refused while withdrawing 500 passes.
    int64_t held = deposit ? onHand : _gold;
    if (!AmountWithin(amount, held)) return std::nullopt; // held <= 2^32-1, so the amount always fits in 32 bits
    return Protocol::VaultRequest{deposit ? Protocol::VaultAction::DepositGold : Protocol::VaultAction::WithdrawGold, 0,
                                  static_cast<uint32_t>(amount)};
}

Protocol::VaultRequest VaultModel::CloseRequest() { return Protocol::VaultRequest{Protocol::VaultAction::Close, 0, 0}; }

std::optional<Protocol::GoldTransferInfoRequest> VaultModel::TransferInfoRequest() const {
    if (!_open) return std::nullopt;
    return Protocol::GoldTransferInfoRequest{static_cast<int32_t>(_id)};
}

// ---- GoldTransferModel ----

void GoldTransferModel::Load(const Protocol::GoldTransferInfo& msg) {
    _vaultGold = msg.VaultGold;
    ++_version;
}

// VaultModel keeps its own copy of this amount, so both models need the message to stay in step.
void GoldTransferModel::Take(const Protocol::VaultGold& msg) {
    _vaultGold = msg.Gold;
    ++_version;
}

void GoldTransferModel::Take(const Protocol::GoldTransferResult& msg) {
    _result = std::make_shared<const Result>(Result{msg.Text, msg.Success});
    // Ends the wait at once, without letting TimeoutMs run out.
    _waiting = false;
    ++_version;
}

// Clears only the shown answer; a transfer still waiting stays busy.
void GoldTransferModel::Dismiss() {
    _result.reset();
    ++_version;
}

std::optional<std::string> GoldTransferModel::NameCheck(std::string_view text) {
    std::string name = Str::Trim(text);
    if (name.empty()) return "Escribí el nombre del personaje.";
    // Counts code points, not bytes: "Ñandú" is 5 characters although it takes 7 bytes in UTF-8.
    if (static_cast<int>(Str::CodePointCount(name)) > MaxNameLength) return "El nombre es demasiado largo.";
    for (char32_t c : Str::ToUtf32(name)) {
        // A letter is recognised by having different lower and upper case forms. Digits and
        // punctuation fail this, as do letters of scripts without case.
        bool letter = Str::ToLowerChar(c) != Str::ToUpperChar(c);
        if (!letter && c != U' ') return "El nombre solo puede tener letras y espacios.";
    }
    return std::nullopt;
}

std::optional<std::string> GoldTransferModel::AmountCheck(std::optional<int64_t> amount) const {
    // Has to come first, since the tests below dereference the amount.
    if (!amount) return "Escribí una cantidad válida.";
    if (*amount <= 0) return "La cantidad tiene que ser mayor que cero.";
    if (*amount > static_cast<int64_t>(_vaultGold)) return "No tenés tanto oro en la bóveda.";
    return std::nullopt;
}

std::optional<Protocol::GoldTransferRequest> GoldTransferModel::Begin(std::string_view recipient,
                                                                      std::string_view amountText,
                                                                      std::string_view ownName, uint64_t nowMs) {
    // Every check runs before the first assignment, so a refused form leaves the wait, the
    // previous answer and the version untouched. A transfer sent at 5000 ms blocks new ones
    // through 14999 ms.
    if (Busy(nowMs) || NameCheck(recipient)) return std::nullopt;
    std::string name = Str::Trim(recipient);
    // Both names are trimmed and compared without case, so " pepe " is still the own name "Pepe".
    if (Str::EqualsIgnoreCase(name, Str::Trim(ownName))) return std::nullopt;
    auto amount = NumberFormat::ParseAmount(amountText);
    if (AmountCheck(amount)) return std::nullopt;
    _waiting = true;
    _sentMs = nowMs;
    _result.reset();
    ++_version;
    // AmountCheck has bounded the amount by the 32-bit vault gold, so the cast loses nothing.
    return Protocol::GoldTransferRequest{name, static_cast<uint32_t>(*amount)};
}

std::string GoldTransferModel::ConfirmText(std::string_view recipient, int64_t amount, uint32_t vaultGold) {
    int64_t left = static_cast<int64_t>(vaultGold) - amount;
    // The remainder is clamped for display: 150 out of 100 shows 0, not -50.
    return "¿Transferir " + NumberFormat::Grouped(amount) + " monedas a " + std::string(recipient) +
           "? En tu bóveda quedan " + NumberFormat::Grouped(left < 0 ? 0 : left) + ".";
}

} // namespace Morvek::Core
