#pragma once
// Named values of the flag and code fields of messages (docs/protocol.md, "Codes and flags").
#include "Core/Protocol/Wire.h"

namespace Morvek::Core::Protocol {

// UserState.Flags and UserState.Flags2.
struct UserStateFlags {
    static constexpr u8 Hidden = 0x01;
    static constexpr u8 Blind = 0x02;
    static constexpr u8 HomeOffered = 0x04;
    static constexpr u8 Confused = 0x08;
    static constexpr u8 Dead = 0x20;
    static constexpr u8 MacroStop = 0x40; // the macros are told when it turns on
    static constexpr u8 Sailing = 0x02;   // in Flags2
};

// VaultRequest.Action.
struct VaultAction {
    static constexpr u8 WithdrawItem = 1;
    static constexpr u8 DepositItem = 2;
    static constexpr u8 DepositGold = 3;
    static constexpr u8 WithdrawGold = 4;
    static constexpr u8 Close = 5;
};

// AccountResult.Kind.
struct AccountResultKind {
    static constexpr u8 Verified = 1;
    static constexpr u8 CodeSent = 2;
    static constexpr u8 PasswordChanged = 3;
    static constexpr u8 Unreachable = 4; // made by the client for a failed connect; never sent
    static constexpr u8 PasswordReset = 5;
};

} // namespace Morvek::Core::Protocol
