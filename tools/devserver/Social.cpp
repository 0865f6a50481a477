// Parties, friends, clans and skill points on the development server. State is kept by character name (compared ignoring case);
// every request is checked against the character that sent it, and refusals come back as console lines.
#include <algorithm>
#include <cstdio>

#include "Core/Models/GuildModel.h"
#include "Game.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
// The leader is stored in Members too, so a full party is the leader and four others. The limit is
// tested when inviting and again on accepting, because several invitations can be open at once.
constexpr size_t PartyLimit = 5;
constexpr uint64_t PartyHoldMs = 5 * 60 * 1000;  // a disconnected member keeps the place so long
constexpr size_t FriendLimit = 50;
// Compared with std::string::size, so it counts bytes: an accented letter in UTF-8 takes two. Clan
// descriptions, news and messages are allowed four times as much, 800 bytes.
constexpr size_t MessageLimit = 200;
// SheetOf makes every sheet this long, and OnSkillAssign refuses longer requests, which keeps its
// indexing inside the sheet.
constexpr size_t SkillCount = 20;          // the skill catalogue's
constexpr int SkillCap = 100;
// Applied once, when a sheet is first made: a level 10 character starts with 5 * 10 = 50 free
// points.
constexpr uint32_t PointsPerLevel = 5;
constexpr uint8_t BaseAttribute = 18;
constexpr uint64_t ElectionMs = 24ull * 3600 * 1000;
// The first pair are the values kept in Relations, where a missing entry means neutral; the second
// pair are the kinds kept in Proposals. InfoOf sends a viewer's own proposals as kind + 2, so new
// kinds must not collide with 3 and 4.
constexpr uint8_t AtWar = 1, Allied = 2, ProposePeace = 1, ProposeAlliance = 2;

// The form in which names index the maps of invitations, friends, sheets, votes and relations. "
// Ana " and "ana" give the same key; a lookup with a raw name would miss the entry.
std::string Key(std::string_view name) { return engine::Str::ToLower(engine::Str::Trim(name)); }
// Unlike Key this does not trim, so names that come from a client are trimmed before they are
// compared.
bool Same(std::string_view a, std::string_view b) { return engine::Str::EqualsIgnoreCase(a, b); }

// Gives an iterator to the stored spelling, or end() when nobody matches. Callers must test for
// end() before they dereference or erase.
template <class C> auto FindName(C& names, std::string_view name) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return Same(n, name); });
}
} // namespace

// Game::Send lives with the rest of Game.cpp; this is the same for any server message.
void Game::Post(int conn, const P::ServerMessage& message) {
    // One writer is reused for all messages, so it has to be emptied before each. A message that
    // cannot be written is dropped without any sign to the caller.
    _writer.Reset();
    if (_writer.Write(message)) _out.Send(conn, _writer.Bytes());
}

// A scan of the mobiles in the world, so null means that the character is not playing now. Bots
// placed by the staff tools also have kind 1 and are found here; the staff code tests Conn where
// it needs a real client.
Game::Mobile* Game::PlayerNamed(const std::string& name) {
    for (auto& [id, m] : _mobiles)
        if (m.Kind == 1 && Same(m.Name, name)) return &m;
    return nullptr;
}

// Searches the accounts rather than the world, so characters that are offline are found as well.
// Bots belong to no account and give null.
const Game::Character* Game::CharacterNamed(const std::string& name) const {
    for (const auto& [email, account] : _accounts)
        for (const auto& c : account->Characters)
            if (Same(c.Entry.Name, name)) return &c;
    return nullptr;
}

// Membership is by name, so it survives a disconnection. The places that add a member first check
// that this returns null, which keeps a character in at most one party. The pointer stays good
// while _parties grows, because the vector holds unique_ptrs, but not after Dissolve.
Game::Party* Game::PartyOf(const std::string& name) {
    for (auto& p : _parties)
        if (FindName(p->Members, name) != p->Members.end()) return p.get();
    return nullptr;
}

// Nothing is queued for later: a line for someone who is offline is lost.
void Game::Tell(const std::string& name, const std::string& line) {
    if (Mobile* m = PlayerNamed(name)) Post(m->Conn, P::SystemLine{line});
}

// Builds one state and sends the same copy to every connected member, so all of them see the
// pending join requests, not just the leader. Call it after the change to the party is complete.
void Game::SendParty(const Party& party) {
    P::PartyState state;
    state.Leader = party.Leader;
    state.Requests = party.Requests;
    for (const auto& name : party.Members) {
        P::PartyMember pm;
        pm.Name = name;
        // Place and looks come from the mobile, so a disconnected member keeps the message's
        // defaults for them and is not marked as connected.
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
        // Name and level come from the account, which is why they are filled in for offline
        // members too.
        if (const Character* c = CharacterNamed(name)) {
            pm.Name = c->Entry.Name;
            pm.Level = c->Entry.Level;
        }
        state.Members.push_back(pm);
    }
    // A second pass, because the state has to hold all the members before the first copy goes out.
    std::string names;
    for (const auto& name : party.Members) {
        names += (names.empty() ? "" : ", ") + name;
        if (Mobile* m = PlayerNamed(name)) Post(m->Conn, state);
    }
    std::fprintf(stderr, "[devserver] party led by %s: %s\n", party.Leader.c_str(), names.c_str());
}

