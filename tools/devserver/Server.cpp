/*
 * Runs the network side of the development server: one poll loop accepts clients, decodes their
 * frames into requests for the game and writes back what the game queues. The game reaches
 * connections only by id, through the two callbacks given to it in the constructor. Start must
 * succeed before Run or Poll, since it opens the listening socket and sets the zero of the clock.
 * Connections due for removal wait in a queue until the end of a round, so none is destroyed while
 * it is being served.
 */
#include "Server.h"

#include "ScriptMessage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "Core/Protocol/MessageDecoder.h"

namespace Morvek::DevServer {

namespace {
void Log(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

std::string PeerName(const sockaddr_storage& addr) {
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}
} // namespace

Server::Server(ServerOptions options, GameOptions game, World world) : _opt(std::move(options)) {
    Game::Output out;
    out.Send = [this](int id, std::span<const uint8_t> bytes) {
        auto it = _conns.find(id);
        // A closing connection takes no more bytes, so a last message has to be sent before Close
        // is called.
        if (it == _conns.end() || it->second->Closing()) return;
        // A refused queue only marks the connection; erasing it here could destroy it under Serve,
        // which may be the caller.
        if (!it->second->Queue(bytes)) {
            it->second->CloseAfterFlush("client does not read; dropped");
            _dropQueue.push_back(id);
        }
    };
    out.Close = [this](int id, const std::string& reason) {
        auto it = _conns.find(id);
        if (it != _conns.end()) it->second->CloseAfterFlush(reason);
    };
    _game = std::make_unique<Game>(game, std::move(world), std::move(out));
}

Server::~Server() {
    _conns.clear();
    if (_listen >= 0) close(_listen);
}

uint64_t Server::NowMs() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

engine::Result<void> Server::Start() {
    // Either file alone is enough to ask for TLS, so a half-given pair goes to Load instead of
    // falling back to plain TCP.
    if (!_opt.CertFile.empty() || !_opt.KeyFile.empty()) {
        auto tls = TlsContext::Load(_opt.CertFile, _opt.KeyFile);
        if (!tls) return tls.Fault();
        _tls = std::move(tls).Value();
    }
    auto listening = Listen(_opt.Host, _opt.Port);
    if (!listening) return listening.Fault();
    _listen = *listening;
    // Read back from the socket because a requested port of 0 lets the system choose one.
    _port = BoundPort(_listen);
    _startMs = NowMs();
    Log("listening on " + _opt.Host + ":" + std::to_string(_port) + (_tls ? " (TLS)" : " (plain TCP)"));
    return engine::Ok();
}

// The timeout lets script lines and game ticks go on without traffic, and lets _stop be noticed.
void Server::Run() {
    while (!_stop) Poll(50);
}

// Takes waiting clients until accept4 fails, so the listening socket must be non-blocking or the
// loop would hang here.
void Server::Accept() {
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = accept4(_listen, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (int(_conns.size()) >= _opt.MaxClients) {
            close(fd);
            Log("refused a client: too many connections");
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SSL* ssl = _tls ? SSL_new(_tls->Get()) : nullptr;
        int id = _nextId++;
        // Stored before the game is told, because the game may send at once and the callback looks
        // the id up in this map.
        _conns[id] = std::make_unique<Connection>(fd, ssl, id, PeerName(addr), _opt.MaxPendingPerClient);
        _game->Connected(id);
    }
}

// The entry is erased before the game hears of it, so anything the game then sends to this id is
// ignored.
void Server::Drop(int id, const std::string& reason) {
    auto it = _conns.find(id);
    if (it == _conns.end()) return;
    Log("client " + std::to_string(id) + " (" + it->second->Peer() + ") closed: " + reason);
    _conns.erase(it);
    _game->Disconnected(id);
}

// Answers every complete frame that has arrived, stopping early if a request closes the
// connection.
void Server::Serve(Connection& c) {
    Core::Protocol::ClientMessage message;
    while (auto payload = c.Frames().NextFrame()) {
        if (auto decoded = Core::Protocol::DecodeClientMessage(*payload, message); !decoded) {
            c.CloseAfterFlush("malformed request: " + decoded.ErrorText());
            return;
        }
        _game->Handle(c.Id(), message);
        if (c.Closing()) return;
    }
    // No next frame can mean an incomplete one or a broken stream; only the second closes the
    // client.
    if (c.Frames().Failed()) c.CloseAfterFlush("bad frame: " + c.Frames().Error());
}

void Server::Poll(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<int> ids;
    // The listening socket takes index 0 in both lists, which keeps fds[i] and ids[i] on the same
    // client.
    fds.push_back({_listen, POLLIN, 0});
    ids.push_back(0);
    for (auto& [id, c] : _conns) {
        short events = POLLIN;
        // Asked for only when needed: an idle socket is nearly always writable and would make poll
        // return at once.
        if (c->WantsWrite() || c->Closing()) events |= POLLOUT;
        fds.push_back({c->Fd(), events, 0});
        ids.push_back(id);
    }
    poll(fds.data(), fds.size(), timeoutMs);

    if (fds[0].revents & POLLIN) Accept();
    for (size_t i = 1; i < fds.size(); ++i) {
        auto it = _conns.find(ids[i]);
        if (it == _conns.end()) continue;
        Connection& c = *it->second;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!c.ReadAvailable()) { _dropQueue.push_back(c.Id()); continue; }
            if (!c.Closing()) Serve(c);
        }
    }

    uint64_t now = NowMs() - _startMs;
    // Lines run strictly in list order, so one with an earlier time than its predecessor still
    // waits for it.
    while (_scriptNext < _opt.Script.size() && _opt.Script[_scriptNext].first <= now) {
        const std::string& line = _opt.Script[_scriptNext++].second;
        if (line.rfind("kick ", 0) == 0) _game->KickAll(line.substr(5));
        else if (line.rfind("system ", 0) == 0) _game->Broadcast(line.substr(7));
        else if (line.rfind("send ", 0) == 0) {
            if (auto message = ParseServerMessage(line.substr(5))) _game->SendToWorld(*message);
        }
    }
    _game->Tick(now);

    for (auto& [id, c] : _conns) {
        if (!c->Flush()) { _dropQueue.push_back(id); continue; }
        // A closing client is dropped only once its queued bytes are out, so it still gets its
        // last message.
        if (c->Closing() && !c->WantsWrite()) _dropQueue.push_back(id);
    }
    // The queue is emptied first because dropping a client can make the game send to others and
    // queue new drops, which then wait for the next round.
    auto drops = std::move(_dropQueue);
    _dropQueue.clear();
    for (int id : drops) {
        // An id may have been queued twice; the second time it is no longer found.
        auto it = _conns.find(id);
        if (it != _conns.end()) Drop(id, it->second->CloseReason().empty() ? "closed" : it->second->CloseReason());
    }
}

} // namespace Morvek::DevServer
