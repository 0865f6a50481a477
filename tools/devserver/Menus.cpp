// Quests of the development server: a giver near each city's start offers a short list of kill quests;
// each character keeps its own journal, a kill of an objective's creature moves it on, and a quest done is handed
// in to the giver for its reward. A priest beside the giver heals and brings back the dead. Every request is
// checked against the sender's character and map.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "Game.h"

namespace Morvek::DevServer {

namespace {

constexpr size_t JournalLimit = 20;
constexpr const char* GiverName = "Anselmo";
constexpr const char* PriestName = "Hermana Clara";
constexpr uint8_t QuestsFlag = 0x04, PriestFlag = 0x10;  // NPC flags of the appear message
constexpr uint8_t MenuHeal = 15, MenuRevive = 16;         // the priest's menu entries
constexpr int PriestReach = 4;                            // tiles from the priest a request may come

// The position of an entry in Kills is the index of its counter in QuestState::Killed. Reordering
// or inserting objectives of a quest that is already in a journal would credit old counts to the
// wrong creature.
struct QuestDef {
    uint16_t Id;
    const char* Title;
    const char* Description;
    std::vector<std::pair<const char*, uint16_t>> Kills;  // creature, how many
    int32_t Gold, Experience;
    std::vector<P::QuestLine> Rewards;
};

// Built on the first call and kept until the program ends, so references and the pointers from
// Find stay good after a journal entry is erased.
const std::vector<QuestDef>& Catalog() {
    // The order here is the order of offering: quest 3 comes before 1 and 2. Ids must be unique,
    // since Find stops at the first match.
    static const std::vector<QuestDef> quests{
        {3, "Práctica con el muñeco", "Antes de salir del pueblo, mostrá que sabés pegar: derribá el muñeco de práctica.",
         {{"Muñeco de práctica", 1}}, 100, 50, {}},
        {1, "Lobos del paso", "Los lobos bajan del paso y atacan a los viajeros. Espantalos antes de que caiga la noche.",
         {{"Lobo", 5}}, 500, 300, {{"Espada corta", 504, 1, 0, false}}},
        {2, "Arañas en el sótano", "El sótano de la posada está lleno de arañas. Nadie se anima a bajar por vino.",
         {{"Araña", 8}, {"Murciélago", 3}}, 800, 450, {{"Pergamino de runas", 609, 3, 0, false}}},
    };
    return quests;
}

// Null for an id that is not in the catalogue; callers that read ids from a journal skip or refuse
// such entries.
const QuestDef* Find(uint16_t id) {
    for (const QuestDef& q : Catalog())
        if (q.Id == id) return &q;
    return nullptr;
}

// Changes ASCII letters only; the bytes of accented letters pass through as they are. Journal keys
// are made with it, so every lookup has to go through it too.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

void Log(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

// A null `killed` stands for a quest not yet accepted and gives zero counts. For quest 2 with {8,
// 1} the first line is done at 8 of 8 and the second is open at 1 of 3.
std::vector<P::QuestLine> Objectives(const QuestDef& q, const std::vector<uint16_t>* killed) {
    std::vector<P::QuestLine> out;
    for (size_t i = 0; i < q.Kills.size(); ++i) {
        const uint16_t have = killed && i < killed->size() ? (*killed)[i] : 0;
        out.push_back({q.Kills[i].first, 0, q.Kills[i].second, have, have >= q.Kills[i].second});
    }
    return out;
}

// Every objective must be full. A counter missing from `killed` counts as unfinished, so a short
// vector can't complete a quest.
bool Ready(const QuestDef& q, const std::vector<uint16_t>& killed) {
    for (size_t i = 0; i < q.Kills.size(); ++i)
        if (i >= killed.size() || killed[i] < q.Kills[i].second) return false;
    return true;
}

} // namespace

void Game::PlaceQuestGivers() {
    // Givers come with the creatures: a world without creatures (the walking tests) has none.
    if (_opt.Npcs <= 0) return;
    const auto& cities = _world.Cities();
    for (size_t c = 0; c < cities.size(); ++c) {
        // The giver two tiles up and left of the start, the priest two farther up (a fixed place, so runs repeat).
        if (Mobile* m = PlaceTownsperson(cities[c].Start, {{-2, -2}}, GiverName, 1, 1, 0, true)) {
            const int32_t giver = m->Id;
            _givers[giver] = c;
            // The place is read back from the mobile because PlaceTownsperson may have settled on
            // another cell than the wanted one. The log therefore shows the real offset: a start
            // at 50 50 and a giver at 48 48 give -2 -2.
            const Place at = _mobiles[giver].At, start = cities[c].Start;
            Log(std::string(GiverName) + " gives quests at " + std::to_string(at.Map) + " " + std::to_string(at.X) + " " +
                std::to_string(at.Y) + " (from the city's start: " + std::to_string(at.X - start.X) + " " +
                std::to_string(at.Y - start.Y) + ")");
        }
        // Placed after the giver, whose cell is then already taken. A city where no cell is found
        // simply has no priest.
        if (Mobile* priest = PlaceTownsperson(cities[c].Start, {{-2, -4}}, PriestName, 2, 5, 0, true)) _priests.insert(priest->Id);
    }
}

uint8_t Game::MenusNpcFlags(int32_t npc) const {
    // The two flags are separate bits: a giver yields 0x04, a priest 0x10, any other creature 0.
    return uint8_t((_givers.count(npc) ? QuestsFlag : 0) | (_priests.count(npc) ? PriestFlag : 0));
}

void Game::OnNpcMenu(int conn, Session& s, const P::NpcMenuRequest& m) {
    // The session must already be in the world: operator[] would create an empty mobile for an id
    // that isn't there.
    Mobile& me = _mobiles[s.MobileId];
    auto priest = _mobiles.find(m.NpcId);
    // Refusals of this sort only reach the log; the cases a player can run into in normal play
    // answer with a system line instead.
    auto refuse = [&](const std::string& why) {
        Log("conn " + std::to_string(conn) + ": menu entry " + std::to_string(m.MenuId) + " refused: " + why);
    };
    // Must come before `priest` is dereferenced below, as the iterator may be the end of the map.
    if (!_priests.count(m.NpcId) || priest == _mobiles.end()) return refuse("creature " + std::to_string(m.NpcId) + " is no priest");
    const Place at = priest->second.At;
    // The larger of the two axis distances counts, so a diagonal is as good as a straight line: 4
    // across and 4 down is in reach, 5 across is not. Coordinates compare only within one map.
    if (at.Map != me.At.Map || std::max(std::abs(at.X - me.At.X), std::abs(at.Y - me.At.Y)) > PriestReach)
        return Send(conn, P::SystemLine{"Estás demasiado lejos de " + std::string(PriestName) + "."});
    auto vit = _vitals.find(me.Id);
    if (vit == _vitals.end()) return refuse("no vitals");
    Vitals& v = vit->second;
    switch (m.MenuId) {
    case MenuHeal:
        // Healing does not clear Dead, so a ghost has to be turned away here or it would have full
        // health and still be dead.
        if (v.Dead) return Send(conn, P::SystemLine{"Estás muerto: pedí que te resuciten."});
        v.Hp = v.MaxHp;
        v.Mana = v.MaxMana;
        SendVitals(me);
        return Send(conn, P::SystemLine{std::string(PriestName) + " curó tus heridas."});
    case MenuRevive:
        if (!v.Dead) return Send(conn, P::SystemLine{"No estás muerto."});
        // Dead stays set until that pass, so asking again before it merely sets the time anew.
        v.ReviveAtMs = _nowMs;  // the next pass of the world brings the ghost back
        return Send(conn, P::SystemLine{std::string(PriestName) + " te devuelve a la vida."});
    default:
        return refuse("unknown entry");
    }
}

// Matches the creature by its exact name, so renaming one in the catalogue or in the world stops
// its kills from counting. One kill can advance several quests, but no counter goes past its goal.
void Game::QuestKill(const Mobile& killer, const std::string& creature) {
    // Uses find rather than operator[] so that a kill does not create a journal for someone who
    // has none.
    auto journal = _journals.find(Lower(killer.Name));
    if (journal == _journals.end()) return;
    bool moved = false;
    for (QuestState& st : journal->second) {
        const QuestDef* q = Find(st.Id);
        if (!q) continue;
        // Remembered before counting so that completion is announced once: the fifth "Lobo" turns
        // quest 1 from not ready to ready, and a sixth changes nothing.
        const bool wasReady = Ready(*q, st.Killed);
        for (size_t i = 0; i < q->Kills.size() && i < st.Killed.size(); ++i) {
            if (creature != q->Kills[i].first || st.Killed[i] >= q->Kills[i].second) continue;
            ++st.Killed[i];
            moved = true;
            Send(killer.Conn, P::SystemLine{std::string("«") + q->Title + "»: " + creature + " " + std::to_string(st.Killed[i]) +
                                            "/" + std::to_string(q->Kills[i].second) + "."});
        }
        if (!wasReady && Ready(*q, st.Killed))
            Send(killer.Conn, P::SystemLine{std::string("Cumpliste la misión «") + q->Title + "»."});
    }
    // Sent once after all quests are updated, and not at all when the kill moved none.
    if (moved) SendJournal(killer.Conn, journal->second);
}

// Sends the whole journal each time, so every change to it ends with this call. Entries without a
// catalogue quest are left out of the message but stay in the journal.
void Game::SendJournal(int conn, const std::vector<QuestState>& journal) {
    P::QuestList list;
    for (const QuestState& st : journal) {
        const QuestDef* q = Find(st.Id);
        if (!q) continue;
        list.Entries.push_back({q->Title, q->Id, Ready(*q, st.Killed), GiverName});
        P::TrackedQuest tracked{q->Title, Ready(*q, st.Killed), {}};
        for (const P::QuestLine& line : Objectives(*q, &st.Killed))
            tracked.Objectives.push_back({"Derrotar " + line.Name, std::to_string(std::min(line.Have, line.Amount)) + "/" +
                                                                       std::to_string(line.Amount),
                                          line.Done});
        list.Tracked.push_back(tracked);
    }
    Send(conn, list);
}

void Game::OnQuest(int conn, Session& s, const P::QuestRequest& m) {
    const Mobile& me = _mobiles[s.MobileId];
    // Creates an empty journal on a character's first request. The reference holds for the whole
    // call, since std::map does not move its elements.
    std::vector<QuestState>& journal = _journals[Lower(me.Name)];
    auto inJournal = [&](uint16_t id) {
        return std::find_if(journal.begin(), journal.end(), [&](const QuestState& q) { return q.Id == id; });
    };
    // A giver the sender can deal with: one of ours, standing on the sender's map.
    auto giverHere = [&](int32_t npc) {
        auto it = _mobiles.find(npc);
        return _givers.count(npc) && it != _mobiles.end() && it->second.At.Map == me.At.Map;
    };
    auto refuse = [&](const std::string& why) {
        Log("conn " + std::to_string(conn) + ": quest request " + std::to_string(m.Kind) + " refused: " + why);
    };

    // Kinds: 1 lists the journal, 2 shows one quest of it, 5 talks to a giver, 3 accepts what that
    // giver offered, 4 abandons a quest. Accepting works only after a talk has recorded an offer.
    switch (m.Kind) {
    case 1:
        return SendJournal(conn, journal);
    case 2: {
        auto it = inJournal(m.QuestId);
        const QuestDef* q = Find(m.QuestId);
        if (it == journal.end() || !q) return refuse("quest " + std::to_string(m.QuestId) + " not in the journal");
        return Send(conn, P::QuestDetails{q->Title, q->Description, Objectives(*q, &it->Killed), q->Rewards, 0, q->Gold,
                                          q->Experience, q->Id, false});
    }
    case 5: {
        if (!giverHere(m.Npc)) return refuse("creature " + std::to_string(m.Npc) + " gives no quests here");
        // A quest done is handed in first: its reward paid, it leaves the journal.
        for (auto it = journal.begin(); it != journal.end(); ++it) {
            // At most one quest is handed in per talk, the first finished one in journal order;
            // another finished one needs another talk.
            const QuestDef* q = Find(it->Id);
            if (!q || !Ready(*q, it->Killed)) continue;
            // Looked up before anything is changed, so a refusal here leaves the quest in the
            // journal with its reward unpaid.
            Character* c = CharacterOf(s);
            if (!c) return refuse("no character");
            // Added in 64 bits and capped: 4294967000 gold plus 500 becomes 4294967295 instead of
            // wrapping round to a small sum.
            c->Entry.Gold = uint32_t(std::min<int64_t>(int64_t(c->Entry.Gold) + q->Gold, UINT32_MAX));
            c->Entry.Experience += uint32_t(q->Experience);
            // Invalidates `it`, so the loop must not go on; `q` points into the catalogue and can
            // still be used for the message.
            journal.erase(it);
            Send(conn, P::Gold{c->Entry.Gold});
            SendVitals(me);
            Send(conn, P::SystemLine{std::string("Entregaste la misión «") + q->Title + "». Ganaste " + std::to_string(q->Gold) +
                                     " monedas de oro y " + std::to_string(q->Experience) + " puntos de experiencia."});
            return SendJournal(conn, journal);
        }
        for (const QuestDef& q : Catalog()) {
            // Passes over only what the journal holds now: with quest 3 accepted but unfinished,
            // the next talk offers quest 1.
            if (inJournal(q.Id) != journal.end()) continue;
            // One offer is kept per connection, and a newer one replaces it.
            _offered[conn] = {m.Npc, q.Id};
            return Send(conn, P::QuestDetails{q.Title, q.Description, Objectives(q, nullptr), q.Rewards, m.Npc, q.Gold,
                                              q.Experience, q.Id, true});
        }
        return Send(conn, P::SystemLine{std::string(GiverName) + " no tiene más misiones para vos."});
    }
    case 3: {
        auto offer = _offered.find(conn);
        // The quest to accept comes from the recorded offer, not from the message's own quest id,
        // and the same giver must be named.
        if (offer == _offered.end() || offer->second.first != m.Npc) return refuse("nothing offered by that creature");
        if (!giverHere(m.Npc)) return refuse("the giver is not on the map");
        // Copied out first, because the erase below destroys the entry it is read from.
        const uint16_t id = offer->second.second;
        // The offer is spent even if the journal turns out to be full; the player then has to talk
        // to the giver again.
        _offered.erase(offer);
        if (inJournal(id) != journal.end()) return SendJournal(conn, journal);
        if (journal.size() >= JournalLimit)
            return Send(conn, P::SystemLine{"Tu diario está lleno: abandoná una misión para aceptar otra."});
        // One zero per objective, so quest 2 starts as {0, 0}. Find is not checked because the id
        // was taken from the catalogue when it was offered.
        journal.push_back({id, std::vector<uint16_t>(Find(id)->Kills.size(), 0)});
        Send(conn, P::SystemLine{std::string("Aceptaste la misión «") + Find(id)->Title + "»."});
        return SendJournal(conn, journal);
    }
    case 4: {
        auto it = inJournal(m.QuestId);
        if (it == journal.end()) return refuse("quest " + std::to_string(m.QuestId) + " not in the journal");
        // The counts go with the entry, so a quest accepted again starts from zero.
        journal.erase(it);
        return SendJournal(conn, journal);
    }
    default:
        return refuse("unknown kind");
    }
}

} // namespace Morvek::DevServer
