// The character list's requests: playing (normal world or the Battle Server, through the entry queue when there
// is one), deleting with the account password, and the ready-made characters a new account may start with.
#include <cstdio>

#include "Core/Models/CreationModel.h"
#include "Game.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
constexpr uint8_t ErrorCharacter = 21; // a refusal of a character request, only shown

// Looks the seeded characters wear in turn: body, head, helmet, weapon, shield, class, level.
struct SeedLook {
    uint16_t Body, Head, Helmet, Weapon, Shield;
    uint8_t ClassId, Level;
};
constexpr SeedLook SeedLooks[] = {
    {5, 13, 2, 1, 2, 5, 18}, {7, 1, 4, 3, 0, 1, 9}, {9, 8, 5, 5, 0, 4, 27}, {10, 4, 0, 6, 1, 2, 4},
};
} // namespace

std::optional<std::string> Game::EntryUnderWay(const Session& s) const {
    if (s.MobileId) return "Ya estás en el mundo.";
    if (s.QueueWait >= 0) return "Ya estás esperando en la cola de entrada.";
    return std::nullopt;
}

void Game::OnPlay(int conn, Session& s, int index, bool battle) {
    if (index < 0 || index >= int(s.Owner->Characters.size())) return Refuse(conn, ErrorCharacter, "Ese personaje no existe.");
    if (auto busy = EntryUnderWay(s)) return Refuse(conn, ErrorCharacter, *busy);
    if (auto closed = StaffOnly(s)) return Refuse(conn, ErrorCharacter, *closed);
    if (_opt.QueueTurns > 0) {
        s.QueueWait = _opt.QueueTurns;
        s.PendingIndex = index;
        s.PendingBattle = battle;
        Send(conn, P::QueuePosition{1, uint32_t(s.QueueWait), uint32_t(s.QueueWait), uint32_t(s.QueueWait)});
        return;
    }
    EnterWorld(conn, s, index, battle);
}

void Game::OnDelete(int conn, Session& s, const P::DeleteCharacterRequest& m) {
    Account& acc = *s.Owner;
    // A queued or playing character keeps its place in the roster until it is back on the list.
    if (EntryUnderWay(s)) return Refuse(conn, ErrorCharacter, "No podés borrar personajes mientras entrás al mundo.");
    if (m.Index >= acc.Characters.size() || acc.Characters[m.Index].Entry.Name != m.Name)
        return Refuse(conn, ErrorCharacter, "El nombre no coincide con el personaje.");
    if (HashPassword(m.Password, acc.Salt) != acc.Hash) return Refuse(conn, ErrorCharacter, "La contraseña no es correcta.");
    std::fprintf(stderr, "[devserver] character %s deleted\n", m.Name.c_str());
    acc.Characters.erase(acc.Characters.begin() + m.Index);
    SendCharacterList(conn, acc);
}

void Game::SeedCharacters(Account& account) {
    std::size_t look = 0;
    for (std::string name : _opt.SeedCharacters) {
        if (int(account.Characters.size()) >= _opt.MaxCharacters) return;
        // "e-mail=Name" seeds only that account.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            if (engine::Str::ToLower(name.substr(0, eq)) != engine::Str::ToLower(account.Email)) continue;
            name.erase(0, eq + 1);
        }
        if (!Core::CreationModel::NameCheck(name)) continue;
        bool taken = false;
        for (const auto& [key, other] : _accounts)
            for (const auto& c : other->Characters) taken = taken || engine::Str::ToLower(c.Entry.Name) == engine::Str::ToLower(name);
        if (taken) continue;
        const SeedLook& l = SeedLooks[look++ % std::size(SeedLooks)];
        Character c;
        c.Entry.Name = name;
        c.Entry.Body = l.Body;
        c.Entry.Head = l.Head;
        c.Entry.Helmet = l.Helmet;
        c.Entry.Weapon = l.Weapon;
        c.Entry.Shield = l.Shield;
        c.Entry.ClassId = l.ClassId;
        c.Entry.Level = l.Level;
        c.Entry.Experience = 120u * l.Level;
        c.Entry.ExperienceNext = 300u * l.Level;
        c.Entry.Gold = 1000u * l.Level;
        c.Entry.Faction = uint8_t(look % 3);
        if (!_world.Cities().empty()) {
            const Place start = _world.Cities().front().Start;
            c.Entry.Map = start.Map;
            c.Entry.X = start.X;
            c.Entry.Y = start.Y;
        }
        account.Characters.push_back(c);
        std::fprintf(stderr, "[devserver] character %s seeded for %s\n", name.c_str(), account.Email.c_str());
    }
}

} // namespace Morvek::DevServer
