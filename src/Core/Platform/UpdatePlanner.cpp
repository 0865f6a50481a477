/*
 * Sorts the files of a manifest into those to download and those whose installed copy already
 * matches, reporting before each file and once more at the end.
 */
#include "Core/Platform/UpdatePlanner.h"

#include <filesystem>

namespace Morvek::Core::Update {

namespace fs = std::filesystem;

UpdateResult<UpdatePlan> PlanUpdate(const std::string& installDir, const Manifest& manifest, const ProgressSink& report) {
    std::error_code ec;
    if (!fs::is_directory(installDir, ec))
        return UpdateFailure{UpdateFailure::Kind::AccessDenied, "no se encontró la carpeta del juego '" + installDir + "'"};
    UpdatePlan plan;
    const int64_t count = int64_t(manifest.Files.size());
    int64_t checked = 0;
    for (const auto& f : manifest.Files) {
        if (report) report({"comprobando", checked, count});
        plan.TotalBytes += f.Size;
        const fs::path installed = fs::path(installDir) / f.Path;
        bool same = false;
        // The size comparison spares hashing files that plainly differ. A missing file sets ec and
        // lands in Fetch.
        if (fs::file_size(installed, ec) == f.Size && !ec) {
            // DigestFile refuses symlinks, so a linked copy is fetched even when its contents
            // match.
            auto digest = DigestFile(installed.string()); // an unreadable copy is simply fetched again
            same = digest && digest.Value().Size == f.Size && digest.Value().Sha256 == f.Sha256;
        }
        if (same) {
            plan.OnDisk.push_back(f);
            plan.OnDiskBytes += f.Size;
        } else {
            plan.Fetch.push_back(f);
        }
        ++checked;
    }
    // An empty manifest still gets this one report, 0 of 0.
    if (report) report({"comprobando", checked, count});
    return plan;
}

} // namespace Morvek::Core::Update
