#pragma once
#include "Core/Protocol/Messages.h"

#include <vector>

namespace Morvek::Core {

// Every trap in view (#26): the list replaces the previous one.
class TrapsModel {
public:
    void Take(const Protocol::Traps& msg) { _traps = msg.Entries; }
    const std::vector<Protocol::TrapEntry>& Entries() const { return _traps; }

private:
    std::vector<Protocol::TrapEntry> _traps;
};

} // namespace Morvek::Core
