/*
 * Runs one TCP or TLS connection at a time, with lookup, connect and handshake kept off the
 * caller's thread. Connect hands a numbered attempt to the worker pool; once it succeeds, a read
 * thread turns bytes into inbox messages and a write thread drains the outbox. Connect and
 * Disconnect raise the generation, and attempts and loops holding an older number stop when they
 * notice. A failed attempt is reported through the callback, a connection lost later through
 * ConsumeDisconnect.
 */
#include "Net/NetClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "Core/Protocol/ConnectionTexts.h"
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "engine/core/GD.h"

namespace Morvek::Net {

using Core::Protocol::ConnectionTexts;
using Clock = std::chrono::steady_clock;

namespace {

// A closed peer makes a write fail with EPIPE instead of ending the process (OpenSSL writes with write(2)).
void IgnoreSigpipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current{};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    });
}

// Empties this thread's OpenSSL error queue. When nothing was queued it falls back to errno, so it
// must run before another call changes that.
std::string SslErrorText() {
    unsigned long code = ERR_get_error();
    std::string text;
    while (code) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text = buf; // the innermost (last queued) cause
        code = ERR_get_error();
    }
    return text.empty() ? std::string(std::strerror(errno)) : text;
}

// Thrown inside a connect attempt and turned into the user's text by RunConnectOnce. Superseded
// ends the attempt without a callback; only Other shows its message as the reason.
struct ConnectError {
    enum Kind { Timeout, Superseded, TlsRefused, TlsVersion, Other } kind;
    std::string message;
};

// A handshake the two sides could not agree on a protocol version for (the server offers only an older TLS, or
// refuses ours): nothing to do with the certificate.
bool VersionRefused(unsigned long code) {
    // Reason codes are unique only within one library, so the library is compared first.
    if (ERR_GET_LIB(code) != ERR_LIB_SSL) return false;
    switch (ERR_GET_REASON(code)) {
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_VERSION_TOO_LOW:
    case SSL_R_VERSION_TOO_HIGH: return true;
    default: return false;
    }
}

} // namespace

// One open socket, shared by its two threads and the client; closed when the last of them lets go.
struct NetClient::Connection {
    int fd = -1;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    std::mutex sslLock; // one SSL object is never used by two threads at once
    // Created once socket and handshake are done; an attempt that fails earlier shuts down without
    // one.
    std::shared_ptr<engine::BlockingQueue<Bytes>> outbox;
    std::uint32_t generation = 0;
    std::atomic<bool> failed{false}; // first failure wins
    std::atomic<bool> closed{false};
    std::atomic<bool> sslBroken{false}; // a fatal TLS error: no close notification may follow

