#pragma once
// The development server's loop: accepts clients, turns their bytes into requests for the game and the
// game's answers back into bytes. One thread; every socket non-blocking.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Transport.h"

namespace Morvek::DevServer {

struct ServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 7666;
    std::string CertFile, KeyFile; // TLS when both are set
    // Scripted events: "<ms> system <text>" or "<ms> kick <reason>", one per line.
    std::vector<std::pair<uint64_t, std::string>> Script;
    int MaxClients = 1000;
    std::size_t MaxPendingPerClient = 4 * 1024 * 1024; // bytes waiting for a client that does not read
};

class Server {
public:
    Server(ServerOptions options, GameOptions game, World world);
    ~Server();

    // Binds the socket; false with `error`.
    engine::Result<void> Start();
    int Port() const { return _port; }
    // Runs until Stop (callable from another thread or a signal handler).
    void Run();
    void Stop() { _stop = true; }
    Game& GetGame() { return *_game; }
    // One pass of the loop, waiting at most `timeoutMs` for activity (tests drive it by hand).
    void Poll(int timeoutMs);

private:
    void Accept();
    void Drop(int id, const std::string& reason);
    void Serve(Connection& c);
    uint64_t NowMs() const;

    ServerOptions _opt;
    std::unique_ptr<TlsContext> _tls;
    std::unique_ptr<Game> _game;
    std::map<int, std::unique_ptr<Connection>> _conns;
    std::vector<int> _dropQueue;
    int _listen = -1;
    int _port = 0;
    int _nextId = 1;
    size_t _scriptNext = 0;
    uint64_t _startMs = 0;
    std::atomic<bool> _stop{false};
};

} // namespace Morvek::DevServer
