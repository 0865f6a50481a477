/*
 * Keeps the latest party, clan, faction, friend and trainer data, and turns it into the Spanish
 * texts and outgoing requests the social windows use. Incoming messages replace stored fields and
 * raise that model's version, so a view can compare versions instead of contents. The text helpers
 * are static and work only from the record passed in. Request builders just return a message;
 * sending it is left to the caller.
 */
#include "Core/Models/FactionModel.h"
#include "Core/Models/FriendsModel.h"
#include "Core/Models/GuildModel.h"
#include "Core/Models/PartyModel.h"
#include "Core/Models/TrainerModel.h"

#include "Core/Models/NumberFormat.h"
#include "engine/core/StringUtil.h"

#include <algorithm>

namespace Morvek::Core {

namespace Str = engine::Str;

// ---- PartyModel ----

void PartyModel::Take(const Protocol::PartyState& msg) {
    // The pending inviter is left alone here. Membership follows the member list alone, so an
    // empty list ends the party even if a leader name is still held.
    _leader = msg.Leader;
    _members = msg.Members;
    _requests = msg.Requests;
    _experience = msg.Experience;
    // Unsigned, so it wraps to 0 after the maximum; compare versions for difference, not for
    // greater or less.
    ++_version;
}

void PartyModel::RecordInvite(const Protocol::PartyInvitation& msg) {
    _inviter = msg.Inviter;
    ++_version;
}

void PartyModel::InvitationAnswered() {
    // With nothing pending the version stays put, so views are not refreshed for no reason.
    if (_inviter.empty()) return;
    _inviter.clear();
    ++_version;
}

bool PartyModel::IsLeader(std::string_view name) const {
    // The empty check matters because an empty name would otherwise match an empty leader.
    return InParty() && !name.empty() && Str::EqualsIgnoreCase(_leader, name);
}

std::vector<Protocol::PartyMember> PartyModel::MembersOtherThan(std::string_view name) const {
    std::vector<Protocol::PartyMember> out;
    for (const auto& m : _members)
        if (!Str::EqualsIgnoreCase(m.Name, name)) out.push_back(m);
    return out;
}

int PartyModel::State(const Protocol::PartyMember& m) {
    if (!m.Connected) return StateDisconnected;
    if (m.Dead) return StateDead;
    if (!m.VitalsKnown) return StateFar;
    return StateNear;
}

std::string PartyModel::Summary(const Protocol::PartyMember& m) {
    // Level 0 is treated as unknown: level 0 with 130 percent reads "Nivel ? · 100% de exp.".
    std::string level = m.Level > 0 ? std::to_string(m.Level) : "?";
    return "Nivel " + level + " · " + std::to_string(std::min<int>(m.ExperiencePercent, 100)) + "% de exp.";
}

std::string PartyModel::Tooltip(const Protocol::PartyMember& m, bool isLeader, std::string_view className) {
    std::string out = m.Name + (isLeader ? " · líder del grupo" : "");
    // The separator belongs to the class name, so an empty class leaves no stray dot before the
    // level.
    std::string who = className.empty() ? std::string() : std::string(className) + " · ";
    out += "\n" + who + Summary(m);
    if (m.VitalsKnown)
        out += "\nVida " + std::to_string(std::min<int>(m.HealthPercent, 100)) + "% · Maná " +
               std::to_string(std::min<int>(m.ManaPercent, 100)) + "%";
    else
        out += "\nVida y maná: lejos de vos";
    if (m.Map != 0)
        out += "\nMapa " + std::to_string(m.Map) + " (" + std::to_string(m.X) + ", " + std::to_string(m.Y) + ")";
    else
        out += "\nPosición desconocida";
    // Indexed by State(), so the order must follow StateNear 0 to StateDisconnected 3; a new state
    // needs its text here or the index runs past the array.
    static const char* const States[] = {"cerca", "lejos", "muerto", "desconectado"};
    out += "\n";
    out += States[State(m)];
    return out;
}

Protocol::PartyRequest PartyModel::Request(uint8_t code, std::string_view name) {
    return Protocol::PartyRequest{code, Str::Trim(name)};
}

// ---- GuildModel ----

void GuildModel::Take(const Protocol::GuildList& msg) {
    _listings = msg.Listings;
    _listConnected = msg.Connected;
    ++_version;
}

void GuildModel::Take(const Protocol::GuildDetails& msg) {
    if (msg.Details) _details = msg.Details;
    if (msg.Own) {
        _own = msg.Own;
        // Fills the name only while none is known, which makes InClan() true from the record
        // alone; a name given through SetOwnClanName is kept.
        if (_ownName.empty()) _ownName = _own->Name;
    }
    ++_version;
}

void GuildModel::SetOwnClanName(std::string_view name) {
    if (_ownName == name) return;
    _ownName = std::string(name);
    // A record of another clan must not outlive the name change. Without it ConnectedCount() falls
    // back to the count from the clan list.
    if (_own && _own->Name != _ownName) _own.reset();
    ++_version;
}

int GuildModel::ConnectedCount() const {
    if (!_own) return _listConnected;
    return static_cast<int>(std::count_if(_own->Members.begin(), _own->Members.end(),
                                          [](const auto& m) { return m.Connected; }));
}

std::string GuildModel::AlignmentName(uint8_t alignment) {
    switch (alignment) {
    case 0: return "Neutral";
    case 1: return "Corvessa";
    case 2: return "Duskhal";
    default: return "Sin alineación";
    }
}

std::string GuildModel::RelationText(uint8_t relation) {
    switch (relation) {
    case 1: return "En guerra";
    case 2: return "Aliados";
    default: return "Neutral";
    }
}

std::string GuildModel::ProposalText(uint8_t proposal) {
    switch (proposal) {
    case 1: return "Te proponen la paz";
    case 2: return "Te proponen una alianza";
    case 3: return "Propusiste la paz";
    case 4: return "Propusiste una alianza";
    default: return "";
    }
}

std::string GuildModel::ElectionText(int32_t seconds) {
    if (seconds < 60) return "queda menos de un minuto";
    // Rounds up to whole minutes: 61 s gives 2 min, and 3541 s gives 60 min, which prints as
    // "quedan 1 h" because a zero rest is left out.
    int minutes = (seconds + 59) / 60;
    if (minutes < 60) return "quedan " + std::to_string(minutes) + " min";
    int hours = minutes / 60, rest = minutes % 60;
    return "quedan " + std::to_string(hours) + " h" + (rest ? " " + std::to_string(rest) + " min" : "");
}

// Returns the first rule broken, so the order decides which message the player sees. The limits
// are also written out in the texts and must change together with NameMin and NameMax.
std::optional<std::string> GuildModel::NameCheck(std::string_view text) {
    if (Str::Trim(text).empty()) return "Escribí el nombre del clan.";
    if (Str::Trim(text).size() != text.size()) return "El nombre no puede empezar ni terminar con espacios.";
    // Length is counted in code points, not bytes: "Ñu" takes 3 bytes in UTF-8 but is 2 letters,
    // so it is too short.
    auto cps = Str::ToUtf32(text);
    if (static_cast<int>(cps.size()) < NameMin) return "El nombre es muy corto (mínimo 3 letras).";
    if (static_cast<int>(cps.size()) > NameMax) return "El nombre es muy largo (máximo 24 letras).";
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        // A letter is whatever has distinct lower and upper case forms, which lets accented
        // letters through without a table; characters without case are refused unless they are
        // digits or spaces.
        bool letter = Str::ToLowerChar(c) != Str::ToUpperChar(c);
        bool digit = c >= U'0' && c <= U'9';
        if (c == U' ' && i > 0 && cps[i - 1] == U' ') return "El nombre no puede tener espacios seguidos.";
        if (!letter && !digit && c != U' ') return "El nombre solo puede tener letras, números y espacios.";
    }
    return std::nullopt;
}

