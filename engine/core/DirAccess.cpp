#include "engine/core/DirAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/core/FileAccess.h"
#include "engine/core/ProjectSettings.h"

namespace engine::DirAccess {

namespace fs = std::filesystem;

namespace {
std::vector<std::string> List(const std::string& path, bool dirs) {
    std::vector<std::string> out;
    std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) return out;
    std::error_code ec;
    for (fs::directory_iterator it(os, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code tec;
        bool isDir = it->is_directory(tec);
        bool isFile = it->is_regular_file(tec);
        if (dirs ? isDir : isFile) out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

Error RemoveAbsolute(const std::string& path) {
    std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) return Error::FileBadPath;
    if (std::remove(os.c_str()) != 0) return ErrorFromErrno(errno, Error::Failed);
    return Error::Ok;
}

Error MakeDirRecursiveAbsolute(const std::string& path) {
    std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) return Error::FileBadPath;
    std::error_code ec;
    fs::create_directories(os, ec);
    if (ec) return ErrorFromErrno(ec.value(), Error::CantCreate);
    return Error::Ok;
}

bool DirExistsAbsolute(const std::string& path) {
    std::string os = ProjectSettings::GlobalizePath(path);
    std::error_code ec;
    return !os.empty() && fs::is_directory(os, ec);
}

std::vector<std::string> GetFilesAt(const std::string& path) { return List(path, false); }
std::vector<std::string> GetDirectoriesAt(const std::string& path) { return List(path, true); }

} // namespace engine::DirAccess
