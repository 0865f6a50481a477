/*
 * Keeps pet entries for read-only use: callers get the whole list by reference or look one up by
 * id, beside a version number.
 */
#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <vector>

namespace Morvek::Core {

class PetsModel {
public:
    void Take(const Protocol::Pets& msg);
    const std::vector<Protocol::PetEntry>& Entries() const { return _pets; }
    const Protocol::PetEntry* ByNpcId(int32_t id) const;
    uint32_t Version() const { return _version; }

private:
    std::vector<Protocol::PetEntry> _pets;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
