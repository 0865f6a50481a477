#pragma once
// A scripted game server on the loopback interface for the root script's tests: it accepts one client at a
// time, sends the frames a test gives it, closes the connection when told, and records every request it reads
// ("Ping:<ms>", "SheetsUpload:<text>", or the message name) and keeps the decoded requests.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

namespace MainTestPeer {

using namespace Morvek::Core::Protocol;

class ScriptedPeer {
public:
    ScriptedPeer() {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        if (::pipe2(_wake, O_CLOEXEC) != 0) _wake[0] = _wake[1] = -1;
        _thread = std::thread([this] { Run(); });
    }
    ~ScriptedPeer() {
        char c = 0;
        if (::write(_wake[1], &c, 1) < 0) {}
        _thread.join();
        std::lock_guard g(_lock);
        if (_client >= 0) ::close(_client);
        ::close(_listen);
        ::close(_wake[0]);
        ::close(_wake[1]);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

    int Accepted() {
        std::lock_guard g(_lock);
        return _accepted;
    }
    // Sends the frames to the client connected now.
    void Send(const MessageWriter& frames) {
        std::lock_guard g(_lock);
        if (_client >= 0) ::send(_client, frames.Bytes().data(), frames.Bytes().size(), MSG_NOSIGNAL);
    }
    // Closes the client's connection: the client reads the end of the stream.
    void CloseClient() {
        std::lock_guard g(_lock);
        if (_client >= 0) ::shutdown(_client, SHUT_RDWR);
    }
    std::vector<std::string> Received() {
        std::lock_guard g(_lock);
        return _received;
    }
    std::vector<ClientMessage> Messages() {
        std::lock_guard g(_lock);
        return _messages;
    }
    int Count(const std::string& prefix) {
        int n = 0;
        for (const auto& r : Received()) n += r.rfind(prefix, 0) == 0;
        return n;
    }
    // Waits (bounded) until at least n requests with the prefix have arrived; returns how many did.
    int WaitFor(const std::string& prefix, int n) {
        // Generous: a loaded machine may take seconds to deliver; a passing run returns as soon as they are in.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Count(prefix) < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Count(prefix);
    }

private:
    void Run() {
        FrameAssembler assembler;
        std::uint8_t buf[4096];
        for (;;) {
            int client;
            {
                std::lock_guard g(_lock);
                client = _client;
            }
            pollfd fds[3] = {{_wake[0], POLLIN, 0}, {_listen, POLLIN, 0}, {client, POLLIN, 0}};
            if (::poll(fds, client >= 0 ? 3 : 2, 1000) < 0) return;
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) {
                int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    std::lock_guard g(_lock);
                    if (_client >= 0) ::close(_client);
                    _client = fd;
                    ++_accepted;
                    assembler = FrameAssembler();
                }
                continue;
            }
            if (client >= 0 && fds[2].revents) {
                ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) {
                    std::lock_guard g(_lock);
                    if (_client == client) {
                        ::close(_client);
                        _client = -1;
                    }
                    continue;
                }
                assembler.Append(std::span<const std::uint8_t>(buf, std::size_t(n)));
                while (auto payload = assembler.NextFrame()) {
                    ClientMessage message; // left empty when the frame does not decode
                    DecodeClientMessage(*payload, message);
                    std::string line(message.Name());
                    if (auto* ping = message.As<Ping>()) line += ":" + std::to_string(ping->Ms);
                    if (auto* up = message.As<SheetsUpload>()) line += ":" + up->Sheets;
                    std::lock_guard g(_lock);
                    _received.push_back(line);
                    _messages.push_back(std::move(message));
                }
            }
        }
    }

    int _listen = -1;
    int _port = 0;
    int _wake[2] = {-1, -1};
    int _client = -1;
    int _accepted = 0;
    std::mutex _lock;
    std::vector<std::string> _received;
    std::vector<ClientMessage> _messages;
    std::thread _thread;
};

} // namespace MainTestPeer
