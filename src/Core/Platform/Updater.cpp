/*
 * Verifies a signed update in the staging folder and swaps its files into the install folder. The
 * manifest's signature is checked before its text is parsed, and the sizes and SHA-256 values it
 * lists then decide whether each staged file is accepted. Install copies the files to temporary
 * names, renames them into place while keeping backups, and drops the staging folder at the end. A
 * journal names the files under way so that CleanUp can find leftovers. Helpers report failure by
 * throwing, and the public calls turn that into results or texts.
 */
#include "Core/Platform/Updater.h"

#include "Core/Platform/UpdateSite.h"

#include "engine/core/LogExcerpt.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <type_traits>

#include "Core/Data/Json.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/StringUtil.h"

namespace Morvek::Core::Update {

namespace fs = std::filesystem;
using Kind = UpdateFailure::Kind;

namespace {

// Thrown inside this file only; the public calls catch it and return an UpdateFailure.
struct UpdateError {
    Kind Which;
    std::string Text;
};

// Both suffixes go after the whole name, so a.pak gives a.pak.mrv-new and a.pak.mrv-old in the
// same folder. The swap relies on that, as rename cannot cross file systems.
constexpr const char* TempSuffix = ".mrv-new";
constexpr const char* BackupSuffix = ".mrv-old";
constexpr const char* JournalName = "instalando.txt"; // temporary files of an install under way

[[noreturn]] void Invalid(const std::string& what) { throw UpdateError{Kind::Invalid, what}; }

[[noreturn]] void SystemFailure(int err, const std::string& what) {
    // Errors that mean missing rights, a file in use or a read-only disk are told apart from the
    // rest: EACCES gives AccessDenied, a full disk gives Io.
    bool denied = err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY || err == EROFS;
    throw UpdateError{denied ? Kind::AccessDenied : Kind::Io, what + ": " + std::strerror(err)};
}

// Owns a descriptor and closes it on every way out, exceptions included. It can't be copied, since
// two owners would close the same number twice. A negative value from a failed open is allowed, so
// callers can test for it.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// A whole small file, read without following a symlink; none when it does not exist.
std::optional<std::string> ReadSmall(const std::string& path, size_t limit) {
    Fd f(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (f.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) Invalid("'" + path + "' es un enlace simbólico");
        SystemFailure(errno, "no se pudo leer '" + path + "'");
    }
    // Asks the open descriptor rather than the path, so the file that is checked is the file that
    // is read.
    struct stat st {};
    if (fstat(f.fd, &st) != 0) SystemFailure(errno, "no se pudo leer '" + path + "'");
    if (!S_ISREG(st.st_mode)) Invalid("'" + path + "' no es un archivo");
    // Refused before the buffer is allocated.
    if (uint64_t(st.st_size) > limit) Invalid("'" + path + "' es demasiado grande");
    std::string text(size_t(st.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = read(f.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) SystemFailure(errno, "no se pudo leer '" + path + "'");
        // The file got shorter after fstat; the resize below trims the text to what was really
        // read.
        if (n == 0) break;
        done += size_t(n);
    }
    text.resize(done);
    return text;
}

// Whitespace is dropped, so a key or signature may be split over lines. Empty and malformed input
// both give an empty result, which VerifySignature rejects.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return {};
    std::vector<uint8_t> out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), int(clean.size()));
    if (n < 0) return {};
    // EVP_DecodeBlock counts padding as data bytes, so they are taken off here: "TQ==" decodes to
    // 3 bytes, less 2 of padding, leaving 1.
    size_t pad = 0;
    if (clean.back() == '=') ++pad;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(size_t(n) - pad);
    return out;
}

// Reads a staged file (never through a symlink), optionally copying it to `copyFd`; returns (size, SHA-256).
std::pair<uint64_t, std::string> HashFile(const std::string& path, int copyFd) {
    Fd f(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (f.fd < 0) {
        if (errno == ENOENT) Invalid("falta el archivo preparado '" + path + "'");
        if (errno == ELOOP) Invalid("'" + path + "' es un enlace simbólico");
        SystemFailure(errno, "no se pudo leer '" + path + "'");
    }
    struct stat st {};
    if (fstat(f.fd, &st) != 0) SystemFailure(errno, "no se pudo leer '" + path + "'");
    if (!S_ISREG(st.st_mode)) Invalid("'" + path + "' no es un archivo");
    Sha256Stream hash;
    uint64_t size = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = read(f.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) SystemFailure(errno, "no se pudo leer '" + path + "'");
        if (n == 0) break;
        // The same buffer feeds the hash and the copy, so the digest describes exactly the bytes
        // handed to write, not those of a separate read.
        hash.Add(buffer.data(), size_t(n));
        size += uint64_t(n);
        // write may take fewer bytes than asked, hence the loop. A negative copyFd skips it and
        // the file is only hashed.
        for (ssize_t done = 0; copyFd >= 0 && done < n;) {
            ssize_t w = write(copyFd, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) SystemFailure(errno, "no se pudo escribir la copia de '" + path + "'");
            done += w;
        }
    }
    return {size, hash.Hex()};
}

