// Parties and friends on the development server. State is kept by character name (compared ignoring case);
// every request is checked against the character that sent it, and refusals come back as console lines.
#include <algorithm>

#include "Game.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
constexpr size_t PartyLimit = 5;
constexpr size_t FriendLimit = 50;
constexpr size_t MessageLimit = 200;

std::string Key(std::string_view name) { return engine::Str::ToLower(engine::Str::Trim(name)); }
bool Same(std::string_view a, std::string_view b) { return engine::Str::EqualsIgnoreCase(a, b); }

template <class C> auto FindName(C& names, std::string_view name) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return Same(n, name); });
}
} // namespace

// Game::Send lives with the rest of Game.cpp; this is the same for any server message.
void Game::Post(int conn, const P::ServerMessage& message) {
    _writer.Reset();
    if (_writer.Write(message)) _out.Send(conn, _writer.Bytes());
}

Game::Mobile* Game::PlayerNamed(const std::string& name) {
    for (auto& [id, m] : _mobiles)
        if (m.Kind == 1 && Same(m.Name, name)) return &m;
    return nullptr;
}

const Game::Character* Game::CharacterNamed(const std::string& name) const {
    for (const auto& [email, account] : _accounts)
        for (const auto& c : account->Characters)
            if (Same(c.Entry.Name, name)) return &c;
    return nullptr;
}

Game::Party* Game::PartyOf(const std::string& name) {
    for (auto& p : _parties)
        if (FindName(p->Members, name) != p->Members.end()) return p.get();
    return nullptr;
}

void Game::Tell(const std::string& name, const std::string& line) {
    if (Mobile* m = PlayerNamed(name)) Post(m->Conn, P::SystemLine{line});
}

void Game::SendParty(const Party& party) {
    P::PartyState state;
    state.Leader = party.Leader;
    state.Requests = party.Requests;
    for (const auto& name : party.Members) {
        P::PartyMember pm;
        pm.Name = name;
        if (const Mobile* m = PlayerNamed(name)) {
            pm.Body = m->Body;
            pm.Head = m->Head;
            pm.HealthPercent = 100;
            pm.ManaPercent = 100;
            pm.Map = m->At.Map;
            pm.X = m->At.X;
            pm.Y = m->At.Y;
            pm.VitalsKnown = true;
            pm.Connected = true;
        }
        if (const Character* c = CharacterNamed(name)) {
            pm.Name = c->Entry.Name;
            pm.Level = c->Entry.Level;
        }
        state.Members.push_back(pm);
    }
    for (const auto& name : party.Members)
        if (Mobile* m = PlayerNamed(name)) Post(m->Conn, state);
}

void Game::SendNoParty(const std::string& name) {
    if (Mobile* m = PlayerNamed(name)) Post(m->Conn, P::PartyState{});
}

bool Game::OnSocial(int conn, Session& s, const P::ClientMessage& message) {
    const Mobile& me = _mobiles[s.MobileId];
    if (auto* m = message.As<P::PartyRequest>()) OnParty(conn, me, *m);
    else if (auto* m = message.As<P::FriendAddRequest>()) OnFriendAdd(conn, me, m->Name);
    else if (auto* m = message.As<P::FriendsRequest>()) OnFriends(conn, me, *m);
    else if (message.Is<P::FriendsListQuery>()) SendFriends(me.Name);
    else return false;
    return true;
}