    ~Connection() {
        if (ssl) SSL_free(ssl);
        if (ctx) SSL_CTX_free(ctx);
        // SSL_set_fd leaves the descriptor with the caller, so freeing the session has not closed
        // it.
        if (fd >= 0) ::close(fd);
    }
    // Wakes both threads; the descriptor itself is closed with the object, so it is never reused under them.
    // An established TLS session is ended with a close notification first, so the peer sees a clean end
    // rather than a cut (sent without waiting: a full socket buffer skips it).
    void Shutdown() {
        // The client, Fail and a failing attempt may all call this; the exchange lets the first
        // one through.
        if (closed.exchange(true)) return;
        // Two wake-ups are needed: completing the outbox is for a write thread waiting for items,
        // the socket shutdown at the end for a thread inside poll.
        if (outbox) outbox->Complete();
        if (ssl && !sslBroken.load()) {
            std::lock_guard g(sslLock);
            if (SSL_is_init_finished(ssl)) {
                ERR_clear_error();
                SSL_shutdown(ssl);
                // A notification that could not be sent must not leave an entry for a later
                // SslErrorText on this thread to report.
                ERR_clear_error();
            }
        }
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

    // Reads up to size bytes: >0 read, 0 end of stream, <0 error (message set).
    long Read(std::uint8_t* data, std::size_t size, std::string& error) {
        for (;;) {
            // Looked at again after each wait: Shutdown wakes the poll below, and the flag then
            // ends the read as an end of stream.
            if (closed.load()) return 0;
            short wait = POLLIN;
            if (ssl) {
                // Held for the SSL call only. Keeping it through the poll would stop the write
                // thread from sending until the server spoke.
                std::unique_lock g(sslLock);
                // SSL_get_error also looks at this thread's error queue, so an old entry could
                // make a mere wait look fatal.
                ERR_clear_error();
                int n = SSL_read(ssl, data, int(size));
                if (n > 0) return n;
                int e = SSL_get_error(ssl, n);
                g.unlock();
                if (e == SSL_ERROR_ZERO_RETURN) return 0;
                // A TLS read may have to write first, and a write to read, so the wait follows
                // what OpenSSL asks for and not the direction of the call.
                if (e == SSL_ERROR_WANT_WRITE) wait = POLLOUT;
                else if (e != SSL_ERROR_WANT_READ) {
                    sslBroken = true;
                    // A system error with nothing queued and errno 0 means that the stream just
                    // stopped, so it is reported as an end and not as a failure.
                    if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0) return 0;
                    error = SslErrorText();
                    return -1;
                }
            } else {
                ssize_t n = ::recv(fd, data, size, 0);
                if (n >= 0) return long(n);
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    error = std::strerror(errno);
                    return -1;
                }
            }
            pollfd p{fd, wait, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
                error = std::strerror(errno);
                return -1;
            }
        }
    }

    // Sends the whole buffer or fails. With 100 bytes and a first write of 60, done becomes 60 and
    // the next call offers the remaining 40. On false, part of the data may already have gone out.
    bool WriteAll(const std::uint8_t* data, std::size_t size, std::string& error) {
        std::size_t done = 0;
        while (done < size) {
            if (closed.load()) {
                error = "conexión cerrada";
                return false;
            }
            short wait = POLLOUT;
            if (ssl) {
                std::unique_lock g(sslLock);
                ERR_clear_error();
                // After a wait the call is repeated with the same pointer and length, as OpenSSL
                // requires of a retried write; done has not moved.
                int n = SSL_write(ssl, data + done, int(size - done));
                if (n > 0) {
                    done += std::size_t(n);
                    continue;
                }
                int e = SSL_get_error(ssl, n);
                g.unlock();
                if (e == SSL_ERROR_WANT_READ) wait = POLLIN;
                else if (e != SSL_ERROR_WANT_WRITE) {
                    sslBroken = true;
                    error = SslErrorText();
                    return false;
                }
            } else {
                ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += std::size_t(n);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    error = std::strerror(errno);
                    return false;
                }
            }
            pollfd p{fd, wait, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
                error = std::strerror(errno);
                return false;
            }
        }
        return true;
    }
};

// State shared by the client, its pool tasks and the two connection threads. Each holds a
// shared_ptr, so they can finish after the client is gone.
struct NetClient::State : std::enable_shared_from_this<NetClient::State> {
    mutable std::mutex lock; // generation, the current connection, the reasons and the detail
    // Changed only under the lock, but read without it by the loops to see whether they are still
    // current.
    std::atomic<std::uint32_t> generation{0};
    std::shared_ptr<Connection> current;
    // While set, Fail records nothing more and Connected answers false; Connect clears it.
    std::optional<std::string> disconnectReason;
    // Set only by Fail, so a wanted Disconnect leaves nothing to report.
    std::optional<std::string> pendingDrop;
    std::string lastDropDetail;
    engine::ConcurrentQueue<ServerMessage> inbox;
    // Messages put in the inbox and byte blocks accepted by the outbox, counted over the client's
    // life and not per connection.
    std::atomic<std::uint64_t> heard{0}, asked{0};
    std::atomic<std::chrono::milliseconds> connectTimeout{NetClient::ConnectTimeout};
    std::string extraTrustPem; // set before connecting
    NetClient::Resolver resolver;        // none: the system's; set before connecting
    std::function<void()> beforeQueue;   // set before connecting

