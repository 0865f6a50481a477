// The development server's fights: creatures with health that fight back, speak and come back after dying,
// players who strike, shoot and cast, die into ghosts and live again, and gain experience. Every request is
// checked against its sender: alive, in reach, holding what it uses, not faster than the game allows.
#include <algorithm>
#include <optional>

#include "Core/Protocol/Codes.h"
#include "Rules.h"
#include "SpellBook.h"

namespace Morvek::DevServer {

using namespace Rules;

namespace {

// Blows and shots share one timer, NextBlowMs, so alternating sword and bow is no faster: after a
// blow at 1000 the next request counts from 1600 on.
constexpr uint64_t BlowMs = 600;        // a player's blows and shots
constexpr uint64_t CreatureBlowMs = 1500;
constexpr uint64_t CastMs = 900;        // between two spells
constexpr int SpellReach = 8;
constexpr int ShotReach = 8;
// Wider than SeekReach on purpose: a creature that notices a player 4 tiles away keeps chasing
// until the distance passes 8, instead of dropping and finding the target again at the border.
constexpr int ChaseReach = 8;           // a creature gives up a target farther than this
constexpr int SeekReach = 4;            // a hostile creature notices players this near
// PlayerMana is only the fallback of StartingMana when there are no class rules; PlayerHp applies
// to all classes.
constexpr int32_t PlayerHp = 120, PlayerMana = 80;
// Sounds of the pack (sounds.json numbers) and effects (effect numbers of chars.json).
constexpr uint16_t SoundSwing = 5, SoundHit = 6, SoundMiss = 8, SoundBow = 9, SoundLevelUp = 19, SoundDeath = 20,
                   SoundGrowl = 36, SoundMeditate = 37;
// The meditation effect is sent with EndlessLoops and so runs until StopMeditating sends effect 0
// with 0 loops.
constexpr int32_t FxBlood = 5, FxMeditate = 7, EndlessLoops = 65535;
constexpr int32_t ArrowGraphic = 505;

// Fixed data of a creature, found by its name. ArmCreature copies the fighting numbers into
// Vitals, so a living creature changes its copy and never this table. Worth is the experience for
// the kill and also sets the loot.
struct Kind {
    const char* Name;
    uint16_t Body;   // the pack's figure (the boar has none of its own: the giant rat's is the nearest)
    int32_t Hp, MinHit, MaxHit;
    uint32_t Worth;
    bool Hostile;
    const char* Cry; // what it says when it starts a fight
};
// The names are the lookup keys and must match the mobile's name exactly, accents included. The
// first four fight only when attacked; the last two look for players themselves.
constexpr Kind Kinds[] = {
    {"Lobo", 23, 30, 2, 5, 12, false, "¡Auuu!"},
    {"Jabalí", 25, 40, 3, 6, 15, false, "¡Oink, oink!"},
    {"Araña", 24, 25, 2, 4, 10, false, "¡Sssss!"},
    {"Murciélago", 26, 15, 1, 3, 6, false, "¡Chiii!"},
    {"Goblin", 21, 45, 3, 7, 25, true, "¡Muere, intruso!"},
    {"Esqueleto", 20, 60, 4, 8, 35, true, "Tus huesos serán míos..."},
};
// Kept outside Kinds and reached by KindNamed as its last try. PlaceDummies arms it as still, so
// it takes blows but neither turns on anyone nor moves.
constexpr Kind Dummy = {"Muñeco de práctica", DummyBody, 40, 0, 0, 5, false, ""};

// Returns null for a name with no fighting data. The result points into static tables, so it stays
// valid after the creature is gone.
const Kind* KindNamed(const std::string& name) {
    for (const Kind& k : Kinds)
        if (name == k.Name) return &k;
    return name == Dummy.Name ? &Dummy : nullptr;
}


} // namespace

// Gives 0 for a name that has no kind, so the caller can tell that there is no figure for it.
uint16_t Rules::CreatureBody(const std::string& name) {
    const Kind* k = KindNamed(name);
    return k ? k->Body : 0;
}

namespace {

// Whole-number percentage, rounded down: 29 of 30 gives 96. A killing blow leaves hp below zero,
// which the clamp turns into 0, and a max of 0 is answered before the division.
int32_t Percent(int32_t hp, int32_t max) { return max <= 0 ? 0 : std::clamp(hp * 100 / max, 0, 100); }

} // namespace

// Gives a placed mobile its fighting state. One whose name has no kind gets no Vitals, and that
// absence is what makes blows, shots and spells refuse it. The mobile must already stand where it
// belongs, because its present tile becomes the Home it returns to after dying.
void Game::ArmCreature(const Mobile& m, bool still) {
    const Kind* k = KindNamed(m.Name);
    if (!k) return;
    Vitals v;
    v.Hp = v.MaxHp = k->Hp;
    v.MinHit = k->MinHit;
    v.MaxHit = k->MaxHit;
    v.Worth = k->Worth;
    v.Hostile = k->Hostile;
    v.Still = still;
    v.Home = m.At;
    _vitals[m.Id] = v;
}

// Without class rules the answer is PlayerMana; with rules, an unknown class gets 0 and a negative
// value in the data is raised to 0.
int32_t Game::StartingMana(uint8_t classId) const {
    const Core::Data::Balance* rules = _world.Rules();
    if (!rules || rules->Classes.empty()) return PlayerMana;
    const Core::Data::ClassRecord* c = rules->Class(classId);
    return c ? std::max(0, c->StartingMana) : 0;
}

void Game::PlaceDummies() {
    // A training dummy two tiles south of every city's start: one step down, and it stands ahead.
    for (const City& city : _world.Cities()) {
        const Place at = Ahead(Ahead(city.Start, P::Facing::Down), P::Facing::Down);
        // A blocked or occupied tile leaves that city without a dummy; no other tile is tried.
        if (!_world.Walkable(at) || MobileAt(at)) continue;
        ArmCreature(AddMobile(2, at, Dummy.Name, Dummy.Body), true);
    }
}

// Scans the mobiles and returns the first on the tile. Ghosts count too, since death does not
// remove a player from _mobiles. Pass the mover's own id as except, or it would find itself. The
// pointer must not be used after that mobile is erased.
Game::Mobile* Game::MobileAt(Place p, int32_t except) {
    for (auto& [id, m] : _mobiles)
        if (id != except && m.At == p) return &m;
    return nullptr;
}

// Null when the session has no account or its index is outside the roster. The pointer goes into
// the account's vector, so fetch it again rather than keep it: adding or deleting a character can
// leave it dangling.
Game::Character* Game::CharacterOf(const Session& s) {
    if (!s.Owner || s.PendingIndex < 0 || s.PendingIndex >= int(s.Owner->Characters.size())) return nullptr;
    return &s.Owner->Characters[size_t(s.PendingIndex)];
}

// The e-mail is lowered before the lookup, so the keys of the Staff table must be in lower case to
// match. 0 means no staff rank.
uint8_t Game::Rank(const Session& s) const {
    if (!s.Owner) return 0;
    auto it = _opt.Staff.find(Lower(s.Owner->Email));
    return it == _opt.Staff.end() ? 0 : it->second;
}

// Adds what the fight knows to an appearance that is already filled in. A mobile without Vitals
// keeps the values it came with.
void Game::DecorateAppear(P::CharacterAppear& a) const {
    auto v = _vitals.find(a.Id);
    if (v != _vitals.end()) {
        a.Ghost = v->second.Dead;
        a.Hidden = v->second.Hidden;
        // Health is filled in for creatures only; another player's health is not given away here.
        if (a.Kind == 2) a.Hp = uint8_t(Percent(v->second.Hp, v->second.MaxHp));
        if (a.Kind == 2 && v->second.Hostile) a.NpcFlags |= 0x40;
    }
    auto m = _mobiles.find(a.Id);
    // A Conn below zero marks a mobile without a player behind it, so only players get a staff
    // rank.
    if (m != _mobiles.end() && m->second.Conn >= 0)
        if (auto s = _sessions.find(m->second.Conn); s != _sessions.end()) a.Status = Rank(s->second);
}

// Does nothing for a mobile without session, Vitals or character, so Strike and Slay can call it
// without asking who they deal with.
void Game::SendVitals(const Mobile& me) {
    auto sit = _sessions.find(me.Conn);
    auto vit = _vitals.find(me.Id);
    if (sit == _sessions.end() || vit == _vitals.end()) return;
    const Character* c = CharacterOf(sit->second);
    if (!c) return;
    const Vitals& v = vit->second;
    P::Stats st{};
    st.Level = c->Entry.Level;
    st.Experience = c->Entry.Experience;
    st.ExperienceNext = c->Entry.ExperienceNext;
    // Strike subtracts before it sends, so Hp can be negative here; without the max, -7 would
    // reach the client as 65529.
    st.Hp = uint16_t(std::max(0, v.Hp));
    st.MaxHp = uint16_t(v.MaxHp);
    st.Mana = uint16_t(v.Mana);
    st.MaxMana = uint16_t(v.MaxMana);
    st.Stamina = st.MaxStamina = 100;
    st.Hunger = st.Thirst = 100;
    Send(me.Conn, st);
}

// The flags are rebuilt from the present state on each call, so a change to Dead or Hidden must be
// stored before calling this.
void Game::SendUserState(const Mobile& me) {
    const Vitals& v = _vitals[me.Id];
    uint8_t flags = 0;
    if (v.Dead) flags |= P::UserStateFlags::Dead;
    if (HomeOffered(me)) flags |= P::UserStateFlags::HomeOffered;
    if (v.Hidden) flags |= P::UserStateFlags::Hidden;
    Send(me.Conn, P::UserState{flags, 0, 0});
}

void Game::SendLook(const Mobile& me) {
    // The count comes first because operator[] would create Vitals for a mobile that has none.
    const bool ghost = _vitals.count(me.Id) && _vitals[me.Id].Dead;
    // A ghost carries nothing.
    SendToMap(me.At.Map, -1,
              P::LookChange{me.Id, me.Body, me.Head, uint16_t(ghost ? 0 : me.Helmet), uint16_t(ghost ? 0 : me.Weapon),
                            uint16_t(ghost ? 0 : me.Shield), ghost});
}

// Works out look and damage again from the bag after a change of equipment. It sends nothing:
// SendLook has to follow for others to see the result. If two weapons were marked as equipped, the
// later one in the bag would win.
void Game::RefreshGear(Mobile& me) {
    auto sit = _sessions.find(me.Conn);
    const Character* c = sit == _sessions.end() ? nullptr : CharacterOf(sit->second);
    if (!c) return;
    Vitals& v = _vitals[me.Id];
    // Start from bare hands, 1 to 3 damage, so that an item taken off leaves neither its look nor
    // its damage behind.
    me.Helmet = me.Weapon = me.Shield = 0;
    v.MinHit = 1;
    v.MaxHit = 3;
    // Bags are kept under the character's name in lower case.
    for (const P::ItemSlot& item : _bags[Lower(c->Entry.Name)]) {
        if (!item.Equipped || item.ItemId == 0) continue;
        // Look numbers of the pack: weapons 1..4, the shield 1, the helmet 1.
        switch (item.Graphic) {
        case 504: me.Weapon = 1; v.MinHit = 4; v.MaxHit = 9; break;   // short sword
        case 501: me.Weapon = 2; v.MinHit = 5; v.MaxHit = 10; break;  // axe
        case 500: me.Weapon = 3; v.MinHit = 3; v.MaxHit = 7; break;   // dagger
        // Look number 4 is also the test for a bow in OnCombat's shot request, so changing it here
        // means changing it there.
        case 503: me.Weapon = 4; v.MinHit = 3; v.MaxHit = 8; break;   // bow (its shots)
        // Shield and helmet change only the look; neither touches the damage taken or dealt.
        case 4860: me.Shield = 1; break;
        case 559: me.Helmet = 1; break;
        default: break;
        }
    }
}

// Needs the session's mobile and character index to be set already. The state is built anew, so
// whoever enters is alive, visible and at full health and mana.
void Game::CombatEnteredWorld(int conn, Session& s) {
    Mobile& me = _mobiles[s.MobileId];
    Vitals v;
    v.Hp = v.MaxHp = PlayerHp;
    const Character* c = CharacterOf(s);
    v.Mana = v.MaxMana = StartingMana(c ? c->Entry.ClassId : 0);
    v.LastMap = 0; // the arena sees the arrival on its next pass
    // Must be stored before RefreshGear, which writes the weapon's damage into this entry; storing
    // it later would overwrite that with the defaults.
    _vitals[me.Id] = v;
    RefreshGear(me);
    // The client's own view starts bare: what it wears comes with this look change, for everyone on the map.
    SendLook(me);
    Send(conn, AppearOf(me)); // the own status (staff rank) and clan
    SendSpellBook(me);
    Send(conn, P::Cooldowns{});
    SendVitals(me);
}

// Clears what still refers to the leaving player: creatures' targets, traps laid and looks at it.
// It reads MobileId, so call it before the session forgets that id. The mobile itself is not
// removed here.
void Game::CombatLeftWorld(Session& s) {
    const int32_t id = s.MobileId;
    for (auto& [other, v] : _vitals)
        if (v.Target == id) v.Target = 0;
    _vitals.erase(id);
    std::erase_if(_traps, [&](const Trap& t) { return t.Owner == id; });
    for (auto it = _looked.begin(); it != _looked.end();) it = it->second == id ? _looked.erase(it) : std::next(it);
}

// Does nothing when already visible, so actions that reveal a player can call it without a check.
// The flag falls before the sends, since SendUserState reads it.
void Game::Unhide(Mobile& me) {
    Vitals& v = _vitals[me.Id];
    if (!v.Hidden) return;
    v.Hidden = false;
    SendUserState(me);
    SendToMap(me.At.Map, me.Conn, AppearOf(me));
    Send(me.Conn, P::SystemLine{"Volviste a ser visible."});
}

void Game::StopMeditating(Mobile& me) {
    Vitals& v = _vitals[me.Id];
    if (!v.Meditating) return;
    v.Meditating = false;
    SendToMap(me.At.Map, -1, P::CharacterEffect{me.Id, 0, 0});
    Send(me.Conn, P::SystemLine{"Dejaste de meditar."});
}

// True means the request was dealt with; false hands it on to other handlers. A step returns false
// on purpose: here it only ends meditating, gathering and hiding, and the walk is done elsewhere.
bool Game::OnCombat(int conn, Session& s, const P::ClientMessage& message) {
    auto mit = _mobiles.find(s.MobileId);
    if (mit == _mobiles.end()) return false;
    Mobile& me = mit->second;
    Vitals& v = _vitals[me.Id];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    const std::string& dead = DeadLine;

    if (auto* m = message.As<P::StepRequest>()) {
        // The walk itself is Game::OnStep's; walking ends what needs standing still.
        v.Sequence = m->Sequence;
        StopMeditating(me);
        StopGathering(me);
        Unhide(me);
        return false;
    }
    if (message.Is<P::AttackRequest>()) {
        if (v.Dead) { say(dead); return true; }
        if (_nowMs < v.NextBlowMs) return true; // faster than a blow: dropped, as the client's own timer does
        // Charged before looking for a target, so a swing at empty air costs the same wait as a
        // hit.
        v.NextBlowMs = _nowMs + BlowMs;
        StopMeditating(me);
        Unhide(me);
        SendToMap(me.At.Map, conn, P::CharacterAction{me.Id, 1});
        const Place at = Ahead(me.At, me.Heading);
        Mobile* target = MobileAt(at, me.Id);
        if (!target) {
            SendToMap(me.At.Map, -1, P::Sound{SoundSwing, Packed(me.At)});
            return true;
        }
        if (target->Kind == 1 && !PvpAllowed(me, *target)) { say("No podés atacar a otro jugador acá."); return true; }
        auto tv = _vitals.find(target->Id);
        // No Vitals means the mobile cannot be fought at all, as with one whose name has no kind.
        if (tv == _vitals.end() || tv->second.Dead) { say("No podés atacar a " + target->Name + "."); return true; }
        // Strike can kill and erase a creature, so from here on the id is used and not the
        // pointer.
        const int32_t id = target->Id;
        if (_rng() % 100 < 25) {
            SendToMap(me.At.Map, -1, P::FloatingWords{id, "¡Falló!", Packed(at)});
            SendToMap(me.At.Map, -1, P::Sound{SoundMiss, Packed(at)});
            say("Fallaste el golpe.");
            // A miss angers a creature as well; a hit does so inside Strike.
            if (target->Kind == 2) Provoke(*target, me);
            return true;
        }
        // Even spread with both ends included: a short sword, 4 to 9, takes a roll modulo 6 and
        // adds 0 to 5. The +1 also keeps the modulo from being zero when both ends are equal.
        int32_t amount = v.MinHit + int32_t(_rng() % unsigned(v.MaxHit - v.MinHit + 1));
        uint8_t kind = 0;
        // One roll decides both bonuses: 0 to 9 doubles the blow, 10 to 19 adds half, the other 80
        // in 100 leave it plain. A 9 becomes 18 or, halves being rounded down, 13. The kind also
        // picks Strike's wording.
        if (const unsigned roll = _rng() % 100; roll < 10) { amount *= 2; kind = 2; }
        else if (roll < 20) { amount += amount / 2; kind = 1; }
        SendToMap(me.At.Map, -1, P::Sound{SoundHit, Packed(at)});
        Strike(me, id, amount, kind);
        return true;
    }
    if (auto* m = message.As<P::ShotRequest>()) {
        if (v.Dead) { say(dead); return true; }
        if (me.Weapon != 4) { say("No tenés un arco equipado."); return true; }
        if (_nowMs < v.NextBlowMs) return true;
        // The wait is charged before the distance check, so a shot refused as too far still uses
        // up its turn.
        v.NextBlowMs = _nowMs + BlowMs;
        StopMeditating(me);
        Unhide(me);
        const Place at = Unpacked(m->Place);
        if (Reach(me.At, at) > ShotReach) { say("Está demasiado lejos."); return true; }
        SendToMap(me.At.Map, -1, P::Sound{SoundBow, Packed(me.At)});
        Mobile* target = MobileAt(at, me.Id);
        // With no target tv is the end iterator, and the next line tests the target before it
        // looks inside tv.
        auto tv = target ? _vitals.find(target->Id) : _vitals.end();
        if (!target || tv == _vitals.end() || tv->second.Dead) { say("La flecha no le dio a nada."); return true; }
        if (target->Kind == 1 && !PvpAllowed(me, *target)) { say("No podés atacar a otro jugador acá."); return true; }
        SendToMap(me.At.Map, -1, P::Projectile{me.Id, target->Id, ArrowGraphic});
        if (_rng() % 100 < 30) {
            SendToMap(me.At.Map, -1, P::FloatingWords{target->Id, "¡Falló!", Packed(at)});
            return true;
        }
        // Kind 0: arrows never get the critical or stab bonus of a blow.
        Strike(me, target->Id, v.MinHit + int32_t(_rng() % unsigned(v.MaxHit - v.MinHit + 1)), 0);
        return true;
    }
    if (auto* m = message.As<P::SpellRequest>()) { Cast(me, m->Slot, m->Spell, Unpacked(m->Place)); return true; }
    // The target comes as an id and its tile is looked up now, so the spell follows a creature
    // that has moved since the client chose it. Only creatures can be aimed at this way.
    if (auto* m = message.As<P::AutoSpellRequest>()) {
        auto t = _mobiles.find(m->Target);
        if (t == _mobiles.end() || t->second.Kind != 2) {
            Send(conn, P::CastResult{0});
            say("La criatura ya no está.");
            return true;
        }
        Cast(me, m->Slot, m->Spell, t->second.At);
        return true;
    }
    if (message.Is<P::MeditateRequest>()) {
        if (v.Dead) { say(dead); return true; }
        // The same request starts and ends meditation. The mana itself comes back in CombatTick,
        // once a second.
        if (v.Meditating) { StopMeditating(me); return true; }
        if (v.Mana >= v.MaxMana) { say("Tu maná está completo."); return true; }
        StopGathering(me);
        v.Meditating = true;
        SendToMap(me.At.Map, -1, P::CharacterEffect{me.Id, FxMeditate, EndlessLoops});
        SendToMap(me.At.Map, -1, P::Sound{SoundMeditate, Packed(me.At)});
        say("Comenzás a meditar.");
        return true;
    }
    if (auto* m = message.As<P::HideRequest>()) {
        if (v.Dead) { say(dead); return true; }
        // The place sent must be the one the server knows, so a request made from another tile is
        // turned down.
        if (Unpacked(m->Place) != me.At) { say("Tenés que esconderte donde estás."); return true; }
        if (v.Hidden) return true;
        if (_rng() % 100 < 30) { say("No lograste esconderte."); return true; }
        StopMeditating(me);
        v.Hidden = true;
        // Creatures already chasing let go at once; new ones cannot pick the player because
        // CombatTick's valid test rejects the hidden.
        for (auto& [id, other] : _vitals)
            if (other.Target == me.Id) other.Target = 0;
        SendUserState(me);
        SendToMap(me.At.Map, conn, AppearOf(me));
        say("¡Te escondiste entre las sombras!");
        return true;
    }
    return false;
}

// All checks come before anything is spent, so a refused spell costs neither mana nor time. Then
// it pays, shows the effect and applies the result. The first switch only judges the target; the
// second one acts on it.
void Game::Cast(Mobile& me, uint8_t slot, uint16_t number, Place at) {
    const int conn = me.Conn;
    Vitals& v = _vitals[me.Id];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    if (v.Dead) return say(DeadLine);
    // Slot and number must name the same spell, which catches a client whose book order differs
    // from the server's.
    const Spell* known = SpellNumbered(SpellInSlot(me, slot));
    if (!known || known->Number != number) return say("No conocés ese hechizo.");
    const Spell& spell = *known;
    if (_nowMs < v.NextCastMs) return Send(conn, P::CastResult{2});
    if (v.Mana < spell.Mana) {
        Send(conn, P::CastResult{3});
        return say("No tenés suficiente maná.");
    }
    // A spell on oneself ignores the tile sent, so the distance check passes.
    if (spell.Self) at = me.At;
    if (Reach(me.At, at) > SpellReach) return say("Está demasiado lejos.");
    Mobile* target = spell.Self ? &me : MobileAt(at);
    auto tv = target ? _vitals.find(target->Id) : _vitals.end();
    // After this line tv is valid whenever target is set, and the cases below rely on that.
    if (target && tv == _vitals.end()) return say("El hechizo no tiene efecto sobre " + target->Name + ".");
    switch (spell.Does) {
    case Spell::Harm:
        // An attack spell may be aimed at an empty tile and is still paid for; healing and
        // reviving insist on a target.
        if (target == &me) return say("No podés lanzarte ese hechizo.");
        if (target && (tv->second.Dead || (target->Kind == 1 && !PvpAllowed(me, *target))))
            return say("No podés atacar a " + target->Name + ".");
        break;
    case Spell::Heal:
        if (!target || target->Kind != 1 || tv->second.Dead) return say("Ese hechizo solo cura a personajes vivos.");
        break;
    case Spell::Revive:
        if (!target || target->Kind != 1 || !tv->second.Dead) return say("Ahí no hay nadie a quien resucitar.");
        break;
    }
    StopMeditating(me);
    Unhide(me);
    v.Mana -= spell.Mana;
    v.NextCastMs = _nowMs + CastMs;
    // Min to Max with both ends included; if Max is not above Min, the amount is simply Min.
    const int32_t amount = spell.Min + (spell.Max > spell.Min ? int32_t(_rng() % unsigned(spell.Max - spell.Min + 1)) : 0);
    if (target) SendToMap(at.Map, -1, P::CharacterEffect{target->Id, spell.Effect, 0});
    else SendToMap(at.Map, -1, P::TileEffect{Packed(at), spell.Effect, -1});
    SendToMap(at.Map, -1, P::Sound{spell.Sound, Packed(at)});
    Send(conn, P::CastResult{1});
    Send(conn, P::Cooldowns{{{spell.Number, spell.CooldownMs, spell.CooldownMs}}});
    // Copied while the target certainly exists, because Strike may erase it. The texts that use
    // the pointer are sent before the strike for the same reason.
    const int32_t targetId = target ? target->Id : 0;
    Log(me.Name + " cast " + spell.Name + (target ? " at " + target->Name : ""));
    if (!target) say(std::string("Lanzaste ") + spell.Name + ".");
    else if (target == &me) say(std::string("Lanzaste ") + spell.Name + " sobre vos.");
    else {
        say(std::string("Lanzaste ") + spell.Name + " sobre " + target->Name + ".");
        if (target->Kind == 1) Send(target->Conn, P::SystemLine{me.Name + " lanzó " + spell.Name + " sobre vos."});
    }
    switch (spell.Does) {
    case Spell::Harm:
        if (targetId) Strike(me, targetId, amount, 0, true);
        else say("El hechizo no alcanzó a nadie.");
        break;
    case Spell::Heal: {
        Vitals& t = _vitals[targetId];
        // Never heals past the maximum: at 110 of 120 a spell of 25 gives 10. The amount goes out
        // as negative damage, -10, and nothing is shown when it is 0.
        const int32_t healed = std::min(amount, t.MaxHp - t.Hp);
        t.Hp += healed;
        if (healed > 0) SendToMap(at.Map, -1, P::Damage{targetId, -healed, 0});
        if (targetId == me.Id) say("Recuperaste " + std::to_string(healed) + " puntos de vida.");
        else say("Curaste " + std::to_string(healed) + " puntos de vida a " + target->Name + ".");
        SendVitals(_mobiles[targetId]);
        break;
    }
    case Spell::Revive:
        _vitals[targetId].ReviveAtMs = _nowMs; // the next pass brings the ghost back
        break;
    }
    SendVitals(me);
}

// Ignores creatures that hold still and attackers that are not players. The target is replaced
// each time, so a creature turns to whoever attacked it last.
void Game::Provoke(Mobile& creature, const Mobile& attacker) {
    auto vit = _vitals.find(creature.Id);
    if (vit == _vitals.end() || vit->second.Still || attacker.Kind != 1) return;
    Vitals& v = vit->second;
    // A creature attacked turns on whoever attacked it, and says so the first time.
    if (!v.Spoke)
        if (const Kind* k = KindNamed(creature.Name); k && *k->Cry) {
            SendToMap(creature.At.Map, -1, P::Speech{creature.Id, k->Cry});
            v.Spoke = true;
        }
    v.Target = attacker.Id;
}

// Applies damage already decided; reach, permission and whether the victim is alive are the
// caller's to check. A creature may be erased and a player moved to another map before this
// returns, so callers must not use the victim's pointer afterwards.
void Game::Strike(Mobile& attacker, int32_t victimId, int32_t amount, uint8_t kind, bool spell) {
    auto vit = _vitals.find(victimId);
    auto mit = _mobiles.find(victimId);
    if (vit == _vitals.end() || mit == _mobiles.end()) return;
    Vitals& v = vit->second;
    Mobile& victim = mit->second;
    // The number rises over the one struck; both sides read the blow in the console.
    SendToMap(victim.At.Map, -1, P::Damage{victimId, amount, kind});
    const std::string hurt = std::to_string(amount);
    if (attacker.Kind == 1)
        Send(attacker.Conn, P::SystemLine{spell ? "Tu hechizo le quitó " + hurt + " puntos de vida a " + victim.Name + "."
                                          : kind == 2 ? "¡Golpe crítico! Le pegaste a " + victim.Name + " por " + hurt + "."
                                          : kind == 1 ? "¡Apuñalaste a " + victim.Name + " por " + hurt + "!"
                                                      : "Le pegaste a " + victim.Name + " por " + hurt + "."});
    if (victim.Kind == 1)
        Send(victim.Conn, P::SystemLine{spell ? attacker.Name + " te quitó " + hurt + " puntos de vida con un hechizo."
                                              : attacker.Name + " te pegó por " + hurt + "."});
    v.Hp -= amount;
    if (victim.Kind == 2) {
        SendToMap(victim.At.Map, -1, P::CharacterHp{victimId, uint8_t(Percent(v.Hp, v.MaxHp))});
        // Has to come before Slay, which erases the creature this reference points to.
        Provoke(victim, attacker);
        if (v.Hp <= 0) Slay(attacker, victimId);
        return;
    }
    SendVitals(victim);
    if (v.Hp > 0) return;
    // On a battle map a defeat by another player goes to the arena; a death there by a creature is
    // an ordinary one.
    if (const WorldMap* map = _world.Find(victim.At.Map); map && map->Battle && attacker.Kind == 1) ArenaDefeat(attacker, victim);
    else PlayerDies(victim);
}

// Takes copies first, since both entries are erased below and the rest still needs name, place and
// worth. The creature waits in _fallen with its old id until CombatTick puts it back.
void Game::Slay(Mobile& killer, int32_t victimId) {
    Mobile body = _mobiles[victimId];
    Vitals life = _vitals[victimId];
    SendToMap(body.At.Map, -1, P::TileEffect{Packed(body.At), FxBlood, -1});
    SendToMap(body.At.Map, -1, P::Sound{SoundDeath, Packed(body.At)});
    SendToMap(body.At.Map, -1, P::CharacterRemove{victimId});
    _mobiles.erase(victimId);
    _vitals.erase(victimId);
    for (auto it = _looked.begin(); it != _looked.end();) it = it->second == victimId ? _looked.erase(it) : std::next(it);
    // Reset now so it returns at full health, with no target and ready to cry out again.
    life.Hp = life.MaxHp;
    life.Target = 0;
    life.Spoke = false;
    _fallen.push_back({body, life, _nowMs + _opt.RespawnMs});
    Log(killer.Name + " slew " + body.Name);
    if (killer.Kind != 1) return;
    // With a Worth of 35 the amount is 1 + 17 = 18.
    DropLoot(body.At, int32_t(1 + life.Worth / 2));
    QuestKill(killer, body.Name);
    auto sit = _sessions.find(killer.Conn);
    Character* c = sit == _sessions.end() ? nullptr : CharacterOf(sit->second);
    if (!c) return;
    c->Entry.Experience += life.Worth;
    Send(killer.Conn, P::SystemLine{"Mataste a " + body.Name + ". Ganaste " + std::to_string(life.Worth) + " puntos de experiencia."});
    // A loop, because one kill may pass several thresholds. Experience is not reset and the
    // threshold doubles: 290 + 35 = 325 passes 300, the next is 600 and the loop ends. The test
    // for 0 matters, as 0 doubled stays 0 and would never end it.
    while (c->Entry.ExperienceNext && c->Entry.Experience >= c->Entry.ExperienceNext) {
        ++c->Entry.Level;
        c->Entry.ExperienceNext = c->Entry.ExperienceNext * 2;
        Vitals& v = _vitals[killer.Id];
        v.MaxHp += 10;
        v.Hp = v.MaxHp;
        SendToMap(killer.At.Map, -1, P::CharacterAction{killer.Id, 3});
        SendToMap(killer.At.Map, -1, P::Sound{SoundLevelUp, Packed(killer.At)});
        Send(killer.Conn, P::SystemLine{"¡Subiste al nivel " + std::to_string(c->Entry.Level) + "!"});
    }
    SendVitals(killer);
}

// Dead is set first because SendLook and SendUserState read it to show the ghost. The messages go
// out before Relocate, while the player is still on the map where it fell.
void Game::PlayerDies(Mobile& me) {
    Vitals& v = _vitals[me.Id];
    v.Dead = true;
    v.Hp = 0;
    v.ReviveAtMs = _nowMs + _opt.ReviveMs;
    StopMeditating(me);
    StopGathering(me);
    Unhide(me);
    for (auto& [id, other] : _vitals)
        if (other.Target == me.Id) other.Target = 0;
    SendToMap(me.At.Map, -1, P::Sound{SoundDeath, Packed(me.At)});
    SendLook(me);
    SendUserState(me);
    SendVitals(me);
    Send(me.Conn, P::SystemLine{"¡Has muerto! Tu fantasma vuelve a la ciudad."});
    Log(me.Name + " died");
    Relocate(me, HomeOf(me));
}

// Tries squares of growing radius, up to 3 tiles away. If nothing is free, the wanted tile is used
// even though it is blocked or taken.
void Game::Relocate(Mobile& me, Place to) {
    // The tile itself or the first free one around it.
    for (int r = 0; r <= 3; ++r) {
        bool found = false;
        for (int dy = -r; dy <= r && !found; ++dy)
            for (int dx = -r; dx <= r && !found; ++dx) {
                // The clamp keeps a place near the border from wrapping round: X 0 with dx -1
                // stays 0 instead of becoming 255.
                Place p{to.Map, uint8_t(std::clamp(to.X + dx, 0, 255)), uint8_t(std::clamp(to.Y + dy, 0, 255))};
                if (_world.Walkable(p) && !MobileAt(p, me.Id)) { to = p; found = true; }
            }
        if (found) break;
    }
    // Must go out before At changes, since it is addressed to the map being left.
    SendToMap(me.At.Map, me.Conn, P::CharacterRemove{me.Id});
    me.At = to;
    // The player's client learns of the new place before it is sent what stands there.
    Send(me.Conn, P::MapTransfer{_vitals[me.Id].Sequence, P::Facing{me.Heading}, Packed(me.At)});
    ShowMapTo(me.Conn, me);
    SendToMap(me.At.Map, me.Conn, AppearOf(me));
}

// Runs in stages: revivals, returning creatures, the once-a-second rest, the arena and last the
// creatures' moves, which have their own pace.
void Game::CombatTick() {
    // Ghosts come back to life; slain creatures come back home.
    for (auto& [id, v] : _vitals) {
        if (!v.Dead || v.ReviveAtMs > _nowMs) continue;
        auto mit = _mobiles.find(id);
        if (mit == _mobiles.end()) continue;
        Mobile& me = mit->second;
        v.Dead = false;
        // Half the maximum, so 60 of 120, but at least 1, or the player would come back with no
        // health.
        v.Hp = std::max(1, v.MaxHp / 2);
        SendLook(me);
        SendToMap(me.At.Map, -1, P::CharacterAction{id, 5});
        SendUserState(me);
        SendVitals(me);
        Send(me.Conn, P::SystemLine{"Volviste a la vida."});
    }
    for (auto it = _fallen.begin(); it != _fallen.end();) {
        // The creature waits in the queue until its time is up and both the tile where it fell and
        // its home are free; otherwise the next pass tries again.
        if (it->BackAtMs > _nowMs || MobileAt(it->Body.At)) { ++it; continue; }
        Mobile m = it->Body;
        m.At = it->Life.Home;
        if (MobileAt(m.At)) { ++it; continue; }
        _mobiles[m.Id] = m;
        _vitals[m.Id] = it->Life;
        it = _fallen.erase(it);
        SendToMap(m.At.Map, -1, AppearOf(m));
    }
    if (_nowMs - _lastRestMs >= 1000) {
        _lastRestMs = _nowMs;
        for (auto& [id, v] : _vitals) {
            if (!v.Meditating) continue;
            Mobile& me = _mobiles[id];
            // A tenth of the maximum each second: 80 mana gains 8 and fills in ten seconds. The
            // inner max gives at least 1, since a maximum below 10 would divide to 0.
            v.Mana = std::min(v.MaxMana, v.Mana + std::max(1, v.MaxMana / 10));
            SendVitals(me);
            if (v.Mana >= v.MaxMana) {
                StopMeditating(me);
                Send(me.Conn, P::SystemLine{"Tu maná está completo."});
            }
        }
        GatherTick();
    }
    ArenaTick();
    // Creatures that fight: close in, face and strike.
    if (_nowMs - _lastFightMs < _opt.NpcStepMs) return;
    _lastFightMs = _nowMs;
    // Ids are collected first and looked up again one by one, so the loop does not walk _vitals
    // itself while strikes and moves are under way.
    std::vector<int32_t> fighters;
    for (const auto& [id, v] : _vitals)
        if (_mobiles.count(id) && _mobiles[id].Kind == 2 && !v.Still) fighters.push_back(id);
    for (int32_t id : fighters) {
        auto vit = _vitals.find(id);
        auto mit = _mobiles.find(id);
        if (vit == _vitals.end() || mit == _mobiles.end()) continue;
        Vitals& v = vit->second;
        Mobile& mob = mit->second;
        // A held creature loses its turn but keeps its target.
        if (v.HeldUntilMs > _nowMs) continue;
        // A fit target is a living, visible player within ChaseReach. The same test drops an old
        // target and admits a new one.
        auto valid = [&](int32_t who) {
            auto t = _mobiles.find(who);
            auto tv = _vitals.find(who);
            return t != _mobiles.end() && tv != _vitals.end() && t->second.Kind == 1 && !tv->second.Dead && !tv->second.Hidden &&
                   Reach(mob.At, t->second.At) <= ChaseReach;
        };
        if (v.Target && !valid(v.Target)) v.Target = 0;
        const WorldMap* map = _world.Find(mob.At.Map);
        // Only hostile kinds look for prey, and not on safe maps; a provoked creature already has
        // its target and fights there too. The first player found within SeekReach is taken, not
        // the nearest.
        if (!v.Target && v.Hostile && map && !map->Safe)
            for (const auto& [pid, p] : _mobiles)
                if (p.Kind == 1 && valid(pid) && Reach(mob.At, p.At) <= SeekReach) {
                    v.Target = pid;
                    if (const Kind* k = KindNamed(mob.Name)) SendToMap(mob.At.Map, -1, P::Speech{id, k->Cry});
                    SendToMap(mob.At.Map, -1, P::Sound{SoundGrowl, Packed(mob.At)});
                    break;
                }
        if (!v.Target) continue;
        // The target has just passed the valid test, so this lookup finds an existing mobile and
        // does not create one.
        Mobile& prey = _mobiles[v.Target];
        const int dx = int(prey.At.X) - int(mob.At.X), dy = int(prey.At.Y) - int(mob.At.Y);
        // Only the four straight neighbours are in striking distance. A diagonal gives 1 + 1 = 2,
        // so the creature steps first.
        if (std::abs(dx) + std::abs(dy) == 1) {
            const uint8_t heading = Toward(mob.At, prey.At);
            if (heading != mob.Heading) {
                mob.Heading = heading;
                SendToMap(mob.At.Map, -1, P::CharacterTurn{id, P::Facing{heading}});
            }
            // Beside its prey it waits for the next blow without moving.
            if (_nowMs < v.NextBlowMs) continue;
            v.NextBlowMs = _nowMs + CreatureBlowMs;
            SendToMap(mob.At.Map, -1, P::CharacterAction{id, 1});
            if (_rng() % 100 < 30) {
                SendToMap(mob.At.Map, -1, P::FloatingWords{prey.Id, "¡Falló!", Packed(prey.At)});
                SendToMap(mob.At.Map, -1, P::Sound{SoundMiss, Packed(prey.At)});
                continue;
            }
            SendToMap(mob.At.Map, -1, P::Sound{SoundHit, Packed(prey.At)});
            // Kept as the last act of the turn, because a fatal blow moves the prey to another
            // place.
            Strike(mob, prey.Id, v.MinHit + int32_t(_rng() % unsigned(v.MaxHit - v.MinHit + 1)), 0);
            continue;
        }
        // One step closer: along the longer axis first, else the other.
        const uint8_t first = Toward(mob.At, prey.At);
        // The other axis, for when the first way is blocked. With dx 3 and dy -1 it is up; with dy
        // 0 it is down, a sidestep round the obstacle.
        const uint8_t second = std::abs(dx) >= std::abs(dy) ? (dy < 0 ? P::Facing::Up : P::Facing::Down)
                                                            : (dx > 0 ? P::Facing::Right : P::Facing::Left);
        for (uint8_t heading : {first, second}) {
            const Place to = Ahead(mob.At, heading);
            // Staying on the same tile is no step, so that heading is passed over like a blocked
            // one. If both fail, the creature stands still until its next turn.
            if (to == mob.At || !_world.Walkable(to) || MobileAt(to, id)) continue;
            MoveTo(mob, to, heading, -1);
            break;
        }
    }
}

} // namespace Morvek::DevServer
