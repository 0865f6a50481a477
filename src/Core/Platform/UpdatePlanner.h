#pragma once
// Which files of a verified manifest an update has to fetch: a listed file whose installed copy already has
// the listed size and SHA-256 is taken from the disk instead.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Platform/UpdateProgress.h"
#include "Core/Platform/Updater.h"

namespace Morvek::Core::Update {

struct UpdatePlan {
    std::vector<ManifestFile> Fetch;  // from the site
    std::vector<ManifestFile> OnDisk; // installed copies that match
    uint64_t TotalBytes = 0;          // every listed file
    uint64_t OnDiskBytes = 0;
};

// Reports ("comprobando", files checked, files listed) as it goes; fails only when the install folder is
// missing (AccessDenied).
UpdateResult<UpdatePlan> PlanUpdate(const std::string& installDir, const Manifest& manifest, const ProgressSink& report);

} // namespace Morvek::Core::Update