    bool Current(std::uint32_t gen) const { return generation.load() == gen; }

    // Records the first failure of the current connection and closes it. The kind picks the user's
    // text: callers pass 0 for end of stream, 1 for a read or write error, 2 for a full send
    // queue. If the generation has moved or a reason is already set, the connection is closed
    // without a report.
    void Fail(Connection& conn, int kind, std::string detail) {
        if (conn.failed.exchange(true)) return;
        {
            std::lock_guard g(lock);
            if (generation.load() != conn.generation || disconnectReason) {
                conn.Shutdown();
                return;
            }
            lastDropDetail = detail;
            std::string reason(ConnectionTexts::ForFailure(kind));
            disconnectReason = reason;
            pendingDrop = reason;
        }
        conn.Shutdown();
    }

    // One read may bring part of a frame or several, so bytes go to the assembler and frames are
    // taken out until none is complete. A frame that does not decode ends the connection; messages
    // before it are already queued.
    void ReadLoop(std::shared_ptr<Connection> conn) {
        engine::Threads::SetCurrentThreadName("net-read");
        Core::Protocol::FrameAssembler assembler(Core::Protocol::FrameAssembler::DefaultInitialBuffer,
                                                 Core::Protocol::FrameAssembler::DefaultFrameLimit);
        std::vector<std::uint8_t> buf(NetClient::ReceiveBuffer);
        std::string error;
        std::function<void()> beforeQueue;
        {
            std::lock_guard g(lock);
            beforeQueue = this->beforeQueue;
        }
        while (Current(conn->generation)) {
            long n = conn->Read(buf.data(), buf.size(), error);
            if (n == 0) {
                // Read also gives 0 after our own Shutdown; the generation check keeps a wanted
                // Disconnect from being reported as a loss.
                if (Current(conn->generation)) Fail(*conn, 0, std::string(ConnectionTexts::DetailEndOfStream));
                return;
            }
            if (n < 0) {
                if (Current(conn->generation)) Fail(*conn, 1, std::string(ConnectionTexts::DetailReadPrefix) + error);
                return;
            }
            assembler.Append(std::span<const std::uint8_t>(buf.data(), std::size_t(n)));
            while (auto payload = assembler.NextFrame()) {
                ServerMessage message;
                if (auto decoded = Core::Protocol::DecodeServerMessage(*payload, message); !decoded) {
                    if (Current(conn->generation))
                        Fail(*conn, 1, std::string(ConnectionTexts::DetailReadPrefix) + decoded.ErrorText());
                    return;
                }
                if (beforeQueue) beforeQueue();
                // Checked and queued under the lock Disconnect takes: a message of an ended connection is
                // either queued before the inbox is emptied or not at all.
                std::lock_guard g(lock);
                if (!Current(conn->generation)) return;
                inbox.Enqueue(std::move(message));
                heard.fetch_add(1, std::memory_order_relaxed);
            }
            if (assembler.Failed()) {
                if (Current(conn->generation))
                    Fail(*conn, 1, std::string(ConnectionTexts::DetailReadPrefix) + assembler.Error());
                return;
            }
        }
    }

    // Sleeps in Take until something is queued, then joins the waiting items into one write. The
    // size is tested before an item is added, so a batch just under WriteBatch still takes one
    // more whole item and may pass the limit.
    void WriteLoop(std::shared_ptr<Connection> conn) {
        engine::Threads::SetCurrentThreadName("net-write");
        std::vector<std::uint8_t> batch;
        batch.reserve(NetClient::WriteBufferInitial);
        Bytes item;
        std::string error;
        while (conn->outbox->Take(item)) {
            if (!Current(conn->generation)) return;
            batch.assign(item.begin(), item.end());
            while (batch.size() < NetClient::WriteBatch && conn->outbox->TryTake(item))
                batch.insert(batch.end(), item.begin(), item.end());
            if (!conn->WriteAll(batch.data(), batch.size(), error)) {
                if (Current(conn->generation)) Fail(*conn, 1, std::string(ConnectionTexts::DetailWritePrefix) + error);
                return;
            }
        }
    }

