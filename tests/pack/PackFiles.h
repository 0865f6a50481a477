#pragma once
// Helpers of the pack tests: walking a generated pack and reading its files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace PackTest {

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes(in ? std::filesystem::file_size(p) : 0);
    if (!bytes.empty()) in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}
inline std::string ReadText(const std::filesystem::path& p) {
    auto b = ReadAll(p);
    return std::string(b.begin(), b.end());
}
// Every regular file under root, by path relative to root.
inline std::map<std::string, std::vector<uint8_t>> Tree(const std::filesystem::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).generic_string()] = ReadAll(e.path());
    return files;
}
// A fresh, empty folder under the system temp folder.
inline std::filesystem::path TempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("morvek-pack-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

}