// A default PartyState, with no leader and no members, replaces whatever party the client was
// showing.
void Game::SendNoParty(const std::string& name) {
    if (Mobile* m = PlayerNamed(name)) Post(m->Conn, P::PartyState{});
}

// Routes a message to its handler and tells the caller whether it was one of these. A refused
// request still returns true, since it has been answered; false leaves the message for other
// handlers. The session must already have its mobile, because _mobiles[...] would otherwise insert
// a blank one.
bool Game::OnSocial(int conn, Session& s, const P::ClientMessage& message) {
    const Mobile& me = _mobiles[s.MobileId];
    if (auto* m = message.As<P::PartyRequest>()) OnParty(conn, me, *m);
    else if (auto* m = message.As<P::FriendAddRequest>()) OnFriendAdd(conn, me, m->Name);
    else if (auto* m = message.As<P::FriendsRequest>()) OnFriends(conn, me, *m);
    else if (message.Is<P::FriendsListQuery>()) SendFriends(me.Name);
    else if (message.Is<P::GuildRequest>() || message.Is<P::GuildListQuery>() || message.Is<P::GuildInfoQuery>() ||
             message.Is<P::GuildNewsRequest>() || message.Is<P::GuildElectionRequest>() || message.Is<P::GuildLeaveRequest>() ||
             message.Is<P::GuildFoundRequest>())
        OnClan(conn, me, message);
    else if (message.Is<P::StatisticsRequest>()) SendStatistics(conn, me);
    else if (auto* m = message.As<P::SkillAssignRequest>()) OnSkillAssign(conn, me, *m);
    else return false;
    return true;
}

