#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>

namespace Morvek::Core {

// Own state flags (#97).
class UserStateModel {
public:
    void Take(const Protocol::UserState& msg);
    uint8_t Flags() const { return _flags; }
    uint8_t Flags2() const { return _flags2; }
    uint8_t WalkMode() const { return _walkMode; }
    bool Hidden() const;
    bool Blind() const;
    bool HomeOffered() const;
    bool Confused() const;
    bool Dead() const;
    bool MacroStop() const;
    bool Sailing() const;
    // True on the update where the macro-stop flag turned on (the macros are told once per edge).
    bool MacroStopRose() const { return _macroStopRose; }
    // A dead character cannot act, but walks on as a ghost (without footsteps, to find a priest); confusion only
    // scrambles the heading (the controller's job). No flag stops walking: what the server refuses it corrects.
    bool CannotAct() const { return Dead(); }
    bool AllowsWalking() const { return true; }

private:
    uint8_t _flags = 0, _flags2 = 0, _walkMode = 0;
    bool _macroStopRose = false;
};

} // namespace Morvek::Core
