#pragma once
// Sockets for the development server: a loopback listener and client connections, plain or TLS, all
// non-blocking and driven by one poll loop. Frames are assembled here; what they mean is the game's business.
#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "engine/core/Result.h"

namespace Morvek::DevServer {

// Certificate and key for TLS, loaded once.
class TlsContext {
public:
    ~TlsContext();
    // Null with `error` set when the files cannot be used.
    static engine::Result<std::unique_ptr<TlsContext>> Load(const std::string& certFile, const std::string& keyFile);
    SSL_CTX* Get() const { return _ctx; }

private:
    SSL_CTX* _ctx = nullptr;
};

class Connection {
public:
    static constexpr std::size_t ReadChunk = 16384;

    // A client that does not read is dropped once `maxPending` bytes wait for it.
    Connection(int fd, SSL* ssl, int id, std::string peer, std::size_t maxPending);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Fd() const { return _fd; }
    int Id() const { return _id; }
    const std::string& Peer() const { return _peer; }

    // Reads what the socket has into the frame assembler. False when the peer closed or failed.
    bool ReadAvailable();
    Core::Protocol::FrameAssembler& Frames() { return _frames; }

    // Queues whole frames; false (and the connection should be dropped) when the peer lags too far behind.
    bool Queue(std::span<const uint8_t> bytes);
    // Writes as much as the socket takes. False when the peer failed.
    bool Flush();
    bool WantsWrite() const;
    // TLS needs the socket readable or writable before the handshake or a write can go on.
    bool WantsReadForWrite() const { return _writeWantsRead; }

    // Set when the game decided to end the connection; it is closed after the pending bytes are flushed.
    void CloseAfterFlush(std::string reason);
    bool Closing() const { return _closing; }
    const std::string& CloseReason() const { return _closeReason; }

private:
    bool Handshake();

    int _fd;
    SSL* _ssl;
    int _id;
    std::string _peer;
    bool _handshakeDone;
    bool _writeWantsRead = false;
    Core::Protocol::FrameAssembler _frames;
    std::size_t _maxPending;
    std::vector<uint8_t> _out;
    std::size_t _outStart = 0;
    bool _closing = false;
    std::string _closeReason;
};

// Opens a listening TCP socket. -1 with `error` set on failure.
engine::Result<int> Listen(const std::string& host, int port);
// The port a listening socket got (for port 0 in tests).
int BoundPort(int fd);

} // namespace Morvek::DevServer
