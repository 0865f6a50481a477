// The development server's answers to what a player asks for themself: resting, the ghost's return home,
// reading and ordering the spell book, and taming, calling and releasing pets. Every request is checked
// against its sender: alive or a ghost as the request needs, the slot in the book, the pet their own.
#include <algorithm>

#include "Core/Protocol/Codes.h"
#include "Rules.h"
#include "SpellBook.h"

namespace Morvek::DevServer {

using namespace Rules;

namespace {

constexpr uint8_t TameSkill = 11;      // the work skill the client's "tame" key arms
// Counted in tiles by Reach, so two diagonal steps are still a distance of 2.
constexpr int TameReach = 2;
constexpr size_t MaxPets = 3;
constexpr int32_t HomeSeconds = 5;     // the ghost's trip home
constexpr uint64_t RestStepMs = 1000;  // resting heals once a second

// Creatures that can be tamed: the animals, never the hostile kinds nor the training dummy.
bool Tameable(const std::string& name) {
    // The comparison is exact, capitals and accents included, so this list must spell each name
    // just as the creature carries it.
    for (const char* animal : {"Lobo", "Jabalí", "Araña", "Murciélago"})
        if (name == animal) return true;
    return false;
}

} // namespace

// No distance is measured: with several cities on one map the first in the list wins. With no
// cities the answer is the character's own place, which the go-home request then treats as already
// being home.
Place Game::HomeOf(const Mobile& me) const {
    // The nearest city's start: one on this map, else the first.
    const auto& cities = _world.Cities();
    for (const City& city : cities)
        if (city.Start.Map == me.At.Map) return city.Start;
    return cities.empty() ? me.At : cities.front().Start;
}

// Only a ghost qualifies, and only when no jail minutes are left. Jail records are kept by
// lower-case name, and a record with zero minutes counts as free.
bool Game::HomeOffered(const Mobile& me) const {
    auto v = _vitals.find(me.Id);
    if (v == _vitals.end() || !v->second.Dead) return false;
    auto jail = _jailed.find(Lower(me.Name));
    return jail == _jailed.end() || jail->second.Minutes <= 0;
}

// Slots count from 1, the stored order from 0. The first lookup for a name creates its order and
// fills it from Book, so Book must not have more entries than the order has room for. A slot out
// of range gives 0.
uint16_t Game::SpellInSlot(const Mobile& me, uint8_t slot) {
    if (slot < 1 || slot > BookSlots) return 0;
    auto [it, fresh] = _spellOrder.try_emplace(Lower(me.Name));
    if (fresh)
        for (size_t i = 0; i < std::size(Book); ++i) it->second[i] = Book[i].Number;
    return it->second[slot - 1];
}

void Game::SendSpellBook(const Mobile& me) {
    P::SpellList book;
    book.Count = uint16_t(std::size(Book));
    book.Slots.resize(BookSlots);
    for (uint8_t slot = 1; slot <= BookSlots; ++slot) {
        const Spell* spell = SpellNumbered(SpellInSlot(me, slot));
        // An empty slot keeps its default entry, so the slots after it stay at their own
        // positions.
        if (!spell) continue;
        P::SpellSlot& s = book.Slots[slot - 1];
        s.Name = spell->Name;
        s.Icon = 569u + spell->Number; // the pack draws spell n's icon at graphic 569 + n
        s.Spell = spell->Number;
        s.SelfTarget = spell->Self;
    }
    Send(me.Conn, book);
}

// The owner must be given in lower case, as _pets stores it. An empty list is sent too, which is
// how the release of a last pet reaches the client.
void Game::SendPets(const std::string& owner) {
    Mobile* me = PlayerNamed(owner);
    if (!me) return;
    P::Pets list;
    for (const auto& [id, who] : _pets) {
        auto m = _mobiles.find(id);
        auto v = _vitals.find(id);
        if (who != owner || m == _mobiles.end() || v == _vitals.end()) continue;
        // Whole-number division rounds down: 30 of 40 gives 75, while 1 of 150 gives 0. A maximum
        // of zero gives 0 and avoids dividing by it.
        const int32_t percent = v->second.MaxHp > 0 ? std::clamp(v->second.Hp * 100 / v->second.MaxHp, 0, 100) : 0;
        list.Entries.push_back({id, m->second.Name, m->second.Body, m->second.Head, v->second.Hp, uint8_t(percent), 0});
    }
    Send(me->Conn, list);
}

// True means the request was answered here, false that it is left to other handlers. The form
// "return say(...), true" sends the line first and then returns true.
bool Game::OnPlayer(int conn, Session& s, const P::ClientMessage& message) {
    auto mit = _mobiles.find(s.MobileId);
    auto vit = _vitals.find(s.MobileId);
    if (mit == _mobiles.end() || vit == _vitals.end()) return false;
    Mobile& me = mit->second;
    Vitals& v = vit->second;
    // The first message creates the entry; PlayerTick erases it once the mobile or its vitals are
    // gone.
    Errand& errand = _errands[me.Id];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    // Clearing HomeAtMs stops the trip, and the zeros in GoingHome tell the whole map so.
    auto endTrip = [&](const std::string& why) {
        errand.HomeAtMs = 0;
        SendToMap(me.At.Map, -1, P::GoingHome{me.Id, 0, 0});
        if (!why.empty()) say(why);
    };

    if (message.Is<P::StepRequest>()) {
        // Walking ends what needs standing still; the step itself is the others' to answer.
        if (errand.Resting) {
            errand.Resting = false;
            say("Dejaste de descansar.");
        }
        if (errand.HomeAtMs) endTrip("Te moviste: el viaje a tu hogar se canceló.");
        return false;
    }
    if (message.Is<P::RestRequest>()) {
        if (v.Dead) return say(DeadLine), true;
        // The same request starts and stops resting, so this test comes before the one for full
        // health.
        if (errand.Resting) {
            errand.Resting = false;
            return say("Dejaste de descansar."), true;
        }
        if (v.Hp >= v.MaxHp) return say("No estás cansado."), true;
        errand.Resting = true;
        return say("Te acomodás y comenzás a descansar."), true;
    }
    if (message.Is<P::GoHomeRequest>()) {
        // A second request during the trip cancels it, so this must be tested before the checks
        // for starting one.
        if (errand.HomeAtMs) return endTrip("Cancelaste el viaje a tu hogar."), true;
        if (!HomeOffered(me)) return say(v.Dead ? "No podés volver a tu hogar desde la cárcel." : "Solo un fantasma puede viajar a su hogar."), true;
        if (HomeOf(me) == me.At) return say("Ya estás en tu hogar."), true;
        // Only the deadline is set here; PlayerTick does the moving. Asked at 12000 ms, the ghost
        // arrives on the first tick at or after 17000.
        errand.HomeAtMs = _nowMs + uint64_t(HomeSeconds) * 1000;
        SendToMap(me.At.Map, -1, P::GoingHome{me.Id, HomeSeconds, HomeSeconds});
        return say("Tu espíritu emprende el viaje a tu hogar."), true;
    }
    // The client names a slot, not a spell, so the answer follows the player's own order.
    if (auto* m = message.As<P::SpellInfoRequest>()) {
        const Spell* spell = SpellNumbered(SpellInSlot(me, m->Slot));
        if (!spell) return say("No hay ningún hechizo en ese lugar."), true;
        say("%%%%%%%%%%%% INFORMACIÓN DEL HECHIZO %%%%%%%%%%%%");
        say(std::string("Nombre: ") + spell->Name);
        say(std::string("Descripción: ") + spell->Description);
        say("Maná necesario: " + std::to_string(spell->Mana));
        return true;
    }
    if (auto* m = message.As<P::SpellMoveRequest>()) {
        // Worked out as an int so that slot 1 moved up gives 0 and is refused below instead of
        // wrapping round.
        const int to = m->Up ? m->Slot - 1 : m->Slot + 1;
        if (m->Slot < 1 || m->Slot > BookSlots || to < 1 || to > int(BookSlots)) return true; // the book's ends stay
        // Called for its side effect: it creates and fills the order. Otherwise the lookup below
        // could create an unfilled one, which SpellInSlot would later find present and never fill.
        SpellInSlot(me, m->Slot);
        auto& order = _spellOrder[Lower(me.Name)];
        // Moving slot 3 up makes "to" 2, so the entries at indexes 2 and 1 change places.
        std::swap(order[m->Slot - 1], order[size_t(to - 1)]);
        SendSpellBook(me);
        return true;
    }
    // Work with another skill falls through to the final false.
    if (auto* m = message.As<P::WorkRequest>(); m && m->Skill == TameSkill) {
        if (v.Dead) return say(DeadLine), true;
        const Place at = Unpacked(m->Place);
        Mobile* target = MobileAt(at, me.Id);
        // The end iterator stands for a missing target as well as for missing vitals, so the next
        // line can test both before reading either.
        auto tv = target ? _vitals.find(target->Id) : _vitals.end();
        if (!target || target->Kind != 2 || tv == _vitals.end() || tv->second.Dead) return say("Ahí no hay ninguna criatura."), true;
        // Reach gives a huge number across maps, so a place on another map is refused here as
        // well.
        if (Reach(me.At, at) > TameReach) return say("Está demasiado lejos."), true;
        if (auto owner = _pets.find(target->Id); owner != _pets.end())
            return say(owner->second == Lower(me.Name) ? target->Name + " ya es tu mascota." : target->Name + " ya tiene dueño."), true;
        if (!Tameable(target->Name)) return say("No podés domar a " + target->Name + "."), true;
        // Counts the pets held under this name; with three already, a fourth is refused.
        if (std::count_if(_pets.begin(), _pets.end(), [&](const auto& p) { return p.second == Lower(me.Name); }) >= long(MaxPets))
            return say("No podés tener más de " + std::to_string(MaxPets) + " mascotas."), true;
        // Rolls 0 to 29 out of 100 fail and change nothing; 30 to 99 go on to tame.
        if (_rng() % 100 < 30) return say("No lograste domar a " + target->Name + "."), true;
        _pets[target->Id] = Lower(me.Name);
        tv->second.Target = 0;
        say("Domaste a " + target->Name + ".");
        SendPets(Lower(me.Name));
        return true;
    }
    // An unknown id, another player's pet and a pet without a mobile all give null, so callers
    // need one refusal for the three.
    auto ownPet = [&](int32_t id) -> Mobile* {
        auto p = _pets.find(id);
        auto mob = _mobiles.find(id);
        if (p == _pets.end() || p->second != Lower(me.Name) || mob == _mobiles.end()) return nullptr;
        return &mob->second;
    };
    if (auto* m = message.As<P::PetCallRequest>()) {
        Mobile* pet = ownPet(m->PetId);
        if (!pet) return say("No es tu mascota."), true;
        // Tiles are tried in this order and the first free one is taken.
        for (uint8_t heading : {P::Facing::Down, P::Facing::Left, P::Facing::Right, P::Facing::Up}) {
            const Place to = Ahead(me.At, heading);
            // At the map's edge Ahead returns the starting place unchanged, hence the comparison
            // with the player's own tile.
            if (to == me.At || !_world.Walkable(to) || MobileAt(to)) continue;
            // The removal must go out before the place changes, because it is sent to the map the
            // pet is leaving; its appearance then goes to the new one.
            SendToMap(pet->At.Map, -1, P::CharacterRemove{pet->Id});
            pet->At = to;
            // The pet turns to face the player: standing below, at (10,11) with the player at
            // (10,10), it looks up.
            pet->Heading = Toward(to, me.At);
            SendToMap(to.Map, -1, AppearOf(*pet));
            return say(pet->Name + " viene a tu lado."), true;
        }
        return say("No hay lugar a tu lado para " + pet->Name + "."), true;
    }
    if (auto* m = message.As<P::PetReleaseRequest>()) {
        Mobile* pet = ownPet(m->PetId);
        if (!pet) return say("No es tu mascota."), true;
        // This ends the ownership only; the mobile stays in the world, so the pointer is still
        // good for the lines below.
        _pets.erase(pet->Id);
        say("Liberaste a " + pet->Name + ".");
        SendPets(Lower(me.Name));
        return true;
    }
    return false;
}

void Game::PlayerTick() {
    // Pets slain, or whose owner left the world, go back to the wild; the owner sees the list change.
    std::set<std::string> changed;
    for (auto it = _pets.begin(); it != _pets.end();) {
        if (_mobiles.count(it->first) && PlayerNamed(it->second)) { ++it; continue; }
        changed.insert(it->second);
        it = _pets.erase(it);
    }
    // Sent after the loop, so an owner who lost two pets at once gets one list. For an owner who
    // is gone SendPets does nothing.
    for (const std::string& owner : changed) SendPets(owner);

    for (auto it = _errands.begin(); it != _errands.end();) {
        auto mit = _mobiles.find(it->first);
        auto vit = _vitals.find(it->first);
        if (mit == _mobiles.end() || vit == _vitals.end()) { it = _errands.erase(it); continue; }
        Mobile& me = mit->second;
        Vitals& v = vit->second;
        Errand& errand = it->second;
        ++it;
        if (errand.HomeAtMs && !v.Dead) {
            // Brought back to life on the way: the trip is over.
            errand.HomeAtMs = 0;
            SendToMap(me.At.Map, -1, P::GoingHome{me.Id, 0, 0});
        } else if (errand.HomeAtMs && _nowMs >= errand.HomeAtMs) {
            // Cleared before the move so that the arrival happens once and not again on the next
            // tick.
            errand.HomeAtMs = 0;
            SendToMap(me.At.Map, -1, P::GoingHome{me.Id, 0, 0});
            Relocate(me, HomeOf(me));
            Send(me.Conn, P::SystemLine{"Llegaste a tu hogar."});
            Log(me.Name + " went home");
        }
        if (errand.Resting && v.Dead) errand.Resting = false;
    }

    // The time is reset to now, not advanced by one step, so a long gap brings a single heal and
    // no catching up.
    if (_nowMs - _lastPlayerTickMs < RestStepMs) return;
    _lastPlayerTickMs = _nowMs;
    for (auto& [id, errand] : _errands) {
        if (!errand.Resting) continue;
        // The pass above has erased errands without a mobile or vitals, so these lookups do not
        // create blank entries.
        Mobile& me = _mobiles[id];
        Vitals& v = _vitals[id];
        // A tenth of the maximum, at least 1, never past the top: at 80 of 85 the step is 8 and
        // the result 85; a maximum of 7 heals 1.
        v.Hp = std::min(v.MaxHp, v.Hp + std::max(1, v.MaxHp / 10));
        SendVitals(me);
        if (v.Hp >= v.MaxHp) {
            errand.Resting = false;
            Send(me.Conn, P::SystemLine{"Terminaste de descansar."});
        }
    }
}

} // namespace Morvek::DevServer
