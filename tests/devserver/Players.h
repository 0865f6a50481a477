#pragma once
// The development server's game driven in memory for tests of players who trade: requests go straight into it and every answer is
// decoded into a queue per connection.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Game.h"

namespace Morvek::DevServer::Testing {

namespace P = Core::Protocol;

// The messages of type T among `messages`, in order.
template <class T> std::vector<T> All(const std::deque<P::ServerMessage>& messages) {
    std::vector<T> out;
    for (const auto& m : messages)
        if (auto* t = m.As<T>()) out.push_back(*t);
    return out;
}
// Whether one of `messages` is the console line `text`.
inline bool SaysLine(const std::deque<P::ServerMessage>& messages, const std::string& text) {
    for (const auto& line : All<P::SystemLine>(messages))
        if (line.Text == text) return true;
    return false;
}

class Players {
public:
    // An empty world by default: no creature or object but those the game places itself. Requests come faster
    // than anyone walks, so the walking pace is not kept (WalkPaced keeps it).
    static GameOptions Empty() {
        GameOptions o;
        o.Npcs = 0;
        o.FloorObjects = 0;
        o.WalkIntervalMs = 0;
        return o;
    }
    explicit Players(GameOptions o = Empty(), World world = World::Builtin()) {
        o.PasswordIterations = 1000;
        Game::Output out;
        out.Send = [this](int conn, std::span<const uint8_t> bytes) {
            auto& f = _frames[conn];
            f.Append(bytes);
            while (auto payload = f.NextFrame()) {
                auto m = P::DecodeServerMessage(*payload);
                if (m.Ok()) _inbox[conn].push_back(m.Value());
            }
        };
        out.Close = [this](int conn, const std::string&) { _closed[conn] = true; };
        game = std::make_unique<Game>(o, std::move(world), out);
    }

    // Connects, registers, creates a character and enters the world with it.
    int Join(const std::string& name) {
        const int conn = ++_next;
        game->Connected(conn);
        game->Handle(conn, P::Handshake::MakeHello("test"));
        auto hello = Wait<P::ServerHello>(conn);
        if (auto reply = P::Handshake::MakeReply(*hello, "test")) game->Handle(conn, *reply);
        game->Handle(conn, P::RegisterRequest{name + "@example.com", "secreto123", false});
        auto list = Wait<P::CharacterList>(conn);
        // A new character goes straight into the world.
        game->Handle(conn, P::CreateCharacterRequest{name, 1, 1, 1, 1, 1, list->Cities[0].Name, {}});
        Wait<P::EnterWorld>(conn);
        return conn;
    }
    template <class T> void Send(int conn, const T& m) { game->Handle(conn, m); }
    // The next message of type T this connection got, skipping others; none when it got none.
    template <class T> std::optional<T> Wait(int conn) {
        auto& q = _inbox[conn];
        while (!q.empty()) {
            auto m = q.front();
            q.pop_front();
            if (auto* t = m.As<T>()) return *t;
        }
        return std::nullopt;
    }
    // The last message of type T waiting, leaving the queue as it is.
    template <class T> std::optional<T> Latest(int conn) {
        std::optional<T> last;
        for (const auto& m : _inbox[conn])
            if (auto* t = m.As<T>()) last = *t;
        return last;
    }
    void Drop(int conn) { _inbox[conn].clear(); }
    // An NPC by name, as the connection saw it appear.
    std::optional<P::CharacterAppear> Npc(int conn, const std::string& name) {
        for (const auto& m : _inbox[conn])
            if (auto* a = m.As<P::CharacterAppear>(); a && a->Name == name) return *a;
        return std::nullopt;
    }
    std::optional<P::CharacterAppear> Player(int conn, const std::string& name) { return Npc(conn, name); }
    // Everything the connection got and has not read yet, in order.
    std::deque<P::ServerMessage> TakeAll(int conn) { return std::exchange(_inbox[conn], {}); }

    std::unique_ptr<Game> game;

private:
    std::map<int, P::FrameAssembler> _frames;
    std::map<int, std::deque<P::ServerMessage>> _inbox;
    std::map<int, bool> _closed;
    int _next = 0;
};

// A player in the world and the own id, read from the look change that follows entering.
struct Joined {
    int Conn = 0;
    int32_t Id = 0;
};
inline Joined JoinAs(Players& p, const std::string& name) {
    Joined j;
    j.Conn = p.Join(name);
    auto look = p.Latest<P::LookChange>(j.Conn);
    j.Id = look ? look->Id : 0;
    return j;
}

} // namespace Morvek::DevServer::Testing
