#pragma once
// Checks shared by the data parsers.
#include <string_view>

namespace Morvek::Core::Data {

// A plain file name that stays inside its folder: 1..64 of A-Z a-z 0-9 _ - ., not starting with '.'.
inline bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// A relative asset path: plain names joined by '/', no "..", no leading '/'.
inline bool IsPlainAssetPath(std::string_view path) {
    if (path.empty() || path.size() > 256) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsPlainFileName(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}
