#pragma once
// Turns "res://" and "user://" paths into file-system paths for the image and resource loaders.
#include <string>

namespace engine::ResourcePaths {

// Plain paths pass unchanged. A res:// or user:// path with a ".." part gives an empty string,
// so data files cannot point outside their folder.
std::string Globalize(const std::string& path);

} // namespace engine::ResourcePaths
