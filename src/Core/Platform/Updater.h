#pragma once
// The install half of the client's self-update: a staged update under <install>/update/staging is installed
// only when its manifest carries a valid signature and every listed file has the listed size and SHA-256,
// and every path stays inside the install folder. Layout and manifest form: docs/updates.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct evp_md_ctx_st;

namespace Morvek::Core::Update {

// The project's update verification key: ECDSA P-256, base64 of its SubjectPublicKeyInfo.
inline constexpr const char* DefaultPublicKey =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEfvilCjfmiw0SWuZx5etKqU1Vj01zO2dVFQAmnpHEO4NhOI7QDGebB/RAxuGn4ocBdx+snIokjGh5rpLOMv/sHg==";
// Settings that carry the configuration (their defaults: the project's key, no update site).
inline constexpr const char* PublicKeySetting = "morvek/update/public_key";
inline constexpr const char* SiteSetting = "morvek/update/site";

std::string PublicKey();
std::string Site();
// Updates are on when an update site is configured.
bool ConfiguredOn();

inline constexpr size_t MaxFiles = 10000;
inline constexpr size_t MaxManifestBytes = 4 << 20;

// Why an update could not be read or installed, and whether another try may succeed.
struct UpdateFailure {
    enum class Kind {
        Io,           // reading or writing failed: worth another try
        AccessDenied, // a file is in use or not writable: worth another try
        Invalid,      // unsigned, tampered or unsafe: never installed
        Unexpected,   // anything else (out of memory): not tried again
    };
    Kind Which = Kind::Io;
    std::string Text;
    bool Retryable() const { return Which == Kind::Io || Which == Kind::AccessDenied; }
};
template <class T> using UpdateResult = engine::Result<T, UpdateFailure>;

struct ManifestFile {
    std::string Path; // relative to the install folder, '/'-separated
    uint64_t Size = 0;
    std::string Sha256; // 64 lower-case hex digits
};

struct Manifest {
    std::string Version;
    std::vector<ManifestFile> Files;
};

// Folders and files of the staging layout.
std::string UpdateDir(const std::string& installDir);
std::string StagingDir(const std::string& installDir);
std::string ManifestPath(const std::string& installDir);
std::string SignaturePath(const std::string& installDir);
std::string StagedFilesDir(const std::string& installDir);

// A relative path that cannot leave its folder: no leading '/', no '\', no NUL, no empty, "." or ".." part,
// and not inside update/ (the staging area itself).
bool IsSafeRelativePath(std::string_view path);
// Fails with Invalid for a malformed manifest or an unsafe path.
UpdateResult<Manifest> ParseManifest(std::string_view json);
// True when `signatureBase64` (DER ECDSA, base64) is a valid signature of `data` under the key.
bool VerifySignature(std::string_view data, std::string_view signatureBase64, const std::string& publicKeyBase64);
std::string Sha256Hex(std::string_view data);

// SHA-256 over data given in pieces.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void Add(const void* data, size_t size);
    // 64 lower-case hex digits; once.
    std::string Hex();

private:
    evp_md_ctx_st* _ctx;
};

struct FileDigest {
    uint64_t Size = 0;
    std::string Sha256;
};
// Size and SHA-256 of a regular file read without following a symlink, optionally copied to `copyFd` as it
// is read; a missing file, a symlink or a folder fails with Invalid.
UpdateResult<FileDigest> DigestFile(const std::string& path, int copyFd = -1);

// The pending staged update: a description ("versión 1.2.0, 3 archivos"), or none. A manifest whose signature
// does not verify is described without being read.
std::optional<std::string> Pending(const std::string& installDir, const std::string& publicKeyBase64);
// Checks the signature, that the update is strictly newer than `runningVersion` (NeedsUpdate) and every file,
// then replaces the installed files and removes the staging folder. Nothing is replaced unless every check passed.
UpdateResult<void> Install(const std::string& installDir, const std::string& publicKeyBase64,
                           std::string_view runningVersion);
// Removes leftovers of earlier updates (an unfinished staging folder, temporary files); never throws.
void CleanUp(const std::string& installDir);
// Removes the staging folder and its contents; never throws.
void RemoveStaging(const std::string& installDir);

} // namespace Morvek::Core::Update
