#pragma once
// Everything the player chooses on the character creation screen, with the rules that check it and the request it
// makes. The version changes on every change of a choice (not of the name, which the screen shows itself).
//
// Rules: race and class must be ids of the balance; the gender is 1 or 2; the head is one of the race's heads for
// the gender (a change of race or gender keeps the head when the new list has it, else takes the first); the realm
// is 0 until picked, then 1 or 2. A city is locked when the list marks it so or, once a realm is chosen, when it
// belongs to the other realm; the home city is never a locked one (stepping skips them, a realm change moves off
// one). Every character starts in the novice body.
#include "Core/Data/Balance.h"
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

struct CreationPlace {
    std::string Name;
    uint16_t Map = 0;
    uint8_t X = 0, Y = 0;
    bool operator==(const CreationPlace&) const = default;
};

class CreationModel {
public:
    struct Colour {
        uint8_t R = 255, G = 255, B = 255;
        bool operator==(const Colour&) const = default;
    };

    static constexpr int FreePoints = 10;
    static constexpr int32_t NoviceBody = 1;
    static constexpr size_t MinNameLength = 3, MaxNameLength = 20;  // characters
    static constexpr uint8_t RealmStatus1 = 41, RealmStatus2 = 73;

    // An empty city list falls back to the balance's cities.
    CreationModel(const Data::Balance& balance, std::vector<Protocol::BirthCity> cities);

    // The data it was made from.
    const std::vector<Data::RaceRecord>& Races() const { return _balance.Races; }
    const std::vector<Data::ClassRecord>& Classes() const { return _balance.Classes; }
    int32_t BaseAttribute() const { return _balance.BaseAttribute; }
    int32_t TraitMax() const { return _balance.TraitMax; }
    const std::vector<Protocol::BirthCity>& Cities() const { return _cities; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int32_t RaceId() const { return _race; }
    uint8_t Gender() const { return _gender; }
    int32_t ClassId() const { return _class; }
    int32_t Head() const { return _head; }
    uint8_t Realm() const { return _realm; }
    uint32_t Version() const { return _version; }
    PendingSkillPoints& Skills() { return _skills; }
    const PendingSkillPoints& Skills() const { return _skills; }

    // True when a (suggested) name passes the name rules as it stands.
    static bool NameCheck(std::string_view text) { return !NameError(text); }
    // The name rules: none when the name may stand.
    static std::optional<std::string> NameError(std::string_view text);
    // Everything a creation request needs; none when it may be sent.
    std::optional<std::string> Validate() const;
    // None while Validate has an error.
    std::optional<Protocol::CreateCharacterRequest> BuildRequest() const;

    void SetRace(int32_t id);
    void SetClass(int32_t id);
    void SetGender(int gender);
    void StepHead(int step);
    void PickRealm(int realm);
    void StepCity(int step);
    bool PickCity(std::string_view name);
    std::optional<CreationPlace> CurrentPlace() const;
    std::vector<std::string> LockedCities() const;
    bool IsLocked(const Protocol::BirthCity& city) const;

    int32_t Body() const { return NoviceBody; }
    const std::vector<int32_t>& Heads() const { return _balance.HeadsFor(_race, _gender); }
    int32_t RaceModifier(int attribute) const { return _balance.RaceModifier(_race, attribute); }
    int32_t StartingMana() const;

    // Lookups.
    const Data::ClassRecord* ClassRecord(int32_t id) const { return _balance.Class(id); }
    const Data::RaceRecord* RaceRecord(int32_t id) const { return _balance.Race(id); }
    bool KnowsMagicDart(int32_t classId) const;
    const std::vector<int32_t>& HeadsFor(int32_t race, int gender) const { return _balance.HeadsFor(race, gender); }
    static std::string_view AttributeName(int index);
    static std::string_view GenderName(int gender);  // "Hombre", "Mujer"; "" otherwise
    static std::string_view RealmName(int realm);    // "Reino de Corvessa", "Reino de Duskhal"; "" otherwise
    static std::string_view RealmEpithet(int realm);
    // The name-status code of a character of that realm (41, 73; 0 for none).
    static uint8_t NameStatusCode(int realm, int status);
    // The name colour of a realm's status code; white for any other code.
    static Colour NameColour(uint8_t statusCode);

private:
    void Changed() { ++_version; }
    void FitHead();
    void FitCity();
    const Data::Balance& _balance;
    std::vector<Protocol::BirthCity> _cities;
    std::string _name;
    int32_t _race = 0, _class = 0, _head = 0;
    uint8_t _gender = 1, _realm = 0;
    int _city = -1;  // index into _cities; -1 = none
    PendingSkillPoints _skills;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