    // Waits for fd to become ready within the deadline, a slice at a time so a superseded attempt ends early.
    void WaitReady(int fd, short events, Clock::time_point deadline, std::uint32_t gen) {
        for (;;) {
            if (!Current(gen)) throw ConnectError{ConnectError::Superseded, {}};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) throw ConnectError{ConnectError::Timeout, {}};
            pollfd p{fd, events, 0};
            // With 120 ms left the waits are at most 50, 50 and 20 ms, and the generation is
            // checked before each.
            int r = ::poll(&p, 1, int(std::min<long long>(left, 50)));
            if (r > 0) return;
            if (r < 0 && errno != EINTR) throw ConnectError{ConnectError::Other, std::strerror(errno)};
        }
    }

    // The lookup runs on a thread of its own (it cannot be interrupted) while this attempt waits for it within
    // its deadline and gives up as soon as it is superseded; a late answer is then dropped.
    NetClient::Lookup Resolve(const ServerEndpoint& ep, Clock::time_point deadline, std::uint32_t gen) {
        // Owned jointly by the waiting attempt and the lookup thread, so it lives until both have
        // let go, whichever ends first.
        struct Pending {
            std::mutex lock;
            std::condition_variable ready;
            std::optional<NetClient::Lookup> result;
        };
        NetClient::Resolver resolve;
        {
            std::lock_guard g(lock);
            resolve = resolver ? resolver : NetClient::Resolver(&NetClient::SystemResolve);
        }
        auto pending = std::make_shared<Pending>();
        // Host, port and resolver are captured by value, since the attempt and its endpoint may be
        // gone when the lookup returns.
        std::thread([pending, resolve, host = ep.Host, port = ep.Port] {
            NetClient::Lookup found = resolve(host, port);
            std::lock_guard g(pending->lock);
            pending->result = std::move(found);
            pending->ready.notify_all();
        }).detach();
        std::unique_lock g(pending->lock);
        for (;;) {
            if (!Current(gen)) throw ConnectError{ConnectError::Superseded, {}};
            const auto now = Clock::now();
            if (now >= deadline) throw ConnectError{ConnectError::Timeout, {}};
            // Waiting releases the lock so that the lookup thread can store its answer; the
            // predicate catches one that came before the wait began.
            if (pending->ready.wait_until(g, std::min(deadline, now + std::chrono::milliseconds(50)),
                                          [&] { return pending->result.has_value(); }))
                return std::move(*pending->result);
        }
    }

    // Tries the addresses in order and returns the first connected, non-blocking socket, which the
    // caller then owns. A refused address leads to the next, while a timeout or a superseded
    // attempt ends the whole call, as one deadline covers all addresses. If none connects, the
    // last error is thrown.
    int OpenSocket(const ServerEndpoint& ep, Clock::time_point deadline, std::uint32_t gen) {
        NetClient::Lookup found = Resolve(ep, deadline, gen);
        if (!found.Error.empty()) throw ConnectError{ConnectError::Other, found.Error};
        std::string lastError = "sin dirección";
        for (const Bytes& address : found.Addresses) {
            // Addresses are raw bytes; one too short to hold a family or too long for the storage
            // is skipped.
            if (address.size() < sizeof(sa_family_t) || address.size() > sizeof(sockaddr_storage)) continue;
            sockaddr_storage storage{};
            std::memcpy(&storage, address.data(), address.size());
            const auto* sa = reinterpret_cast<const sockaddr*>(&storage);
            int fd = ::socket(sa->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0) {
                lastError = std::strerror(errno);
                continue;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (::connect(fd, sa, socklen_t(address.size())) == 0) return fd;
            if (errno != EINPROGRESS) {
                lastError = std::strerror(errno);
                ::close(fd);
                continue;
            }
            // Timeout and supersession leave by exception, and no Connection owns the descriptor
            // yet, so it is closed here.
            try {
                WaitReady(fd, POLLOUT, deadline, gen);
            } catch (...) {
                ::close(fd);
                throw;
            }
            // Writable only means that the connect has ended; SO_ERROR tells whether it succeeded.
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err == 0) return fd;
            lastError = std::strerror(err);
            ::close(fd);
        }
        throw ConnectError{ConnectError::Other, lastError};
    }

    // Throws unless the handshake completes and Trusted accepts the certificate. Without a pin
    // OpenSSL checks chain and name; with one, that check is off and the certificate's hash
    // decides afterwards. Context and session belong to conn as soon as they exist, so a throw
    // leaves them to its destructor.
    void Handshake(Connection& conn, const ServerEndpoint& ep, Clock::time_point deadline, std::uint32_t gen) {
        conn.ctx = SSL_CTX_new(TLS_client_method());
        if (!conn.ctx) throw ConnectError{ConnectError::Other, SslErrorText()};
        SSL_CTX_set_min_proto_version(conn.ctx, TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(conn.ctx, TLS1_3_VERSION);
        const bool pinned = !ep.Pin.empty();
        if (!pinned) {
            SSL_CTX_set_default_verify_paths(conn.ctx);
            std::string extra;
            {
                std::lock_guard g(lock);
                extra = extraTrustPem;
            }
            if (!extra.empty()) {
                BIO* bio = BIO_new_mem_buf(extra.data(), int(extra.size()));
                // Takes the first certificate in the text; text that cannot be read adds none, and
                // the default roots stand alone.
                if (X509* extra = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
                    X509_STORE_add_cert(SSL_CTX_get_cert_store(conn.ctx), extra);
                    X509_free(extra);
                }
                BIO_free(bio);
            }
            SSL_CTX_set_verify(conn.ctx, SSL_VERIFY_PEER, nullptr);
        } else {
            // Lets the handshake finish even with a certificate that no root vouches for, such as
            // a self-signed one. Its hash is compared below, before the loops that carry messages
            // start.
            SSL_CTX_set_verify(conn.ctx, SSL_VERIFY_NONE, nullptr);
        }
        conn.ssl = SSL_new(conn.ctx);
        if (!conn.ssl) throw ConnectError{ConnectError::Other, SslErrorText()};
        SSL_set_fd(conn.ssl, conn.fd);
        // The server name extension carries host names only, and a literal address is matched
        // against the certificate's IP entries, so the two cases part here.
        const bool isIp = [&] {
            in6_addr a6;
            in_addr a4;
            return inet_pton(AF_INET, ep.Host.c_str(), &a4) == 1 || inet_pton(AF_INET6, ep.Host.c_str(), &a6) == 1;
        }();
        if (!isIp) SSL_set_tlsext_host_name(conn.ssl, ep.Host.c_str());
        if (!pinned) {
            X509_VERIFY_PARAM* param = SSL_get0_param(conn.ssl);
            if (isIp) X509_VERIFY_PARAM_set1_ip_asc(param, ep.Host.c_str());
            else {
                // A wildcard in the certificate's name must stand for a whole label, not part of
                // one.
                X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
                X509_VERIFY_PARAM_set1_host(param, ep.Host.c_str(), 0);
            }
        }
        // On a non-blocking socket SSL_connect returns whenever it would have to wait; the same
        // deadline runs through all rounds.
        for (;;) {
            ERR_clear_error();
            int r = SSL_connect(conn.ssl);
            if (r == 1) break;
            int e = SSL_get_error(conn.ssl, r);
            if (e == SSL_ERROR_WANT_READ) WaitReady(conn.fd, POLLIN, deadline, gen);
            else if (e == SSL_ERROR_WANT_WRITE) WaitReady(conn.fd, POLLOUT, deadline, gen);
            else {
                // Peeked at first, because SslErrorText empties the queue.
                const bool version = VersionRefused(ERR_peek_last_error());
                throw ConnectError{version ? ConnectError::TlsVersion : ConnectError::TlsRefused, SslErrorText()};
            }
        }
        // A reference of our own, freed once the DER bytes are copied; after that cert only tells
        // whether there was one.
        X509* cert = SSL_get1_peer_certificate(conn.ssl);
        std::vector<std::uint8_t> der;
        if (cert) {
            unsigned char* out = nullptr;
            int len = i2d_X509(cert, &out);
            if (len > 0) der.assign(out, out + len);
            OPENSSL_free(out);
            X509_free(cert);
        }
        // The verify result is also X509_V_OK when the peer sent no certificate, hence the test of
        // cert.
        const bool standardOk = cert && SSL_get_verify_result(conn.ssl) == X509_V_OK;
        if (!NetClient::Trusted(ep, der, standardOk)) {
            std::string why = !cert     ? "el servidor no presentó certificado"
                              : pinned ? "el certificado no coincide con el pin"
                                       : X509_verify_cert_error_string(SSL_get_verify_result(conn.ssl));
            throw ConnectError{ConnectError::TlsRefused, why};
        }
    }

    void RunConnect(ServerEndpoint ep, std::uint32_t gen, DoneCallback onDone) {
        RunConnectOnce(std::move(ep), gen, std::move(onDone));
        // The pool thread lives on; OpenSSL's per-thread state would otherwise outlast the library's own cleanup.
        OPENSSL_thread_stop();
    }

    // Carries one attempt from lookup to running threads under a single deadline. onDone runs on
    // the pool thread and gets nullopt for success or the text of the failure; an attempt
    // superseded before its connection is published ends without calling it.
    void RunConnectOnce(ServerEndpoint ep, std::uint32_t gen, DoneCallback onDone) {
        const auto deadline = Clock::now() + connectTimeout.load();
        auto conn = std::make_shared<Connection>();
        conn->generation = gen;
        std::optional<std::string> failure;
        try {
            conn->fd = OpenSocket(ep, deadline, gen);
            if (ep.Tls) Handshake(*conn, ep, deadline, gen);
            conn->outbox = std::make_shared<engine::BlockingQueue<Bytes>>(NetClient::OutboxCapacity);
            {
                // Checking the generation and publishing the connection under one lock: a Disconnect or a newer
                // Connect either sees this connection (and closes it) or has already made it stale.
                std::lock_guard g(lock);
                if (generation.load() != gen) throw ConnectError{ConnectError::Superseded, {}};
                current = conn;
            }
            auto self = shared_from_this();
            std::thread([self, conn] {
                self->ReadLoop(conn);
                OPENSSL_thread_stop();
            }).detach();
            std::thread([self, conn] {
                self->WriteLoop(conn);
                OPENSSL_thread_stop();
            }).detach();
        } catch (const ConnectError& e) {
            conn->Shutdown();
            // Whatever the error was, a stale attempt stays silent: the caller has already moved
            // on from it.
            if (e.kind == ConnectError::Superseded || !Current(gen)) return;
            std::string reason = e.kind == ConnectError::Timeout      ? std::string(ConnectionTexts::ConnectTimedOut)
                                 : e.kind == ConnectError::TlsRefused ? std::string(ConnectionTexts::TlsRefused)
                                 : e.kind == ConnectError::TlsVersion ? std::string(ConnectionTexts::TlsVersionRefused)
                                                                      : e.message;
            // The user gets a fixed text for these two kinds, so the exact cause goes to the log.
            if ((e.kind == ConnectError::TlsRefused || e.kind == ConnectError::TlsVersion) && !e.message.empty())
                engine::GD::Print("[net] TLS rechazado: " + e.message);
            failure = std::string(ConnectionTexts::ConnectFailed) + reason;
        } catch (const std::exception& e) {
            conn->Shutdown();
            if (!Current(gen)) return;
            failure = std::string(ConnectionTexts::ConnectFailed) + e.what();
        }
        if (onDone) onDone(std::move(failure));
    }
};