// The folders between the install folder and a target must be real folders inside it (or not exist yet):
// a symlink on the way could send the write anywhere.
void CheckParents(const fs::path& root, const std::string& relative) {
    fs::path at = root;
    auto parts = engine::Str::Split(relative, "/");
    // The last part is the file itself and is left out: for "a/b/c.pak" the folders checked are a
    // and a/b.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= parts[i];
        struct stat st {};
        // lstat describes a link itself, where stat would follow it and hide it.
        if (lstat(at.c_str(), &st) != 0) {
            // Nothing can exist below a missing folder, so there is nothing more to check.
            if (errno == ENOENT) return;
            SystemFailure(errno, "no se pudo revisar '" + at.string() + "'");
        }
        if (S_ISLNK(st.st_mode)) Invalid("'" + relative + "' pasa por un enlace simbólico");
        if (!S_ISDIR(st.st_mode)) Invalid("'" + relative + "' pasa por un archivo que no es una carpeta");
    }
}

void MakeParents(const fs::path& root, const std::string& relative) {
    fs::path at = root;
    auto parts = engine::Str::Split(relative, "/");
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= parts[i];
        // EEXIST is also what mkdir answers for a file or a symlink of that name, which is why the
        // check is repeated after the loop.
        if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) SystemFailure(errno, "no se pudo crear '" + at.string() + "'");
    }
    CheckParents(root, relative); // again, now that they exist
}

// File system errors are dropped, so this can run inside a catch block without replacing the
// failure being handled.
void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

void RemoveJournalTemps(const fs::path& root) {
    fs::path journal = fs::path(UpdateDir(root.string())) / JournalName;
    // Without a journal the loop simply doesn't run.
    std::ifstream in(journal);
    std::string line;
    while (std::getline(in, line))
        if (IsSafeRelativePath(line)) {
            // Reached only for lines that pass IsSafeRelativePath; one such as "../x" would lead
            // out of the install folder.
            RemoveQuietly(root / (line + TempSuffix));
            RemoveQuietly(root / (line + BackupSuffix));
        }
    in.close();
    // Goes last, so a clean-up cut short can be repeated from the same list.
    RemoveQuietly(journal);
}

// Runs one public call, turning what it throws into its result.
template <class T, class F> UpdateResult<T> Guarded(F&& f) {
    // UpdateError doesn't derive from std::exception, so it needs its own handler to keep its
    // kind; standard exceptions become Unexpected.
    try {
        if constexpr (std::is_void_v<T>) {
            f();
            return {};
        } else {
            return f();
        }
    } catch (const UpdateError& e) {
        return UpdateFailure{e.Which, e.Text};
    } catch (const std::exception& e) {
        return UpdateFailure{Kind::Unexpected, e.what()};
    }
}

} // namespace

// A setting that is present but empty counts as not set.
std::string PublicKey() {
    std::string key = engine::ProjectSettings::GetSetting(PublicKeySetting, DefaultPublicKey).AsString();
    return key.empty() ? DefaultPublicKey : key;
}
std::string Site() { return engine::ProjectSettings::GetSetting(SiteSetting, "").AsString(); }
// A site made only of blanks leaves updates off.
bool ConfiguredOn() { return !engine::Str::Trim(Site()).empty(); }

std::string UpdateDir(const std::string& installDir) { return (fs::path(installDir) / "update").string(); }
// The manifest, the signature and the staged files all live below this folder, so removing it
// discards the whole update. The journal sits one level higher, in the update folder, and isn't
// removed with it.
std::string StagingDir(const std::string& installDir) { return (fs::path(UpdateDir(installDir)) / "staging").string(); }
std::string ManifestPath(const std::string& installDir) { return (fs::path(StagingDir(installDir)) / "manifest.json").string(); }
std::string SignaturePath(const std::string& installDir) { return (fs::path(StagingDir(installDir)) / "manifest.sig").string(); }
std::string StagedFilesDir(const std::string& installDir) { return (fs::path(StagingDir(installDir)) / "files").string(); }

