/*
 * Reads settings files with a size limit and parses them into a ConfigFile, plain or encrypted.
 * Both loaders clear the target, fetch the bytes through one shared reader and parse only if it
 * returned some. That reader stays quiet about a missing file and warns once about other problems,
 * using a set of lines already said.
 */
#include "App/UserFile.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include "Core/Data/DataFile.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"

namespace Morvek::App {

using engine::ConfigFile;
using engine::Error;
using engine::FileAccess;

namespace {

std::mutex gSaidLock;
std::set<std::string> gSaid;

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes, or none after saying what is wrong (once per run for each file and problem).
std::optional<std::string> Read(const std::string& path, const std::string& tag, const std::string& instead, Error& err) {
    auto read = FileAccess::ReadWhole(path, ConfigFile::MaxBytes);
    err = read.Err();
    if (err == Error::Ok || err == Error::FileNotFound) return std::move(read.Bytes);
    // The full line is also the key for saying it once, so the same file with a different problem
    // is still reported.
    const std::string line = tag + " " + FileName(path) + " " + Core::Data::DataFile::Problem(read, ConfigFile::MaxBytes) + ": " + instead;
    bool first;
    {
        std::lock_guard g(gSaidLock);
        // Only the insert needs the lock; the warning itself is printed after it is released.
        first = gSaid.insert(line).second;
    }
    if (first) engine::GD::PushWarning(line);
    return std::nullopt;
}

} // namespace

Error UserFile::Load(ConfigFile& cfg, const std::string& path, const std::string& tag, const std::string& instead) {
    // Cleared before reading, so a failed read leaves no values from an earlier load.
    cfg.Clear();
    Error err = Error::Ok;
    auto text = Read(path, tag, instead, err);
    return text ? cfg.Parse(*text, path) : err;
}

Error UserFile::LoadEncrypted(ConfigFile& cfg, const std::string& path, const std::string& pass, const std::string& tag,
                              const std::string& instead) {
    cfg.Clear();
    Error err = Error::Ok;
    auto data = Read(path, tag, instead, err);
    return data ? cfg.ParseEncrypted(*data, pass, path) : err;
}

bool UserFile::HoldsNoFile(const std::string& path) {
    const std::string os = engine::ProjectSettings::GlobalizePath(path);
    struct stat st {};
    // An empty path, a missing entry and a regular file all give false; a folder, pipe or device
    // gives true. stat follows links, so a link to a regular file counts as one.
    return !os.empty() && ::stat(os.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

void UserFile::ResetForTests() {
    std::lock_guard g(gSaidLock);
    gSaid.clear();
}

} // namespace Morvek::App