// Returns the addresses as raw sockaddr bytes, port included, in the order getaddrinfo gives them.
// An empty Error means success. Asking for SOCK_STREAM keeps an address from being listed once per
// socket type.
NetClient::Lookup NetClient::SystemResolve(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        // Without a configured address (only loopback) AI_ADDRCONFIG finds nothing, not even "localhost".
        hints.ai_flags = 0;
        rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    }
    Lookup found;
    if (rc != 0) {
        found.Error = gai_strerror(rc);
        return found;
    }
    for (addrinfo* a = list; a; a = a->ai_next) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(a->ai_addr);
        found.Addresses.emplace_back(bytes, bytes + a->ai_addrlen);
    }
    freeaddrinfo(list);
    return found;
}

NetClient::NetClient() : _state(std::make_shared<State>()) {
    OPENSSL_init_ssl(0, nullptr); // before the pool exists, so the library's exit cleanup runs after the pool's
    IgnoreSigpipeOnce();
    _pool = &engine::WorkerThreadPool::Singleton();
}

// Attempts and threads still running end by themselves once they see the new generation; nothing
// here waits for them.
NetClient::~NetClient() { Disconnect(); }

// Ends the previous connection, then takes a generation of its own: from 4, Disconnect makes it 5
// and this call 6. The attempt carries 6 and gives up when the number moves on. The reason
// Disconnect left is cleared, or Fail would ignore a later loss.
engine::WorkerThreadPool::TaskId NetClient::Connect(const ServerEndpoint& endpoint, DoneCallback onDone) {
    Disconnect();
    std::uint32_t gen;
    {
        std::lock_guard g(_state->lock);
        gen = _state->generation.fetch_add(1) + 1;
        _state->disconnectReason.reset();
    }
    if (endpoint.PlainToRemote) engine::GD::PushWarning(std::string(ConnectionTexts::PlainToRemoteWarning));
    auto state = _state;
    return _pool->AddTask([state, endpoint, gen, onDone = std::move(onDone)] { state->RunConnect(endpoint, gen, onDone); },
                          "net connect");
}