// Decides which manifest paths may be joined to the install folder. "datos/a.pak" passes; "/a",
// "a/../b" and "a\b" do not.
bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.size() > 1024 || path[0] == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    auto parts = engine::Str::Split(path, "/");
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == "..") return false;
    // The update folder holds the staging files and the journal, so a listed file must not land
    // there. Only the first part counts: "datos/update/x" is allowed.
    return parts[0] != "update";
}

namespace {

Manifest ReadManifest(std::string_view json) {
    auto read = Data::Json::Read<Manifest>(json, "manifest.json", [](const Data::Json::Value& root) {
        Manifest m;
        m.Version = root.Get("version").String();
        auto files = root.Get("files");
        if (files.Size() > MaxFiles) Invalid("el manifiesto lista demasiados archivos");
        std::set<std::string> seen;
        files.ForEachItem([&](size_t, const Data::Json::Value& item) {
            ManifestFile f;
            f.Path = item.Get("path").String();
            f.Size = uint64_t(item.Int("size", 0, std::numeric_limits<int64_t>::max()));
            // Sha256Stream::Hex writes lower case and digests are compared as plain text, so an
            // upper-case entry would never match without this.
            f.Sha256 = engine::Str::ToLower(item.Get("sha256").String());
            if (!IsSafeRelativePath(f.Path)) Invalid("ruta no permitida en el manifiesto: '" + engine::LogExcerpt(f.Path) + "'");
            if (f.Sha256.size() != 64 || f.Sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
                Invalid("SHA-256 no válido para '" + engine::LogExcerpt(f.Path) + "'");
            // Entries with the same path would share one temporary name and one backup name during
            // the install.
            if (!seen.insert(f.Path).second) Invalid("'" + engine::LogExcerpt(f.Path) + "' figura dos veces en el manifiesto");
            m.Files.push_back(std::move(f));
        });
        return m;
    });
    if (!read) Invalid("manifiesto dañado: " + read.ErrorText());
    return std::move(read).Value();
}

} // namespace

UpdateResult<Manifest> ParseManifest(std::string_view json) {
    return Guarded<Manifest>([&] { return ReadManifest(json); });
}

// Checks an ECDSA signature over the SHA-256 of data. The bytes must be exactly those that were
// signed: the same JSON with other spacing fails. Undecodable input, a key of another type and an
// OpenSSL error all give false.
bool VerifySignature(std::string_view data, std::string_view signatureBase64, const std::string& publicKeyBase64) {
    std::vector<uint8_t> key = DecodeBase64(publicKeyBase64), sig = DecodeBase64(signatureBase64);
    if (key.empty() || sig.empty()) return false;
    // d2i_PUBKEY moves the pointer it is given, so it gets a separate one.
    const unsigned char* p = key.data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(d2i_PUBKEY(nullptr, &p, long(key.size())), EVP_PKEY_free);
    if (!pkey || EVP_PKEY_base_id(pkey.get()) != EVP_PKEY_EC) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, pkey.get()) != 1) return false;
    // Compared with 1 because errors may come back as negative values, which would count as true.
    return EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

std::string Sha256Hex(std::string_view data) {
    Sha256Stream h;
    h.Add(data.data(), data.size());
    return h.Hex();
}

Sha256Stream::Sha256Stream() : _ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(_ctx, EVP_sha256(), nullptr); }
Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(_ctx); }
void Sha256Stream::Add(const void* data, size_t size) { EVP_DigestUpdate(_ctx, data, size); }
// Finishes the hash, so call it once, after the last Add. Each byte gives its high half first:
// 0xAF becomes "af".
std::string Sha256Stream::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(_ctx, digest, &n);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

// Returns the size and hash as a result instead of throwing. A copyFd stays open and remains the
// caller's to close; after a failure it may hold part of the file.
UpdateResult<FileDigest> DigestFile(const std::string& path, int copyFd) {
    return Guarded<FileDigest>([&] {
        auto [size, sha] = HashFile(path, copyFd);
        return FileDigest{size, sha};
    });
}

