#pragma once
// A local HTTPS update site for tests (the scripted peer's self-signed certificate) and a signing key made
// for the run: serves /manifest.json, /manifest.sig and /files/<path>, or misbehaves on request.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Platform/Updater.h"
#include "net/ScriptedPeer.h"

namespace netpeer {

// A key pair made for the test run; the project's private key never leaves its keeper.
class KeyPair {
public:
    KeyPair() : _key(EVP_EC_gen("P-256")) {}
    ~KeyPair() { EVP_PKEY_free(_key); }
    KeyPair(const KeyPair&) = delete;
    KeyPair& operator=(const KeyPair&) = delete;

    std::string PublicBase64() const {
        unsigned char* der = nullptr;
        int n = i2d_PUBKEY(_key, &der);
        std::string out = Base64(der, size_t(n));
        OPENSSL_free(der);
        return out;
    }
    std::string Sign(const std::string& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, _key);
        size_t n = 0;
        EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        std::vector<unsigned char> sig(n);
        EVP_DigestSign(ctx, sig.data(), &n, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(ctx);
        return Base64(sig.data(), n);
    }

private:
    static std::string Base64(const unsigned char* data, size_t n) {
        std::string out(4 * ((n + 2) / 3) + 1, '\0');
        out.resize(size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(n))));
        return out;
    }
    EVP_PKEY* _key;
};

class UpdateSiteServer {
public:
    // What the site does with a request for one path.
    enum class Trouble { None, Stall, CutHalfWay };

    UpdateSiteServer() : _peer(Peer::Mode::Tls, [this](PeerConn& c) { Answer(c); }) {}

    std::string Address() const { return "https://localhost:" + std::to_string(_peer.Port()); }
    static const std::string& CertificatePem() { return TestCert().certPem; }

    // Publishes a version of these files (path, contents), its manifest signed by `signer`.
    void Publish(const std::string& version, const std::map<std::string, std::string>& files, const KeyPair& signer) {
        std::string json = "{\"version\": \"" + version + "\", \"files\": [";
        bool first = true;
        for (const auto& [path, body] : files) {
            json += std::string(first ? "" : ", ") + "{\"path\": \"" + path + "\", \"size\": " + std::to_string(body.size()) +
                    ", \"sha256\": \"" + Morvek::Core::Update::Sha256Hex(body) + "\"}";
            first = false;
        }
        json += "]}";
        std::lock_guard g(_lock);
        _bodies.clear();
        for (const auto& [path, body] : files) _bodies["/files/" + path] = body;
        _bodies["/manifest.json"] = json;
        _bodies["/manifest.sig"] = signer.Sign(json);
    }
    // Replaces what the site serves for a path, leaving the manifest as signed.
    void Serve(const std::string& path, const std::string& body) {
        std::lock_guard g(_lock);
        _bodies[path] = body;
    }
    void SetTrouble(const std::string& path, Trouble trouble) {
        std::lock_guard g(_lock);
        _trouble[path] = trouble;
    }
    int Requests(const std::string& path) {
        std::lock_guard g(_lock);
        return _requests[path];
    }

private:
    void Answer(PeerConn& c) {
        std::string request;
        std::uint8_t buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            long n = c.Read(buf, sizeof buf);
            if (n <= 0) return;
            request.append(reinterpret_cast<const char*>(buf), std::size_t(n));
        }
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::string body;
        bool found = false;
        Trouble trouble = Trouble::None;
        {
            std::lock_guard g(_lock);
            ++_requests[path];
            if (auto it = _bodies.find(path); it != _bodies.end()) {
                body = it->second;
                found = true;
            }
            if (auto it = _trouble.find(path); it != _trouble.end()) trouble = it->second;
        }
        if (trouble == Trouble::Stall) {
            while (c.Read(buf, sizeof buf) > 0) {
            } // until the client gives up
            return;
        }
        std::string head = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (trouble == Trouble::CutHalfWay) body.resize(body.size() / 2);
        std::string all = head + body;
        c.Write(std::vector<std::uint8_t>(all.begin(), all.end()));
    }

    std::mutex _lock;
    std::map<std::string, std::string> _bodies;
    std::map<std::string, Trouble> _trouble;
    std::map<std::string, int> _requests;
    Peer _peer; // last: its thread stops before the maps go
};

} // namespace netpeer