// An address that does not parse still ends the old connection, and its error comes through the
// callback on a pool task, as for an attempt that failed.
engine::WorkerThreadPool::TaskId NetClient::Connect(std::string_view address, DoneCallback onDone) {
    auto parsed = ServerEndpoint::Parse(address);
    if (parsed.Endpoint) return Connect(*parsed.Endpoint, std::move(onDone));
    Disconnect();
    std::uint32_t gen;
    {
        std::lock_guard g(_state->lock);
        gen = _state->generation.fetch_add(1) + 1;
        _state->disconnectReason.reset();
    }
    auto state = _state;
    std::string text = std::string(ConnectionTexts::ConnectFailed) + parsed.Error;
    return _pool->AddTask(
        [state, gen, text, onDone = std::move(onDone)] {
            if (state->Current(gen) && onDone) onDone(text);
        },
        "net connect");
}

// Leaves the bytes for the write thread. Without a connection, or for an empty block, nothing
// happens. A full outbox fails the connection, since skipping one block and sending the next would
// leave a gap in the stream.
void NetClient::QueueBytes(Bytes bytes) {
    std::shared_ptr<Connection> conn;
    {
        std::lock_guard g(_state->lock);
        conn = _state->current;
    }
    if (!conn || !conn->outbox || bytes.empty()) return;
    if (conn->outbox->IsAddingCompleted()) return;
    // Adding can also fail because Shutdown completed the queue in between; that is not a full
    // queue and is not reported as one.
    if (conn->outbox->TryAdd(std::move(bytes))) _state->asked.fetch_add(1, std::memory_order_relaxed);
    else if (!conn->outbox->IsAddingCompleted()) _state->Fail(*conn, 2, std::string(ConnectionTexts::DetailSendQueueFull));
}

