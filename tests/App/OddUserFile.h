#pragma once
// Odd things in place of a file of the user folder: a pipe (read, it would block for ever), a folder, and a file
// of 300 MB (sparse: no disk used), with the words the client's reader finds for each.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Morvek::Tests {

struct OddUserFile {
    std::string kind;
    std::function<void(const std::filesystem::path&)> make;
    std::string problem;
    std::filesystem::file_type type; // what stays at the path
};

inline std::vector<OddUserFile> OddUserFiles() {
    return {
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "es una tubería (FIFO), no un archivo", std::filesystem::file_type::fifo},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "es una carpeta, no un archivo", std::filesystem::file_type::directory},
        {"huge",
         [](const std::filesystem::path& p) {
             std::ofstream(p).close();
             std::filesystem::resize_file(p, uintmax_t(300) << 20);
         },
         "es demasiado grande (300 MB; el máximo es 1 MB)", std::filesystem::file_type::regular},
    };
}

} // namespace Morvek::Tests