void Game::OnParty(int conn, const Mobile& me, const P::PartyRequest& m) {
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    Party* mine = PartyOf(me.Name);
    const bool leads = mine && Same(mine->Leader, me.Name);
    const std::string other = engine::Str::Trim(m.Name);
    auto dissolve = [&](Party* party) {
        std::vector<std::string> members = party->Members;
        std::erase_if(_parties, [&](const auto& p) { return p.get() == party; });
        for (const auto& name : members) SendNoParty(name);
    };
    // One member left is no party; the lead passes on when the leader goes.
    auto removeMember = [&](Party* party, const std::string& name) {
        party->Members.erase(FindName(party->Members, name));
        SendNoParty(name);
        if (party->Members.size() < 2) return dissolve(party);
        if (Same(party->Leader, name)) party->Leader = party->Members.front();
        SendParty(*party);
    };

    switch (m.Code) {
    case 2: { // invite
        Mobile* them = PlayerNamed(other);
        if (!them) return refuse(other + " no está conectado.");
        if (Same(them->Name, me.Name)) return refuse("No podés invitarte a vos mismo.");
        if (mine && !leads) return refuse("Solo el líder del grupo puede invitar.");
        if (mine && mine->Members.size() >= PartyLimit) return refuse("El grupo está completo.");
        if (PartyOf(them->Name)) return refuse(them->Name + " ya está en un grupo.");
        _invites[Key(them->Name)].insert(Key(me.Name));
        Post(them->Conn, P::PartyInvitation{me.Name});
        return refuse("Invitaste a " + them->Name + " a tu grupo.");
    }
    case 3: { // accept an invitation
        auto& inviters = _invites[Key(me.Name)];
        if (!inviters.erase(Key(other))) return refuse("No tenés una invitación de " + other + ".");
        if (mine) return refuse("Ya estás en un grupo.");
        Mobile* leader = PlayerNamed(other);
        if (!leader) return refuse(other + " no está conectado.");
        Party* party = PartyOf(leader->Name);
        if (party && !Same(party->Leader, leader->Name)) return refuse(leader->Name + " ya no lidera un grupo.");
        if (!party) {
            _parties.push_back(std::make_unique<Party>());
            party = _parties.back().get();
            party->Leader = leader->Name;
            party->Members.push_back(leader->Name);
        }
        if (party->Members.size() >= PartyLimit) return refuse("El grupo está completo.");
        party->Members.push_back(me.Name);
        _invites.erase(Key(me.Name));
        return SendParty(*party);
    }
    case 4: // reject an invitation
        if (_invites[Key(me.Name)].erase(Key(other))) Tell(other, me.Name + " rechazó tu invitación.");
        return;
    case 5: { // ask to join someone's party
        Party* party = PartyOf(other);
        if (!party) return refuse(other + " no está en un grupo.");
        if (mine) return refuse("Ya estás en un grupo.");
        if (FindName(party->Requests, me.Name) == party->Requests.end()) party->Requests.push_back(me.Name);
        if (Mobile* leader = PlayerNamed(party->Leader)) Post(leader->Conn, P::PartyJoinRequest{me.Name});
        return SendParty(*party);
    }
    case 6:   // accept a request to join
    case 7: { // reject it
        if (!leads) return refuse("Solo el líder del grupo puede responder pedidos.");
        auto it = FindName(mine->Requests, other);
        if (it == mine->Requests.end()) return refuse(other + " no pidió entrar a tu grupo.");
        std::string asker = *it;
        mine->Requests.erase(it);
        if (m.Code == 6) {
            if (PartyOf(asker)) refuse(asker + " ya está en otro grupo.");
            else if (mine->Members.size() >= PartyLimit) refuse("El grupo está completo.");
            else mine->Members.push_back(asker);
        } else {
            Tell(asker, "Tu pedido para entrar al grupo fue rechazado.");
        }
        return SendParty(*mine);
    }
    case 8: // expel
    case 9: { // pass the lead
        if (!leads) return refuse("Solo el líder del grupo puede hacer eso.");
        auto it = FindName(mine->Members, other);
        if (it == mine->Members.end()) return refuse(other + " no está en tu grupo.");
        if (Same(*it, me.Name)) return refuse(m.Code == 8 ? "No podés echarte a vos mismo." : "Ya sos el líder.");
        if (m.Code == 8) {
            std::string gone = *it;
            Tell(gone, "Te echaron del grupo.");
            return removeMember(mine, gone);
        }
        if (!PlayerNamed(*it)) return refuse(*it + " no está conectado.");
        mine->Leader = *it;
        return SendParty(*mine);
    }
    case 10: // leave
        if (!mine) return refuse("No estás en un grupo.");
        return removeMember(mine, me.Name);
    case 11: // query
        if (mine) return SendParty(*mine);
        return SendNoParty(me.Name);
    case 12: // dissolve
        if (!leads) return refuse("Solo el líder puede disolver el grupo.");
        return dissolve(mine);
    default: return;
    }
}

