#pragma once
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Morvek::Core {

// The own standing towards the realms (#73).
class FactionModel {
public:
    static constexpr uint8_t AskStatus = 1, Enlist = 2, Reward = 3, Abandon = 4;

    void Take(const Protocol::FactionStatus& msg);
    const std::optional<Protocol::FactionStatus>& Status() const { return _status; }
    uint32_t Version() const { return _version; }

    static std::string Heading(const Protocol::FactionStatus& s);
    static std::string AbandonWarning(const Protocol::FactionStatus& s);
    static std::array<uint8_t, 3> ColourFor(uint8_t key);
    // "reino de Corvessa" (as in "Naciste en el reino de Corvessa.").
    static std::string RealmName(uint8_t realm);
    static Protocol::FactionRequest Request(uint8_t code) { return Protocol::FactionRequest{code}; }

private:
    std::optional<Protocol::FactionStatus> _status;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
