#pragma once
// The project's settings and its two path roots: res:// (the read-only resource pack) and user://
// (the per-user data folder).
#include <string>

#include "engine/core/Variant.h"

namespace engine::ProjectSettings {

// "res://a/b" and "user://a/b" become OS paths; any other path is returned unchanged. A path under
// res:// or user:// with a ".." segment, or one that escapes to an absolute path, is refused: the
// result is empty and an error is logged.
std::string GlobalizePath(const std::string& path);
// True when `path` is one GlobalizePath accepts and maps into a root (res:// or user://).
bool IsConfinedPath(const std::string& path);

// "application/config/version" and "application/config/name" are build constants. Any other name
// "section/key" is read from project.cfg in the pack folder (ConfigFile text format, [section] key=value),
// so a packager can set it without a rebuild; absent there, `fallback` is the value.
inline constexpr const char* SettingsFileName = "project.cfg";
Variant GetSetting(const std::string& name, const Variant& fallback = Variant());

// The pack folder. The host sets it from --res; until then the folder "pack" beside the executable
// (or beside its bin/ folder, as in the build tree).
std::string ResourcePath();
void SetResourcePathInternal(const std::string& dir);
// $MORVEK_USER_DIR, else $XDG_DATA_HOME/Morvek, else ~/.local/share/Morvek; created on first use.
std::string UserDataDir();

} // namespace engine::ProjectSettings
