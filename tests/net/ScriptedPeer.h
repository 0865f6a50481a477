/*
 * Stands in for a real server so that a test can script what its client meets on the wire. Peer
 * listens on a port the system picks and runs an accept loop on its own thread, handing each
 * connection to the handler as a PeerConn, which hides whether bytes travel plain or through TLS.
 * In TLS mode the certificate and key come from one pair, made on first use and shared by the
 * whole process. The list of open descriptors is shared between the accept thread and the
 * destructor under a lock, so that destroying a Peer can wake a blocked read.
 */
#pragma once
// Scripted peers for tests of the network road: a one-connection-at-a-time server on 127.0.0.1 (plain,
// TLS with a self-signed certificate made per run, or stalling before TLS) whose handler plays the server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

namespace netpeer {

using namespace Morvek::Core::Protocol;

struct CertPair {
    std::string certPem, keyPem;
    std::vector<std::uint8_t> der;
    std::string sha256Hex; // upper case
};

// `san` uses OpenSSL's extension syntax, such as "DNS:localhost". The key and certificate objects
// are freed here; the caller gets copies in PEM and DER.
inline CertPair MakeSelfSigned(const std::string& san) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // X.509 versions count from zero, so 2 means v3, the version that allows the extensions added
    // below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starting an hour in the past keeps the certificate valid for a client whose clock runs
    // slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600 * 24);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("morvek-test"), -1, -1,
                               0);
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
    // Marked as a CA so that a client can take this same certificate as its trust root.
    ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
    // The signature covers the names, dates, key and extensions, so it has to come after all of
    // them are set.
    X509_sign(x, key, EVP_sha256());
    CertPair pair;
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* data = nullptr;
    long n = BIO_get_mem_data(b, &data);
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    pair.certPem.assign(data, std::size_t(n));
    BIO_free(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    n = BIO_get_mem_data(b, &data);
    pair.keyPem.assign(data, std::size_t(n));
    BIO_free(b);
    // A null `out` makes i2d_X509 allocate the buffer, which is why OPENSSL_free releases it.
    unsigned char* out = nullptr;
    int len = i2d_X509(x, &out);
    pair.der.assign(out, out + len);
    OPENSSL_free(out);
    unsigned char md[32];
    unsigned int mdLen = 0;
    EVP_Digest(pair.der.data(), pair.der.size(), md, &mdLen, EVP_sha256(), nullptr);
    static const char* hex = "0123456789ABCDEF";
    for (unsigned i = 0; i < mdLen; ++i) {
        // High half first: the byte 0x3F gives "3", then "F".
        pair.sha256Hex += hex[md[i] >> 4];
        pair.sha256Hex += hex[md[i] & 15];
    }
    X509_free(x);
    EVP_PKEY_free(key);
    return pair;
}

inline const CertPair& TestCert() {
    static CertPair pair = MakeSelfSigned("DNS:localhost");
    return pair;
}

