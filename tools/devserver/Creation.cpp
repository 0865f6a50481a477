// Character creation as a real server does it: it trusts nothing the client checked, refuses with a text the
// creation screen shows as is, and on success puts the new character straight into the world (through the entry
// queue when there is one), as the creation screen expects.
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "Core/Models/CreationModel.h"
#include "Core/Models/SkillCatalog.h"
#include "Game.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
constexpr uint8_t ErrorCharacter = 21;
} // namespace

// Runs the checks one by one and returns the text of the first that fails, or nullopt when the
// request may go ahead; no account or character changes here. The session must be signed in, since
// s.Owner is dereferenced without a test: Handle drops the message earlier when Owner is null.
std::optional<std::string> Game::CreationRefusal(const Session& s, const P::CreateCharacterRequest& m) const {
    using Core::CreationModel;
    const Account& acc = *s.Owner;
    if (auto busy = EntryUnderWay(s)) return busy;
    if (auto closed = StaffOnly(s)) return closed;
    if (int(acc.Characters.size()) >= _opt.MaxCharacters) return "Ya tenés el máximo de personajes.";
    if (auto error = CreationModel::NameError(m.Name)) return error;
    // A name is unique across all accounts, the player's own included, and letter case makes no
    // difference: with Ana taken, ANA is refused.
    for (const auto& [key, other] : _accounts)
        for (const auto& c : other->Characters)
            if (engine::Str::EqualsIgnoreCase(c.Entry.Name, m.Name)) return "Ese nombre ya está en uso.";
    if (m.Gender != 1 && m.Gender != 2) return "Ese género no existe.";
    // A world without balance rules has nothing to compare with, so race, class and head are then
    // accepted as sent.
    if (const Core::Data::Balance* rules = _world.Rules()) {
        if (!rules->Race(m.RaceId)) return "Esa raza no existe.";
        if (!rules->Class(m.ClassId)) return "Esa clase no existe.";
        const std::vector<int32_t>& heads = rules->HeadsFor(m.RaceId, m.Gender);
        // An empty list means there are no heads to pick from for this race and gender, and then 0
        // is the one value accepted.
        const bool headOk = heads.empty() ? m.Head == 0 : std::find(heads.begin(), heads.end(), m.Head) != heads.end();
        if (!headOk) return "Esa cabeza no es de tu raza.";
    }
    if (m.Realm != 1 && m.Realm != 2) return "Elegí tu reino antes de nacer.";
    if (!_world.Cities().empty()) {
        const auto& cities = _world.Cities();
        if (std::none_of(cities.begin(), cities.end(), [&](const City& c) { return c.Name == m.City; }))
            return "No podés nacer en esa ciudad.";
    }
    if (m.Skills.size() > size_t(Core::SkillCatalog::SkillCount)) return "Esas habilidades no existen.";
    if (std::accumulate(m.Skills.begin(), m.Skills.end(), 0) > CreationModel::FreePoints)
        return "Repartiste más puntos de los que tenés.";
    return std::nullopt;
}

void Game::OnCreate(int conn, Session& s, const P::CreateCharacterRequest& m) {
    if (auto refusal = CreationRefusal(s, m)) return Refuse(conn, ErrorCharacter, *refusal);
    Account& acc = *s.Owner;
    // Stays null just in a world with no cities, because CreationRefusal has already matched the
    // name against the list; the entry then keeps its default position.
    const City* city = nullptr;
    for (const auto& c : _world.Cities())
        if (c.Name == m.City) city = &c;
    Character c;
    c.Race = m.RaceId;
    c.Gender = m.Gender;
    c.Entry.Name = m.Name;
    c.Entry.ClassId = m.ClassId;
    c.Entry.Level = 1;
    c.Entry.ExperienceNext = 300;
    c.Entry.Gold = 100;
    c.Entry.Body = uint16_t(Core::CreationModel::NoviceBody);
    c.Entry.Head = m.Head;
    c.Entry.Faction = m.Realm;
    if (city) {
        c.Entry.Map = city->Start.Map;
        c.Entry.X = city->Start.X;
        c.Entry.Y = city->Start.Y;
    }
    // The entry has to be complete before this copy. The new character is the last one, so its
    // index is size - 1: with two there before, OnPlay gets 2.
    acc.Characters.push_back(c);
    std::fprintf(stderr, "[devserver] character %s created\n", m.Name.c_str());
    OnPlay(conn, s, int(acc.Characters.size()) - 1, false);
}

} // namespace Morvek::DevServer
