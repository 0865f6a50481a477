#include "Core/Data/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using Morvek::Core::Data::DataFile;
namespace fs = std::filesystem;

namespace {
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name varies only with the process id, so tests run in one process share this path;
        // clearing it first keeps leftovers out.
        _dir = fs::temp_directory_path() / ("morvek-datafile-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(_dir / name, std::ios::binary) << bytes;
        return (_dir / name).string();
    }
    fs::path _dir;
};
} // namespace

TEST_F(DataFileTest, ReadsUpToTheCapAndRefusesPastIt) {
    // The length is passed because of the NUL inside; without it the string would stop after
    // "abc". These 12 bytes just meet the cap of 12, and the added "k" makes 13.
    const std::string bytes("abc\0def\nghij", 12);
    auto read = DataFile::Load(Write("a.bin", bytes), 12);
    EXPECT_EQ(read.Bytes, bytes);
    EXPECT_EQ(read.Problem, "");
    read = DataFile::Load(Write("b.bin", bytes + "k"), 12);
    EXPECT_EQ(read.Bytes, std::nullopt);
    EXPECT_EQ(read.Problem.rfind("es demasiado grande (", 0), 0u) << read.Problem;
    read = DataFile::Load(Write("empty.bin", ""));
    // An empty file gives an empty string, not nullopt, which tells it apart from a missing one.
    EXPECT_EQ(read.Bytes, "");
    // Nothing there is no problem, only no bytes.
    for (const fs::path& p : {_dir / "none.json", _dir / "a.bin" / "below"}) {
        read = DataFile::Load(p.string());
        EXPECT_EQ(read.Bytes, std::nullopt) << p;
        EXPECT_EQ(read.Problem, "") << p;
    }
}

TEST_F(DataFileTest, AFileThatSaysItIsEmptyButIsNotStillMeetsTheCap) {
    // /proc files report size 0 and then give bytes: the cap holds on what is read, not on what was claimed.
    if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "no /proc";
    auto read = DataFile::Load("/proc/self/status", 16);
    EXPECT_EQ(read.Bytes, std::nullopt);
    EXPECT_EQ(read.Problem.rfind("es demasiado grande (más de ", 0), 0u) << read.Problem;
    read = DataFile::Load("/proc/self/status");
    ASSERT_TRUE(read.Bytes);
    EXPECT_NE(read.Bytes->find("Name:"), std::string::npos);
}

// Whatever stands at the path is named as what it is and never opened for reading; engine paths are read too.
TEST_F(DataFileTest, NamesWhatIsNoFileAndReadsEnginePaths) {
    // Nobody writes to this FIFO, so an ordinary open for reading would block and hang the test.
    ASSERT_EQ(::mkfifo((_dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(_dir / "folder");
    fs::create_symlink("/dev/null", _dir / "device");
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {{"pipe", "es una tubería (FIFO), no un archivo"},
                 {"folder", "es una carpeta, no un archivo"},
                 {"device", "es un dispositivo, no un archivo"}};
    for (const auto& c : cases) {
        auto read = DataFile::Load((_dir / c.name).string());
        EXPECT_EQ(read.Bytes, std::nullopt) << c.name;
        EXPECT_EQ(read.Problem, c.problem) << c.name;
    }
    Write("user.cfg", "[a]\nb=1\n");
    setenv("MORVEK_USER_DIR", _dir.c_str(), 1);
    auto read = DataFile::Load("user://user.cfg");
    // The environment belongs to the whole process, so the variable goes before the checks and
    // cannot reach later tests.
    unsetenv("MORVEK_USER_DIR");
    EXPECT_EQ(read.Bytes, "[a]\nb=1\n");
    EXPECT_EQ(read.Problem, "");
}