namespace {

// The staged manifest's text once its signature verifies; nothing of an unverified one is read further.
std::string VerifiedManifest(const std::string& root, const std::string& publicKeyBase64) {
    // The text is read once and that same string is verified and returned, so a later change on
    // disk can't slip between the check and the parsing.
    auto manifestText = ReadSmall(ManifestPath(root), MaxManifestBytes);
    if (!manifestText) Invalid("falta el manifiesto");
    // The same limit as UpdateSite::MaxSignatureBytes, so a signature that could be fetched can
    // also be read back.
    auto signature = ReadSmall(SignaturePath(root), 4096);
    if (!signature) Invalid("la actualización no está firmada");
    if (!VerifySignature(*manifestText, *signature, publicKeyBase64)) Invalid("la firma de la actualización no es válida");
    return *manifestText;
}

} // namespace

// Describes a staged update for display. A value means that a manifest file is there, not that it
// can be installed: bad signatures and damaged manifests get a text too, and the staged files
// aren't hashed here.
std::optional<std::string> Pending(const std::string& installDir, const std::string& publicKeyBase64) {
    std::error_code ec;
    // symlink_status doesn't follow links, so a linked manifest counts as no update.
    if (!fs::is_regular_file(fs::symlink_status(ManifestPath(installDir), ec))) return std::nullopt;
    std::string text;
    try {
        text = VerifiedManifest(installDir, publicKeyBase64);
    } catch (...) {
        return std::string("una actualización sin firma válida");
    }
    try {
        Manifest m = ReadManifest(text);
        // The version is cut to 40 characters to keep the message short.
        return "versión " + engine::LogExcerpt(m.Version.substr(0, 40)) + ", " + std::to_string(m.Files.size()) + " archivos";
    } catch (...) {
        return std::string("una actualización con el manifiesto dañado");
    }
}

