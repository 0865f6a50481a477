#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core {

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
