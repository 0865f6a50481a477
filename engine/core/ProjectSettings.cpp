#include "engine/core/ProjectSettings.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/core/ConfigFile.h"
#include "engine/core/GD.h"
#include "engine/core/LogExcerpt.h"
#include "engine/core/OS.h"

#ifndef MORVEK_VERSION
#define MORVEK_VERSION "0.0.0"
#endif

namespace engine::ProjectSettings {

namespace fs = std::filesystem;

namespace {
std::mutex gLock;
// Empty means not chosen yet; guarded by gLock.
std::string gResPath;

std::string DefaultResourcePath() {
    fs::path exe = OS::GetExecutablePath();
    fs::path dir = exe.parent_path();
    if (fs::is_directory(dir / "pack")) return (dir / "pack").string();
    if (fs::is_directory(dir.parent_path() / "pack")) return (dir.parent_path() / "pack").string();
    // With neither folder present, the path beside the executable is still returned, so the result
    // is never empty.
    return (dir / "pack").string();
}

// The part after the scheme, checked: relative, no "..", no NUL.
bool SafeRelative(const std::string& rest) {
    // C file calls stop at a NUL, so the path opened would differ from the one checked here.
    if (rest.find('\0') != std::string::npos) return false;
    if (!rest.empty() && rest[0] == '/') return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t slash = rest.find('/', start);
        std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string Join(const std::string& root, const std::string& rest) {
    if (rest.empty()) return root;
    if (!root.empty() && root.back() == '/') return root + rest;
    return root + "/" + rest;
}
} // namespace

std::string ResourcePath() {
    std::lock_guard g(gLock);
    if (gResPath.empty()) gResPath = DefaultResourcePath();
    return gResPath;
}

void SetResourcePathInternal(const std::string& dir) {
    std::lock_guard g(gLock);
    std::error_code ec;
    // Made absolute so that a later change of working directory doesn't move the pack. Normalizing
    // keeps a trailing slash, which the loop below strips, though a bare "/" stays.
    fs::path abs = fs::absolute(dir, ec);
    gResPath = ec ? dir : abs.lexically_normal().string();
    while (gResPath.size() > 1 && gResPath.back() == '/') gResPath.pop_back();
}

std::string UserDataDir() {
    std::string dir = OS::GetEnvironment("MORVEK_USER_DIR");
    if (dir.empty()) {
        std::string xdg = OS::GetEnvironment("XDG_DATA_HOME");
        // XDG base directories ignore relative values.
        if (!xdg.empty() && xdg[0] == '/') dir = xdg + "/Morvek";
        else dir = OS::GetEnvironment("HOME") + "/.local/share/Morvek";
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // The mode is set only on a folder created here; an existing one keeps its permissions.
        // After a failure the path is still returned, so callers meet the error when they open a
        // file.
        if (ec) GD::PushError("[files] cannot create the user folder '" + dir + "': " + ec.message());
        else chmod(dir.c_str(), 0700);
    }
    return dir;
}

std::string GlobalizePath(const std::string& path) {
    const std::string res = "res://", user = "user://";
    bool isRes = path.rfind(res, 0) == 0, isUser = path.rfind(user, 0) == 0;
    if (!isRes && !isUser) return path;
    std::string rest = path.substr(isRes ? res.size() : user.size());
    if (!SafeRelative(rest)) {
        GD::PushError("[files] refused path outside its root: '" + LogExcerpt(path) + "'");
        return "";
    }
    return Join(isRes ? ResourcePath() : UserDataDir(), rest);
}

// Applies the same check as GlobalizePath but logs nothing and creates no folder.
bool IsConfinedPath(const std::string& path) {
    bool isRes = path.rfind("res://", 0) == 0, isUser = path.rfind("user://", 0) == 0;
    if (!isRes && !isUser) return false;
    return SafeRelative(path.substr(isRes ? 6 : 7));
}

namespace {
// The pack's project.cfg, read once per resource folder; a missing file is no settings, a broken one
// is logged once and ignored.
struct SettingsFile {
    std::string folder;
    bool loaded = false;
    ConfigFile values;
};
std::mutex gSettingsLock;
SettingsFile gSettings;

std::optional<Variant> FileSetting(const std::string& name) {
    size_t slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    // Read before gSettingsLock is taken, so this lock and gLock are never held together.
    std::string folder = ResourcePath();
    std::lock_guard<std::mutex> lock(gSettingsLock);
    if (!gSettings.loaded || gSettings.folder != folder) {
        // Marked as loaded before the read, so a missing or broken file isn't tried again until
        // the folder changes.
        gSettings = SettingsFile{folder, true, ConfigFile()};
        fs::path file = fs::path(folder) / SettingsFileName;
        std::error_code ec;
        if (fs::exists(file, ec) && gSettings.values.Load(file.string()) != Error::Ok) {
            GD::PushError("[settings] " + file.string() + " could not be read; the built-in settings apply");
            // Drops whatever a failed load may have left behind.
            gSettings.values = ConfigFile();
        }
    }
    // Split at the first slash: "a/b/c" is key "b/c" in section "a".
    std::string section = name.substr(0, slash), key = name.substr(slash + 1);
    if (!gSettings.values.HasSectionKey(section, key)) return std::nullopt;
    return gSettings.values.GetValue(section, key);
}
}

Variant GetSetting(const std::string& name, const Variant& fallback) {
    // Tested before the file, so project.cfg can't override these two names.
    if (name == "application/config/version") return Variant(MORVEK_VERSION);
    if (name == "application/config/name") return Variant("Morvek");
    if (auto v = FileSetting(name)) return *v;
    return fallback;
}

} // namespace engine::ProjectSettings