Protocol::GuildRequest GuildModel::Request(uint8_t code, std::string_view name, std::string_view text) {
    // Measured in code points, so 200 accented letters pass uncut although they fill 400 bytes.
    // The name goes out as given, without the trimming PartyModel::Request does.
    std::string cut = Str::CodePointCount(text) > MessageLimit ? Str::Substr(text, 0, MessageLimit) : std::string(text);
    return Protocol::GuildRequest{code, std::string(name), cut, 0};
}

// ---- FactionModel ----

void FactionModel::Take(const Protocol::FactionStatus& msg) {
    _status = msg;
    ++_version;
}

std::string FactionModel::Heading(const Protocol::FactionStatus& s) {
    // Realm is read only once HasRealm is set. Realm 2 then gives "Ejército de Duskhal" when
    // enlisted and "Ciudadano de Duskhal" when not.
    if (!s.HasRealm) return "Neutral";
    std::string realm = s.Realm == 1 ? "Corvessa" : s.Realm == 2 ? "Duskhal" : "Reino desconocido";
    return s.Enlisted ? "Ejército de " + realm : "Ciudadano de " + realm;
}

std::string FactionModel::AbandonWarning(const Protocol::FactionStatus& s) {
    // RealmName() already begins with "reino", so only the article is added here; the rank clause
    // appears for enlisted characters alone.
    std::string text = "Vas a dejar el " + RealmName(s.Realm) + ": ";
    if (s.Enlisted) text += "perdés tu rango (" + s.RankName + ") y sus recompensas, ";
    return text + "los guardias de los dos reinos te van a tratar como a un neutral y no se puede deshacer.";
}

