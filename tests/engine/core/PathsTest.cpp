#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/DirAccess.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("morvek-paths-" + std::to_string(getpid()));
        fs::remove_all(_root);
        // Only the pack's folders are made. The user folder is left out so that a test can see it
        // appear.
        fs::create_directories(_root / "pack" / "data");
        setenv("MORVEK_USER_DIR", (_root / "user").c_str(), 1);
        ProjectSettings::SetResourcePathInternal((_root / "pack").string());
        // Many of these tests provoke errors on purpose, so the terminal is kept quiet until
        // TearDown.
        GD::SetQuiet(true);
    }
    void TearDown() override {
        GD::SetQuiet(false);
        fs::remove_all(_root);
    }
    fs::path _root;
};
} // namespace

TEST_F(Paths, RootsMapToTheirFoldersAndUserIsCreatedOnFirstUse) {
    EXPECT_FALSE(fs::exists(_root / "user"));
    EXPECT_EQ(ProjectSettings::GlobalizePath("res://data/gfx.lag"), (_root / "pack" / "data" / "gfx.lag").string());
    EXPECT_EQ(ProjectSettings::GlobalizePath("user://cuenta.cfg"), (_root / "user" / "cuenta.cfg").string());
    EXPECT_TRUE(fs::is_directory(_root / "user"));
    // A path without one of the two prefixes passes through unchanged.
    EXPECT_EQ(ProjectSettings::GlobalizePath("/tmp/x"), "/tmp/x");
}

TEST_F(Paths, EscapesFromTheRootsAreRefused) {
    for (const char* bad : {"res://../secret", "res://data/../../etc/passwd", "user://..", "user://a/../../b", "res:///etc/passwd",
                            "user:///home/x"}) {
        EXPECT_EQ(ProjectSettings::GlobalizePath(bad), "") << bad;
        EXPECT_FALSE(ProjectSettings::IsConfinedPath(bad)) << bad;
        EXPECT_FALSE(FileAccess::FileExists(bad)) << bad;
        // Write mode matters here, because a path let through could create a file outside the
        // root.
        EXPECT_EQ(FileAccess::Open(bad, FileAccess::ModeFlags::Write), nullptr) << bad;
        EXPECT_EQ(FileAccess::GetOpenError(), Error::FileBadPath) << bad;
    }
    // Names that only look like "..".
    EXPECT_NE(ProjectSettings::GlobalizePath("res://data/..hidden"), "");
    // Dots inside a longer name are ordinary characters; just a whole part equal to ".." climbs.
    EXPECT_NE(ProjectSettings::GlobalizePath("user://a..b/c"), "");
}

TEST_F(Paths, FilesAndFoldersRoundTrip) {
    // "capturas" does not exist yet either, so both levels have to be created.
    EXPECT_EQ(DirAccess::MakeDirRecursiveAbsolute("user://capturas/2026"), Error::Ok);
    EXPECT_TRUE(DirAccess::DirExistsAbsolute("user://capturas/2026"));
    {
        // The inner scope destroys the writer, so the text is on disk before the checks below read
        // it.
        auto f = FileAccess::Open("user://capturas/a.txt", FileAccess::ModeFlags::Write);
        ASSERT_NE(f, nullptr);
        // StoreLine adds a line break and StoreString does not, hence "línea uno\ndos" with no
        // break at the end.
        f->StoreLine("línea uno");
        f->StoreString("dos");
    }
    EXPECT_TRUE(FileAccess::FileExists("user://capturas/a.txt"));
    EXPECT_FALSE(FileAccess::FileExists("user://capturas/2026")); // a folder is not a file
    EXPECT_EQ(FileAccess::GetFileAsString("user://capturas/a.txt"), "línea uno\ndos");
    auto f = FileAccess::Open("user://capturas/a.txt", FileAccess::ModeFlags::Read);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLine(), "línea uno");
    // The last line has no line break but must still be returned whole, and the end of the file
    // counts as reached after it.
    EXPECT_EQ(f->GetLine(), "dos");
    EXPECT_TRUE(f->EofReached());
    f.reset();
    // Listings give bare names without the path, with files and folders kept apart.
    EXPECT_EQ(DirAccess::GetFilesAt("user://capturas"), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(DirAccess::GetDirectoriesAt("user://capturas"), (std::vector<std::string>{"2026"}));
    EXPECT_EQ(DirAccess::RemoveAbsolute(ProjectSettings::GlobalizePath("user://capturas/a.txt")), Error::Ok);
    EXPECT_FALSE(FileAccess::FileExists("user://capturas/a.txt"));
    EXPECT_EQ(DirAccess::RemoveAbsolute("user://capturas/a.txt"), Error::FileNotFound);
}

