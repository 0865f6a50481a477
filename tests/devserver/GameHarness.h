#pragma once
// The development server's game rules driven without sockets: requests are encoded and decoded as on the
// wire, and each connection's answers are kept until read.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"
#include "Game.h"

namespace Morvek::DevServer::Testing {

class GameHarness {
public:
    explicit GameHarness(GameOptions options = {}) {
        options.PasswordIterations = 1000;
        game = std::make_unique<Game>(options, World::Builtin(),
                                      Game::Output{[this](int conn, std::span<const uint8_t> bytes) { _frames[conn].Append(bytes); },
                                                   [](int, const std::string&) {}});
    }

    template <class T> void Send(int conn, const T& message) {
        P::MessageWriter w;
        ASSERT_TRUE(w.Write(message));
        P::FrameAssembler f;
        f.Append(w.Bytes());
        auto payload = f.NextFrame();
        ASSERT_TRUE(payload);
        auto decoded = P::DecodeClientMessage(*payload);
        ASSERT_TRUE(decoded.Ok());
        game->Handle(conn, decoded.Value());
    }
    // Everything the server sent the connection since the last call.
    std::vector<P::ServerMessage> Drain(int conn) {
        std::vector<P::ServerMessage> out;
        while (auto payload = _frames[conn].NextFrame()) out.push_back(P::DecodeServerMessage(*payload).Value());
        return out;
    }
    template <class T> std::vector<T> Received(int conn) {
        std::vector<T> out;
        for (auto& m : Drain(conn))
            if (auto* t = m.As<T>()) out.push_back(*t);
        return out;
    }
    // A new connection greeted and signed in (registering the account when `create`); what the server sent.
    std::vector<P::ServerMessage> SignIn(int conn, const std::string& email, bool create) {
        game->Connected(conn);
        Send(conn, P::Handshake::MakeHello("test-machine"));
        auto hello = Received<P::ServerHello>(conn);
        if (hello.empty()) return {};
        if (auto reply = P::Handshake::MakeReply(hello[0], "test-machine")) Send(conn, *reply);
        if (create) Send(conn, P::RegisterRequest{email, "secreto123", true});
        else Send(conn, P::LoginRequest{email, "secreto123", true});
        return Drain(conn);
    }
    // Signed in, a new character made and in the world; everything the server sent on entering.
    std::vector<P::ServerMessage> Enter(int conn, const std::string& email, const std::string& name) {
        auto list = Last<P::CharacterList>(SignIn(conn, email, true));
        if (!list || list->Cities.empty()) return {};
        // A new character goes straight into the world.
        Send(conn, P::CreateCharacterRequest{name, 1, 2, 1, 3, 1, list->Cities[0].Name, {}});
        return Drain(conn);
    }
    template <class T> static std::optional<T> Last(const std::vector<P::ServerMessage>& messages) {
        std::optional<T> out;
        for (const auto& m : messages)
            if (auto* t = m.As<T>()) out = *t;
        return out;
    }

    std::unique_ptr<Game> game;

private:
    std::map<int, P::FrameAssembler> _frames;
};

} // namespace Morvek::DevServer::Testing
