#pragma once
// Gathering: the resource click armed for a gather kind, and the work under way as the server reports it
// (Working for the activity and the amount gathered at this spot, the own Gain messages for each new gain).
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>

namespace Morvek::Core {

class GatheringModel {
public:
    // The next world click gathers for this kind (0 = not waiting).
    void Wait(int kind) { _waiting = kind > 0 ? kind : 0; }
    void Cancel() { _waiting = 0; }
    int WaitingKind() const { return _waiting; }

    void Take(const Protocol::Working& msg);
    // Only the own character's gains are handed here.
    void Take(const Protocol::Gain& msg);

    uint8_t Activity() const { return _activity; }
    bool UnderWay() const { return _activity != 0; }
    int32_t Amount() const { return _amount; }
    int32_t Graphic() const { return _graphic; }
    // Changes once for every message that reports a new gain; the banner pops on each change.
    uint32_t GainCounter() const { return _gains; }
    // None unless work is under way.
    std::optional<Protocol::StopGatheringRequest> StopRequest() const;

private:
    int _waiting = 0;
    uint8_t _activity = 0;
    int32_t _amount = 0, _graphic = 0;
    uint32_t _gains = 0;
    std::optional<uint32_t> _serverCounter;
};

} // namespace Morvek::Core