// One peer connection as the server sees it.
struct PeerConn {
    int fd = -1;
    SSL* ssl = nullptr;
    // True when the whole buffer was taken; a partial send counts as failure and is not resumed.
    bool Write(const std::vector<std::uint8_t>& bytes) {
        if (ssl) return SSL_write(ssl, bytes.data(), int(bytes.size())) == int(bytes.size());
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    long Read(std::uint8_t* buf, std::size_t n) {
        if (ssl) return SSL_read(ssl, buf, int(n));
        return ::recv(fd, buf, n, 0);
    }
    template <class M> bool Send(const M& m) {
        MessageWriter w;
        w.Write(m);
        return Write(std::vector<std::uint8_t>(w.Bytes().begin(), w.Bytes().end()));
    }
    // The next client message, or empty at the end of the stream.
    ClientMessage Next(FrameAssembler& assembler) {
        std::uint8_t buf[4096];
        for (;;) {
            // Buffered frames go out before the socket is read again, since one read may bring
            // several. The caller must therefore pass the same assembler for the whole connection,
            // or bytes already received are lost.
            if (auto payload = assembler.NextFrame()) {
                ClientMessage message; // left empty when the frame does not decode
                DecodeClientMessage(*payload, message);
                return message;
            }
            long n = Read(buf, sizeof buf);
            if (n <= 0) return {};
            assembler.Append(std::span<const std::uint8_t>(buf, std::size_t(n)));
        }
    }
};

// A one-connection-at-a-time server on 127.0.0.1; the handler runs on its thread for each accepted peer.
class Peer {
public:
    enum class Mode { Plain, Tls, StallBeforeTls };
    Peer(Mode mode, std::function<void(PeerConn&)> handler) : _mode(mode), _handler(std::move(handler)) {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        // The address was bound with port 0, so the real port is known once getsockname has filled
        // it in.
        _port = ntohs(addr.sin_port);
        if (mode == Mode::Tls) {
            _ctx = SSL_CTX_new(TLS_server_method());
            BIO* b = BIO_new_mem_buf(TestCert().certPem.data(), int(TestCert().certPem.size()));
            X509* cert = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
            BIO_free(b);
            b = BIO_new_mem_buf(TestCert().keyPem.data(), int(TestCert().keyPem.size()));
            EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
            BIO_free(b);
            SSL_CTX_use_certificate(_ctx, cert);
            SSL_CTX_use_PrivateKey(_ctx, key);
            // The context holds its own references to the certificate and key, so the local ones
            // can go.
            X509_free(cert);
            EVP_PKEY_free(key);
        }
        // Started last, because Run uses the listening socket and the TLS context.
        _thread = std::thread([this] { Run(); });
    }
    // Order matters: the flag stops the loop, the shutdowns wake a blocked accept or read, and
    // after the join nothing else uses the socket or context being released. A handler waiting on
    // something other than its connection holds up the join.
    ~Peer() {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        {
            std::lock_guard g(_lock);
            for (int fd : _open) ::shutdown(fd, SHUT_RDWR);
        }
        _thread.join();
        ::close(_listen);
        if (_ctx) SSL_CTX_free(_ctx);
    }
    int Port() const { return _port; }
    // Counted before the TLS handshake, so a client that rejects the certificate is included.
    int Accepted() const { return _accepted.load(); }
    // The TLS settings of the accepted connections, to change before a client connects.
    SSL_CTX* Context() { return _ctx; }

private:
    void Run() {
        while (!_stop) {
            int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ++_accepted;
            {
                std::lock_guard g(_lock);
                _open.push_back(fd);
            }
            PeerConn conn{fd, nullptr};
            if (_mode == Mode::StallBeforeTls) {
                std::uint8_t buf[512];
                // Swallows whatever the client sends, its TLS hello included, and answers nothing
                // until the client closes or the destructor shuts the socket down.
                while (::recv(fd, buf, sizeof buf, 0) > 0) {
                }
            } else {
                bool ok = true;
                if (_mode == Mode::Tls) {
                    conn.ssl = SSL_new(_ctx);
                    SSL_set_fd(conn.ssl, fd);
                    ok = SSL_accept(conn.ssl) == 1;
                }
                // After a failed handshake the handler is skipped, but the cleanup below still
                // runs and the loop takes the next client.
                if (ok) _handler(conn);
            }
            if (conn.ssl) SSL_free(conn.ssl);
            {
                std::lock_guard g(_lock);
                // Removed before the close, as the system may reuse the number at once and the
                // destructor would then shut down an unrelated descriptor.
                std::erase(_open, fd);
            }
            ::close(fd);
        }
    }

    Mode _mode;
    std::function<void(PeerConn&)> _handler;
    int _listen = -1;
    int _port = 0;
    SSL_CTX* _ctx = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int> _accepted{0};
    std::mutex _lock;
    std::vector<int> _open;
};

} // namespace netpeer
