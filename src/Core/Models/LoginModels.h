#pragma once
// Models of the login and character screens: the roster, the entry queue, pending skill points, the caps-lock
// belief of a password field and the updater's progress.
#include "Core/Data/Balance.h"
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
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

// The entry queue as the dialog shows it, with its own clock between server updates.
class EntryQueueModel {
public:
    static constexpr int StateWaiting = 1, StateTurn = 2, StateLeft = 3;
    // Returns the message's state: 1 waiting, 2 your turn, 3 left; any other state changes nothing.
    int Apply(const Protocol::QueuePosition& msg);
    bool Waiting() const { return _waiting; }
    void Step(double deltaSeconds);
    // How far the player has come since first seen in the queue: 0 at the first place, 1 at place 1.
    double Ratio() const;
    std::string PlaceText() const;    // "Lugar 12 de 1.340"
    std::string EstimateText() const; // "Entrás en unos 3 minutos" / "Entrás en menos de un minuto"
    std::string WaitedText() const;   // "Esperando hace 2:05"
    void Reset();

private:
    bool _waiting = false;
    uint32_t _place = 0, _length = 0, _firstPlace = 0;
    double _estimate = 0, _sinceUpdate = 0, _waited = 0;
};

// Points added to skills but not yet confirmed (the skill allocator of the creation screen and the stats
// window).
class PendingSkillPoints {
public:
    static constexpr int SkillCap = 100;
    explicit PendingSkillPoints(int skillCount) : _pending(static_cast<size_t>(skillCount > 0 ? skillCount : 0), 0) {}

    int Total() const;
    // Pending points of a skill; none for an index outside the catalogue.
    std::optional<int> Pending(int skill) const;
    // Offered while total < free points and committed value + pending < 100.
    bool CanAdd(int skill, int committedValue, int freePoints) const;
    bool TryAdd(int skill, int committedValue, int freePoints);
    bool TryRemove(int skill);
    void Clear();
    // None when nothing is pending.
    std::optional<Protocol::SkillAssignRequest> BuildRequest() const;
    const std::vector<int>& Points() const { return _pending; }

private:
    std::vector<int> _pending;
};

// Whether Caps Lock is believed on, from the characters typed: a letter whose case disagrees with Shift means on,
// one that agrees means off; each Caps Lock press flips a known belief. Unknown counts as off.
class CapsLockTracker {
public:
    void CapsPressed();
    void Observe(char32_t unicode, bool shiftHeld);
    bool IsOn() const { return _known && _on; }

private:
    bool _known = false, _on = false;
};

// What the updater reports: a stage text ("buscando", "descargando", "reiniciando") and done/total counters.
struct UpdateProgress {
    std::string Stage = "buscando";
    int64_t Done = 0;
    int64_t Total = 0;
    // 0..1; 0 while the total is unknown.
    double Ratio() const;
};

} // namespace Morvek::Core
