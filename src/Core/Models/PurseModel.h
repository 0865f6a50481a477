/*
 * Keeps the gold amount and a change counter that callers can read, for comparing against an
 * earlier value.
 */
#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>

namespace Morvek::Core {

class PurseModel {
public:
    void Take(const Protocol::Gold& msg);
    uint32_t Gold() const { return _gold; }
    uint32_t Version() const { return _version; }

private:
    uint32_t _gold = 0;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
