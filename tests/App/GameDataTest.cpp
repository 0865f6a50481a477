// Static data loading from res://data/ over the generated pack: the summary line, absent optional files, broken
// and missing ones, and map loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include <sys/stat.h>

#include "App/GameData.h"
#include "Morvek.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"

using namespace Morvek;
using namespace Morvek::App;
namespace fs = std::filesystem;

namespace {

// A private copy of the pack's data folder as res://, so files can be removed or broken.
class GameDataTest : public ::testing::Test {
protected:
    // Builds a fresh resource root for one round. Tests that loop over cases call TearDown and
    // SetUp by hand, so nothing here may rely on running only once per fixture.
    void SetUp() override {
        // The process id and the test name keep programs running side by side, and tests of one
        // program, out of each other's folders.
        _root = fs::temp_directory_path() / ("morvek-gamedata-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an ended run with the same process id would make the copy below fail,
        // because it does not overwrite existing files.
        fs::remove_all(_root);
        fs::create_directories(_root);
        fs::copy(fs::path(MORVEK_PACK_DIR) / "data", _root / "data", fs::copy_options::recursive);
        ProjectSettings::SetResourcePathInternal(_root.string());
        _lines.clear(); // a test that starts over (TearDown, SetUp) sees only the new lines
        // The sink captures the fixture, so it must be taken out before the fixture dies. Each
        // line gets its level as a letter and a space, which is why tests can ask for l[0] == 'E'
        // without checking for an empty line.
        GD::SetSink([this](LogLevel level, const std::string& line) {
            std::lock_guard g(_lock);
            _lines.push_back((level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ") + line);
        });
        // Quiet mode does not keep lines from the sink: the tests read them with it switched on.
        GD::SetQuiet(true);
    }
    // Runs after each round as well as at the end of the test. Replacing the sink stops any later
    // log line from reaching this fixture's members.
    void TearDown() override {
        GD::SetQuiet(false);
        GD::SetSink({});
        fs::remove_all(_root);
    }
    // fs::remove returns false for a file that is not there, so a name the pack does not have
    // fails the test instead of testing nothing. The ASSERT leaves only this helper; the calling
    // test goes on.
    void Remove(const std::string& name) { ASSERT_TRUE(fs::remove(_root / "data" / name)) << name; }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before the next load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_root / "data" / name) << text; }
    // Hands out a copy made under the lock, so callers can loop over it while other threads still
    // log.
    std::vector<std::string> Lines() {
        std::lock_guard g(_lock);
        return _lines;
    }
    // Finds the first information line that starts with the summary's text and cuts off its
    // two-character level prefix: "I [data] gfx=5 ..." becomes "[data] gfx=5 ...". Empty means
    // that no summary was printed.
    std::string SummaryLine() {
        for (const auto& l : Lines())
            if (l.rfind("I [data] gfx=", 0) == 0) return l.substr(2);
        return "";
    }

    fs::path _root;
    // Guards _lines, which the sink may fill from the threads that load maps.
    std::mutex _lock;
    std::vector<std::string> _lines;
};

} // namespace

// The expected counts come from the loaded tables, so the test holds for whatever the pack
// contains. The text stops before the elapsed time, which differs from run to run, and is compared
// as a prefix.
TEST_F(GameDataTest, LoadsThePackAndPrintsOneSummaryLine) {
    auto data = GameData::Load();
    ASSERT_TRUE(data) << data.ErrorText();
    const GameData& d = *data.Value();
    const std::string want = "[data] gfx=" + std::to_string(d.Gfx().Count()) + " bodies=" +
                             std::to_string(d.Chars().BodyCount()) + " maps=" + std::to_string(d.Layout().MapCount()) +
                             " sounds=" + std::to_string(d.Sounds().Count()) + " in ";
    const std::string line = SummaryLine();
    EXPECT_EQ(line.rfind(want, 0), 0u) << line;
    // The prefix check would also pass with every count at zero. This pattern demands counts that
    // start with 1 to 9 and fixes the end of the line; the time itself may be 0 ms.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[data\] gfx=[1-9]\d* bodies=[1-9]\d* maps=[1-9]\d* sounds=[1-9]\d* in \d+ ms)")))
        << line;
    EXPECT_TRUE(d.Atlas().has_value());
    EXPECT_NE(d.Battle(), d.Retos()) << "the pack has both files";
    // Compares addresses, not contents: a loaded table must be an object other than the shared
    // empty one. The test for absent files expects the same address.
    EXPECT_NE(d.Terrain().get(), &Core::Data::TerrainArt::Empty());
    EXPECT_FALSE(d.OccluderMasks().Masks.empty());
}

// Removes the optional files together, so one load has to get through all their defaults. What is
// absent is fine here; the next test shows that some of the same files stop the load when they are
// present but broken.
TEST_F(GameDataTest, AbsentOptionalFilesBecomeTheirDefaults) {
    for (const char* name : {"sounds.json", "worldmap.json", "battle.json", "retos.json", "class_icons.json", "exits.json",
                             "doors.json", "work.json", "terrain_art.json", "occluders.json"})
        Remove(name);
    auto data = GameData::Load();
    ASSERT_TRUE(data) << data.ErrorText();
    const GameData& d = *data.Value();
    EXPECT_NE(SummaryLine().find(" sounds=0 in "), std::string::npos) << SummaryLine();
    EXPECT_EQ(d.Sounds().Count(), 0);
    EXPECT_FALSE(d.Atlas().has_value());
    EXPECT_EQ(d.Battle(), d.Retos()) << "one shared empty default";
    EXPECT_TRUE(d.OccluderMasks().Masks.empty());
    EXPECT_EQ(d.Terrain().get(), &Core::Data::TerrainArt::Empty());
    // Leaving out an optional file must not be logged as an error. Warnings would pass.
    for (const auto& l : Lines()) EXPECT_NE(l[0], 'E') << l;
}

TEST_F(GameDataTest, AMissingOrBrokenFileFailsWithItsNameAndTheParsersError) {
    // One file to damage per row. Rows such as retos.json and terrain_art.json are optional when
    // absent, yet broken text in them makes the whole load fail.
    struct Case {
        std::string file;
        std::optional<std::string> text; // none: removed
        bool summaryPrinted;             // the late tables come after the summary line
    } cases[] = {
        {"gfx.lag", std::nullopt, false},       {"chars.json", "{", false},       {"world.json", std::nullopt, false},
        {"balance.json", "[1, 2]", false},      {"retos.json", "nope", false},
        {"terrain_art.json", "{]", true},        {"occluders.json", "7", true},
    };
    for (const auto& c : cases) {
        // Each row needs an undamaged pack. Without the new copy, the gfx.lag removed by the first
        // row would still be missing and could fail the later rows under the wrong name.
        TearDown();
        SetUp();
        _lines.clear();
        if (c.text) Write(c.file, *c.text);
        else Remove(c.file);
        auto data = GameData::Load();
        ASSERT_FALSE(data) << c.file;
        // rfind with position 0 is a "starts with" test. Only the file name is fixed; the parser's
        // wording after it is left open.
        EXPECT_EQ(data.ErrorText().rfind(c.file, 0), 0u) << data.ErrorText();
        bool logged = false;
        for (const auto& l : Lines()) logged |= l == "E [data] " + data.ErrorText();
        EXPECT_TRUE(logged) << c.file;
        // A printed summary does not mean that the load succeeded: for terrain_art.json and
        // occluders.json it is already out when the failure comes.
        EXPECT_EQ(!SummaryLine().empty(), c.summaryPrinted) << c.file;
    }
}

// Sounds are not worth refusing to start for: a broken sounds.json or a bad entry in it is named once, with the
// file and the parser's error, and the client runs on without those sounds.
TEST_F(GameDataTest, ABrokenSoundTableOrEntryIsNamedOnceAndTheRestLoads) {
    // `warning` is the start of the expected line, and `sounds` is how many entries survive. In
    // the second row "a" loads and the entry with the empty key is dropped, which leaves 1.
    struct Case {
        const char* text;
        const char* warning;
        int sounds;
    } cases[] = {
        {"{\"x\":", "W [data] sounds.json", 0},
        {R"({"sounds": [{"key": "a", "file": "a.wav"}, {"key": "", "file": "b.wav"}]})",
         "W [data] sounds.json: $.sounds[1].key: empty sound key; that sound stays silent", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        _lines.clear();
        Write("sounds.json", c.text);
        auto data = GameData::Load();
        ASSERT_TRUE(data) << data.ErrorText();
        EXPECT_EQ(data.Value()->Sounds().Count(), c.sounds);
        int warned = 0;
        for (const auto& l : Lines()) {
            // The comparison adds 1 for each matching line, so the check after the loop catches a
            // repeated warning as well as a missing one.
            warned += l.rfind(c.warning, 0) == 0;
            EXPECT_NE(l[0], 'E') << l;
        }
        EXPECT_EQ(warned, 1);
        EXPECT_FALSE(SummaryLine().empty());
    }
}

// A sounds.json that cannot be read (a folder, a pipe, a huge file, one without permission) is treated as a
// malformed one: the client starts without sounds and says why, naming the file.
TEST_F(GameDataTest, AnUnreadableSoundTableCostsOnlyTheSounds) {
    // `make` receives the path of sounds.json after the original is gone and puts the unusable
    // thing there.
    struct Case {
        std::string what;
        std::function<void(const fs::path&)> make;
        std::string warning;
    };
    // The huge file is only extended to its size: 300 << 20 is 314572800 bytes, above the limit of
    // 256 MB, which is 268435456. The malformed row gives only the start of its warning because
    // the parser's text follows.
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "W [data] sounds.json: es una carpeta, no un archivo; the client plays no sounds"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "W [data] sounds.json: es una tubería (FIFO), no un archivo; the client plays no sounds"},
        {"huge", [](const fs::path& p) { std::ofstream(p).close(); fs::resize_file(p, uintmax_t(300) << 20); },
         "W [data] sounds.json: es demasiado grande (300 MB; el máximo es 256 MB); the client plays no sounds"},
        {"malformed", [](const fs::path& p) { std::ofstream(p) << "{\"x\":"; }, "W [data] sounds.json: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        _lines.clear();
        // The original must go first, since mkfifo fails on a path that already exists.
        Remove("sounds.json");
        c.make(_root / "data" / "sounds.json");
        auto data = GameData::Load();
        ASSERT_TRUE(data) << data.ErrorText();
        EXPECT_EQ(data.Value()->Sounds().Count(), 0);
        // A count of zero would also fit a file that is simply absent, so the table must say that
        // it was refused.
        EXPECT_TRUE(data.Value()->Sounds().Refused());
        int warned = 0;
        for (const auto& l : Lines()) {
            // The start and the end are checked apart because in the malformed row the parser's
            // own message stands between them.
            warned += l.rfind(c.warning, 0) == 0 && l.find("; the client plays no sounds") != std::string::npos;
            EXPECT_NE(l[0], 'E') << l;
        }
        EXPECT_EQ(warned, 1) << ::testing::PrintToString(Lines());
        EXPECT_NE(SummaryLine().find(" sounds=0 "), std::string::npos) << SummaryLine();
    }
}

TEST_F(GameDataTest, AnUnreadableFileIsReportedAsSuch) {
    // Permission bits do not stop the superuser, so the load would succeed and the test would fail
    // for no reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // TearDown can still delete the file: that takes write permission on the folder, not on the
    // file.
    fs::permissions(_root / "data" / "doors.json", fs::perms::none);
    auto data = GameData::Load();
    ASSERT_FALSE(data);
    EXPECT_EQ(data.ErrorText().rfind("doors.json: no se puede leer", 0), 0u) << data.ErrorText();
}

// Whatever stands in a data file's place is named as what it is, never read (a pipe would block the reader for
// ever, a device or a huge file would eat the memory) and reported with the file's name.
TEST_F(GameDataTest, SomethingThatIsNoDataFileIsNamedAsWhatItIs) {
    // `problem` is the full text after the file name, compared as a whole and not as a prefix.
    struct Case {
        std::string file;
        std::function<void(const fs::path&)> make;
        std::string problem;
    };
    // The link to /dev/zero shows that the target is judged and not the link. A load that opened
    // one of the pipes for reading would hang here, because no one ever opens the writing end.
    const std::vector<Case> cases = {
        {"gfx.lag", [](const fs::path& p) { fs::create_directory(p); }, "es una carpeta, no un archivo"},
        {"gfx.lag", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "es una tubería (FIFO), no un archivo"},
        {"gfx.lag", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "es un dispositivo, no un archivo"},
        {"world.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "es una tubería (FIFO), no un archivo"},
        {"doors.json", [](const fs::path& p) { fs::create_directory(p); }, "es una carpeta, no un archivo"},
        // Sparse: the size is what counts, no disk is used.
        {"chars.json", [](const fs::path& p) { std::ofstream(p).close(); fs::resize_file(p, uintmax_t(300) << 20); },
         "es demasiado grande (300 MB; el máximo es 256 MB)"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Remove(c.file);
        c.make(_root / "data" / c.file);
        auto data = GameData::Load();
        ASSERT_FALSE(data) << c.file;
        EXPECT_EQ(data.ErrorText(), c.file + ": " + c.problem);
        // Said once, as what it is: never "falta" first, as if the file were not there.
        std::vector<std::string> errors;
        // Collects all error lines, so the comparison below fails on a second message as well as
        // on a different one.
        for (const auto& l : Lines())
            if (l[0] == 'E') errors.push_back(l);
        EXPECT_EQ(errors, std::vector<std::string>{"E [data] " + data.ErrorText()}) << c.file;
    }
    // A map file the same: the pipe is named, and the load returns instead of waiting on it.
    TearDown();
    // The last row left a damaged pack, and the layout has to load before one of its maps can be
    // tried.
    SetUp();
    auto data = GameData::Load();
    ASSERT_TRUE(data) << data.ErrorText();
    // A reference into the layout that `data` owns, so `data` has to stay alive until the last
    // check.
    const auto& first = data.Value()->Layout().Maps().front();
    Remove(first.File);
    // The pipe takes the map's place after the static load has succeeded, so only LoadMap meets
    // it.
    ASSERT_EQ(::mkfifo((_root / "data" / first.File).c_str(), 0600), 0);
    auto map = data.Value()->LoadMap(first.Number);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.ErrorText(), first.File + ": es una tubería (FIFO), no un archivo");
}

TEST_F(GameDataTest, LoadsMapsOfTheLayoutOnDemand) {
    auto data = GameData::Load();
    ASSERT_TRUE(data) << data.ErrorText();
    const GameData& d = *data.Value();
    ASSERT_GT(d.Layout().MapCount(), 0);
    const auto& first = d.Layout().Maps().front();
    auto map = d.LoadMap(first.Number);
    ASSERT_TRUE(map) << map.ErrorText();
    EXPECT_EQ(d.DesignOf(first.Number), first.Design);
    // The same unknown number gets two answers: DesignOf falls back to the number itself, while
    // LoadMap below refuses it with an error that names world.json.
    EXPECT_EQ(d.DesignOf(60000), 60000) << "a map the layout does not know is its own design";

    auto unknown = d.LoadMap(60000);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.ErrorText().find("no figura en world.json"), std::string::npos);
    // This map has just loaded successfully. That it fails once its file is gone shows that
    // LoadMap goes back to the disk on each call and does not answer from an earlier result.
    Remove(first.File);
    auto missing = d.LoadMap(first.Number);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.ErrorText(), first.File + ": falta (lo escribe morvek-pack import-map)");
    Write(first.File, "broken");
    auto broken = d.LoadMap(first.Number);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.ErrorText().rfind(first.File, 0), 0u) << broken.ErrorText();
}

// Calls LoadMap on one shared object from eight threads without a lock of the test's own.
TEST_F(GameDataTest, MapsLoadOnSeveralWorkersAtOnce) {
    auto data = GameData::Load();
    ASSERT_TRUE(data) << data.ErrorText();
    std::shared_ptr<const GameData> d = data.Value();
    std::vector<std::thread> workers;
    // Workers only count their successes and the check comes after the joins. The lambdas hold
    // references to this counter and to `d`, so every thread must be joined before the test
    // returns.
    std::atomic<int> ok{0};
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&, i] {
            const auto& maps = d->Layout().Maps();
            // The remainder keeps the index valid for a small pack and makes workers share a map:
            // with 3 maps, workers 0, 3 and 6 all load the first one.
            if (d->LoadMap(maps[std::size_t(i) % maps.size()].Number)) ++ok;
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(ok.load(), 8);
}
