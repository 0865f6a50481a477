/*
 * Moves bytes between non-blocking sockets and memory, with optional TLS on the same descriptor.
 * Incoming bytes go from ReadAvailable into the frame assembler; outgoing bytes wait in one buffer
 * that Queue fills and Flush drains. Either direction may have to finish the TLS handshake first,
 * so both begin by stepping it. False from ReadAvailable or Flush means the connection is over and
 * the close reason says why, while true also covers a socket that is merely not ready.
 */
#include "Transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Morvek::DevServer {

namespace {
// Takes the oldest entry off OpenSSL's error queue, so a second call describes the next entry or
// gives the fallback text.
std::string SslError() {
    unsigned long code = ERR_get_error();
    if (code == 0) return "unknown TLS error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}
} // namespace

TlsContext::~TlsContext() {
    if (_ctx) SSL_CTX_free(_ctx);
}

engine::Result<std::unique_ptr<TlsContext>> TlsContext::Load(const std::string& certFile, const std::string& keyFile) {
    // The half-built context is already owned here, so the early returns below free the SSL_CTX
    // through the destructor.
    auto ctx = std::unique_ptr<TlsContext>(new TlsContext());
    ctx->_ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx->_ctx) return engine::Fail(SslError());
    SSL_CTX_set_min_proto_version(ctx->_ctx, TLS1_2_VERSION);
    // The moving-buffer mode is needed because Queue may reallocate the output vector between a
    // write that must be retried and its retry; without it OpenSSL rejects the changed pointer.
    SSL_CTX_set_mode(ctx->_ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(ctx->_ctx, certFile.c_str()) != 1) {
        return engine::Fail("certificate " + certFile + ": " + SslError());
    }
    // The check compares the key with the certificate loaded above, so the certificate has to come
    // first.
    if (SSL_CTX_use_PrivateKey_file(ctx->_ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx->_ctx) != 1) {
        return engine::Fail("key " + keyFile + ": " + SslError());
    }
    return ctx;
}

// Takes over the descriptor and the SSL object, which the destructor releases. A null ssl means
// plain TCP, and the handshake then counts as done from the start.
Connection::Connection(int fd, SSL* ssl, int id, std::string peer, std::size_t maxPending)
    : _fd(fd), _ssl(ssl), _id(id), _peer(std::move(peer)), _handshakeDone(ssl == nullptr), _maxPending(maxPending) {
    if (_ssl) {
        SSL_set_fd(_ssl, _fd);
        SSL_set_accept_state(_ssl);
    }
}

Connection::~Connection() {
    if (_ssl) {
        // The close notice is written through the descriptor, so this has to come before close.
        SSL_shutdown(_ssl);
        SSL_free(_ssl);
    }
    close(_fd);
}

// True means no failure, not completion: callers look at _handshakeDone to tell a finished
// handshake from one that waits for the socket.
bool Connection::Handshake() {
    int r = SSL_do_handshake(_ssl);
    if (r == 1) { _handshakeDone = true; return true; }
    int e = SSL_get_error(_ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
    _closeReason = "TLS handshake failed: " + SslError();
    return false;
}

bool Connection::ReadAvailable() {
    if (!_handshakeDone) {
        if (!Handshake()) return false;
        if (!_handshakeDone) return true;
    }
    uint8_t buf[ReadChunk];
    // Bounded per call so one flooding client cannot starve the others.
    for (int round = 0; round < 16; ++round) {
        ssize_t n;
        if (_ssl) {
            int r = SSL_read(_ssl, buf, sizeof buf);
            if (r <= 0) {
                int e = SSL_get_error(_ssl, r);
                if (e == SSL_ERROR_WANT_READ) return true;
                if (e == SSL_ERROR_WANT_WRITE) { _writeWantsRead = false; return true; }
                if (e == SSL_ERROR_ZERO_RETURN) { _closeReason = "closed by the client"; return false; }
                _closeReason = "TLS read failed: " + SslError();
                return false;
            }
            n = r;
        } else {
            n = recv(_fd, buf, sizeof buf, 0);
            if (n == 0) { _closeReason = "closed by the client"; return false; }
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
                _closeReason = std::string("read failed: ") + std::strerror(errno);
                return false;
            }
        }
        _frames.Append(std::span<const uint8_t>(buf, size_t(n)));
        // A short read is taken as the end of what is ready; a full one goes round again, up to 16
        // * 16384 = 262144 bytes a call.
        if (size_t(n) < sizeof buf) return true;
    }
    return true;
}

bool Connection::Queue(std::span<const uint8_t> bytes) {
    // Bytes offered after the close was decided are dropped but reported as accepted, so the
    // caller does not mistake the connection for a lagging one.
    if (_closing) return true;
    // Counts just the unsent part: with 1000 bytes held, 400 of them sent and a limit of 1024, 424
    // more fit and 425 do not. A refusal stores nothing, so no frame is cut in half.
    if (_out.size() - _outStart + bytes.size() > _maxPending) return false;
    if (_outStart > 0 && _outStart == _out.size()) {
        _out.clear();
        _outStart = 0;
    }
    _out.insert(_out.end(), bytes.begin(), bytes.end());
    return true;
}

bool Connection::WantsWrite() const { return _outStart < _out.size() || !_handshakeDone; }

bool Connection::Flush() {
    if (!_handshakeDone) {
        if (!Handshake()) return false;
        if (!_handshakeDone) return true;
    }
    while (_outStart < _out.size()) {
        const uint8_t* p = _out.data() + _outStart;
        size_t left = _out.size() - _outStart;
        ssize_t n;
        if (_ssl) {
            // A retry starts at the same offset and its length can stay or grow but not shrink,
            // since Queue appends; OpenSSL requires this of a repeated write. The cap keeps the
            // length within int.
            int r = SSL_write(_ssl, p, int(std::min<size_t>(left, 1 << 20)));
            if (r <= 0) {
                int e = SSL_get_error(_ssl, r);
                if (e == SSL_ERROR_WANT_WRITE) return true;
                if (e == SSL_ERROR_WANT_READ) { _writeWantsRead = true; return true; }
                _closeReason = "TLS write failed: " + SslError();
                return false;
            }
            _writeWantsRead = false;
            n = r;
        } else {
            n = send(_fd, p, left, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
                _closeReason = std::string("write failed: ") + std::strerror(errno);
                return false;
            }
        }
        _outStart += size_t(n);
    }
    _out.clear();
    _outStart = 0;
    return true;
}

// The first reason given here stays and later calls change nothing. This just sets state: bytes
// already queued still leave through Flush.
void Connection::CloseAfterFlush(std::string reason) {
    if (_closing) return;
    _closing = true;
    _closeReason = std::move(reason);
}

engine::Result<int> Listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
    if (rc != 0) return engine::Fail(std::string("bad address ") + host + ": " + gai_strerror(rc));
    std::string error;
    int fd = -1;
    // Tries the resolved addresses in turn and keeps the first that both binds and listens.
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, 512) == 0) break;
        // The text is built before close, which could overwrite errno.
        error = std::string("cannot listen on ") + host + ":" + service + ": " + std::strerror(errno);
        close(fd);
        fd = -1;
    }
    freeaddrinfo(res);
    if (fd < 0) return engine::Fail(error);
    return fd;
}

int BoundPort(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return -1;
}

} // namespace Morvek::DevServer
