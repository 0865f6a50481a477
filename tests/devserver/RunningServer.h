#pragma once
// A development server on a free loopback port, run by a thread of its own, for the server tests.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "Server.h"

namespace Morvek::DevServer::Testing {

class RunningServer {
public:
    explicit RunningServer(ServerOptions options = {}, GameOptions game = {}, World world = World::Builtin()) {
        options.Port = 0;
        game.PasswordIterations = 1000;
        _server = std::make_unique<Server>(options, game, std::move(world));
        auto started = _server->Start();
        _started = started.Ok();
        EXPECT_TRUE(_started) << (_started ? "" : started.ErrorText());
        if (_started) _thread = std::thread([this] { _server->Run(); });
    }
    ~RunningServer() {
        _server->Stop();
        if (_thread.joinable()) _thread.join();
    }
    int Port() const { return _server->Port(); }

private:
    std::unique_ptr<Server> _server;
    std::thread _thread;
    bool _started = false;
};

// Walking and social tests want an empty world: no creature may stand in the way; they walk faster than the
// walking pace allows, which the pace's own test keeps.
inline GameOptions Quiet() {
    GameOptions g;
    g.Npcs = 0;
    g.WalkIntervalMs = 0;
    return g;
}

} // namespace Morvek::DevServer::Testing
