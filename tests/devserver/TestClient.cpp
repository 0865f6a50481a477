/*
 * Gives the tests a blocking client that talks to the server over a loopback TCP socket, with or
 * without TLS, and makes the short-lived certificate a TLS server needs. Received bytes gather in
 * a frame buffer, from which Next decodes one message at a time. Register greets the server before
 * it sends the account, because the handshake comes first.
 */
#include "TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "Core/Protocol/Handshake.h"

namespace Morvek::DevServer::Testing {

TestClient::TestClient(int port, bool tls, int receiveBuffer) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0) setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) { _ok = false; return; }
    int one = 1;
    // Sends small messages at once instead of holding them back to be joined with later ones.
    setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (tls) {
        _ctx = SSL_CTX_new(TLS_client_method());
        _ssl = SSL_new(_ctx);
        SSL_set_fd(_ssl, _fd);
        timeval tv{5, 0};
        // Set before the handshake, so a silent server makes it fail after 5 seconds instead of
        // blocking the test. It stays in force for later reads.
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        _ok = SSL_connect(_ssl) == 1;
    }
}

// The SSL object does not own a descriptor given through SSL_set_fd, so the socket is closed
// separately, after it.
TestClient::~TestClient() {
    if (_ssl) SSL_free(_ssl);
    if (_ctx) SSL_CTX_free(_ctx);
    if (_fd >= 0) close(_fd);
}

bool TestClient::SendBytes(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A plain send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a closed
        // peer into an error instead of a signal that ends the test program.
        ssize_t n = _ssl ? SSL_write(_ssl, p, int(size)) : send(_fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

std::optional<P::ServerMessage> TestClient::Next(int timeoutMs) {
    for (;;) {
        // One read can bring several frames, so those already buffered are handed out before the
        // socket is touched.
        if (auto payload = _frames.NextFrame()) {
            auto decoded = P::DecodeServerMessage(*payload);
            if (!decoded) {
                std::fprintf(stderr, "test client: bad message: %s\n", decoded.ErrorText().c_str());
                return std::nullopt;
            }
            return std::move(decoded).Value();
        }
        if (_eof || _frames.Failed()) return std::nullopt;
        // OpenSSL may hold decrypted bytes that poll cannot see; waiting then could time out with
        // data at hand.
        if (!_ssl || SSL_pending(_ssl) == 0) {
            pollfd pfd{_fd, POLLIN, 0};
            // The timeout starts afresh for each read, so a message arriving in pieces may take
            // longer than timeoutMs in total.
            if (poll(&pfd, 1, timeoutMs) <= 0) return std::nullopt;
        }
        uint8_t buf[16384];
        ssize_t n = _ssl ? SSL_read(_ssl, buf, sizeof buf) : recv(_fd, buf, sizeof buf, 0);
        if (n <= 0) { _eof = true; return std::nullopt; }
        _frames.Append(std::span<const uint8_t>(buf, size_t(n)));
    }
}

// Reads and drops messages until none comes. A quiet but open connection ends the loop by timeout
// and gives false.
bool TestClient::ClosedByServer(int timeoutMs) {
    while (Next(timeoutMs)) {}
    return _eof;
}

bool TestClient::Greet() {
    if (!Send(P::Handshake::MakeHello("test-machine"))) return false;
    auto hello = Wait<P::ServerHello>();
    if (!hello) return false;
    auto reply = P::Handshake::MakeReply(*hello, "test-machine");
    // When the hello needs no reply, the greeting is already complete.
    return !reply || Send(*reply);
}

std::optional<P::CharacterList> TestClient::Register(const std::string& email, const std::string& password) {
    if (!Greet()) return std::nullopt;
    if (!Send(P::RegisterRequest{email, password, true})) return std::nullopt;
    return Wait<P::CharacterList>();
}

bool MakeSelfSignedPair(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) return false;
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Using the subject as issuer makes the certificate self-signed. Signing comes last because
    // the signature covers the fields set before it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    bool ok = false;
    if (FILE* f = std::fopen(certPath.c_str(), "w")) {
        ok = PEM_write_X509(f, cert) == 1;
        std::fclose(f);
    }
    if (FILE* f = std::fopen(keyPath.c_str(), "w")) {
        ok = ok && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace Morvek::DevServer::Testing
