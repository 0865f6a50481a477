#pragma once
// The logged-in account as the client knows it: fed by AccountInfo (pump) and AccountResult (in game).
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <string>

namespace Morvek::Core {

class AccountState {
public:
    const std::string& Email() const { return _email; }
    const std::string& SessionToken() const { return _token; }
    bool Verified() const { return _verified; }
    // Changes on every account update, even one that repeats the same values.
    uint32_t Version() const { return _version; }

    void Take(const Protocol::AccountInfo& msg);
    // A successful "e-mail verified" result marks the account verified; every result counts as an update.
    void Take(const Protocol::AccountResult& msg);
    void Clear();

private:
    std::string _email;
    std::string _token;
    bool _verified = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