void Game::SendFriends(const std::string& name) {
    Mobile* me = PlayerNamed(name);
    if (!me) return;
    const std::string key = Key(name);
    P::FriendsData data;
    auto entry = [&](const std::string& who, uint8_t kind) {
        P::FriendEntry e;
        const Character* c = CharacterNamed(who);
        e.Name = c ? c->Entry.Name : who;
        e.Kind = kind;
        if (PlayerNamed(who)) {
            e.Connected = true;
            e.Level = c ? c->Entry.Level : 0;
            if (kind == 0) ++data.Connected;
        }
        data.Entries.push_back(e);
    };
    const FriendBook& book = _friends[key];
    for (const auto& f : book.Friends) entry(f, 0);
    for (const auto& [other, theirs] : _friends)
        if (theirs.Asked.count(key)) entry(other, 1);
    for (const auto& a : book.Asked) entry(a, 2);
    Post(me->Conn, data);
}

void Game::OnFriendAdd(int conn, const Mobile& me, const std::string& name) {
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    const Character* them = CharacterNamed(engine::Str::Trim(name));
    if (!them) return refuse("No existe el personaje " + engine::Str::Trim(name) + ".");
    const std::string mine = Key(me.Name), theirs = Key(them->Entry.Name);
    if (mine == theirs) return refuse("No podés agregarte a vos mismo.");
    FriendBook& book = _friends[mine];
    FriendBook& other = _friends[theirs];
    if (book.Friends.count(theirs)) return refuse(them->Entry.Name + " ya es tu amigo.");
    if (book.Friends.size() >= FriendLimit) return refuse("Ya tenés 50 amigos.");
    if (other.Asked.erase(mine)) { // they asked first: now friends
        if (other.Friends.size() >= FriendLimit) {
            other.Asked.insert(mine);
            return refuse(them->Entry.Name + " ya tiene 50 amigos.");
        }
        book.Friends.insert(theirs);
        other.Friends.insert(mine);
        book.Asked.erase(theirs);
    } else {
        book.Asked.insert(theirs);
    }
    SendFriends(me.Name);
    SendFriends(them->Entry.Name);
}

void Game::OnFriends(int conn, const Mobile& me, const P::FriendsRequest& m) {
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    const std::string mine = Key(me.Name), theirs = Key(m.Name);
    FriendBook& book = _friends[mine];
    switch (m.Code) {
    case 3: // reject their request
        if (!_friends[theirs].Asked.erase(mine)) return refuse(m.Name + " no te pidió amistad.");
        SendFriends(me.Name);
        return SendFriends(m.Name);
    case 4: // remove a friend (or withdraw a request)
        if (!book.Friends.erase(theirs) && !book.Asked.erase(theirs)) return refuse(m.Name + " no está en tu lista.");
        _friends[theirs].Friends.erase(mine);
        SendFriends(me.Name);
        return SendFriends(m.Name);
    case 5:   // to one friend
    case 6: { // to every connected friend
        const std::string text = engine::Str::Trim(m.Text);
        if (text.empty()) return;
        if (text.size() > MessageLimit) return refuse("El mensaje es demasiado largo.");
        std::vector<Mobile*> to;
        if (m.Code == 5) {
            if (!book.Friends.count(theirs)) return refuse(m.Name + " no es tu amigo.");
            Mobile* them = PlayerNamed(m.Name);
            if (!them) return refuse(m.Name + " no está conectado.");
            to.push_back(them);
        } else {
            for (const auto& f : book.Friends)
                if (Mobile* them = PlayerNamed(f)) to.push_back(them);
            if (to.empty()) return refuse("No hay amigos conectados.");
        }
        for (Mobile* them : to) {
            Post(them->Conn, P::FriendMessage{me.Name, me.Name, text});
            Post(conn, P::FriendMessage{them->Name, "", text});
        }
        return;
    }
    default: return;
    }
}

void Game::SocialPresence(const std::string& name) {
    const std::string key = Key(name);
    const FriendBook& mine = _friends[key];
    for (const auto& [other, book] : _friends)
        if (other != key && (book.Friends.count(key) || book.Asked.count(key) || mine.Asked.count(other)))
            if (const Character* c = CharacterNamed(other)) SendFriends(c->Entry.Name);
    if (Party* party = PartyOf(name)) SendParty(*party);
}

} // namespace Morvek::DevServer