std::array<uint8_t, 3> FactionModel::ColourFor(uint8_t key) {
    // Keys 1 and 2 agree with the realm numbers in RealmName(), but 3 marks a high rank, not a
    // third realm.
    switch (key) {
    case 0: return {0x8d, 0x87, 0x7c}; // neutral grey
    case 1: return {0x6f, 0xa8, 0xe0}; // Corvessa blue
    case 2: return {0xe8, 0x55, 0x3f}; // Duskhal red
    case 3: return {0xe8, 0xb0, 0x40}; // high rank gold
    default: return {0xfe, 0xd6, 0xa0};
    }
}

std::string FactionModel::RealmName(uint8_t realm) {
    switch (realm) {
    case 1: return "reino de Corvessa";
    case 2: return "reino de Duskhal";
    default: return "reino desconocido";
    }
}

// ---- FriendsModel ----

void FriendsModel::Take(const Protocol::FriendsData& msg) {
    _entries = msg.Entries;
    ++_version;
}

void FriendsModel::Record(const Protocol::FriendMessage& msg, std::string_view ownName) {
    // The own name is resolved now, so the log keeps the name in use when the message came. Adding
    // before trimming means the 101st message pushes out the oldest.
    _log.push_back({msg.Friend, msg.ShownName.empty() ? std::string(ownName) : msg.ShownName, msg.Text});
    while (_log.size() > LogLimit) _log.pop_front();
    ++_version;
}

std::vector<Protocol::FriendEntry> FriendsModel::ReceivedRequests() const {
    std::vector<Protocol::FriendEntry> out;
    for (const auto& e : _entries)
        if (e.Kind == KindReceived) out.push_back(e);
    return out;
}

std::vector<Protocol::FriendEntry> FriendsModel::Friends() const {
    std::vector<Protocol::FriendEntry> out;
    for (const auto& e : _entries)
        if (e.Kind == KindFriend) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Connection decides first and names only break ties within each group, which keeps the
        // ordering consistent as the sort requires. Names equal apart from case stay in the order
        // received.
        if (a.Connected != b.Connected) return a.Connected;
        return Str::CompareOrdinalIgnoreCase(a.Name, b.Name) < 0;
    });
    return out;
}

std::vector<Protocol::FriendEntry> FriendsModel::SentRequests() const {
    std::vector<Protocol::FriendEntry> out;
    // Any kind that is neither friend nor received counts as sent, the same reading StatusLine()
    // uses; a new kind would land here.
    for (const auto& e : _entries)
        if (e.Kind != KindFriend && e.Kind != KindReceived) out.push_back(e);
    return out;
}

// The pointer refers into the stored list and dangles after the next Take(); copy the entry to
// keep it longer.
const Protocol::FriendEntry* FriendsModel::Find(std::string_view name) const {
    for (const auto& e : _entries)
        if (Str::EqualsIgnoreCase(e.Name, name)) return &e;
    return nullptr;
}

int FriendsModel::ConnectedCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [](const auto& e) { return e.Kind == KindFriend && e.Connected; }));
}

std::string FriendsModel::StatusLine(const Protocol::FriendEntry& e) {
    if (e.Kind == KindReceived) return "Quiere ser tu amigo";
    if (e.Kind != KindFriend) return "Solicitud enviada";
    if (!e.Connected) return "Desconectado";
    return e.Level > 0 ? "En línea · nivel " + std::to_string(e.Level) : "En línea";
}

std::string FriendsModel::DisplayText(const Protocol::FriendMessage& msg, std::string_view ownName) {
    // An empty shown name and the own name both mark a message the player wrote; Friend is then
    // the recipient.
    if (msg.ShownName.empty() || Str::EqualsIgnoreCase(msg.ShownName, ownName)) return "Vos a " + msg.Friend + ": " + msg.Text;
    return msg.ShownName + ": " + msg.Text;
}

// ---- TrainerModel ----

void TrainerModel::Copy(const Protocol::TrainerList& msg) {
    _name = msg.Trainer;
    _creatures = msg.Creatures;
    ++_version;
}

std::optional<Protocol::TrainerRequest> TrainerModel::Request(uint8_t number) const {
    // Looks only in the latest offer, so a number left over from a replaced list yields no
    // request.
    for (const auto& c : _creatures)
        if (c.Number == number) return Protocol::TrainerRequest{number};
    return std::nullopt;
}

} // namespace Morvek::Core
