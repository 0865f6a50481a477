// The development server's other in-world actions: looking, typing, doors, things dropped and picked up,
// traps, gathering with tools, equipment, arenas, and the staff requests, each checked against the account's
// rank here (the client's own staff gates are only conveniences).
#include <algorithm>

#include "Rules.h"

namespace Morvek::DevServer {

using namespace Rules;

namespace {

constexpr int UseReach = 1;    // doors, traps and what is dropped: next to the player
constexpr int GatherReach = 2;
// The interval between gains. StartGathering also sets the first deadline one full interval ahead,
// so starting work never yields at once.
constexpr uint64_t GainMs = 2000;
// Serves both as the countdown before a fight and as the pause after a win. The text sent with
// state 2 spells out 3 seconds, so change the two together.
constexpr uint64_t ArenaCountdownMs = 3000;
// Limits a single drop, not the pile: repeated drops on one cell add up past it.
constexpr uint32_t MaxDropGold = 10000;
// TrapGraphic is also a test: TrapRequest accepts only a bag item that has this graphic.
constexpr int32_t TrapGraphic = 533, GoldGraphic = 511;
constexpr int32_t TrapHoldMs = 3000, TrapDamage = 8;
constexpr uint16_t SoundGold = 15, SoundDrop = 16, SoundDoorOpen = 17, SoundDoorShut = 18;
// What a player can use: the two potions (by item number) and anything of the food kind.
constexpr uint16_t ItemRedPotion = 506, ItemBluePotion = 507;
// Compared with ItemSlot::Kind. Potions are recognised by item number before the kind matters, and
// gathered goods get kind 9, so they cannot be eaten.
constexpr uint8_t KindFood = 5;
// Pickup tests for ObjectGold and treats every other type as an item.
constexpr uint8_t ObjectGold = 1, ObjectItem = 2;

// What a resource gives and the tool it takes (the pack's decor numbers, work.json's tool object numbers).
struct Resource {
    // Must not be 0, because a zero Activity in Vitals means the player is not working.
    uint8_t Activity; // 1 wood, 2 ore, 3 fish
    // Matched against the ItemId of an equipped bag slot.
    uint16_t Tool;
    const char* Name;
    // GatherTick also uses this as the ItemId of what is gathered, so two resources with the same
    // graphic would share one pile.
    int32_t Graphic;
};
// Water is tested first and hides any decor on the same cell. Decor 11, for example, gives
// activity 1 with tool 10, while a number outside the switch gives nullopt. It is asked at the
// start and again at each gain, so work ends when the cell stops being a resource.
std::optional<Resource> ResourceAt(const WorldMap& map, Place at) {
    if (map.WaterAt(at.X, at.Y)) return Resource{3, 12, "Pescado", 514};
    auto it = map.Decor.find(map.Index(at.X, at.Y));
    if (it == map.Decor.end()) return std::nullopt;
    switch (it->second) {
    case 10: case 11: case 12: return Resource{1, 10, "Madera", 522};
    case 20: return Resource{2, 11, "Mineral de hierro", 523};
    case 21: return Resource{2, 11, "Mineral de oro", 524};
    default: return std::nullopt;
    }
}
// Anything but 10 or 11 is named as the fishing rod, which holds because callers pass a Resource's
// Tool: 10, 11 or 12.
const char* ToolName(uint16_t tool) { return tool == 10 ? "un hacha de leñador" : tool == 11 ? "un pico" : "una caña de pescar"; }
// Keep this range in step with the tool numbers in ResourceAt; a tool outside it could not be
// equipped through GatherToolRequest.
bool IsTool(uint16_t item) { return item >= 10 && item <= 12; }
const char* ActivityText(uint8_t a) { return a == 1 ? "talar" : a == 2 ? "picar la roca" : "pescar"; }
uint16_t ActivitySound(uint8_t a) { return a == 1 ? 32 : a == 2 ? 33 : 34; }

// Equipment groups: one weapon, one shield and one helmet at a time; 0 = cannot be worn.
int GearGroup(int32_t graphic) {
    // The group follows from the graphic, not the item number. Tools are not known here: OnAction
    // tests IsTool first and gives them group 4, so that number must stay free.
    switch (graphic) {
    case 500: case 501: case 503: case 504: return 1;
    case 4860: return 2;
    case 559: return 3;
    default: return 0;
    }
}

// Fallback name for floor items that have no record in _dropped.
std::string ItemName(int32_t graphic) {
    switch (graphic) {
    case 504: return "Espada corta";
    case 4860: return "Escudo de roble";
    case 609: return "Pergamino";
    default: return "Objeto";
    }
}

// Puts `item` into the bag, on a pile of the same item or in the first empty slot; false when it does not fit.
template <class Bag> bool Stow(Bag& bag, P::ItemSlot item) {
    // Existing piles are tried before empty slots, so a bag does not fill up with fragments. Worn
    // items are passed over. An amount is never split: 9999 plus 2 exceeds 10000, so the 2 go to
    // another pile or an empty slot.
    for (auto& slot : bag)
        if (slot.ItemId == item.ItemId && !slot.Equipped && slot.Amount + item.Amount <= 10000) {
            slot.Amount = uint16_t(slot.Amount + item.Amount);
            return true;
        }
    // An ItemId of 0 marks an empty slot.
    for (auto& slot : bag)
        if (slot.ItemId == 0) {
            // The item was passed by value, so this changes only the copy that enters the bag.
            item.Equipped = false;
            slot = item;
            return true;
        }
    // The bag is untouched on this path, so the caller can leave the item where it was.
    return false;
}

} // namespace

// Sends the shut doors first and then the player's own traps on that map. The trap list goes out
// even when empty, which is how SpringTraps and TrapRequest report a changed list.
void Game::ShowWorldStateTo(int conn, uint16_t mapNumber) {
    const WorldMap* map = _world.Find(mapNumber);
    if (!map) return;
    // The client's map files show every cell open: each shut door is announced as a blocked cell.
    for (const auto& [index, open] : map->Doors) {
        if (open) continue;
        // The index is zero-based and runs row by row, while places count from 1. With a width of
        // 100, index 205 is x 6, y 3.
        const Place at{mapNumber, uint8_t(index % map->Width + 1), uint8_t(index / map->Width + 1)};
        const int32_t trigger = map->Trigger.empty() ? 0 : map->Trigger[size_t(index)];
        // Bit 0 means blocked and the trigger sits from bit 8 up, so a shut door with trigger 3 is
        // sent as 769. The shift binds tighter than the OR.
        Send(conn, P::CellChange{Packed(at), 1 | trigger << 8});
    }
    auto sit = _sessions.find(conn);
    // Doors have already been sent by now; a connection without a mobile just gets no traps.
    if (sit == _sessions.end() || !sit->second.MobileId) return;
    P::Traps traps;
    // Only the owner is shown a trap; nobody else's traps enter this list.
    for (const Trap& t : _traps)
        if (t.Owner == sit->second.MobileId && t.At.Map == mapNumber) traps.Entries.push_back({t.Id, t.At.Map, t.At.X, t.At.Y, TrapGraphic});
    Send(conn, traps);
}

// Only kind 2 mobiles set off traps, at most one per call. The trap stays armed if the creature
// has no vitals.
void Game::SpringTraps(Mobile& mob) {
    if (mob.Kind != 2) return;
    auto trap = std::find_if(_traps.begin(), _traps.end(), [&](const Trap& t) { return t.At == mob.At; });
    auto vit = _vitals.find(mob.Id);
    if (trap == _traps.end() || vit == _vitals.end()) return;
    // Copied out first, because erasing the trap invalidates the iterator.
    const int32_t owner = trap->Owner;
    _traps.erase(trap);
    Vitals& v = vit->second;
    // A trap holds and hurts but never kills: the creature is still walking the world's own loop here.
    const int32_t hurt = std::min(TrapDamage, v.Hp - 1);
    v.HeldUntilMs = _nowMs + TrapHoldMs;
    SendToMap(mob.At.Map, -1, P::Held{mob.Id, TrapHoldMs, TrapHoldMs});
    // With 5 points left the trap takes 4 and leaves 1. With 1 left it takes 0, so no damage is
    // announced, but the creature is still held.
    if (hurt > 0) {
        v.Hp -= hurt;
        SendToMap(mob.At.Map, -1, P::Damage{mob.Id, hurt, 0});
        // Health goes out as a whole percentage: 9 of 60 is 15. The lower bound of 1 on MaxHp
        // avoids a division by zero.
        SendToMap(mob.At.Map, -1, P::CharacterHp{mob.Id, uint8_t(std::clamp(v.Hp * 100 / std::max(1, v.MaxHp), 0, 100))});
    }
    // The owner may be gone by now. The trap has sprung all the same, only without a target for
    // the creature or a message.
    if (auto o = _mobiles.find(owner); o != _mobiles.end()) {
        // A creature marked Still keeps the target it had.
        if (!v.Still) v.Target = owner;
        Send(o->second.Conn, P::SystemLine{"Tu trampa atrapó a " + mob.Name + "."});
        // Refreshes the list for the map the owner stands on now, which need not be the trap's.
        ShowWorldStateTo(o->second.Conn, o->second.At.Map);
    }
}

// Does nothing for a player who is not working, so it can be called without checking. Clearing
// Activity is what makes GatherTick pass over the player; Gains is kept and carries on with the
// next job.
void Game::StopGathering(Mobile& me) {
    Vitals& v = _vitals[me.Id];
    if (!v.Activity) return;
    v.Activity = 0;
    Send(me.Conn, P::Working{0, 0, 0, v.Gains});
    Send(me.Conn, P::SystemLine{"Dejaste de trabajar."});
}

// All refusals come before any change, so a failed request leaves work already under way as it
// was. A successful one replaces that work: new cell, Gathered back to 0 and a fresh interval.
void Game::StartGathering(Mobile& me, Place at) {
    auto say = [&](const std::string& text) { Send(me.Conn, P::SystemLine{text}); };
    Vitals& v = _vitals[me.Id];
    if (v.Dead) return say(DeadLine);
    const WorldMap* map = _world.Find(at.Map);
    if (!map || Reach(me.At, at) > GatherReach) return say("Estás demasiado lejos.");
    auto res = ResourceAt(*map, at);
    if (!res) return say("Ahí no hay nada para juntar.");
    auto sit = _sessions.find(me.Conn);
    Character* c = sit == _sessions.end() ? nullptr : CharacterOf(sit->second);
    if (!c) return;
    // Bags are keyed by the lower-cased character name; GatherTick and OnAction must build the key
    // the same way to reach the same bag.
    const auto& bag = _bags[Lower(c->Entry.Name)];
    // Carrying the tool is not enough, it must be equipped.
    const bool tool = std::any_of(bag.begin(), bag.end(), [&](const P::ItemSlot& s) { return s.Equipped && s.ItemId == res->Tool; });
    if (!tool) return say(std::string("Necesitás tener equipado ") + ToolName(res->Tool) + ".");
    // Placed after the checks so that a refused request does not break off meditation.
    StopMeditating(me);
    v.Activity = res->Activity;
    v.WorkAt = at;
    v.Gathered = 0;
    v.NextGainMs = _nowMs + GainMs;
    Send(me.Conn, P::Working{res->Activity, 0, res->Graphic, v.Gains});
    say(std::string("Comenzás a ") + ActivityText(res->Activity) + ".");
}

void Game::GatherTick() {
    for (auto& [id, v] : _vitals) {
        if (!v.Activity || v.NextGainMs > _nowMs) continue;
        Mobile& me = _mobiles[id];
        const WorldMap* map = _world.Find(v.WorkAt.Map);
        // A missing map counts as no resource, which ends the work below.
        auto res = map ? ResourceAt(*map, v.WorkAt) : std::nullopt;
        auto sit = _sessions.find(me.Conn);
        Character* c = sit == _sessions.end() ? nullptr : CharacterOf(sit->second);
        if (!res || !c) { StopGathering(me); continue; }
        auto& bag = _bags[Lower(c->Entry.Name)];
        P::ItemSlot got;
        got.Name = res->Name;
        got.Graphic = res->Graphic;
        // A number taken from the graphic lets later gains of the same resource stack. It must not
        // equal a potion's number, since UseItemRequest recognises potions by ItemId alone.
        got.ItemId = uint16_t(res->Graphic);
        got.Value = 3;
        got.Kind = 9;
        // Gives 1 to 3: a draw of 7 leaves remainder 1, so 2 units.
        got.Amount = uint16_t(1 + _rng() % 3);
        // A full bag ends the work before any counter moves, so the lost units are not counted.
        if (!Stow(bag, got)) {
            Send(me.Conn, P::SystemLine{"No tenés lugar en el inventario."});
            StopGathering(me);
            continue;
        }
        // Counted from now rather than from the missed deadline, so a late tick does not cause a
        // burst of gains.
        v.NextGainMs = _nowMs + GainMs;
        // Gathered adds up units in this job, Gains counts successful rounds. Gains of 3 and 1
        // raise the first by 4 and the second by 2.
        v.Gathered += got.Amount;
        ++v.Gains;
        SendToMap(me.At.Map, -1, P::Sound{ActivitySound(res->Activity), Packed(v.WorkAt)});
        SendToMap(me.At.Map, -1, P::Gain{id, got.Amount, got.Graphic, res->Activity});
        Send(me.Conn, P::Working{res->Activity, v.Gathered, got.Graphic, v.Gains});
        Send(me.Conn, P::Inventory{std::vector<P::ItemSlot>(bag.begin(), bag.end())});
    }
}

// Requires a battle map, both mobiles on it, and a round in state 3. The round is looked up with
// find because this const method must not create one.
bool Game::PvpAllowed(const Mobile& a, const Mobile& b) const {
    const WorldMap* map = _world.Find(a.At.Map);
    auto round = _arenas.find(a.At.Map);
    return map && map->Battle && a.At.Map == b.At.Map && round != _arenas.end() && round->second.State == 3;
}

void Game::ArenaDefeat(Mobile& winner, Mobile& loser) {
    // Nobody dies in the arena: the round ends, the loser stands up whole.
    Vitals& lv = _vitals[loser.Id];
    Vitals& wv = _vitals[winner.Id];
    // Health is restored before SendVitals, so the loser's client sees a full bar.
    lv.Hp = lv.MaxHp;
    ++lv.Losses;
    ++wv.Wins;
    SendVitals(loser);
    ArenaRound& round = _arenas[loser.At.Map];
    // Leaving state 3 makes PvpAllowed refuse further blows at once. ArenaTick takes the round on
    // from here.
    round.State = 4;
    // In state 4 this field holds the end of the pause, not the start of a fight.
    round.FightAtMs = _nowMs + ArenaCountdownMs;
    SendToMap(loser.At.Map, -1,
              P::ArenaState{4, "¡Ganó " + winner.Name + "!", "Fin de la ronda", 2, winner.Name + " venció a " + loser.Name + "."});
    for (Mobile* m : {&winner, &loser}) {
        const Vitals& v = _vitals[m->Id];
        // Sent after the counters moved, so this round is included. Three wins and five losses
        // give 1000 + 15 * -2 = 970. The casts to signed keep a negative difference from wrapping,
        // and the change of 15 must match the factor.
        Send(m->Conn, P::BattleRating{1000 + 15 * (int32_t(v.Wins) - int32_t(v.Losses)), m == &winner ? 15 : -15, v.Wins, v.Losses});
    }
}

// First pass: announce arrivals and departures, and count living players per battle map. Second
// pass: advance each round by at most one state, with 1 waiting, 2 countdown, 3 fighting and 4 the
// pause after a win. The counts must be complete before the second pass.
void Game::ArenaTick() {
    std::map<uint16_t, int> fighters;
    for (auto& [id, v] : _vitals) {
        auto mit = _mobiles.find(id);
        if (mit == _mobiles.end() || mit->second.Kind != 1) continue;
        Mobile& me = mit->second;
        // LastMap is where the previous tick saw the player. Going straight from one arena to
        // another sends the leaving state first, then the new one.
        if (v.LastMap != me.At.Map) {
            const WorldMap* from = _world.Find(v.LastMap);
            const WorldMap* to = _world.Find(me.At.Map);
            if (from && from->Battle) Send(me.Conn, P::ArenaState{0, "", "", 0, ""});
            if (to && to->Battle)
                Send(me.Conn, P::ArenaState{_arenas[me.At.Map].State, to->Name, "Esperando rivales", 3, "Entraste a " + to->Name + "."});
            v.LastMap = me.At.Map;
        }
        // The dead do not count, so a death can end a round just as leaving does.
        if (const WorldMap* map = _world.Find(me.At.Map); map && map->Battle && !v.Dead) ++fighters[me.At.Map];
    }
    for (auto& [number, round] : _arenas) {
        // Nobody on the map reads as 0, since the map's operator creates a zero entry.
        const int count = fighters[number];
        if (round.State == 1 && count >= 2) {
            round.State = 2;
            round.FightAtMs = _nowMs + ArenaCountdownMs;
            SendToMap(number, -1, P::ArenaState{2, "Preparados...", "El combate empieza en 3 segundos", 3, ""});
        } else if ((round.State == 2 || round.State == 4) && _nowMs >= round.FightAtMs) {
            // Only a countdown with two players still present leads to a fight; a countdown that
            // lost one, and every pause, go back to waiting. After a win at 10000 ms the round
            // waits from 13000 at the earliest, and the next fight cannot start before 16000.
            round.State = count >= 2 && round.State == 2 ? 3 : 1;
            if (round.State == 3) SendToMap(number, -1, P::ArenaState{3, "¡A pelear!", "", 4, "Comenzó el combate."});
            else SendToMap(number, -1, P::ArenaState{1, "Esperando rivales", "", 3, ""});
        } else if (round.State == 3 && count < 2) {
            // Too few are left without a defeat having been reported, so no wins or losses are
            // recorded.
            round.State = 1;
            SendToMap(number, -1, P::ArenaState{1, "Esperando rivales", "", 3, "El combate terminó."});
        }
    }
}

// True means the message was answered, refusals included. False lets OnAction go on, both for
// ordinary messages and for permitted staff requests not handled here.
bool Game::OnStaff(int conn, Session& s, Mobile& me, const P::ClientMessage& message) {
    // The rank check below applies only to the types listed here and to the kill command, so a new
    // staff request must be added to the list.
    const bool staffOnly = message.Visit([](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        return std::is_same_v<T, P::WarpRequest> || std::is_same_v<T, P::GmCommandRequest> || std::is_same_v<T, P::NpcCatalogRequest> ||
               std::is_same_v<T, P::SummonNpcRequest> || std::is_same_v<T, P::BotActionRequest> ||
               std::is_same_v<T, P::BotBattlePlayRequest> || std::is_same_v<T, P::BossSpawnRequest> ||
               std::is_same_v<T, P::BossWithdrawRequest> || std::is_same_v<T, P::RestrictServerRequest> ||
               std::is_same_v<T, P::BattleServerRequest> || std::is_same_v<T, P::ItemSearchRequest> ||
               std::is_same_v<T, P::CreateItemRequest> || std::is_same_v<T, P::CharacterSearchRequest> ||
               std::is_same_v<T, P::CharacterSheetRequest> || std::is_same_v<T, P::GotoCharacterRequest> ||
               std::is_same_v<T, P::BringCharacterRequest> || std::is_same_v<T, P::GiveExperienceRequest> ||
               std::is_same_v<T, P::SetGoldRequest> || std::is_same_v<T, P::SaveSkillsRequest> || std::is_same_v<T, P::JailRequest>;
    });
    auto* chat = message.As<P::ChatRequest>();
    std::string command;
    if (chat) {
        command = chat->Text;
        // If the text is all blanks the search returns npos and everything is erased. The next
        // line then adds 1 to npos, which wraps to 0, and erasing from 0 in an empty string is
        // valid.
        command.erase(0, command.find_first_not_of(" \t"));
        command.erase(command.find_last_not_of(" \t") + 1);
        // Makes the command ignore case: " /MATA " is taken as "/mata".
        command = Lower(command);
    }
    const bool kill = command == "/mata";
    if (!staffOnly && !kill) return false;
    // Ordinary chat has already returned, so only staff requests and the kill command can be
    // refused here.
    if (Rank(s) < 4) {
        Log("refused " + std::string(message.Name()) + " from " + me.Name + ": not staff");
        Send(conn, P::SystemLine{"No tenés permiso para hacer eso."});
        return true;
    }
    if (auto* m = message.As<P::WarpRequest>()) {
        const Place to = Unpacked(m->Place);
        if (!_world.Walkable(to)) { Send(conn, P::SystemLine{"No se puede ir ahí."}); return true; }
        Log(me.Name + " warps to " + std::to_string(to.Map) + " " + std::to_string(to.X) + " " + std::to_string(to.Y));
        Relocate(me, to);
        return true;
    }
    if (kill) {
        // The target is whatever this connection last looked at, as stored by LookRequest. It may
        // have gone since, so it is looked up again, and only kind 2 qualifies, which spares
        // players.
        auto looked = _looked.find(conn);
        auto target = looked == _looked.end() ? _mobiles.end() : _mobiles.find(looked->second);
        if (target == _mobiles.end() || target->second.Kind != 2 || !_vitals.count(target->first)) {
            Send(conn, P::SystemLine{"Primero mirá a la criatura."});
            return true;
        }
        Slay(me, target->first);
        return true;
    }
    return false; // other staff tools answer it
}

void Game::DropLoot(Place at, int32_t gold) {
    // Whatever already lies there stays; the coins are lost rather than mixed into another pile.
    const uint32_t here = Packed(at).Value;
    // The test uses count because indexing _floor would itself create an entry on the cell.
    if (gold < 1 || _floor.count(here)) return;
    FloorItem& floor = _floor[here];
    floor.Type = ObjectGold;
    floor.Graphic = GoldGraphic;
    floor.Amount = gold;
    SendToMap(at.Map, -1, P::FloorObject{Packed(at), floor.Type, floor.Graphic, 1, floor.Amount});
    Log(std::to_string(gold) + " gold left at " + std::to_string(at.Map) + " " + std::to_string(at.X) + " " + std::to_string(at.Y));
}

// Returns how many were really placed, which is less than count when the surroundings have too few
// free cells.
int Game::SummonBeside(const Mobile& me, const std::string& name, uint16_t body, int count) {
    // Beside the summoner first (where it can strike them), then farther out.
    std::vector<Place> spots;
    for (uint8_t h : {P::Facing::Down, P::Facing::Right, P::Facing::Up, P::Facing::Left}) spots.push_back(Ahead(me.At, h));
    // Square rings around the summoner, 8 cells at distance 1, 16 at distance 2, up to 6.
    // Coordinates are clamped before narrowing: x 3 with an offset of -6 becomes 0 instead of
    // wrapping to 253.
    for (int r = 1; r <= 6; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == r)
                    spots.push_back({me.At.Map, uint8_t(std::clamp(me.At.X + dx, 0, 255)), uint8_t(std::clamp(me.At.Y + dy, 0, 255))});
    int placed = 0;
    for (const Place& p : spots) {
        if (placed >= count) break;
        // Tested just before each placement, so creatures added earlier in this loop count as
        // occupants. That also covers the four nearest cells, which appear twice in the list.
        if (p == me.At || !_world.Walkable(p) || MobileAt(p)) continue;
        Mobile& c = AddMobile(2, p, name, body);
        ArmCreature(c, false);
        SendToMap(p.Map, -1, AppearOf(c));
        ++placed;
    }
    return placed;
}

// Tries each request type in turn and answers the first that matches. True means handled, even if
// the answer was a refusal; false leaves the message to the caller.
bool Game::OnAction(int conn, Session& s, const P::ClientMessage& message) {
    auto mit = _mobiles.find(s.MobileId);
    Character* c = CharacterOf(s);
    if (mit == _mobiles.end() || !c) return false;
    Mobile& me = mit->second;
    Vitals& v = _vitals[me.Id];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    // A reference to the stored bag, so edits take effect at once; sendBag then sends a copy of
    // the whole bag.
    auto& bag = _bags[Lower(c->Entry.Name)];
    auto sendBag = [&] { Send(conn, P::Inventory{std::vector<P::ItemSlot>(bag.begin(), bag.end())}); };
    // Slots count from 1 in messages: slot 1 is bag[0]. Slot 0, a slot past the end and an empty
    // slot all give null, so every use must check.
    auto slotOf = [&](uint8_t slot) -> P::ItemSlot* { return slot >= 1 && slot <= bag.size() && bag[slot - 1].ItemId ? &bag[slot - 1] : nullptr; };

    if (OnStaff(conn, s, me, message)) return true;
    if (auto* m = message.As<P::TypingRequest>()) {
        SendToMap(me.At.Map, conn, P::Typing{me.Id, m->On});
        return true;
    }
    if (auto* m = message.As<P::LookRequest>()) {
        const Place at = Unpacked(m->Place);
        // A character's figure rises into the tile above its own.
        Mobile* who = MobileAt(at);
        if (!who) who = MobileAt(Ahead(at, P::Facing::Down));
        if (who) {
            // Remembered for the kill command in OnStaff.
            _looked[conn] = who->Id;
            auto tv = _vitals.find(who->Id);
            std::string line = tv != _vitals.end() && tv->second.Dead ? "Ves el fantasma de " + who->Name + "." : "Ves a " + who->Name + ".";
            if (who->Kind == 2 && tv != _vitals.end() && tv->second.Hp < tv->second.MaxHp) line += " Está herido.";
            say(line);
            return true;
        }
        // _floor and _dropped share the packed place as key. The name comes from the dropped
        // item's record if there is one, otherwise from the graphic.
        if (auto item = _floor.find(m->Place.Value); item != _floor.end()) {
            auto dropped = _dropped.find(m->Place.Value);
            const std::string name = item->second.Type == ObjectGold ? "monedas de oro"
                                     : dropped != _dropped.end()     ? dropped->second.Name
                                                                     : ItemName(item->second.Graphic);
            say("Ves " + name + " (" + std::to_string(item->second.Amount) + ").");
            return true;
        }
        if (const WorldMap* map = _world.Find(at.Map); map && map->Inside(at.X, at.Y)) {
            if (auto door = map->Doors.find(map->Index(at.X, at.Y)); door != map->Doors.end())
                say(door->second ? "Ves una puerta abierta." : "Ves una puerta cerrada.");
        }
        return true;
    }
    if (auto* m = message.As<P::InteractRequest>()) {
        const Place at = Unpacked(m->Place);
        const WorldMap* map = _world.Find(at.Map);
        if (!map || !map->Inside(at.X, at.Y) || !map->Doors.count(map->Index(at.X, at.Y))) return false; // not a door
        if (v.Dead) { say(DeadLine); return true; }
        if (Reach(me.At, at) > UseReach) { say("Estás demasiado lejos."); return true; }
        // Keeps a door from being shut on whoever stands in it.
        if (MobileAt(at)) { say("Hay alguien en la puerta."); return true; }
        // The dereference relies on the check above having found a door here. The result is the
        // state after the toggle.
        const bool open = *_world.ToggleDoor(at);
        const int32_t trigger = map->Trigger.empty() ? 0 : map->Trigger[size_t(map->Index(at.X, at.Y))];
        SendToMap(at.Map, -1, P::CellChange{Packed(at), (open ? 0 : 1) | trigger << 8});
        SendToMap(at.Map, -1, P::Sound{open ? SoundDoorOpen : SoundDoorShut, Packed(at)});
        return true;
    }
    if (message.Is<P::PickupRequest>()) {
        if (v.Dead) { say(DeadLine); return true; }
        const uint32_t here = Packed(me.At).Value;
        auto item = _floor.find(here);
        if (item == _floor.end()) return false; // nothing here: the plain answer
        if (item->second.Type == ObjectGold) {
            c->Entry.Gold += uint32_t(item->second.Amount);
            Send(conn, P::Gold{c->Entry.Gold});
            SendToMap(me.At.Map, -1, P::Sound{SoundGold, Packed(me.At)});
            say("Levantaste " + Rules::Coins(item->second.Amount) + " de oro.");
        } else {
            P::ItemSlot got;
            // The record in _dropped restores the item as it was; anything else on the floor is
            // rebuilt from its graphic.
            if (auto d = _dropped.find(here); d != _dropped.end()) got = d->second;
            else {
                got.Name = ItemName(item->second.Graphic);
                got.Graphic = item->second.Graphic;
                got.ItemId = uint16_t(item->second.Graphic);
                got.Value = 10;
                got.Kind = 2;
            }
            // The floor entry holds the true amount. After 5 are dropped from a stack of 20, the
            // record still says 20.
            got.Amount = uint16_t(item->second.Amount);
            // Returning before the erase below leaves the item on the floor when the bag is full.
            if (!Stow(bag, got)) { say("No tenés lugar en el inventario."); return true; }
            sendBag();
            SendToMap(me.At.Map, -1, P::Sound{SoundDrop, Packed(me.At)});
            say("Levantaste " + got.Name + ".");
        }
        // Both entries go together; a record left behind would describe the wrong item when
        // something else lands here.
        _floor.erase(item);
        _dropped.erase(here);
        SendToMap(me.At.Map, -1, P::FloorObjectRemove{Packed(me.At)});
        return true;
    }
    if (auto* m = message.As<P::InventoryMoveRequest>()) {
        // Only between two slots of the bag; anything else changes nothing.
        if (m->From < 1 || m->To < 1 || m->From > bag.size() || m->To > bag.size() || m->From == m->To) return true;
        // Whole slots are exchanged, worn flag included, and either may be empty.
        std::swap(bag[m->From - 1], bag[m->To - 1]);
        sendBag();
        return true;
    }
    if (auto* m = message.As<P::UseItemRequest>()) {
        P::ItemSlot* item = slotOf(m->Slot);
        // The item number must match the slot, so a click on a bag that changed meanwhile uses nothing.
        if (!item || item->ItemId != m->ItemId) { say("No tenés eso."); return true; }
        if (v.Dead) { say(DeadLine); return true; }
        const bool food = item->Kind == KindFood;
        // Copied because the slot may be cleared before the name is shown.
        const std::string name = item->Name;
        std::string line = "Comiste " + name + ".";
        if (item->ItemId == ItemRedPotion) {
            // Never heals past the maximum: 85 of 100 gains 15, not 30. At full health the gain is
            // 0 and the potion is still used up.
            const int32_t gained = std::min(v.MaxHp - v.Hp, 30);
            v.Hp += gained;
            line = "Tomaste " + name + " y recuperaste " + std::to_string(gained) + " puntos de vida.";
        } else if (item->ItemId == ItemBluePotion) {
            const int32_t gained = std::min(v.MaxMana - v.Mana, 40);
            v.Mana += gained;
            line = "Tomaste " + name + " y recuperaste " + std::to_string(gained) + " puntos de maná.";
        } else if (!food) { say("No podés usar eso."); return true; }
        item->Amount = uint16_t(item->Amount - 1);
        Log(me.Name + (food ? " ate " : " drank ") + name + " (" + std::to_string(item->Amount) + " left)");
        if (item->Amount == 0) *item = P::ItemSlot{};
        sendBag();
        SendVitals(me);
        say(line);
        return true;
    }
    if (auto* m = message.As<P::DropItemRequest>()) {
        P::ItemSlot* item = slotOf(m->Slot);
        if (!item || m->Amount < 1 || m->Amount > item->Amount) { say("No tenés eso."); return true; }
        if (v.Dead) { say(DeadLine); return true; }
        if (item->Equipped) { say("Sacate ese objeto antes de tirarlo."); return true; }
        const uint32_t here = Packed(me.At).Value;
        auto lying = _floor.find(here);
        auto dropped = _dropped.find(here);
        // A pile grows only with the same item number. Gold and other things without a record in
        // _dropped also block the cell.
        if (lying != _floor.end() && (dropped == _dropped.end() || dropped->second.ItemId != item->ItemId)) {
            say("Ya hay algo en el piso.");
            return true;
        }
        FloorItem& floor = _floor[here];
        floor.Type = ObjectItem;
        floor.Graphic = item->Graphic;
        floor.Amount = (lying != _floor.end() ? floor.Amount : 0) + m->Amount;
        // Copied before the amount is reduced or the slot cleared, so the record keeps the item's
        // name and properties.
        _dropped[here] = *item;
        Log(me.Name + " dropped " + std::to_string(m->Amount) + " " + item->Name + " at " + std::to_string(me.At.Map) + " " +
            std::to_string(me.At.X) + " " + std::to_string(me.At.Y));
        item->Amount = uint16_t(item->Amount - m->Amount);
        if (item->Amount == 0) *item = P::ItemSlot{};
        sendBag();
        SendToMap(me.At.Map, -1, P::FloorObject{Packed(me.At), floor.Type, floor.Graphic, 1, floor.Amount});
        SendToMap(me.At.Map, -1, P::Sound{SoundDrop, Packed(me.At)});
        return true;
    }
    if (auto* m = message.As<P::DropGoldRequest>()) {
        if (v.Dead) { say(DeadLine); return true; }
        // The check against the player's gold also keeps the unsigned subtraction below from
        // wrapping.
        if (m->Amount < 1 || m->Amount > MaxDropGold || m->Amount > c->Entry.Gold) { say("No tenés esa cantidad de oro."); return true; }
        const uint32_t here = Packed(me.At).Value;
        auto lying = _floor.find(here);
        if (lying != _floor.end() && lying->second.Type != ObjectGold) { say("Ya hay algo en el piso."); return true; }
        FloorItem& floor = _floor[here];
        floor.Type = ObjectGold;
        floor.Graphic = GoldGraphic;
        floor.Amount = (lying != _floor.end() ? floor.Amount : 0) + int32_t(m->Amount);
        c->Entry.Gold -= m->Amount;
        Send(conn, P::Gold{c->Entry.Gold});
        SendToMap(me.At.Map, -1, P::FloorObject{Packed(me.At), floor.Type, floor.Graphic, 1, floor.Amount});
        SendToMap(me.At.Map, -1, P::Sound{SoundGold, Packed(me.At)});
        return true;
    }
    if (auto* m = message.As<P::TrapRequest>()) {
        const Place at = Unpacked(m->Place);
        P::ItemSlot* item = slotOf(m->Slot);
        if (v.Dead) { say(DeadLine); return true; }
        // The slot must hold the object number the client named and also look like a trap.
        if (!item || item->ItemId != m->ObjectNumber || item->Graphic != TrapGraphic) { say("No tenés esa trampa."); return true; }
        // One trap per cell, matching SpringTraps, which takes the first it finds there.
        if (Reach(me.At, at) > UseReach || !_world.Walkable(at) || MobileAt(at, me.Id) ||
            std::any_of(_traps.begin(), _traps.end(), [&](const Trap& t) { return t.At == at; })) {
            say("No podés poner la trampa ahí.");
            return true;
        }
        _traps.push_back({_nextTrap++, at, me.Id});
        item->Amount = uint16_t(item->Amount - 1);
        if (item->Amount == 0) *item = P::ItemSlot{};
        sendBag();
        ShowWorldStateTo(conn, me.At.Map);
        SendToMap(me.At.Map, -1, P::Sound{SoundDrop, Packed(at)});
        say("Pusiste una trampa.");
        return true;
    }
    if (auto* m = message.As<P::GatherToolRequest>()) {
        P::ItemSlot* item = slotOf(m->Slot);
        if (!item || item->ItemId != uint16_t(m->ObjectNumber) || !IsTool(item->ItemId)) { say("Eso no es una herramienta."); return true; }
        // Only one tool is worn at a time; weapons and other gear are left alone.
        for (auto& slot : bag)
            if (IsTool(slot.ItemId)) slot.Equipped = false;
        // Unlike EquipItemRequest this does not toggle, so choosing a tool already in hand keeps
        // it equipped.
        item->Equipped = true;
        sendBag();
        say("Equipaste " + item->Name + ".");
        return true;
    }
    if (auto* m = message.As<P::GatherRequest>()) { StartGathering(me, Unpacked(m->Place)); return true; }
    if (auto* m = message.As<P::WorkRequest>()) { StartGathering(me, Unpacked(m->Place)); return true; }
    if (message.Is<P::StopGatheringRequest>()) { StopGathering(me); return true; }
    if (auto* m = message.As<P::EquipItemRequest>()) {
        P::ItemSlot* item = slotOf(m->Slot);
        if (!item || item->ItemId != m->ItemId) { say("No tenés eso."); return true; }
        if (v.Dead) { say(DeadLine); return true; }
        const int group = IsTool(item->ItemId) ? 4 : GearGroup(item->Graphic);
        if (!group) { say("No podés equipar eso."); return true; }
        // Decided before the loop clears the whole group, this item included. Computed afterwards
        // it would always be true and nothing could be taken off.
        const bool on = !item->Equipped;
        for (auto& slot : bag)
            if (slot.ItemId && (IsTool(slot.ItemId) ? 4 : GearGroup(slot.Graphic)) == group) slot.Equipped = false;
        item->Equipped = on;
        sendBag();
        RefreshGear(me);
        SendLook(me);
        return true;
    }
    return false;
}

// Reaches each session that has a mobile, whatever its map; connections not yet in the world are
// skipped.
void Game::SendToWorld(const P::ServerMessage& message) {
    for (const auto& [conn, s] : _sessions)
        if (s.MobileId)
            message.Visit([&, conn = conn](const auto& m) {
                // An empty message holds monostate, which is not something to send, so that case
                // is dropped at compile time.
                if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) Send(conn, m);
            });
}

} // namespace Morvek::DevServer