namespace {

void InstallChecked(const std::string& installDir, const std::string& publicKeyBase64, std::string_view runningVersion) {
    std::error_code ec;
    // Links in the install path itself are resolved here, so CheckParents only has to judge the
    // folders below root.
    fs::path root = fs::canonical(installDir, ec);
    if (ec) throw UpdateError{Kind::Io, "no se encontró la carpeta '" + installDir + "': " + ec.message()};

    // 1. The manifest, its signature, and every file against it: nothing is touched before all pass.
    Manifest m = ReadManifest(VerifiedManifest(root.string(), publicKeyBase64));
    // A signed update is still only worth installing over an older build: never a step back.
    if (!NeedsUpdate(runningVersion, m.Version))
        Invalid("la versión " + engine::LogExcerpt(m.Version.substr(0, 40)) + " no es más nueva que la instalada (" +
                engine::LogExcerpt(std::string(runningVersion).substr(0, 40)) + ")");
    const fs::path staged = StagedFilesDir(root);
    for (const auto& f : m.Files) {
        CheckParents(root, f.Path);
        auto [size, sha] = HashFile((staged / f.Path).string(), -1);
        if (size != f.Size || sha != f.Sha256) Invalid("'" + engine::LogExcerpt(f.Path) + "' no coincide con el manifiesto");
        // A folder in a file's place would only fail at the renames, when other files may already
        // have been swapped, so it is caught here.
        struct stat st {};
        if (lstat((root / f.Path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw UpdateError{Kind::Io, "no se pudo reemplazar '" + (root / f.Path).string() + "': hay una carpeta en su lugar"};
    }

    // 2. Copies beside their targets, checked again as they are written; listed in a journal so that a crash
    // here leaves nothing behind after the next start's clean-up.
    const fs::path journal = fs::path(UpdateDir(root)) / JournalName;
    {
        // Written before the first temporary file is created, so each one is already listed when
        // it appears.
        std::ofstream out(journal, std::ios::trunc);
        for (const auto& f : m.Files) out << f.Path << "\n";
        if (!out) throw UpdateError{Kind::Io, "no se pudo escribir '" + journal.string() + "'"};
    }
    // Gets one entry per file in manifest order, so temps[i] belongs to m.Files[i].
    std::vector<fs::path> temps;
    try {
        for (const auto& f : m.Files) {
            MakeParents(root, f.Path);
            fs::path target = root / f.Path, temp = root / (f.Path + TempSuffix);
            // A leftover from an earlier attempt would make the O_EXCL open below fail.
            RemoveQuietly(temp);
            mode_t mode = 0644;
            struct stat st {};
            // An installed file keeps its permissions apart from write access for group and
            // others: 0775 becomes 0755. A new file takes them from the staged copy, with owner
            // read and write added: 0555 becomes 0755.
            if (lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 0755;
            else if (stat((staged / f.Path).c_str(), &st) == 0) mode = (st.st_mode & 0755) | 0600;
            Fd out(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            if (out.fd < 0) SystemFailure(errno, "no se pudo escribir '" + temp.string() + "'");
            // Noted only once the open has succeeded, so the handler below removes just the files
            // made here.
            temps.push_back(temp);
            // The staged file may have changed since step 1, so the bytes being copied are
            // checked, not the earlier result.
            auto [size, sha] = HashFile((staged / f.Path).string(), out.fd);
            if (size != f.Size || sha != f.Sha256) Invalid("'" + engine::LogExcerpt(f.Path) + "' cambió durante la instalación");
            // The data must reach the disk before the rename, or a power cut could leave the final
            // name on an incomplete file.
            if (fsync(out.fd) != 0) SystemFailure(errno, "no se pudo escribir '" + temp.string() + "'");
            // The mode given to open is reduced by the umask: under 077, 0755 would end up as
            // 0700.
            fchmod(out.fd, mode);
        }
        // 3. Each copy takes its target's place; the old file is kept aside until all are in, so a failure
        // puts every old file back and the old version runs on whole.
        std::vector<bool> backedUp(m.Files.size(), false);
        // Declared outside the try so the handler knows how far the loop came.
        size_t placed = 0;
        try {
            for (; placed < m.Files.size(); ++placed) {
                fs::path target = root / m.Files[placed].Path, backup = root / (m.Files[placed].Path + BackupSuffix);
                struct stat st {};
                if (lstat(target.c_str(), &st) == 0) {
                    RemoveQuietly(backup);
                    if (rename(target.c_str(), backup.c_str()) != 0) SystemFailure(errno, "no se pudo reemplazar '" + target.string() + "'");
                    // Set between the two renames, so if the second one fails the handler knows
                    // this file's old version must come back.
                    backedUp[placed] = true;
                }
                if (rename(temps[placed].c_str(), target.c_str()) != 0) SystemFailure(errno, "no se pudo reemplazar '" + target.string() + "'");
            }
        } catch (...) {
            // Starts at the file that failed and works back. Say file 0 was replaced, file 1 is
            // new and file 2 failed after its backup: 2 is restored, 1 is deleted, 0 is restored
            // over its new version. A failed file without a backup is left as it was.
            for (size_t i = placed + 1; i-- > 0;) {
                if (i >= m.Files.size()) continue;
                fs::path target = root / m.Files[i].Path, backup = root / (m.Files[i].Path + BackupSuffix);
                if (backedUp[i]) rename(backup.c_str(), target.c_str());
                else if (i < placed) RemoveQuietly(target);
            }
            throw;
        }
        // Backups go only once every file is in place, since until then the handler above may need
        // them.
        for (size_t i = 0; i < m.Files.size(); ++i)
            if (backedUp[i]) RemoveQuietly(root / (m.Files[i].Path + BackupSuffix));
    } catch (...) {
        // Copies already renamed are no longer under these names, so removing them does nothing.
        for (const auto& t : temps) RemoveQuietly(t);
        RemoveQuietly(journal);
        throw;
    }
    RemoveQuietly(journal);
    // Reached only on success; a failed install leaves the staging folder where it is.
    RemoveStaging(root);
}

} // namespace

// A runningVersion that isn't made of dotted numbers is refused as Invalid, because NeedsUpdate
// then answers false.
UpdateResult<void> Install(const std::string& installDir, const std::string& publicKeyBase64,
                           std::string_view runningVersion) {
    return Guarded<void>([&] { InstallChecked(installDir, publicKeyBase64, runningVersion); });
}

// Clears what an interrupted install or download left behind, along with any update still waiting
// in staging, so it must not run before an Install that is meant to use it. Errors are swallowed.
void CleanUp(const std::string& installDir) {
    try {
        RemoveJournalTemps(fs::path(installDir));
        RemoveStaging(installDir);
    } catch (...) {
    }
}

void RemoveStaging(const std::string& installDir) {
    // Failures end up in ec and are ignored; a folder that doesn't exist isn't an error.
    std::error_code ec;
    fs::remove_all(StagingDir(installDir), ec); // removes symlinks themselves, never what they point to
}

} // namespace Morvek::Core::Update
