/*
 * Holds the choices for a new character and turns them into a create request. The constructor
 * fills the city list and starts with the first race and class. Setters ignore unknown values and
 * then repair what depends on the choice: the head after a race or gender change, the city after a
 * realm change. Validate returns the first problem as text for the player, and BuildRequest gives
 * nothing while there is one. _city is an index into _cities, or -1 when no open city is chosen.
 */
#include "Core/Models/CreationModel.h"

#include "Core/Models/SkillCatalog.h"
#include "engine/core/StringUtil.h"

#include <algorithm>

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {
bool IsNameLetter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit in the middle of the
    // accented letters.
    return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;  // Latin-1 letters: á é í ó ú ü ñ ...
}
} // namespace

CreationModel::CreationModel(const Data::Balance& balance, std::vector<Protocol::BirthCity> cities)
    : _balance(balance), _cities(std::move(cities)), _skills(SkillCatalog::SkillCount) {
    // The balance data serves as a fallback when no cities were passed in. Coordinates are clamped
    // before narrowing, so 300 becomes 255 instead of wrapping to 44.
    if (_cities.empty())
        for (const auto& c : balance.Cities) {
            Protocol::BirthCity b;
            b.Name = c.Name;
            b.Map = c.Map;
            b.X = static_cast<uint8_t>(std::clamp(c.X, 0, 255));
            b.Y = static_cast<uint8_t>(std::clamp(c.Y, 0, 255));
            b.Locked = c.Locked;
            _cities.push_back(std::move(b));
        }
    if (!balance.Races.empty()) _race = balance.Races.front().Id;
    if (!balance.Classes.empty()) _class = balance.Classes.front().Id;
    FitHead();
    FitCity();
}

std::optional<std::string> CreationModel::NameError(std::string_view text) {
    if (Str::Trim(text).empty()) return "Escribí un nombre para tu personaje.";
    // Lengths are counted in code points, not UTF-8 bytes, so ñ counts as one letter.
    const std::u32string cps = Str::ToUtf32(text);
    for (char32_t c : cps)
        if (c != U' ' && !IsNameLetter(c)) return "El nombre solo puede tener letras y espacios.";
    // front() and back() need a non-empty string, which the blank check at the top ensures.
    if (cps.front() == U' ' || cps.back() == U' ' || cps.find(U"  ") != std::u32string::npos)
        return "El nombre no puede empezar ni terminar con un espacio ni tener dos seguidos.";
    if (cps.size() < MinNameLength) return "El nombre debe tener al menos 3 letras.";
    if (cps.size() > MaxNameLength) return "El nombre puede tener hasta 20 letras.";
    return std::nullopt;
}

std::optional<std::string> CreationModel::Validate() const {
    if (auto e = NameError(_name)) return e;
    if (!_balance.Race(_race)) return "Elegí una raza.";
    if (!_balance.Class(_class)) return "Elegí una clase.";
    if (_gender != 1 && _gender != 2) return "Elegí un género.";
    if (_realm == 0) return "Primero elegí tu reino (arriba).";
    // An empty city list does not block creation; BuildRequest then leaves City unset. With cities
    // present, one must be chosen.
    if (!_cities.empty() && _city < 0) return "No hay una ciudad donde puedas nacer.";
    if (_skills.Total() > FreePoints) return "Repartiste más puntos de los que tenés.";
    return std::nullopt;
}

std::optional<Protocol::CreateCharacterRequest> CreationModel::BuildRequest() const {
    if (Validate()) return std::nullopt;
    Protocol::CreateCharacterRequest r;
    r.Name = _name;
    r.RaceId = static_cast<uint8_t>(_race);
    r.Gender = _gender;
    r.ClassId = static_cast<uint8_t>(_class);
    r.Head = static_cast<uint16_t>(std::clamp<int32_t>(_head, 0, UINT16_MAX));
    r.Realm = _realm;
    if (_city >= 0) r.City = _cities[static_cast<size_t>(_city)].Name;
    for (int p : _skills.Points()) r.Skills.push_back(static_cast<uint8_t>(std::clamp(p, 0, 255)));
    return r;
}

// Keeps the current head if the list still has it, otherwise takes the first, or 0 when the list
// is empty. It does not call Changed, so callers do that once after all their edits.
void CreationModel::FitHead() {
    const auto& heads = Heads();
    if (std::find(heads.begin(), heads.end(), _head) != heads.end()) return;
    _head = heads.empty() ? 0 : heads.front();
}

void CreationModel::SetRace(int32_t id) {
    if (!_balance.Race(id)) return;
    _race = id;
    FitHead();
    Changed();
}

void CreationModel::SetClass(int32_t id) {
    if (!_balance.Class(id)) return;
    _class = id;
    Changed();
}

void CreationModel::SetGender(int gender) {
    if (gender != 1 && gender != 2) return;
    _gender = static_cast<uint8_t>(gender);
    FitHead();
    Changed();
}