std::uint64_t NetClient::Heard() const { return _state->heard.load(std::memory_order_relaxed); }
std::uint64_t NetClient::Asked() const { return _state->asked.load(std::memory_order_relaxed); }

// Ends the current connection as a failure of the Silent kind. The pointer is copied under the
// lock and Fail called after its release, because Fail takes the same non-recursive mutex.
void NetClient::GiveUp(std::string detail) {
    std::shared_ptr<Connection> conn;
    {
        std::lock_guard g(_state->lock);
        conn = _state->current;
    }
    if (conn) _state->Fail(*conn, int(Core::Protocol::FailureKind::Silent), std::move(detail));
}

bool NetClient::TryDequeue(ServerMessage& out) { return _state->inbox.TryDequeue(out); }

// Hands out the reason once: the exchange empties it, so later calls give nullopt until another
// connection is lost.
std::optional<std::string> NetClient::ConsumeDisconnect() {
    std::lock_guard g(_state->lock);
    return std::exchange(_state->pendingDrop, std::nullopt);
}

// The generation moves and the inbox is emptied under the lock that ReadLoop queues under, so no
// message of the old connection can turn up afterwards. An uncollected drop is forgotten too.
// Shutdown comes after the lock is released, as it may wait for the SSL lock.
void NetClient::Disconnect() {
    std::shared_ptr<Connection> conn;
    {
        std::lock_guard g(_state->lock);
        _state->generation.fetch_add(1);
        conn = std::move(_state->current);
        _state->current.reset();
        _state->disconnectReason = std::string(ConnectionTexts::Disconnected);
        _state->pendingDrop.reset();
        _state->inbox.Clear();
    }
    if (conn) conn->Shutdown();
}

