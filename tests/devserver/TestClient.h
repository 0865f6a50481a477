#pragma once
// A blocking game client for the server tests: plain or TLS, with a receive time-out so a silent server fails
// the test instead of hanging it.
#include <openssl/ssl.h>

#include <chrono>
#include <optional>
#include <string>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

namespace Morvek::DevServer::Testing {

namespace P = Core::Protocol;

class TestClient {
public:
    // receiveBuffer > 0 fixes the socket's receive buffer (bytes) instead of letting the kernel grow it.
    TestClient(int port, bool tls, int receiveBuffer = 0);
    ~TestClient();
    bool Connected() const { return _fd >= 0 && _ok; }

    template <class T> bool Send(const T& message) {
        P::MessageWriter w;
        if (!w.Write(message)) return false;
        return SendBytes(w.Bytes().data(), w.Bytes().size());
    }
    bool SendBytes(const void* data, size_t size);

    // The next message, or none after the time-out or when the server closed the connection.
    std::optional<P::ServerMessage> Next(int timeoutMs = 20000);
    // Skips messages until one of type T arrives.
    template <class T> std::optional<T> Wait(int timeoutMs = 20000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            auto m = Next(timeoutMs);
            if (!m) return std::nullopt;
            if (auto* t = m->As<T>()) return *t;
        }
        return std::nullopt;
    }
    // True once the server has closed the connection (reads return end of stream).
    bool ClosedByServer(int timeoutMs = 20000);

    // Hello, challenge reply.
    bool Greet();
    // Greets, registers an account and waits for the character list.
    std::optional<P::CharacterList> Register(const std::string& email, const std::string& password);

private:
    int _fd = -1;
    SSL_CTX* _ctx = nullptr;
    SSL* _ssl = nullptr;
    bool _ok = true;
    bool _eof = false;
    P::FrameAssembler _frames;
};

// Writes a self-signed certificate and key for 127.0.0.1 to the two paths.
bool MakeSelfSignedPair(const std::string& certPath, const std::string& keyPath);

} // namespace Morvek::DevServer::Testing