// Handles the party codes 2 to 12 for the sender, whose party and leadership are worked out once
// at the top. Each case makes its checks before it changes the party, then ends with SendParty or
// SendNoParty so that clients match the server's state.
void Game::OnParty(int conn, const Mobile& me, const P::PartyRequest& m) {
    // Only sends a console line to the sender; in spite of its name it also carries the
    // confirmation of an invitation.
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    Party* mine = PartyOf(me.Name);
    // False when there is no party, so any case that has passed a test of leads may dereference
    // mine.
    const bool leads = mine && Same(mine->Leader, me.Name);
    const std::string other = engine::Str::Trim(m.Name);
    switch (m.Code) {
    // The sender needs no party to invite: one is made when the first invitation is accepted, so
    // an unanswered invitation leaves nothing to clean up.
    case 2: { // invite
        Mobile* them = PlayerNamed(other);
        if (!them) return refuse(other + " no está conectado.");
        if (Same(them->Name, me.Name)) return refuse("No podés invitarte a vos mismo.");
        if (mine && !leads) return refuse("Solo el líder del grupo puede invitar.");
        if (mine && mine->Members.size() >= PartyLimit) return refuse("El grupo está completo.");
        if (PartyOf(them->Name)) return refuse(them->Name + " ya está en un grupo.");
        // Filed under the invited character, with a set of inviters, so that several parties can
        // invite the same person and a repeated invitation adds no second entry.
        _invites[Key(them->Name)].insert(Key(me.Name));
        Post(them->Conn, P::PartyInvitation{me.Name});
        return refuse("Invitaste a " + them->Name + " a tu grupo.");
    }
    case 3: { // accept an invitation
        auto& inviters = _invites[Key(me.Name)];
        // The count returned by erase tells whether the invitation existed. It is used up here,
        // before the checks below, so an acceptance refused further down needs a new invitation.
        if (!inviters.erase(Key(other))) return refuse("No tenés una invitación de " + other + ".");
        if (mine) return refuse("Ya estás en un grupo.");
        Mobile* leader = PlayerNamed(other);
        if (!leader) return refuse(other + " no está conectado.");
        // The inviter's party is looked up now and not remembered from the invitation, because the
        // inviter may since have founded, joined or left one.
        Party* party = PartyOf(leader->Name);
        if (party && !Same(party->Leader, leader->Name)) return refuse(leader->Name + " ya no lidera un grupo.");
        // The first acceptance founds the party with the inviter as leader; with the sender added
        // below it starts at two members, the smallest size DropFromParty lets stand.
        if (!party) {
            _parties.push_back(std::make_unique<Party>());
            party = _parties.back().get();
            party->Leader = leader->Name;
            party->Members.push_back(leader->Name);
        }
        if (party->Members.size() >= PartyLimit) return refuse("El grupo está completo.");
        party->Members.push_back(me.Name);
        // Invitations from other parties are dropped as well, since the sender can no longer
        // accept them.
        _invites.erase(Key(me.Name));
        return SendParty(*party);
    }
    case 4: // reject an invitation
        // The inviter hears of a rejection only if there was an invitation to reject, so a made-up
        // name sends nothing to anyone.
        if (_invites[Key(me.Name)].erase(Key(other))) Tell(other, me.Name + " rechazó tu invitación.");
        return;
    case 5: { // ask to join someone's party
        // Any member's name will do, not just the leader's. Fullness is not tested here but when
        // the leader answers, as places may open up in between.
        Party* party = PartyOf(other);
        if (!party) return refuse(other + " no está en un grupo.");
        if (mine) return refuse("Ya estás en un grupo.");
        // Asking twice keeps one entry in the list, though the leader is notified again.
        if (FindName(party->Requests, me.Name) == party->Requests.end()) party->Requests.push_back(me.Name);
        if (Mobile* leader = PlayerNamed(party->Leader)) Post(leader->Conn, P::PartyJoinRequest{me.Name});
        return SendParty(*party);
    }
    case 6:   // accept a request to join
    case 7: { // reject it
        if (!leads) return refuse("Solo el líder del grupo puede responder pedidos.");
        auto it = FindName(mine->Requests, other);
        if (it == mine->Requests.end()) return refuse(other + " no pidió entrar a tu grupo.");
        // Copied because erase invalidates the iterator, and the name is still needed afterwards.
        std::string asker = *it;
        mine->Requests.erase(it);
        if (m.Code == 6) {
            // The request may be old, so the asker's party and the free places are checked at this
            // moment. The request has been removed by now whichever way this goes, and SendParty
            // shows the shortened list.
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
        // The leader can neither be expelled nor be handed a lead already held; leaving with code
        // 10 is how a leader goes.
        if (Same(*it, me.Name)) return refuse(m.Code == 8 ? "No podés echarte a vos mismo." : "Ya sos el líder.");
        if (m.Code == 8) {
            // DropFromParty takes its name by reference and erases the element it would point to,
            // so it must be given a copy.
            std::string gone = *it;
            Tell(gone, "Te echaron del grupo.");
            return DropFromParty(*mine, gone);
        }
        // Only a connected member can receive the lead, while expelling works on offline members
        // too.
        if (!PlayerNamed(*it)) return refuse(*it + " no está conectado.");
        mine->Leader = *it;
        return SendParty(*mine);
    }
    case 10: // leave
        if (!mine) return refuse("No estás en un grupo.");
        return DropFromParty(*mine, me.Name);
    case 11: // query
        if (mine) return SendParty(*mine);
        return SendNoParty(me.Name);
    case 12: // dissolve
        if (!leads) return refuse("Solo el líder puede disolver el grupo.");
        return Dissolve(*mine);
    default: return;
    }
}

// Erasing the unique_ptr destroys the party, so the members are copied first and the reference
// must not be used after the second line. Pending requests go with it.
void Game::Dissolve(Party& party) {
    std::vector<std::string> members = party.Members;
    std::erase_if(_parties, [&](const auto& p) { return p.get() == &party; });
    for (const auto& name : members) SendNoParty(name);
}

// One member left is no party; the lead passes on when the leader goes.
void Game::DropFromParty(Party& party, const std::string& name) {
    // The name must be a member's: erasing end() is undefined, and callers have found the member
    // beforehand.
    party.Members.erase(FindName(party.Members, name));
    party.Gone.erase(Key(name));
    // Sent after the erase and separately, because the departed member no longer receives
    // SendParty.
    SendNoParty(name);
    // Dissolve destroys the party, so nothing below may run. When one of two members leaves, the
    // other is told by Dissolve that there is no party.
    if (party.Members.size() < 2) return Dissolve(party);
    // Members are kept in order of joining, so the lead goes to the longest-standing one left.
    if (Same(party.Leader, name)) party.Leader = party.Members.front();
    SendParty(party);
}

// Removes members whose hold has run out, at most one per party in each tick, through the same
// path as leaving. Two members who expire together therefore go on successive ticks.
void Game::SocialTick() {
    for (size_t i = 0; i < _parties.size(); ++i) {
        Party& party = *_parties[i];
        for (const auto& [key, since] : party.Gone) {
            if (_nowMs - since < PartyHoldMs) continue;
            auto it = FindName(party.Members, key);
            if (it == party.Members.end()) continue;
            const size_t before = _parties.size();
            // A copy for the same reason as in the expel case, and party may be a dead reference
            // once this returns. That is why the code below compares sizes and does not look at
            // the party.
            DropFromParty(party, std::string(*it));
            // The next party has moved into this index, so it must be visited again. At i = 0 the
            // unsigned value wraps round and the loop's ++i brings it back to 0.
            if (_parties.size() < before) --i;  // dissolved
            break;  // the party changed: look again next tick
        }
    }
}

// Builds the whole list afresh: kind 0 are friends, kind 1 those who asked this character, kind 2
// those this character asked. A character that is not playing gets nothing, so callers need not
// check.
void Game::SendFriends(const std::string& name) {
    Mobile* me = PlayerNamed(name);
    if (!me) return;
    const std::string key = Key(name);
    P::FriendsData data;
    auto entry = [&](const std::string& who, uint8_t kind) {
        P::FriendEntry e;
        const Character* c = CharacterNamed(who);
        // The books hold lower-case keys, so the spelling to show is taken from the account; the
        // key itself serves if no such character is found.
        e.Name = c ? c->Entry.Name : who;
        e.Kind = kind;
        if (PlayerNamed(who)) {
            e.Connected = true;
            e.Level = c ? c->Entry.Level : 0;
            // Counts connected friends only; people with a request still open do not add to it.
            if (kind == 0) ++data.Connected;
        }
        data.Entries.push_back(e);
    };
    const FriendBook& book = _friends[key];
    for (const auto& f : book.Friends) entry(f, 0);
    // A request is stored solely in the book of the one who asked, so finding those addressed to
    // this character takes a pass over all the books.
    for (const auto& [other, theirs] : _friends)
        if (theirs.Asked.count(key)) entry(other, 1);
    for (const auto& a : book.Asked) entry(a, 2);
    Post(me->Conn, data);
}

// Adding someone is a request until both have asked. If Ana adds Beto, Beto goes into Ana's Asked;
// when Beto adds Ana, that entry is removed and each goes into the other's Friends. The target may
// be offline, since it is looked up in the accounts.
void Game::OnFriendAdd(int conn, const Mobile& me, const std::string& name) {
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    const Character* them = CharacterNamed(engine::Str::Trim(name));
    if (!them) return refuse("No existe el personaje " + engine::Str::Trim(name) + ".");
    const std::string mine = Key(me.Name), theirs = Key(them->Entry.Name);
    if (mine == theirs) return refuse("No podés agregarte a vos mismo.");
    FriendBook& book = _friends[mine];
    FriendBook& other = _friends[theirs];
    if (book.Friends.count(theirs)) return refuse(them->Entry.Name + " ya es tu amigo.");
    // Counts friendships already made; open requests do not use up places.
    if (book.Friends.size() >= FriendLimit) return refuse("Ya tenés 50 amigos.");
    // The erase is both the test for an earlier request and its removal.
    if (other.Asked.erase(mine)) { // they asked first: now friends
        if (other.Friends.size() >= FriendLimit) {
            // The request was taken out by the test above, so it is put back; it can then still be
            // accepted once there is room.
            other.Asked.insert(mine);
            return refuse(them->Entry.Name + " ya tiene 50 amigos.");
        }
        book.Friends.insert(theirs);
        other.Friends.insert(mine);
        book.Asked.erase(theirs);
    } else {
        book.Asked.insert(theirs);
    }
    // Both lists changed. The second call does nothing if the other character is offline.
    SendFriends(me.Name);
    SendFriends(them->Entry.Name);
}

void Game::OnFriends(int conn, const Mobile& me, const P::FriendsRequest& m) {
    auto refuse = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    const std::string mine = Key(me.Name), theirs = Key(m.Name);
    FriendBook& book = _friends[mine];
    switch (m.Code) {
    case 3: // reject their request
        // The request being rejected sits in the asker's book, so it is removed there and not from
        // the sender's own.
        if (!_friends[theirs].Asked.erase(mine)) return refuse(m.Name + " no te pidió amistad.");
        SendFriends(me.Name);
        return SendFriends(m.Name);
    case 4: // remove a friend (or withdraw a request)
        // The second erase runs only if the first removed nothing, so one call ends a friendship
        // or withdraws a request, and a name in neither is refused.
        if (!book.Friends.erase(theirs) && !book.Asked.erase(theirs)) return refuse(m.Name + " no está en tu lista.");
        // A friendship is stored in both books and must leave both. After a withdrawn request
        // there is nothing here to erase, which does no harm.
        _friends[theirs].Friends.erase(mine);
        SendFriends(me.Name);
        return SendFriends(m.Name);
    case 5:   // to one friend
    case 6: { // to every connected friend
        // Trimmed before the tests, so a message of nothing but spaces is ignored and the limit
        // applies to what is actually sent.
        const std::string text = engine::Str::Trim(m.Text);
        if (text.empty()) return;
        if (text.size() > MessageLimit) return refuse("El mensaje es demasiado largo.");
        std::vector<Mobile*> to;
        if (m.Code == 5) {
            // Friendship is tested before presence, so the answer does not reveal whether a
            // stranger is online.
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
            // The first field names the other end of the conversation: the sender for the
            // receiver, the receiver for the sender. A message to three connected friends
            // therefore gives the sender three echoes.
            Post(them->Conn, P::FriendMessage{me.Name, me.Name, text});
            Post(conn, P::FriendMessage{them->Name, "", text});
        }
        return;
    }
    default: return;
    }
}

Game::Clan* Game::ClanNamed(const std::string& name) {
    for (auto& c : _clans)
        if (Same(c->Name, name)) return c.get();
    return nullptr;
}

// Founding, applying and accepting all check this first, so a character is in at most one clan.
// The pointer is good until that clan's last member leaves.
Game::Clan* Game::ClanOf(const std::string& member) {
    for (auto& c : _clans)
        if (FindName(c->Members, member) != c->Members.end()) return c.get();
    return nullptr;
}

// Describes a clan as one viewer sees it: everything for its own members, relations and proposals
// for members of another clan, just the common part when viewer is null. It also changes the clan
// when an election is due, which is why it takes a non-const reference.
P::ClanInfo Game::InfoOf(Clan& clan, const Clan* viewer, const std::string& viewerName) {
    // An election that has run out is counted when someone next looks: the most voted member leads.
    if (clan.ElectionEndsMs && clan.ElectionEndsMs <= _nowMs) {
        std::map<std::string, int> tally;
        for (const auto& [voter, candidate] : clan.Votes) ++tally[candidate];
        // On a tie max_element keeps the first, and the map is sorted by key: with two votes each,
        // "ana" wins over "beto".
        auto best = std::max_element(tally.begin(), tally.end(), [](auto& a, auto& b) { return a.second < b.second; });
        // Without votes the leader stays. The same holds if the winner has left the clan since;
        // the runner-up is not considered.
        if (best != tally.end())
            if (auto it = FindName(clan.Members, best->first); it != clan.Members.end()) clan.Leader = *it;
        // Zero is the mark for no election. The votes go with it, or they would count in the next
        // one.
        clan.ElectionEndsMs = 0;
        clan.Votes.clear();
    }
    P::ClanInfo info;
    info.Name = clan.Name;
    info.Founder = clan.Founder;
    info.Leader = clan.Leader;
    info.Description = clan.Description;
    info.News = clan.News;
    for (const auto& m : clan.Members) info.Members.push_back({m, PlayerNamed(m) != nullptr});
    info.Alignment = clan.Alignment;
    if (viewer == &clan) {
        for (const auto& [name, message] : clan.Applicants) info.Applicants.push_back({name, message});
        info.Leads = Same(clan.Leader, viewerName);
        info.Voted = clan.Votes.count(Key(viewerName)) > 0;
        // The block above has closed any election that is due, so the difference cannot go below
        // zero. The last fraction of a second would divide to 0 and look like no election, hence
        // the minimum of 1.
        if (clan.ElectionEndsMs) info.Election = int32_t(std::max<uint64_t>(1, (clan.ElectionEndsMs - _nowMs) / 1000));
    } else if (viewer) {
        if (auto it = viewer->Relations.find(Key(clan.Name)); it != viewer->Relations.end()) info.Relation = it->second;
        // An offer from the other clan comes before the viewer's own when both exist, because it
        // is the one that awaits an answer.
        if (auto it = clan.Proposals.find(Key(viewer->Name)); it != clan.Proposals.end()) {
            info.Proposal = it->second.first;  // theirs, awaiting the viewer's answer
            info.ProposalMessage = it->second.second;
        } else if (auto mine = viewer->Proposals.find(Key(clan.Name)); mine != viewer->Proposals.end()) {
            // Adding 2 marks the offer as the viewer's own: peace goes out as 3 and alliance as 4.
            info.Proposal = uint8_t(mine->second.first + 2);
            info.ProposalMessage = mine->second.second;
        }
    }
    return info;
}

void Game::SendClan(Clan& clan) {
    // Built again for each member, because Leads and Voted depend on who is looking. The second
    // field of GuildDetails carries one's own clan; a clan picked from the list goes in the first.
    for (const auto& m : clan.Members)
        if (Mobile* them = PlayerNamed(m)) Post(them->Conn, P::GuildDetails{std::nullopt, InfoOf(clan, &clan, m)});
}

void Game::SendClanName(const std::string& member, const std::string& clan) {
    if (Mobile* them = PlayerNamed(member)) Post(them->Conn, P::ClanName{them->Id, clan});
}

// Handles all clan messages for the sender. Both queries and the requests with their own type come
// first; whatever remains is a GuildRequest, told apart by its code. Changes are followed by
// SendClan for the members, or by fresh details and a list for the sender.
void Game::OnClan(int conn, const Mobile& me, const P::ClientMessage& message) {
    auto say = [&](const std::string& line) { Post(conn, P::SystemLine{line}); };
    Clan* mine = ClanOf(me.Name);
    const bool leads = mine && Same(mine->Leader, me.Name);
    auto sendList = [&] {
        P::GuildList list;
        for (auto& c : _clans) {
            P::ClanListing l;
            l.Name = c->Name;
            // The field is a signed 16-bit number, so larger clans are shown as 32767 instead of
            // wrapping to a negative.
            l.Figure = int16_t(std::min<size_t>(c->Members.size(), 32767));
            l.Alignment = c->Alignment;
            // Listing also counts elections that have run out, since InfoOf does so for every clan
            // it describes.
            P::ClanInfo seen = InfoOf(*c, mine, me.Name);
            l.Relation = c.get() == mine ? 0 : seen.Relation;
            l.Proposal = c.get() == mine ? 0 : seen.Proposal;
            list.Listings.push_back(l);
            if (c.get() == mine) list.Connected = uint16_t(std::count_if(seen.Members.begin(), seen.Members.end(), [](auto& m) { return m.Connected; }));
        }
        Post(conn, list);
    };
    // Shared by leaving and expelling. The member must be in the clan, and the name must not refer
    // to the element in Members, because it is used after that element is erased.
    auto drop = [&](Clan& clan, const std::string& member) {
        clan.Members.erase(FindName(clan.Members, member));
        clan.Votes.erase(Key(member));
        SendClanName(member, "");
        if (clan.Members.empty()) {
            // The last member takes the clan along. Other clans hold its name as a key, and if
            // those entries stayed, a new clan of the same name would inherit old wars and offers.
            const std::string key = Key(clan.Name);
            for (auto& other : _clans) {
                other->Relations.erase(key);
                other->Proposals.erase(key);
            }
            std::erase_if(_clans, [&](const auto& c) { return c.get() == &clan; });
            // The clan no longer exists at this point, so the code below must not touch it.
            return;
        }
        // As in parties, the earliest member left takes over.
        if (Same(clan.Leader, member)) clan.Leader = clan.Members.front();
        SendClan(clan);
    };

    if (message.Is<P::GuildListQuery>()) return sendList();
    if (message.Is<P::GuildInfoQuery>()) {
        if (!mine) return say("No estás en un clan.");
        return Post(conn, P::GuildDetails{std::nullopt, InfoOf(*mine, mine, me.Name)});
    }
    if (auto* m = message.As<P::GuildFoundRequest>()) {
        if (mine) return say("Ya estás en un clan.");
        if (auto error = Core::GuildModel::NameCheck(m->Name)) return say(*error);
        if (ClanNamed(m->Name)) return say("Ya existe un clan llamado " + m->Name + ".");
        if (m->Description.size() > 4 * MessageLimit) return say("La descripción es demasiado larga.");
        auto clan = std::make_unique<Clan>();
        clan->Name = m->Name;
        clan->Founder = clan->Leader = me.Name;
        clan->Description = m->Description;
        clan->Members.push_back(me.Name);
        _clans.push_back(std::move(clan));
        std::fprintf(stderr, "[devserver] %s founded the clan %s\n", me.Name.c_str(), m->Name.c_str());
        SendClanName(me.Name, m->Name);
        // The local pointer was emptied by the move, so the new clan is reached through the
        // vector.
        SendClan(*_clans.back());
        return sendList();
    }
    if (message.Is<P::GuildLeaveRequest>()) {
        if (!mine) return say("No estás en un clan.");
        return drop(*mine, me.Name);
    }
    if (auto* m = message.As<P::GuildNewsRequest>()) {
        if (!leads) return say("Solo el líder del clan puede cambiar las noticias.");
        if (m->Text.size() > 4 * MessageLimit) return say("Las noticias son demasiado largas.");
        mine->News = m->Text;
        return SendClan(*mine);
    }
    if (message.Is<P::GuildElectionRequest>()) {
        if (!leads) return say("Solo el líder del clan puede abrir elecciones.");
        // One election at a time; a second would move the end and keep the votes already cast.
        if (mine->ElectionEndsMs) return say("Ya hay elecciones abiertas.");
        mine->ElectionEndsMs = _nowMs + ElectionMs;
        return SendClan(*mine);
    }
    const auto* r = message.As<P::GuildRequest>();
    if (!r) return;
    const std::string name = engine::Str::Trim(r->Name);
    if (r->Text.size() > 4 * MessageLimit) return say("El mensaje es demasiado largo.");
    // May be null. Codes 5, 6, 7, 11 and 18 use the name for a character instead, so each case
    // that needs a clan tests this itself.
    Clan* other = ClanNamed(name);
    switch (r->Code) {
    case 2: // details of a listed clan
        if (!other) return say("No existe el clan " + name + ".");
        return Post(conn, P::GuildDetails{InfoOf(*other, mine, me.Name), std::nullopt});
    case 4: { // apply to join
        if (mine) return say("Ya estás en un clan.");
        if (!other) return say("No existe el clan " + name + ".");
        auto& list = other->Applicants;
        // One application per clan, though the same character may have applications waiting with
        // several clans.
        if (std::any_of(list.begin(), list.end(), [&](auto& a) { return Same(a.first, me.Name); }))
            return say("Ya pediste entrar a " + other->Name + ".");
        list.push_back({me.Name, r->Text});
        Tell(other->Leader, me.Name + " pidió entrar al clan.");
        return say("Pediste entrar a " + other->Name + ".");
    }
    case 5:   // accept an applicant
    case 6: { // reject one
        if (!leads) return say("Solo el líder del clan puede responder solicitudes.");
        auto& list = mine->Applicants;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& a) { return Same(a.first, name); });
        if (it == list.end()) return say(name + " no pidió entrar al clan.");
        // Copied before the erase, which destroys the pair.
        std::string applicant = it->first;
        list.erase(it);
        if (r->Code == 5) {
            // Another clan may have accepted the applicant first. The application is already gone
            // from this list in either case.
            if (ClanOf(applicant)) say(applicant + " ya está en otro clan.");
            else {
                // Acceptance works while the applicant is offline; SocialPresence sends the clan
                // when that character comes in.
                mine->Members.push_back(applicant);
                SendClanName(applicant, mine->Name);
            }
        } else {
            Tell(applicant, "Tu solicitud para entrar a " + mine->Name + " fue rechazada.");
        }
        return SendClan(*mine);
    }
    case 7:    // expel
    case 11: { // hand over the lead
        if (!leads) return say("Solo el líder del clan puede hacer eso.");
        auto it = FindName(mine->Members, name);
        if (it == mine->Members.end()) return say(name + " no está en el clan.");
        if (Same(*it, me.Name)) return say(r->Code == 7 ? "No podés expulsarte a vos mismo." : "Ya sos el líder.");
        if (r->Code == 11) {
            mine->Leader = *it;
            return SendClan(*mine);
        }
        // drop still reads the name after erasing the element, so it gets a copy.
        std::string gone = *it;
        Tell(gone, "Te expulsaron del clan.");
        return drop(*mine, gone);
    }
    case 18: { // vote
        if (!mine) return say("No estás en un clan.");
        // Without this a vote could still land in an election whose time is over. The result is
        // not needed, only the closing.
        InfoOf(*mine, mine, me.Name);  // counts an election that has run out
        if (!mine->ElectionEndsMs) return say("No hay elecciones abiertas.");
        if (mine->Votes.count(Key(me.Name))) return say("Ya votaste.");
        auto it = FindName(mine->Members, name);
        if (it == mine->Members.end()) return say(name + " no está en el clan.");
        // Both names are stored as keys, so the tally adds up votes for one candidate however the
        // name was typed.
        mine->Votes[Key(me.Name)] = Key(*it);
        return SendClan(*mine);
    }
    case 12: case 13: case 14: case 15: case 16: case 19: { // diplomacy, the leader's only
        if (!leads) return say("Solo el líder del clan puede tratar con otros clanes.");
        if (!other) return say("No existe el clan " + name + ".");
        if (other == mine) return say("Ese es tu propio clan.");
        const std::string ours = Key(mine->Name), theirs = Key(other->Name);
        // Relations are held by both clans and must agree, so this is the one place that writes
        // them. It also clears the offers in both directions, which the new relation has
        // overtaken.
        auto set = [&](uint8_t relation) {
            if (relation) mine->Relations[theirs] = other->Relations[ours] = relation;
            else mine->Relations.erase(theirs), other->Relations.erase(ours);
            mine->Proposals.erase(theirs);
            other->Proposals.erase(ours);
        };
        // count comes first so that reading does not leave a zero entry in the map.
        const uint8_t now = mine->Relations.count(theirs) ? mine->Relations[theirs] : 0;
        // War needs no consent and may be declared on a neutral clan or an ally; peace and
        // alliance go through an offer.
        if (r->Code == 12) {
            if (now == AtWar) return say("Ya están en guerra con " + other->Name + ".");
            set(AtWar);
        } else if (r->Code == 13 || r->Code == 14) {
            const uint8_t kind = r->Code == 13 ? ProposePeace : ProposeAlliance;
            // An alliance cannot be offered in wartime: the clans make peace first, which returns
            // them to neutral, and then propose.
            if (kind == ProposePeace && now != AtWar) return say("Solo se propone la paz a un clan en guerra.");
            if (kind == ProposeAlliance && now != 0) return say("Solo se propone una alianza a un clan neutral.");
            // There is one offer per target clan, so a new one replaces the old.
            mine->Proposals[theirs] = {kind, r->Text};
            Tell(other->Leader, mine->Name + " les propone " + (kind == ProposePeace ? "la paz." : "una alianza."));
        } else if (r->Code == 15 || r->Code == 16) {
            // The offer to answer is the one the other clan made, so it is found in its map under
            // our name.
            auto it = other->Proposals.find(ours);
            if (it == other->Proposals.end()) return say(other->Name + " no les propuso nada.");
            const uint8_t kind = it->second.first;
            other->Proposals.erase(it);
            // A rejection ends with the erase above. Accepting peace passes 0, which removes the
            // relation from both sides; accepting an alliance stores 2 in both.
            if (r->Code == 15) set(kind == ProposePeace ? 0 : Allied);
        } else {
            if (now != Allied) return say("No son aliados de " + other->Name + ".");
            set(0);
        }
        Post(conn, P::GuildDetails{InfoOf(*other, mine, me.Name), std::nullopt});
        return sendList();
    }
    default: return;
    }
}