// False during an attempt too, because current is set only after the handshake.
bool NetClient::Connected() const {
    std::lock_guard g(_state->lock);
    return _state->current && !_state->current->closed.load() && !_state->disconnectReason;
}

void NetClient::SetConnectTimeoutForTests(std::chrono::milliseconds timeout) { _state->connectTimeout = timeout; }

void NetClient::SetResolverForTests(Resolver resolver) {
    std::lock_guard g(_state->lock);
    _state->resolver = std::move(resolver);
}

void NetClient::SetBeforeQueueForTests(std::function<void()> hook) {
    std::lock_guard g(_state->lock);
    _state->beforeQueue = std::move(hook);
}

void NetClient::SetExtraTrustForTests(std::string pem) {
    std::lock_guard g(_state->lock);
    _state->extraTrustPem = std::move(pem);
}

std::uint32_t NetClient::Generation() const { return _state->generation.load(); }

std::string NetClient::LastDropDetail() const {
    std::lock_guard g(_state->lock);
    return _state->lastDropDetail;
}

void NetClient::SetLastDropDetail(std::string detail) {
    std::lock_guard g(_state->lock);
    _state->lastDropDetail = std::move(detail);
}

// Without a pin the standard result stands. With one, only the SHA-256 of the whole DER
// certificate counts and the standard result is ignored; a missing certificate or a failed digest
// is refused.
bool NetClient::Trusted(const ServerEndpoint& endpoint, std::span<const std::uint8_t> certificateDer,
                        bool standardValidationOk) {
    if (endpoint.Pin.empty()) return standardValidationOk;
    if (certificateDer.empty()) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(certificateDer.data(), certificateDer.size(), digest, &len, EVP_sha256(), nullptr)) return false;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string hex;
    // A digest byte of 63 becomes "3F": 63 >> 4 is 3 and 63 & 15 is 15. The 32 bytes give 64
    // characters.
    for (unsigned int i = 0; i < len; ++i) {
        hex += Hex[digest[i] >> 4];
        hex += Hex[digest[i] & 15];
    }
    // Equal length keeps the loop below inside the pin, so only a pin of 64 hex digits without
    // separators can match.
    if (hex.size() != endpoint.Pin.size()) return false;
    // The pin may be in either case; the cast keeps toupper's argument in its valid range for
    // characters above 127.
    for (std::size_t i = 0; i < hex.size(); ++i)
        if (hex[i] != std::toupper(static_cast<unsigned char>(endpoint.Pin[i]))) return false;
    return true;
}

} // namespace Morvek::Net
