#pragma once
#include "Core/Data/Balance.h"
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvek::Core {

// The account's characters in server order (the index is what play and delete requests carry).
class RosterModel {
public:
    RosterModel(const Protocol::CharacterList& list, const Data::Balance& balance);

    const std::vector<Protocol::CharacterEntry>& Entries() const { return _entries; }
    // The first character is selected at the start; -1 when the roster is empty.
    int Selected() const { return _selected; }
    const Protocol::CharacterEntry* TryGetSelected() const;
    // Refuses (false, nothing changes) an index outside the list.
    bool Select(int index);
    // Index of a character by name, ignoring case; -1 when absent.
    int IndexOf(std::string_view name) const;
    // The message's roster size when it sends one, else the balance's.
    int MaxCharacters() const { return _max; }
    bool CanCreate() const { return static_cast<int>(_entries.size()) < _max; }
    // "3/10".
    std::string CountText() const;
    // "Nivel 12 · Guerrero"; "" when the class is unknown.
    std::string WhoLine(const Protocol::CharacterEntry& e) const;
    // "Nivel 12 · Guerrero\nOro: 10.000" (+ "\nMuerto" when dead).
    std::string CardText(const Protocol::CharacterEntry& e) const;
    const Data::ClassRecord* ClassOf(uint8_t classId) const { return _balance.Class(classId); }

private:
    std::vector<Protocol::CharacterEntry> _entries;
    const Data::Balance& _balance;
    int _selected = -1;
    int _max = 0;
};

} // namespace Morvek::Core
