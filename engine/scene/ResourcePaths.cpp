#include "engine/scene/ResourcePaths.h"

#include <cstdlib>

#if __has_include("engine/core/ProjectSettings.h")
#include "engine/core/ProjectSettings.h"
#define MORVEK_HAVE_PROJECT_SETTINGS 1
#endif

namespace engine::ResourcePaths {

namespace {
bool HasParentPart(const std::string& rest) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        // Compares whole parts between slashes, so "a/../b" matches while "a..b" does not.
        if (rest.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

[[maybe_unused]] std::string FallbackRoot(bool user) {
    if (!user) {
        const char* dir = std::getenv("MORVEK_RES_DIR");
        // A variable set to an empty string counts as unset.
        return dir && *dir ? std::string(dir) + "/" : std::string("./");
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/morvek/";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/morvek/";
}
} // namespace

std::string Globalize(const std::string& path) {
    bool res = path.starts_with("res://");
    bool user = path.starts_with("user://");
    if (!res && !user) return path;
    std::string rest = path.substr(res ? 6 : 7);
    if (HasParentPart(rest)) return {};
#ifdef MORVEK_HAVE_PROJECT_SETTINGS
    return ProjectSettings::GlobalizePath(path);
#else
    while (rest.starts_with("/")) rest.erase(0, 1);
    return FallbackRoot(user) + rest;
#endif
}

} // namespace engine::ResourcePaths
