#pragma once
// Folders under res://, user:// or plain OS paths.
#include <string>
#include <vector>

#include "engine/core/Error.h"

namespace engine::DirAccess {

// Removes a file or an empty folder.
Error RemoveAbsolute(const std::string& path);
// Makes the folder and its missing parents; Ok when it exists already.
Error MakeDirRecursiveAbsolute(const std::string& path);
bool DirExistsAbsolute(const std::string& path);
// Names (not paths) of the regular files / sub-folders, sorted; empty when the folder is missing.
std::vector<std::string> GetFilesAt(const std::string& path);
std::vector<std::string> GetDirectoriesAt(const std::string& path);

} // namespace engine::DirAccess
