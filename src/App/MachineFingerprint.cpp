#include "App/MachineFingerprint.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <random>

#include "App/UserFile.h"
#include "Morvek.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/OS.h"
#include "engine/core/Variant.h"

namespace Morvek::App {

namespace {

// The raw machine id is not sent as it is: it is hashed under the game's own label.
constexpr std::string_view Label = "Morvek machine id\n";

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

std::string MachineFingerprint::Derive(std::string_view source) {
    if (source.empty()) return "";
    const std::string text = std::string(Label) + std::string(source);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) || size < Length / 2) return "";
    return Hex(digest, Length / 2);
}

std::string MachineFingerprint::NewGuid() {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) {
        std::random_device rd;
        for (auto& x : b) x = static_cast<unsigned char>(rd());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    const std::string h = Hex(b, sizeof b);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string MachineFingerprint::Compute(bool debugBuild) {
    std::string source = OS::GetUniqueId();
    if (debugBuild) {
        const std::string stand = OS::GetEnvironment(OverrideVariable);
        if (!stand.empty()) source = stand;
    }
    std::string id = Derive(source);
    if (!id.empty()) return id;

    ConfigFile cfg;
    // A failure leaves it empty; something that is no file in its place is never replaced (the new id then lasts
    // this run only).
    UserFile::Load(cfg, FallbackPath, "[machine]", "se usa un identificador nuevo");
    id = cfg.GetValue("maquina", "id", "").AsString();
    if (id.size() != Length) {
        id = Derive(NewGuid());
        cfg.SetValue("maquina", "id", Variant(id));
        cfg.Save(FallbackPath);
    }
    return id;
}

std::string MachineFingerprint::Get() {
    std::lock_guard g(_lock);
    if (_cached.empty()) _cached = Compute(OS::IsDebugBuild());
    return _cached;
}

void MachineFingerprint::ResetForTests() {
    std::lock_guard g(_lock);
    _cached.clear();
}

} // namespace Morvek::App
