/*
 * Runs the world of a development server: it takes client messages, changes sessions, accounts and
 * mobiles, and answers through Send and _out. A connection climbs through stages (greeted, signed
 * in, in the world) and Handle tests them in that order, so later branches rely on what earlier
 * ones proved. A session points to its account and names its mobile by id; EnterWorld and
 * LeaveWorld carry the position between the character's entry and that mobile. Tick supplies the
 * clock that step pacing reads and moves the entry queue and the creatures, so it has to be called
 * regularly.
 */
#include "Game.h"
#include "Rules.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "Core/Protocol/Handshake.h"

namespace Morvek::DevServer {

namespace {
constexpr size_t MinPassword = 8;
// ErrorNotice codes the client acts on (1, 3); the others are only shown.
constexpr uint8_t ErrorCredentials = 1;
constexpr uint8_t ErrorProtocol = 3;
constexpr uint8_t ErrorAccount = 20;
constexpr uint8_t ErrorCharacter = 21;
// AccountResult kinds.
constexpr uint8_t ResultVerified = 1, ResultCodeSent = 2, ResultPasswordChanged = 3, ResultPasswordReset = 5;

// Changes the letters A to Z alone, whatever the locale, and leaves other bytes as they are. Its
// result is the key of _accounts, so each lookup by e-mail has to pass through here; the account
// itself keeps the e-mail as typed.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

void Log(const std::string& line) {
    std::fprintf(stderr, "[devserver] %s\n", line.c_str());
}

using Rules::Packed;
constexpr auto Step = Rules::Ahead;
} // namespace

// Floor objects and creatures draw from the one seeded generator, so adding, removing or
// reordering a draw here gives a different layout for the same seed.
Game::Game(GameOptions options, World world, Output output)
    : _opt(options), _world(std::move(world)), _out(std::move(output)), _rng(options.Seed) {
    _unixNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Things lying around: coins, swords, shields, scrolls (the pack's item graphics).
    static const FloorItem items[] = {{1, 511, 25}, {2, 504, 1}, {3, 4860, 1}, {4, 609, 1}};
    for (const auto& [number, map] : _world.Maps()) {
        for (int i = 0; i < _opt.FloorObjects; ++i) {
            // Positions count from 1: on a map 100 wide, the remainder 0 to 99 becomes 1 to 100.
            // Braces evaluate left to right, so X takes its draw before Y.
            Place p{number, uint8_t(1 + _rng() % unsigned(map.Width)), uint8_t(1 + _rng() % unsigned(map.Height))};
            // FloorObjects is an upper limit: a draw on a blocked tile is dropped, and a second
            // object on the same tile replaces the first because the packed place is the key. The
            // kinds rotate, so i = 4 gives coins again.
            if (map.Walkable(p.X, p.Y)) _floor[Packed(p).Value] = items[size_t(i) % std::size(items)];
        }
    }
    // A few creatures per map, placed by the seed so runs repeat.
    static const char* names[] = {"Lobo", "Jabalí", "Araña", "Murciélago", "Goblin", "Esqueleto"};
    for (const auto& [number, map] : _world.Maps()) {
        for (int i = 0; i < _opt.Npcs; ++i) {
            // A blocked tile costs one attempt. After 50 misses this creature is given up, which
            // keeps a map with hardly any walkable tiles from hanging the start.
            for (int attempt = 0; attempt < 50; ++attempt) {
                Place p{number, uint8_t(1 + _rng() % unsigned(map.Width)), uint8_t(1 + _rng() % unsigned(map.Height))};
                if (!map.Walkable(p.X, p.Y)) continue;
                const std::string name = names[size_t(i) % std::size(names)];
                ArmCreature(AddMobile(2, p, name, Rules::CreatureBody(name)), false);
                break;
            }
        }
    }
    PlaceQuestGivers();
    SpawnTraders();
    SpawnRealms();
    PlaceDummies();
}

// Counts sessions that have a mobile, so players on the character screen or waiting in the entry
// queue are left out of the status reply.
size_t Game::Online() const {
    size_t n = 0;
    for (const auto& [id, s] : _sessions)
        if (s.MobileId) ++n;
    return n;
}

// Sends the text and leaves the connection open; a caller that wants it closed does so itself
// afterwards, as OnHello does.
void Game::Refuse(int conn, uint8_t code, const std::string& text) { Send(conn, P::ErrorNotice{code, text}); }

void Game::Connected(int conn) { _sessions[conn] = Session{}; }

void Game::Disconnected(int conn) {
    auto it = _sessions.find(conn);
    if (it == _sessions.end()) return;
    // Has to come before the erase: it works on the session held by the iterator and saves the
    // character's position through it.
    LeaveWorld(conn, it->second);
    _sessions.erase(it);
    _offered.erase(conn);
}

// The branches are gates in a fixed order: status and hello first, then what needs a greeting,
// then an account, then a mobile. Moving a branch above its gate would let it meet a null Owner or
// a MobileId of 0.
void Game::Handle(int conn, const P::ClientMessage& message) {
    auto sit = _sessions.find(conn);
    if (sit == _sessions.end()) return;
    Session& s = sit->second;

    if (auto* m = message.As<P::StatusRequest>()) {
        (void)m;
        Send(conn, P::StatusReply{uint16_t(Online()), P::Handshake::ProtocolVersion});
        return;
    }
    if (auto* m = message.As<P::Hello>()) { OnHello(conn, s, *m); return; }
    if (!s.Greeted) {
        _out.Close(conn, "first message was " + std::string(message.Name()) + ", not a hello");
        return;
    }
    if (auto* m = message.As<P::HelloReply>()) {
        if (m->Challenge != s.Challenge) _out.Close(conn, "wrong challenge in the hello reply");
        return;
    }
    if (auto* m = message.As<P::Ping>()) { Send(conn, P::Pong{m->Ms}); return; }
    if (auto* m = message.As<P::LoginRequest>()) { OnLogin(conn, s, m->Email, m->Password, m->Remember, false); return; }
    if (auto* m = message.As<P::RegisterRequest>()) { OnLogin(conn, s, m->Email, m->Password, m->Remember, true); return; }
    if (auto* m = message.As<P::TokenLoginRequest>()) { OnTokenLogin(conn, s, *m); return; }
    if (auto* m = message.As<P::RecoveryCodeRequest>()) {
        // The same answer whether or not the account exists, so the server tells no one which e-mails it knows.
        if (auto it = _accounts.find(Lower(m->Email)); it != _accounts.end()) it->second->RecoveryCode = NewMailCode();
        return Send(conn, P::AccountResult{ResultCodeSent, true, "Si la cuenta existe, te enviamos un código a tu correo."});
    }
    if (auto* m = message.As<P::ResetPasswordRequest>()) {
        auto it = _accounts.find(Lower(m->Email));
        // The empty test matters: with no code requested, an empty code from the client would
        // otherwise equal the stored one.
        if (it == _accounts.end() || it->second->RecoveryCode.empty() || m->Code != it->second->RecoveryCode)
            return Send(conn, P::AccountResult{ResultPasswordReset, false, "El código no es correcto."});
        // Checked after the code but before it is cleared, so a player whose new password is too
        // short can try again with the same code.
        if (m->NewPassword.size() < MinPassword)
            return Send(conn, P::AccountResult{ResultPasswordReset, false, "La contraseña debe tener al menos 8 caracteres."});
        it->second->Hash = HashPassword(m->NewPassword, it->second->Salt);
        // The code works once, and dropping the tokens ends every remembered sign-in made under
        // the old password.
        it->second->RecoveryCode.clear();
        it->second->Tokens.clear();
        return Send(conn, P::AccountResult{ResultPasswordReset, true, "Listo: ya podés ingresar con tu nueva contraseña."});
    }

    // From here on s.Owner is not null, and the branches below use it without testing.
    if (!s.Owner) {
        Log("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " before logging in, ignored");
        return;
    }
    if (auto* m = message.As<P::ForgetTokenRequest>()) { s.Owner->Tokens.erase(m->Token); return; }
    if (auto* m = message.As<P::ChangePasswordRequest>()) {
        Account& acc = *s.Owner;
        if (HashPassword(m->CurrentPassword, acc.Salt) != acc.Hash)
            return Send(conn, P::AccountResult{ResultPasswordChanged, false, "La contraseña actual no es correcta."});
        if (m->NewPassword.size() < MinPassword)
            return Send(conn, P::AccountResult{ResultPasswordChanged, false, "La contraseña debe tener al menos 8 caracteres."});
        acc.Hash = HashPassword(m->NewPassword, acc.Salt);
        // This drops the token of the client making the change too; its live session goes on, but
        // its next sign-in needs the new password.
        acc.Tokens.clear();
        return Send(conn, P::AccountResult{ResultPasswordChanged, true, "Cambiaste tu contraseña."});
    }
    if (message.Is<P::ResendCodeRequest>()) {
        s.Owner->MailCode = NewMailCode();
        return Send(conn, P::AccountResult{ResultCodeSent, true, "Te enviamos un código nuevo a tu correo."});
    }
    if (auto* m = message.As<P::VerifyCodeRequest>()) {
        Account& acc = *s.Owner;
        if (acc.MailCode.empty() || m->Code != acc.MailCode)
            return Send(conn, P::AccountResult{ResultVerified, false, "El código no es correcto."});
        acc.Verified = true;
        acc.MailCode.clear();
        Send(conn, P::AccountResult{ResultVerified, true, "Tu correo quedó verificado."});
        return Send(conn, P::AccountInfo{acc.Email, "", true});
    }
    if (auto* m = message.As<P::SheetsUpload>()) {
        s.Owner->Sheets = m->Sheets;
        return Log("key-binding sheets kept for " + s.Owner->Email);
    }
    if (auto* m = message.As<P::CreateCharacterRequest>()) { OnCreate(conn, s, *m); return; }
    if (auto* m = message.As<P::DeleteCharacterRequest>()) { OnDelete(conn, s, *m); return; }
    if (auto* m = message.As<P::PlayRequest>()) { OnPlay(conn, s, m->Index, false); return; }
    if (auto* m = message.As<P::BattlePlayRequest>()) { OnPlay(conn, s, m->Index, true); return; }
    if (message.Is<P::LeaveQueueRequest>()) {
        // A QueueWait below 0 means not queued, so a leave request from someone who is not waiting
        // gets no answer.
        if (s.QueueWait >= 0) {
            s.QueueWait = -1;
            Send(conn, P::QueuePosition{3, 0, 0, 0});
        }
        return;
    }
    if (!s.MobileId) {
        Log("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " outside the world, not handled");
        return;
    }
    // Each step passes StepInPace exactly once, since the call spends credit; other messages stop
    // at the null test and cost nothing. It runs ahead of the handlers below so that none of them
    // sees a step that came too soon.
    if (auto* m = message.As<P::StepRequest>(); m && !StepInPace(s)) {
        // Faster than the walk allows: the step never happened, and the client goes back to where the server has it.
        const Mobile& me = _mobiles[s.MobileId];
        Send(conn, P::PositionCorrection{m->Sequence, Packed(me.At), P::Facing{me.Heading}});
        return Log(me.Name + " stepped faster than the walk allows: corrected");
    }
    // Each handler returns true when it took the message, and the first to do so ends the chain.
    // The order therefore decides who wins: a handler up here can claim a step or a chat line
    // before OnStep or OnChat sees it.
    if (OnPlayer(conn, s, message)) return;
    if (HandleStaff(conn, s, message)) return;
    if (OnCombat(conn, s, message) || OnAction(conn, s, message)) return;
    if (HandleTrade(conn, s, message) || HandleRealms(conn, s, message)) return;
    if (OnSocial(conn, s, message)) return;
    if (auto* m = message.As<P::StepRequest>()) { OnStep(conn, s, *m); return; }
    if (auto* m = message.As<P::TurnRequest>()) {
        Mobile& me = _mobiles[s.MobileId];
        me.Heading = m->Heading.Value;
        SendToMap(me.At.Map, conn, P::CharacterTurn{me.Id, m->Heading});
        return;
    }
    if (auto* m = message.As<P::ChatRequest>()) { OnChat(conn, s, *m); return; }
    if (message.Is<P::PickupRequest>()) { OnPickup(conn, s); return; }
    if (auto* m = message.As<P::QuestRequest>()) { OnQuest(conn, s, *m); return; }
    if (auto* m = message.As<P::NpcMenuRequest>()) { OnNpcMenu(conn, s, *m); return; }
    if (auto* m = message.As<P::QuitRequest>()) {
        Send(conn, P::QuitStatus{uint8_t(m->ToList ? 3 : 4), 0});
        // Leaving comes before the list because LeaveWorld writes the last position into the
        // character's entry, and the list is a copy of those entries.
        LeaveWorld(conn, s);
        if (m->ToList) SendCharacterList(conn, *s.Owner);
        return;
    }
    Log("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " not handled");
}

void Game::OnHello(int conn, Session& s, const P::Hello& m) {
    if (s.Greeted) { _out.Close(conn, "second hello"); return; }
    if (m.Protocol != P::Handshake::ProtocolVersion) {
        // The notice goes out before the close, so the player learns why the connection ends.
        Refuse(conn, ErrorProtocol, "Tu versión del juego no es compatible con el servidor. Actualizá Morvek.");
        _out.Close(conn, "protocol " + std::to_string(m.Protocol));
        return;
    }
    s.Greeted = true;
    // Setting the lowest bit keeps the challenge from being zero: two draws of 0 still give 1.
    s.Challenge = (uint64_t(_rng()) << 32 | _rng()) | 1;
    Send(conn, P::ServerHello{s.Challenge, _opt.WalkIntervalMs, _opt.NpcStepMs});
}

// Derives 32 bytes with PBKDF2 over HMAC-SHA256. A stored hash can be matched again only with the
// same salt and the same iteration count, so neither may change while hashes made with them are in
// use.
std::vector<uint8_t> Game::HashPassword(const std::string& password, const std::vector<uint8_t>& salt) const {
    std::vector<uint8_t> out(32);
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()), _opt.PasswordIterations, EVP_sha256(),
                      int(out.size()), out.data());
    return out;
}

// A code set in the options is returned as it is, for every request. Otherwise the number is cut
// to six digits and padded with zeros: 1234567 gives 234567 and 42 gives 000042, which with the
// terminator fits the 8 bytes of buf.
std::string Game::NewMailCode() {
    if (!_opt.MailCode.empty()) return _opt.MailCode;
    uint32_t n = 0;
    RAND_bytes(reinterpret_cast<uint8_t*>(&n), sizeof n);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06u", unsigned(n % 1000000));
    return buf;
}

std::string Game::NewToken() {
    uint8_t raw[24];
    RAND_bytes(raw, sizeof raw);
    static const char* hex = "0123456789abcdef";
    std::string t;
    // Each byte becomes two hex digits, high half first, so 0xA7 gives a7 and 24 bytes give a
    // token of 48 characters.
    for (uint8_t b : raw) { t += hex[b >> 4]; t += hex[b & 15]; }
    return t;
}

bool Game::ValidEmail(const std::string& email) {
    auto at = email.find('@');
    return email.size() <= 254 && at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos &&
           email.find(' ') == std::string::npos && email.back() != '.';
}

// Serves both registering and signing in. A new account falls through to the same ending as an
// existing one, so registering also signs the player in.
void Game::OnLogin(int conn, Session& s, const std::string& email, const std::string& password, bool remember, bool create) {
    std::string key = Lower(email);
    auto it = _accounts.find(key);
    if (create) {
        if (!ValidEmail(email)) return Refuse(conn, ErrorAccount, "El correo no es válido.");
        if (password.size() < MinPassword) return Refuse(conn, ErrorAccount, "La contraseña debe tener al menos 8 caracteres.");
        if (it != _accounts.end()) return Refuse(conn, ErrorAccount, "Ya existe una cuenta con ese correo.");
        auto acc = std::make_unique<Account>();
        acc->Email = email;
        acc->Salt.resize(16);
        RAND_bytes(acc->Salt.data(), int(acc->Salt.size()));
        acc->Hash = HashPassword(password, acc->Salt);
        acc->MailCode = NewMailCode();
        // The map holds pointers, so an Account stays at one address while others are added;
        // sessions keep that address in Owner. The iterator is set again because the lines below
        // read the new account through it.
        it = _accounts.emplace(key, std::move(acc)).first;
        Log("account created for " + email);
        SeedCharacters(*it->second);
    } else if (it == _accounts.end() || HashPassword(password, it->second->Salt) != it->second->Hash) {
        return Refuse(conn, ErrorCredentials, "El correo o la contraseña no son correctos.");
    }
    Log(it->second->Email + (remember ? " signs in and is remembered" : " signs in"));
    SignedIn(conn, s, *it->second, remember);
}

void Game::OnTokenLogin(int conn, Session& s, const P::TokenLoginRequest& m) {
    auto it = _accounts.find(Lower(m.Email));
    if (it != _accounts.end()) {
        auto t = it->second->Tokens.find(m.Token);
        // The stored value is the expiry in Unix seconds, and a token is refused from that very
        // second on.
        if (t != it->second->Tokens.end() && t->second > _unixNow()) {
            Log(it->second->Email + " signs in with a remembered session");
            SignedIn(conn, s, *it->second, false);
            // SignedIn was called without remembering, so its AccountInfo carried no token. This
            // second one returns the token the client already has; its expiry is not extended.
            Send(conn, P::AccountInfo{it->second->Email, m.Token, it->second->Verified});
            return;
        }
    }
    Refuse(conn, ErrorCredentials, "La sesión guardada venció. Ingresá de nuevo.");
}

void Game::SignedIn(int conn, Session& s, Account& account, bool remember) {
    // One live session per account: the older one is told and closed.
    for (auto& [other, os] : _sessions) {
        if (other != conn && os.Owner == &account) {
            Send(other, P::KickNotice{"Se inició sesión con tu cuenta desde otro lugar."});
            _out.Close(other, "same account logged in elsewhere");
        }
    }
    // Set after the loop has dealt with the older sessions. The account must outlive the session,
    // because this is a plain pointer.
    s.Owner = &account;
    std::string token;
    if (remember) {
        token = NewToken();
        account.Tokens[token] = _unixNow() + _opt.TokenLifetimeSeconds;
    }
    Send(conn, P::AccountInfo{account.Email, token, account.Verified});
    Send(conn, P::ServerSheets{account.Sheets});
    SendCharacterList(conn, account);
}

void Game::SendCharacterList(int conn, const Account& account) {
    P::CharacterList list;
    // The entries go out in the order of Characters, and a character is later picked by its index
    // there, so this order must not be changed for display.
    for (const auto& c : account.Characters) list.Characters.push_back(c.Entry);
    for (const auto& city : _world.Cities())
        list.Cities.push_back(P::BirthCity{city.Name, city.Start.Map, city.Start.X, city.Start.Y, false, 0});
    list.MaxCharacters = uint8_t(_opt.MaxCharacters);
    Send(conn, list);
}

// Ids come from one rising counter shared with EnterWorld. It must not hand out 0, since a
// session's MobileId of 0 means outside the world.
Game::Mobile& Game::AddMobile(uint8_t kind, Place at, const std::string& name, uint16_t body) {
    Mobile& m = _mobiles[_nextId];
    m.Id = _nextId++;
    m.Kind = kind;
    m.Name = name;
    m.At = at;
    m.Body = body;
    m.Head = Rules::HeadFor(body, m.Head);  // people wear the default head until told theirs
    return m;
}

// Tries the wanted offsets in their order, then searches rings around start, and returns null when
// no tile fits, so callers have to test the result.
Game::Mobile* Game::PlaceTownsperson(Place start, std::initializer_list<std::pair<int, int>> wanted, const std::string& name,
                                     uint16_t body, uint16_t head, uint8_t flags, bool sign) {
    // Any nonzero flags count as a sign, whatever the caller passed for it.
    sign = sign || flags;
    auto fits = [&](int dx, int dy) -> std::optional<Place> {
        const int x = start.X + dx, y = start.Y + dy;
        // Tested as int, before narrowing: start.X = 1 with dx = -2 gives -1 and is refused, where
        // a uint8_t would have wrapped to 255.
        if (x < 1 || y < 1 || x > 254 || y > 254) return std::nullopt;
        const Place p{start.Map, uint8_t(x), uint8_t(y)};
        if (!_world.Walkable(p)) return std::nullopt;
        for (const auto& [id, m] : _mobiles) {
            if (m.At == p) return std::nullopt;
            // Townspeople keep a Reach of at least 2 from each other as soon as either of them has
            // a sign. Two without signs may stand closer, though not on the same tile.
            const bool signs = sign || (m.Flags | MenusNpcFlags(id));
            if (signs && Townsperson(id) && Rules::Reach(m.At, p) < 2) return std::nullopt;
        }
        return p;
    };
    std::optional<Place> at;
    for (auto [dx, dy] : wanted)
        if ((at = fits(dx, dy))) break;
    // Walks the border of each square from radius 2 to 6 and stops at the first fit, as all three
    // loops test at. Tiles straight across or straight up and down from start are skipped: radius
    // 2 tries (-2,-2), (-1,-2), then (1,-2), leaving out (0,-2).
    for (int r = 2; r <= 6 && !at; ++r)
        for (int dy = -r; dy <= r && !at; ++dy)
            for (int dx = -r; dx <= r && !at; ++dx)
                if (dx && dy && std::max(std::abs(dx), std::abs(dy)) == r) at = fits(dx, dy);
    if (!at) return nullptr;
    Mobile& m = AddMobile(2, *at, name, body);
    // Replaces the default head that AddMobile gave, again through HeadFor so that it suits the
    // body.
    m.Head = Rules::HeadFor(body, head);
    m.Flags = flags;
    return &m;
}

P::CharacterAppear Game::AppearOf(const Mobile& m) const {
    P::CharacterAppear a;
    a.Id = m.Id;
    a.Kind = m.Kind;
    a.Name = m.Name;
    a.Place = Packed(m.At);
    a.Heading = P::Facing{m.Heading};
    a.Body = m.Body;
    a.Head = m.Head;
    a.Helmet = m.Helmet;
    a.Weapon = m.Weapon;
    a.Shield = m.Shield;
    // Not the real health: kind 2 starts from 100 and the rest from 255. DecorateAppear runs last,
    // on the message already filled in.
    a.Hp = m.Kind == 2 ? 100 : 255;
    a.NpcFlags = uint8_t(m.Flags | MenusNpcFlags(m.Id));
    DecorateAppear(a);
    return a;
}

void Game::ShowMapTo(int conn, const Mobile& self) {
    // The player's own mobile is skipped, because the client learns of it from EnterWorld or
    // MapTransfer, which the callers send first.
    for (const auto& [id, m] : _mobiles)
        if (id != self.Id && m.At.Map == self.At.Map) Send(conn, AppearOf(m));
    for (const auto& [packed, item] : _floor) {
        P::Pos at{packed};
        if (at.Map() == self.At.Map) Send(conn, P::FloorObject{at, item.Type, item.Graphic, 1, item.Amount});
    }
    ShowWorldStateTo(conn, self.At.Map);
}

void Game::OnPickup(int conn, Session& s) {
    const Mobile& me = _mobiles[s.MobileId];
    auto it = _floor.find(Packed(me.At).Value);
    if (it == _floor.end()) return Send(conn, P::SystemLine{"No hay nada aquí."});
    _floor.erase(it);
    // The -1 matches no connection, so the player who picked the object up is told of its removal
    // like everyone else on the map.
    SendToMap(me.At.Map, -1, P::FloorObjectRemove{Packed(me.At)});
    Send(conn, P::SystemLine{"Levantaste un objeto."});
}

// The index must be valid for Characters, as it is used unchecked. The client is first told its
// own id and place, then its stats, and then what surrounds it.
void Game::EnterWorld(int conn, Session& s, int index, bool battle) {
    Character& c = s.Owner->Characters[size_t(index)];
    Place start{c.Entry.Map, c.Entry.X, c.Entry.Y};
    // A saved tile that can't be walked on is replaced by the first city's start, if there is a
    // city.
    if (!_world.Walkable(start) && !_world.Cities().empty()) start = _world.Cities().front().Start;
    Mobile me;
    me.Id = _nextId++;
    me.Name = c.Entry.Name;
    me.At = start;
    me.Body = c.Entry.Body;
    me.Head = c.Entry.Head;
    me.Conn = conn;
    _mobiles[me.Id] = me;
    s.MobileId = me.Id;
    // LeaveWorld needs this index to know which entry receives the final position.
    s.PendingIndex = index;
    // Below 0 means no credit counted yet, so StepInPace begins with a full burst.
    s.StepCredit = -1;
    c.Entry.LastPlayed = uint32_t(_unixNow());

    Send(conn, P::EnterWorld{me.Id, me.Name, me.Body, me.Head, Packed(me.At), P::Facing{me.Heading}, battle});
    Send(conn, P::UserState{0, 0, 0});
    P::Stats st{};
    st.Level = c.Entry.Level;
    st.Experience = c.Entry.Experience;
    st.ExperienceNext = c.Entry.ExperienceNext;
    st.Hp = st.MaxHp = 120;
    st.Mana = st.MaxMana = uint16_t(StartingMana(c.Entry.ClassId));
    st.Stamina = st.MaxStamina = 100;
    st.Hunger = st.Thirst = 100;
    Send(conn, st);
    Send(conn, P::Gold{c.Entry.Gold});
    TradeEnteredWorld(conn, s);
    ShowMapTo(conn, me);
    SendToMap(me.At.Map, conn, AppearOf(me));
    CombatEnteredWorld(conn, s);
    Send(conn, P::SystemLine{"Bienvenido a Morvek, " + me.Name + "."});
    SocialPresence(me.Name);
    Log(me.Name + " entered the world at " + std::to_string(me.At.Map) + " " + std::to_string(me.At.X) + " " + std::to_string(me.At.Y));
}

// Does nothing when the session has no mobile, so calling it twice, as in a quit followed by a
// disconnect, is harmless. The trade and combat hooks run while the mobile still exists.
void Game::LeaveWorld(int conn, Session& s) {
    if (!s.MobileId) return;
    TradeLeftWorld(conn, s);
    CombatLeftWorld(s);
    auto it = _mobiles.find(s.MobileId);
    if (it != _mobiles.end()) {
        // A copy, because the name, id and place are still needed after the erase.
        Mobile me = it->second;
        if (s.Owner && s.PendingIndex >= 0 && s.PendingIndex < int(s.Owner->Characters.size())) {
            auto& e = s.Owner->Characters[size_t(s.PendingIndex)].Entry;
            e.Map = me.At.Map;
            e.X = me.At.X;
            e.Y = me.At.Y;
        }
        _mobiles.erase(it);
        SendToMap(me.At.Map, conn, P::CharacterRemove{me.Id});
        Log(me.Name + " left the world at " + std::to_string(me.At.Map) + " " + std::to_string(me.At.X) + " " + std::to_string(me.At.Y));
        SocialPresence(me.Name);
    }
    s.MobileId = 0;
    s.PendingIndex = -1;
}

// Checks nothing about the tile; callers test that it is free and walkable first. It tells one map
// only, so a change of map needs a remove and an appear, as OnStep does. The position is set
// before SpringTraps, which receives the mobile at its new place.
void Game::MoveTo(Mobile& mob, Place to, uint8_t heading, int exceptConn) {
    mob.At = to;
    mob.Heading = heading;
    SendToMap(to.Map, exceptConn, P::CharacterMove{mob.Id, Packed(to), P::Facing{heading}});
    SpringTraps(mob);
}

// Steps may come no faster than the walking interval the hello announced. Time spent standing saves up credit for a
// few steps, so steps that network jitter bunched together still pass; a burst beyond that is corrected.
bool Game::StepInPace(Session& s) {
    if (_opt.WalkIntervalMs == 0) return true;
    const int64_t interval = _opt.WalkIntervalMs, full = interval * StepBurst;
    // Credit grows with elapsed time up to full. Say the interval is 200 and StepBurst 3: the
    // first step finds 600 and leaves 400. Steps 50 ms apart then leave 250 and 100, and the next
    // has 150 and is refused, keeping its 150. The inner min stops the unsigned subtraction from
    // wrapping if LastStepMs were ahead of the clock.
    s.StepCredit = s.StepCredit < 0 ? full : std::min(full, s.StepCredit + int64_t(_nowMs - std::min(s.LastStepMs, _nowMs)));
    s.LastStepMs = _nowMs;
    if (s.StepCredit < interval) return false;
    s.StepCredit -= interval;
    return true;
}

void Game::OnStep(int conn, Session& s, const P::StepRequest& m) {
    Mobile& me = _mobiles[s.MobileId];
    Place to = Step(me.At, m.Heading.Value);
    bool occupied = false;
    for (const auto& [id, other] : _mobiles)
        if (id != me.Id && other.At == to) occupied = true;
    if (to == me.At || !_world.Walkable(to) || occupied) {
        // The step is refused: the client goes back to where the server has it. A step that moved nobody spends
        // no walking time (a player pushing against a wall walks no faster).
        if (s.StepCredit >= 0) s.StepCredit = std::min<int64_t>(s.StepCredit + _opt.WalkIntervalMs, int64_t(_opt.WalkIntervalMs) * StepBurst);
        me.Heading = m.Heading.Value;
        Send(conn, P::PositionCorrection{m.Sequence, Packed(me.At), P::Facing{me.Heading}});
        return;
    }
    // The player's own connection is left out, as it gets the StepAck instead of a move.
    MoveTo(me, to, m.Heading.Value, conn);
    Log(me.Name + " stepped to " + std::to_string(to.Map) + " " + std::to_string(to.X) + " " + std::to_string(to.Y));
    Send(conn, P::StepAck{m.Sequence});
    const WorldMap* map = _world.Find(to.Map);
    if (auto exit = map ? map->ExitAt(to.X, to.Y) : std::nullopt; exit && _world.Walkable(*exit)) {
        // Sent while me.At still holds the old map, so that the people left behind see the player
        // go. One step follows one exit: landing on another exit does not carry the player
        // further.
        SendToMap(me.At.Map, conn, P::CharacterRemove{me.Id});
        me.At = *exit;
        Send(conn, P::MapTransfer{m.Sequence, P::Facing{me.Heading}, Packed(me.At)});
        ShowMapTo(conn, me);
        SendToMap(me.At.Map, conn, AppearOf(me));
    }
}

void Game::OnChat(int conn, Session& s, const P::ChatRequest& m) {
    if (m.Text.empty()) return;
    if (m.Text[0] == '/') {
        // Slash text gets here when no earlier handler took it. The reply names the first word:
        // "/foo bar" gives "/foo", and without a space the whole text is kept.
        Send(conn, P::SystemLine{"Comando desconocido: " + m.Text.substr(0, m.Text.find(' '))});
        return;
    }
    const Mobile& me = _mobiles[s.MobileId];
    std::string text = m.Text.substr(0, 200);
    SendToMap(me.At.Map, -1, P::ChatLine{me.Id, text, 1});
}

void Game::Tick(uint64_t nowMs) {
    // Set before anything else, as StepInPace reads it. Steps handled between two ticks see the
    // same time and earn no credit from each other.
    _nowMs = nowMs;
    SocialTick();
    StaffTick();
    // The entry queue moves one place per second.
    static constexpr uint64_t QueueStepMs = 1000;
    if (nowMs - _lastQueueMs >= QueueStepMs) {
        // Set to now rather than moved on by one step, so a tick that comes 3500 ms late still
        // moves the queue by a single place.
        _lastQueueMs = nowMs;
        for (auto& [conn, s] : _sessions) {
            if (s.QueueWait < 0) continue;
            // A wait of 3 reports 2, then 1, and enters the world on the third move. PendingIndex
            // and PendingBattle must have been set when the wait began.
            if (--s.QueueWait <= 0) {
                s.QueueWait = -1;
                Send(conn, P::QueuePosition{2, 0, 0, 0});
                EnterWorld(conn, s, s.PendingIndex, s.PendingBattle);
            } else {
                Send(conn, P::QueuePosition{1, uint32_t(s.QueueWait), uint32_t(_opt.QueueTurns), uint32_t(s.QueueWait)});
            }
        }
    }
    CombatTick();
    PlayerTick();
    // Creatures take a step now and then.
    if (nowMs - _lastNpcMs < _opt.NpcStepMs) return;
    _lastNpcMs = nowMs;
    for (auto& [id, mob] : _mobiles) {
        // About one creature in three moves in a round; players are not of kind 2 and are left
        // alone.
        if (mob.Kind != 2 || _rng() % 3 != 0) continue;
        if (auto v = _vitals.find(id); v != _vitals.end() && (v->second.Still || v->second.Target || v->second.HeldUntilMs > nowMs)) continue;
        if (StaysPut(id) || _leaders.count(id) || id == _gambler) continue; // they keep their place
        uint8_t heading = uint8_t(1 + _rng() % 4);
        Place to = Step(mob.At, heading);
        bool free = _world.Walkable(to);
        // Reads current positions, including those of creatures already moved in this round, so
        // two of them can't end up on the same tile.
        for (const auto& [oid, other] : _mobiles)
            if (oid != id && other.At == to) free = false;
        if (free) MoveTo(mob, to, heading, -1);
    }
}

void Game::Broadcast(const std::string& systemLine) {
    // Reaches every greeted connection, including those still at the login or character screen.
    for (const auto& [conn, s] : _sessions)
        if (s.Greeted) Send(conn, P::SystemLine{systemLine});
}

void Game::KickAll(const std::string& reason) {
    // The connections are gathered first, so the walk over _sessions is finished before Close runs
    // and a session removed because of it can't upset the iteration.
    std::vector<int> conns;
    for (const auto& [conn, s] : _sessions)
        if (s.Greeted) conns.push_back(conn);
    for (int conn : conns) {
        Send(conn, P::KickNotice{reason});
        _out.Close(conn, "kicked: " + reason);
    }
}

} // namespace Morvek::DevServer
