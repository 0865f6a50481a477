/*
 * Stores what account messages say. A result message can raise the verified flag but not lower it;
 * a new AccountInfo or Clear can do both or reset it.
 */
#include "Core/Models/AccountState.h"

#include "Core/Protocol/Codes.h"

namespace Morvek::Core {

void AccountState::Take(const Protocol::AccountInfo& msg) {
    _email = msg.Email;
    _token = msg.SessionToken;
    _verified = msg.Verified;
    ++_version;
}

void AccountState::Take(const Protocol::AccountResult& msg) {
    if (msg.Ok && msg.Kind == Protocol::AccountResultKind::Verified) _verified = true;
    ++_version;
}

void AccountState::Clear() {
    _email.clear();
    _token.clear();
    _verified = false;
    ++_version;
}

} // namespace Morvek::Core
