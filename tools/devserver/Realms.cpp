// The development server's realms and its gambler. A character belongs to the realm it was born in (its faction byte);
// it enlists in that realm's army, takes its rewards and abandons the realm only beside the realm's leader: the King
// for Corvessa, the Demon for Duskhal. The gambler plays a coin toss for gold. Every request is checked against its
// sender: its realm, its standing, where it stands and the gold it holds.
#include <algorithm>
#include <limits>

#include "Core/Models/EffectMath.h"
#include "Core/Models/NumberFormat.h"
#include "Game.h"
#include "Rules.h"

namespace Morvek::DevServer {

namespace {

constexpr uint8_t Corvessa = 1, Duskhal = 2;
constexpr int LeaderReach = 4;         // tiles from the leader or the gambler
constexpr uint32_t GambleCap = 5000;   // the most one toss takes
constexpr int32_t EnemiesPerRank = 10; // enemies slain for each reward
constexpr uint32_t RewardGold = 1000;  // gold of the first reward; each next one pays more

// Ranks by realm; a reward moves one up, the last one is the top.
const char* const Ranks[2][4] = {{"Soldado", "Sargento", "Teniente", "Caballero del Rey"},
                                 {"Acólito", "Verdugo", "Señor de la noche", "Mano del Demonio"}};
constexpr uint8_t TopRank = 3;

bool Realm(uint8_t faction) { return faction == Corvessa || faction == Duskhal; }
std::string Leader(uint8_t realm) { return realm == Corvessa ? "Rey" : "Demonio"; }

} // namespace

void Game::SpawnRealms() {
    const auto& cities = _world.Cities();
    if (cities.empty()) return;
    // Off the straight paths out of a start, a tile's gap from the traders and the quest giver beside them.
    const Place first = cities.front().Start;
    const Place second = cities.size() > 1 ? cities[1].Start : first;
    if (Mobile* king = PlaceTownsperson(first, {{2, -1}, {3, -1}}, "Rey de Corvessa", 12, 2, 0)) _leaders[king->Id] = Corvessa;
    if (Mobile* demon = PlaceTownsperson(second, {{2, -1}, {-3, -1}}, "Demonio de Duskhal", 8, 20, 0)) _leaders[demon->Id] = Duskhal;
    if (Mobile* gambler = PlaceTownsperson(first, {{-3, 1}, {-3, 3}}, "Timbero", 9, 3, Core::NpcFlags::Gambler)) _gambler = gambler->Id;
}

void Game::SendStanding(int conn, const Character& c) {
    const Standing& st = _standings[Rules::Lower(c.Entry.Name)];
    P::FactionStatus out;
    out.Enemies = st.Enemies;
    out.Neutrals = st.Neutrals;
    out.UsersKilled = st.Users;
    out.HasRealm = Realm(c.Entry.Faction);
    out.Realm = out.HasRealm ? c.Entry.Faction : 0;
    out.Enlisted = out.HasRealm && st.Enlisted;
    if (!out.HasRealm) {
        out.ColourKey = 0;
        out.NextStep = "Sin reino no hay ejército que te acepte.";
    } else if (!out.Enlisted) {
        out.ColourKey = out.Realm;
        out.NextStep = "Hablá con el " + Leader(out.Realm) + " para enlistarte en su ejército.";
    } else {
        out.RankName = Ranks[out.Realm - 1][st.Rank];
        out.ColourKey = st.Rank == TopRank ? 3 : out.Realm;
        const int32_t left = EnemiesPerRank * (st.Rank + 1) - st.Enemies;
        if (st.Rank == TopRank) out.NextStep = "Llegaste al rango más alto de tu ejército.";
        else if (left > 0) out.NextStep = "Matá " + Core::NumberFormat::Grouped(left) + " enemigos más para tu próxima recompensa.";
        else out.NextStep = "Pedile tu recompensa al " + Leader(out.Realm) + ".";
    }
    Send(conn, out);
}

bool Game::HandleRealms(int conn, Session& s, const P::ClientMessage& message) {
    const auto* faction = message.As<P::FactionRequest>();
    const auto* gamble = message.As<P::GambleRequest>();
    if (!faction && !gamble) return false;
    Character* c = CharacterOf(s);
    if (!c) return true;
    const Mobile& me = _mobiles[s.MobileId];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    auto near = [&](int32_t npc) {
        auto it = _mobiles.find(npc);
        return npc && it != _mobiles.end() && Rules::Reach(me.At, it->second.At) <= LeaderReach;
    };

    if (gamble) {
        if (auto v = _vitals.find(me.Id); v != _vitals.end() && v->second.Dead) return say(Rules::DeadLine), true;
        if (gamble->NpcId != _gambler || !near(_gambler)) return say("No hay ningún timbero cerca."), true;
        if (gamble->Amount < 1 || gamble->Amount > GambleCap)
            return say("El timbero juega de 1 a " + Core::NumberFormat::Grouped(GambleCap) + " monedas."), true;
        if (gamble->Amount > c->Entry.Gold) return say("No tenés tanto oro."), true;
        const std::string amount = Rules::Coins(gamble->Amount);
        if (_rng() % 2 == 0) {
            if (uint64_t(c->Entry.Gold) + gamble->Amount > std::numeric_limits<uint32_t>::max())
                return say("No podés llevar tanto oro."), true;
            c->Entry.Gold += gamble->Amount;
            say("¡Ganaste " + amount + "!");
        } else {
            c->Entry.Gold -= gamble->Amount;
            say("Perdiste " + amount + ".");
        }
        Send(conn, P::Gold{c->Entry.Gold});
        Rules::Log(me.Name + " gambled " + std::to_string(gamble->Amount) + "; gold " + std::to_string(c->Entry.Gold));
        return true;
    }

    Standing& st = _standings[Rules::Lower(c->Entry.Name)];
    const uint8_t realm = c->Entry.Faction;
    if (faction->Code == 1) return SendStanding(conn, *c), true;
    if (faction->Code < 2 || faction->Code > 4) return true;
    if (!Realm(realm)) return say("No pertenecés a ningún reino."), true;
    const bool beside = std::any_of(_leaders.begin(), _leaders.end(), [&](const auto& l) { return l.second == realm && near(l.first); });
    if (!beside) return say("Tenés que estar junto al " + Leader(realm) + "."), true;
    switch (faction->Code) {
    case 2:
        if (st.Enlisted) return say("Ya estás enlistado."), true;
        st.Enlisted = true;
        st.Rank = 0;
        say(std::string("¡Bienvenido al ejército! Tu rango: ") + Ranks[realm - 1][0] + ".");
        break;
    case 3: {
        if (!st.Enlisted) return say("No estás enlistado."), true;
        if (st.Rank == TopRank) return say("Ya tenés el rango más alto."), true;
        if (st.Enemies < EnemiesPerRank * (st.Rank + 1)) return say("Todavía no mataste suficientes enemigos."), true;
        const uint32_t pay = RewardGold * (st.Rank + 1u);
        if (uint64_t(c->Entry.Gold) + pay > std::numeric_limits<uint32_t>::max()) return say("No podés llevar tanto oro."), true;
        ++st.Rank;
        c->Entry.Gold += pay;
        Send(conn, P::Gold{c->Entry.Gold});
        say(std::string("Ascendiste a ") + Ranks[realm - 1][st.Rank] + " y recibiste " + Core::NumberFormat::Grouped(pay) + " monedas.");
        break;
    }
    case 4:
        // For good: the character is neutral from now on, and its list entry says so.
        c->Entry.Faction = 0;
        st.Enlisted = false;
        st.Rank = 0;
        say("Abandonaste el reino. Ahora sos neutral.");
        break;
    }
    Rules::Log(me.Name + " faction request " + std::to_string(faction->Code) + ": realm " + std::to_string(c->Entry.Faction) +
               (st.Enlisted ? ", enlisted" : ""));
    SendStanding(conn, *c);
    return true;
}

} // namespace Morvek::DevServer
