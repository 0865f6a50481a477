#pragma once
// The per-user folder for sockets and locks: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (the first that is an
// existing absolute folder).
#include <string>

namespace engine::platform {

std::string RuntimeDir();
// True when the folder is the per-user one ($XDG_RUNTIME_DIR); the fallbacks may be shared with other users.
bool RuntimeDirIsPrivate();

} // namespace engine::platform
