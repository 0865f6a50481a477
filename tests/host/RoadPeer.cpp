// morvek_road_peer UPSTREAM_PORT RUNDIR: a scripted peer in front of the development server for the roads of a
// server that misbehaves. It passes every connection through to 127.0.0.1:UPSTREAM_PORT frame by frame and, on
// the connections that have entered the world, acts on what the road asks by creating a file in RUNDIR:
//   flood  100 000 chat lines ("línea 1" to "línea 100000") at once, between two frames of the server
//   stall  the first half of a chat line, then nothing more from the server (the socket stays open)
// It prints "listening on 127.0.0.1:PORT", then "flooded" or "stalled" once it has acted; the file is removed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

using namespace Morvek::Core::Protocol;
namespace fs = std::filesystem;

namespace {

constexpr int FloodLines = 100000;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

struct Pair {
    int client = -1, server = -1;
    FrameAssembler fromServer;
    bool inWorld = false, stalled = false, open = true;
    ~Pair() {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
};

int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) return -1;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

int Upstream(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Whole frames only, so what the road asks for lands between two of the server's messages.
void FromServer(Pair& p, const std::uint8_t* data, std::size_t size) {
    if (p.stalled) return;
    p.fromServer.Append(std::span<const std::uint8_t>(data, size));
    std::vector<std::uint8_t> out;
    while (auto payload = p.fromServer.NextFrame()) {
        ServerMessage message;
        if (DecodeServerMessage(*payload, message) && message.Is<EnterWorld>()) p.inWorld = true;
        out.push_back(std::uint8_t(payload->size() & 0xFF));
        out.push_back(std::uint8_t(payload->size() >> 8));
        out.insert(out.end(), payload->begin(), payload->end());
    }
    if (!WriteAll(p.client, out.data(), out.size())) p.open = false;
}

void Flood(Pair& p) {
    MessageWriter w;
    for (int i = 1; i <= FloodLines; ++i) w.Write(ChatLine{0, "línea " + std::to_string(i), 1});
    if (!WriteAll(p.client, w.Bytes().data(), w.Bytes().size())) p.open = false;
}

void Stall(Pair& p) {
    MessageWriter w;
    w.Write(ChatLine{0, "esta línea nunca termina de llegar", 1});
    if (!WriteAll(p.client, w.Bytes().data(), w.Bytes().size() / 2)) p.open = false;
    p.stalled = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvek_road_peer UPSTREAM_PORT RUNDIR\n");
        return 2;
    }
    const int upstreamPort = std::atoi(argv[1]);
    const fs::path run = argv[2];
    int port = 0;
    const int listener = Listen(port);
    if (listener < 0) {
        std::perror("listen");
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<std::uint8_t> buf(65536);
    for (;;) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& p : pairs) {
            fds.push_back({p->client, POLLIN, 0});
            fds.push_back({p->server, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), 50);
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? Upstream(upstreamPort) : -1;
            if (server >= 0) {
                auto p = std::make_unique<Pair>();
                p->client = client;
                p->server = server;
                pairs.push_back(std::move(p));
            } else if (client >= 0) {
                ::close(client);
            }
        }
        for (std::size_t i = 0; i + 1 < fds.size() && i / 2 < pairs.size(); i += 2) {
            Pair& p = *pairs[i / 2];
            if (fds[i + 1].revents) {
                const ssize_t n = ::recv(p.client, buf.data(), buf.size(), 0);
                if (n <= 0 || !WriteAll(p.server, buf.data(), std::size_t(n))) p.open = false;
            }
            if (fds[i + 2].revents) {
                const ssize_t n = ::recv(p.server, buf.data(), buf.size(), 0);
                if (n <= 0) p.open = false;
                else FromServer(p, buf.data(), std::size_t(n));
            }
        }
        for (const char* ask : {"flood", "stall"}) {
            if (!fs::exists(run / ask)) continue;
            bool acted = false;
            for (auto& p : pairs) {
                if (!p->open || !p->inWorld || p->stalled) continue;
                if (ask[0] == 'f') Flood(*p);
                else Stall(*p);
                acted = true;
            }
            if (!acted) continue;
            fs::remove(run / ask);
            std::printf("%s\n", ask[0] == 'f' ? "flooded" : "stalled");
            std::fflush(stdout);
        }
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& p) { return !p->open; });
    }
}