void CreationModel::StepHead(int step) {
    const auto& heads = Heads();
    if (heads.empty()) return;
    const int n = static_cast<int>(heads.size());
    const auto it = std::find(heads.begin(), heads.end(), _head);
    // A head missing from the list counts as position 0, so the step is taken from the first
    // entry.
    const int k = it == heads.end() ? 0 : static_cast<int>(it - heads.begin());
    // % keeps the sign of its left operand, so n is added before the last remainder. With n = 5, k
    // = 0 and step = -1, the sum is -1, then 4, and the last head is chosen. Reducing step first
    // keeps a huge value from overflowing the addition.
    const int next = ((k + step % n) % n + n) % n;
    _head = heads[static_cast<size_t>(next)];
    Changed();
}

// Realm 0 on either side matches anything, so until the player picks a realm only the city's own
// flag can lock it.
bool CreationModel::IsLocked(const Protocol::BirthCity& city) const {
    return city.Locked || (_realm != 0 && city.Realm != 0 && city.Realm != _realm);
}

// A choice that is still open survives a realm change; otherwise the first open city is taken, or
// -1 if all are locked.
void CreationModel::FitCity() {
    if (_city >= 0 && !IsLocked(_cities[static_cast<size_t>(_city)])) return;
    _city = -1;
    for (size_t i = 0; i < _cities.size(); ++i)
        if (!IsLocked(_cities[i])) {
            _city = static_cast<int>(i);
            return;
        }
}

void CreationModel::PickRealm(int realm) {
    if (realm != 1 && realm != 2) return;
    _realm = static_cast<uint8_t>(realm);
    FitCity();
    Changed();
}

void CreationModel::StepCity(int step) {
    if (_cities.empty() || step == 0) return;
    const int n = static_cast<int>(_cities.size());
    const int dir = step > 0 ? 1 : -1;
    // With no city chosen, the start is set so that the first move lands on an end of the list:
    // forward goes from -1 to 0, backward from 0 to n - 1.
    int i = _city < 0 ? (dir > 0 ? -1 : 0) : _city;
    // At most n moves look at each city once, so the loop ends even when all are locked, leaving
    // the choice unchanged. Only the sign of step matters: 3 moves to the next open city, just as
    // 1 does.
    for (int tries = 0; tries < n; ++tries) {
        i = ((i + dir) % n + n) % n;
        if (!IsLocked(_cities[static_cast<size_t>(i)])) {
            _city = i;
            Changed();
            return;
        }
    }
}

bool CreationModel::PickCity(std::string_view name) {
    // A locked match is passed over and the search goes on, so a later open city with the same
    // name can still be picked.
    for (size_t i = 0; i < _cities.size(); ++i)
        if (Str::EqualsIgnoreCase(_cities[i].Name, name) && !IsLocked(_cities[i])) {
            _city = static_cast<int>(i);
            Changed();
            return true;
        }
    return false;
}

std::optional<CreationPlace> CreationModel::CurrentPlace() const {
    if (_city < 0) return std::nullopt;
    const auto& c = _cities[static_cast<size_t>(_city)];
    return CreationPlace{c.Name, c.Map, c.X, c.Y};
}

std::vector<std::string> CreationModel::LockedCities() const {
    std::vector<std::string> names;
    for (const auto& c : _cities)
        if (IsLocked(c)) names.push_back(c.Name);
    return names;
}

// An unknown class or a negative amount reads as 0.
int32_t CreationModel::StartingMana() const {
    const auto* c = _balance.Class(_class);
    return c && c->StartingMana > 0 ? c->StartingMana : 0;
}

bool CreationModel::KnowsMagicDart(int32_t classId) const {
    const auto* c = _balance.Class(classId);
    return c && c->Knows("Dardo Mágico");
}

std::string_view CreationModel::AttributeName(int index) { return SkillCatalog::AttributeName(index); }

std::string_view CreationModel::GenderName(int gender) {
    if (gender == 1) return "Hombre";
    if (gender == 2) return "Mujer";
    return {};
}

std::string_view CreationModel::RealmName(int realm) {
    if (realm == 1) return "Reino de Corvessa";
    if (realm == 2) return "Reino de Duskhal";
    return {};
}

std::string_view CreationModel::RealmEpithet(int realm) {
    if (realm == 1) return "los leales al Rey";
    if (realm == 2) return "los pactados con el Demonio";
    return {};
}

// The realm alone decides the code, which NameColour turns into that realm's colour; 0 gets the
// default Colour.
uint8_t CreationModel::NameStatusCode(int realm, int /*status*/) {
    if (realm == 1) return RealmStatus1;
    if (realm == 2) return RealmStatus2;
    return 0;
}

CreationModel::Colour CreationModel::NameColour(uint8_t statusCode) {
    if (statusCode == RealmStatus1) return {0x6f, 0xa8, 0xe0};
    if (statusCode == RealmStatus2) return {0xe8, 0x55, 0x3f};
    return {};
}

} // namespace Morvek::Core
