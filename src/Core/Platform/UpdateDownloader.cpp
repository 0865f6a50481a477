/*
 * Builds a complete staged copy of an update beside the installation, without touching the
 * installed files. Stage reuses installed files that still match, downloads the others, and passes
 * each through one temporary file that is renamed into place after its size and SHA-256 agree with
 * the manifest. Helpers report trouble by throwing StageError; DownloadUpdate turns it into a
 * result and removes the staging folder, so a failed run leaves no half-built update to continue
 * from.
 */
#include "Core/Platform/UpdateDownloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/LogExcerpt.h"
#include "engine/core/StringUtil.h"

namespace Morvek::Core::Update {

namespace fs = std::filesystem;
using Kind = UpdateFailure::Kind;

namespace {

// Not derived from std::exception, so it needs its own handler to keep its failure kind.
struct StageError {
    UpdateFailure Failure;
};

[[noreturn]] void Fail(int err, const std::string& what) {
    // A folder that is missing or cannot be written is the player's to fix, not the network's.
    const bool denied = err == EACCES || err == EPERM || err == EROFS || err == ENOENT || err == ENOTDIR;
    throw StageError{{denied ? Kind::AccessDenied : Kind::Io, what + ": " + std::strerror(err)}};
}

class OutFile {
public:
    explicit OutFile(const fs::path& path) : _path(path) {
        // O_TRUNC lets each file start empty under the same temporary name; O_NOFOLLOW refuses a
        // symbolic link there.
        _fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (_fd < 0) Fail(errno, "no se pudo escribir '" + path.string() + "'");
    }
    ~OutFile() {
        if (_fd >= 0) close(_fd);
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    int Fd() const { return _fd; }
    void Write(std::string_view data) {
        // write may take only part of the data, so the loop goes on from the bytes done.
        for (size_t done = 0; done < data.size();) {
            ssize_t n = write(_fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail(errno, "no se pudo escribir '" + _path.string() + "'");
            done += size_t(n);
        }
    }
    // Syncs before the rename that follows, so the final name does not appear ahead of its content
    // after a crash. Setting _fd to -1 stops the destructor from closing it twice; without Finish,
    // the destructor closes the file unsynced.
    void Finish() {
        if (fsync(_fd) != 0) Fail(errno, "no se pudo escribir '" + _path.string() + "'");
        close(_fd);
        _fd = -1;
    }

private:
    fs::path _path;
    int _fd = -1;
};

// The last part is the file name and gets no folder: "a/b/c.dat" creates a and a/b. Existing
// folders are fine, as files share them.
void MakeFolders(const fs::path& root, const std::string& relative) {
    fs::path at = root;
    auto parts = engine::Str::Split(relative, "/");
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= parts[i];
        if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) Fail(errno, "no se pudo crear '" + at.string() + "'");
    }
}

void Place(const fs::path& from, const fs::path& to) {
    if (rename(from.c_str(), to.c_str()) != 0) Fail(errno, "no se pudo preparar '" + to.string() + "'");
}

[[noreturn]] void Mismatch(const ManifestFile& f) {
    throw StageError{{Kind::Invalid, "'" + engine::LogExcerpt(f.Path) + "' no coincide con el manifiesto"}};
}

void Stage(const UpdateSite& site, const SignedManifest& manifest, const UpdatePlan& plan, const std::string& installDir,
           const ProgressSink& report) {
    // Leftovers of an earlier attempt must not mix with this one.
    RemoveStaging(installDir);
    const fs::path update = UpdateDir(installDir), staging = StagingDir(installDir), files = StagedFilesDir(installDir);
    for (const fs::path& dir : {update, staging, files})
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) Fail(errno, "no se pudo crear '" + dir.string() + "'");
    // Every file is written here first and moves into files/ only once it matches the manifest.
    const fs::path partial = staging / "descarga.tmp";
    uint64_t staged = 0;
    // staged counts finished files and extra the current one: 300 done plus 50 received of 1000
    // reports 350.
    auto tell = [&](uint64_t extra) {
        if (report) report({"descargando", int64_t(staged + extra), int64_t(plan.TotalBytes)});
    };
    tell(0);

    // Installed copies that already match go in as they are, checked again while copied.
    for (const auto& f : plan.OnDisk) {
        OutFile out(partial);
        // The digest is taken while the bytes are copied to the temporary file; a copy that can't
        // be read counts as a mismatch.
        auto digest = DigestFile((fs::path(installDir) / f.Path).string(), out.Fd());
        if (!digest || digest.Value().Size != f.Size || digest.Value().Sha256 != f.Sha256) Mismatch(f);
        out.Finish();
        MakeFolders(files, f.Path);
        Place(partial, files / f.Path);
        staged += f.Size;
        tell(0);
    }

    for (const auto& f : plan.Fetch) {
        OutFile out(partial);
        Sha256Stream hash;
        uint64_t received = 0;
        auto got = site.Http().Get(site.FileUrl(f.Path), UpdateHttp::RequestTimeoutSeconds,
                                   [&](std::string_view piece) -> std::optional<UpdateFailure> {
            // Tested before writing, so a file listed as 100 bytes with 90 received refuses a
            // piece of 11 and ends the download.
            if (received + piece.size() > f.Size)
                return UpdateFailure{Kind::Invalid, "'" + engine::LogExcerpt(f.Path) + "' es más grande que en el manifiesto"};
            // A write failure is handed back as a value, which stops the transfer without an
            // exception passing through the HTTP code.
            try {
                out.Write(piece);
            } catch (const StageError& e) {
                return e.Failure;
            }
            hash.Add(piece.data(), piece.size());
            received += piece.size();
            tell(received);
            return std::nullopt;
        }, site.Stop());
        if (!got) throw StageError{got.Fault()};
        // The size check in the callback catches only excess; a short download is caught here.
        if (received != f.Size || hash.Hex() != f.Sha256) Mismatch(f);
        out.Finish();
        MakeFolders(files, f.Path);
        Place(partial, files / f.Path);
        staged += f.Size;
        tell(0);
    }

    // The manifest last: a staging folder without one is unfinished and never installed.
    for (const auto& [name, text] : {std::pair{SignaturePath(installDir), manifest.Signature}, std::pair{ManifestPath(installDir), manifest.Text}}) {
        // The signature goes in before the manifest text, so a manifest in place implies its
        // signature is there.
        OutFile out(partial);
        out.Write(text);
        out.Finish();
        Place(partial, name);
    }
}

} // namespace

UpdateResult<void> DownloadUpdate(const UpdateSite& site, const SignedManifest& manifest, const UpdatePlan& plan,
                                  const std::string& installDir, const ProgressSink& report) {
    try {
        Stage(site, manifest, plan, installDir, report);
        return {};
    } catch (const StageError& e) {
        RemoveStaging(installDir);
        return e.Failure;
    } catch (const std::exception& e) {
        RemoveStaging(installDir);
        return UpdateFailure{Kind::Unexpected, e.what()};
    }
}

} // namespace Morvek::Core::Update
