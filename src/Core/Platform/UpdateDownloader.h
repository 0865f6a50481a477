#pragma once
// Fetches a planned update into the staging layout (docs/updates.md) for the next start to install. Each file
// is checked for its listed size and SHA-256 before it is staged, and the manifest and its signature are
// written last; any failure removes the staging folder, so nothing unverified is ever left for the install.
#include <string>

#include "Core/Platform/UpdatePlanner.h"
#include "Core/Platform/UpdateProgress.h"
#include "Core/Platform/UpdateSite.h"

namespace Morvek::Core::Update {

// Reports ("descargando", bytes staged, plan.TotalBytes) as it goes. Fails with AccessDenied when the
// staging folder cannot be written (no rights, a missing folder), Invalid for a file that does not match
// the manifest, Io for the network.
UpdateResult<void> DownloadUpdate(const UpdateSite& site, const SignedManifest& manifest, const UpdatePlan& plan,
                                  const std::string& installDir, const ProgressSink& report);

} // namespace Morvek::Core::Update