TEST_F(Paths, MissingFilesGiveAnErrorCodeAndNoData) {
    // Empty data alone could also mean an empty file, so the caller needs GetOpenError to tell the
    // two apart.
    EXPECT_TRUE(FileAccess::GetFileAsBytes("res://data/missing.json").empty());
    EXPECT_EQ(FileAccess::GetOpenError(), Error::FileNotFound);
    EXPECT_EQ(FileAccess::Open("res://data", FileAccess::ModeFlags::Read), nullptr);
    // The folder exists, so the error is FileCantOpen and not FileNotFound.
    EXPECT_EQ(FileAccess::GetOpenError(), Error::FileCantOpen);
}

TEST_F(Paths, AtomicStoreReplacesTheFileAndCanKeepItPrivate) {
    std::string data = "secret";
    // The last argument asks for a private file, readable and writable by its owner alone.
    ASSERT_EQ(FileAccess::StoreFileAtomic("user://p.bin", data.data(), data.size(), true), Error::Ok);
    struct stat st {};
    ASSERT_EQ(stat(ProjectSettings::GlobalizePath("user://p.bin").c_str(), &st), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    data = "second";
    ASSERT_EQ(FileAccess::StoreFileAtomic("user://p.bin", data.data(), data.size(), false), Error::Ok);
    EXPECT_EQ(FileAccess::GetFileAsString("user://p.bin"), "second");
    EXPECT_EQ(DirAccess::GetFilesAt("user://"), (std::vector<std::string>{"p.bin"})); // no temporary left behind
    // A missing parent folder is an error; the store does not create it.
    EXPECT_EQ(FileAccess::StoreFileAtomic("user://no/such/dir/p.bin", "x", 1, false), Error::FileNotFound);
}

TEST(ProjectSettingsTest, VersionIsABuildConstant) {
    EXPECT_FALSE(ProjectSettings::GetSetting("application/config/version").AsString().empty());
    EXPECT_EQ(ProjectSettings::GetSetting("no/such/setting", 5).AsInt(), 5);
}

TEST_F(Paths, SettingsComeFromThePacksProjectFileElseTheFallback) {
    fs::path pack = _root / "pack-with-settings";
    fs::create_directories(pack);
    std::FILE* f = std::fopen((pack / "project.cfg").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A setting's full name is its section, a slash and its key: "update/site" under [morvek] is
    // asked for as "morvek/update/site".
    std::fputs("[morvek]\nupdate/site=\"https://example.org/morvek\"\n[application]\nconfig/version=\"9.9.9\"\n", f);
    std::fclose(f);
    // The file is written and closed before the switch, so its settings are complete when this
    // pack becomes current.
    ProjectSettings::SetResourcePathInternal(pack.string());
    EXPECT_EQ(ProjectSettings::GetSetting("morvek/update/site", "").AsString(), "https://example.org/morvek");
    EXPECT_EQ(ProjectSettings::GetSetting("morvek/discord/application_id", "none").AsString(), "none");
    EXPECT_NE(ProjectSettings::GetSetting("application/config/version").AsString(), "9.9.9") << "build constants stay";

    // No file, or one that does not parse: the fallbacks.
    ProjectSettings::SetResourcePathInternal((_root / "pack").string());
    // Changing the pack must also drop the settings of the one before, or the site address would
    // still be found.
    EXPECT_EQ(ProjectSettings::GetSetting("morvek/update/site", "").AsString(), "");
    fs::path broken = _root / "pack-broken";
    fs::create_directories(broken);
    f = std::fopen((broken / "project.cfg").c_str(), "w");
    // Neither the section's bracket nor the value's quote is closed, so the file cannot be parsed.
    std::fputs("[morvek\nupdate/site=\"x\n", f);
    std::fclose(f);
    ProjectSettings::SetResourcePathInternal(broken.string());
    EXPECT_EQ(ProjectSettings::GetSetting("morvek/update/site", "fallback").AsString(), "fallback");
}
