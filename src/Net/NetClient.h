#pragma once
// One connection to the game server: plain TCP or TLS (optionally pinned to one certificate). Connecting runs on a
// pool task with a time limit; an open connection has a "net-read" thread filling the inbox with decoded server
// messages and a "net-write" thread draining a bounded outbox, coalescing small messages into one socket write.
//
// Every connection has a generation. Connect and Disconnect start a new one under the same lock that publishes a
// finished connect, so a superseded attempt or thread never reports anything. Only the first failure of a
// connection counts; its player text is handed out once by ConsumeDisconnect.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Protocol/MessageWriter.h"
#include "Core/Protocol/Messages.h"
#include "Core/Protocol/ServerEndpoint.h"
#include "engine/core/Concurrency.h"
#include "engine/core/WorkerThreadPool.h"

namespace Morvek::Net {

using Core::Protocol::ServerEndpoint;
using Core::Protocol::ServerMessage;

class NetClient {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Called once on a pool thread: none on success, else the player text of the failure.
    using DoneCallback = std::function<void(std::optional<std::string>)>;
    // A host-name lookup: the socket addresses of host:port (each a raw sockaddr), or the error text.
    struct Lookup {
        std::vector<Bytes> Addresses;
        std::string Error;
    };
    using Resolver = std::function<Lookup(const std::string& host, int port)>;
    // The system's lookup (getaddrinfo); it cannot be interrupted, so a connect waits for it on another thread.
    static Lookup SystemResolve(const std::string& host, int port);

    static constexpr std::chrono::milliseconds ConnectTimeout{8000}; // TCP connect and TLS handshake together
    static constexpr std::size_t OutboxCapacity = 1024;
    static constexpr std::size_t ReceiveBuffer = 16384;
    static constexpr std::size_t WriteBatch = 16384; // a batch grows until it holds at least this much
    static constexpr std::size_t WriteBufferInitial = 4096;

    NetClient();
    ~NetClient(); // disconnects; threads of the connection end on their own
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    engine::WorkerThreadPool::TaskId Connect(const ServerEndpoint& endpoint, DoneCallback onDone);
    // Parses the address (see ServerEndpoint); a bad address reports its error through onDone.
    engine::WorkerThreadPool::TaskId Connect(std::string_view address, DoneCallback onDone);

    // Encodes and queues one request; any thread; never waits on the network. Dropped silently when not connected.
    template <class M> void Send(const M& message) {
        Bytes bytes;
        {
            std::lock_guard g(_sendLock);
            _sendBuf.Reset();
            _sendBuf.Write(message);
            bytes.assign(_sendBuf.Bytes().begin(), _sendBuf.Bytes().end());
        }
        QueueBytes(std::move(bytes));
    }

    bool TryDequeue(ServerMessage& out);
    // The pending failure text, once.
    std::optional<std::string> ConsumeDisconnect();
    // Ends the current generation; reports nothing.
    void Disconnect();
    bool Connected() const;
    // The generation of the current (or last) connection; a message read from the inbox belongs to it.
    std::uint32_t Generation() const;
    // Running counts over the client's life: server messages decoded (as they arrive, before the inbox is read)
    // and requests queued, so the owner can tell a server that stopped answering.
    std::uint64_t Heard() const;
    std::uint64_t Asked() const;
    // The owner gives up on the open connection: it fails as a silent server ("el servidor no responde") with
    // this detail, reported through ConsumeDisconnect like any drop. Nothing when not connected.
    void GiveUp(std::string detail);

    std::string LastDropDetail() const;
    void SetLastDropDetail(std::string detail);

    // The certificate check: without a pin, the platform's chain and host-name validation decides; with a pin, the
    // SHA-256 of the certificate (DER) must equal the pin, in either letter case.
    static bool Trusted(const ServerEndpoint& endpoint, std::span<const std::uint8_t> certificateDer,
                        bool standardValidationOk);

    // Shorter limits for tests of the time-out.
    void SetConnectTimeoutForTests(std::chrono::milliseconds timeout);
    // One more trusted certificate (PEM) beside the system store, for tests with a certificate made on the spot.
    void SetExtraTrustForTests(std::string pem);
    // Another host-name lookup (none: the system's); set before connecting.
    void SetResolverForTests(Resolver resolver);
    // Runs on "net-read" after a message is decoded and before it is queued; set before connecting.
    void SetBeforeQueueForTests(std::function<void()> hook);
    // The thread pool the connect runs on (the engine's by default).
    void SetPoolForTests(engine::WorkerThreadPool* pool) { _pool = pool; }

    struct Connection;
    struct State;

private:
    void QueueBytes(Bytes bytes);

    std::shared_ptr<State> _state;
    Core::Protocol::MessageWriter _sendBuf;
    std::mutex _sendLock;
    engine::WorkerThreadPool* _pool = nullptr;
};

} // namespace Morvek::Net