// Makes the sheet the first time anyone asks for it, with all skills at 0 and points from the
// level at that moment. A name without an account counts as level 1 and gets 5 points.
Game::Sheet& Game::SheetOf(const std::string& name) {
    auto [it, fresh] = _sheets.try_emplace(Key(name));
    if (fresh) {
        it->second.Skills.assign(SkillCount, 0);
        const Character* c = CharacterNamed(name);
        it->second.Free = PointsPerLevel * (c ? c->Entry.Level : 1);
    }
    return it->second;
}

void Game::SendStatistics(int conn, const Mobile& me) {
    const Character* c = CharacterNamed(me.Name);
    const Sheet& sheet = SheetOf(me.Name);
    P::StatsDetail detail;
    detail.ClassId = c ? c->Entry.ClassId : 0;
    detail.ClassKnown = c != nullptr;
    detail.RaceId = c ? c->Race : 0;
    detail.Gender = c ? c->Gender : 0;
    detail.FreeSkillPoints = sheet.Free;
    detail.Attributes = {BaseAttribute, BaseAttribute, BaseAttribute, BaseAttribute, BaseAttribute};
    Post(conn, detail);
    Post(conn, P::StatsSkills{sheet.Skills, {}});
}

// All or nothing: the whole request is checked before any skill changes, so a refusal leaves the
// sheet as it was.
void Game::OnSkillAssign(int conn, const Mobile& me, const P::SkillAssignRequest& m) {
    Sheet& sheet = SheetOf(me.Name);
    uint32_t total = 0;
    bool fits = m.Points.size() <= SkillCount;
    for (size_t i = 0; fits && i < m.Points.size(); ++i) {
        total += m.Points[i];
        // Each skill is tested on its own: 90 plus 15 is 105, over the cap of 100, and refuses the
        // request even if the other skills fit. The loop stops at the first misfit.
        fits = sheet.Skills[i] + m.Points[i] <= SkillCap;
    }
    if (!fits) return Post(conn, P::SystemLine{"Una habilidad no puede pasar de 100."});
    if (total == 0) return;
    if (total > sheet.Free) return Post(conn, P::SystemLine{"No tenés tantos puntos libres."});
    for (size_t i = 0; i < m.Points.size(); ++i) sheet.Skills[i] = uint8_t(sheet.Skills[i] + m.Points[i]);
    // Cannot go below zero, because a total above Free was turned away earlier.
    sheet.Free -= total;
    SendStatistics(conn, me);
}

// Tells friends, party and clan that a character came or went. It reads presence from PlayerNamed,
// so call it after the mobile has been added or removed.
void Game::SocialPresence(const std::string& name) {
    const std::string key = Key(name);
    const FriendBook& mine = _friends[key];
    // Concerns those who have this character as a friend or have asked, and those this character
    // has asked. SendFriends indexes _friends with names that are already keys here, so the loop
    // is not disturbed by insertions.
    for (const auto& [other, book] : _friends)
        if (other != key && (book.Friends.count(key) || book.Asked.count(key) || mine.Asked.count(other)))
            if (const Character* c = CharacterNamed(other)) SendFriends(c->Entry.Name);
    if (Party* party = PartyOf(name)) {
        // A disconnected member keeps the place for a while.
        if (PlayerNamed(name)) party->Gone.erase(key);
        else party->Gone[key] = _nowMs;
        SendParty(*party);
    }
    if (Clan* clan = ClanOf(name)) {
        SendClanName(name, clan->Name);
        SendClan(*clan);
    }
}

} // namespace Morvek::DevServer
