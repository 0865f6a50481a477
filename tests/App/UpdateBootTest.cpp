// The start-up install of a staged update on temporary folders: a signed good update, refused ones (unsigned,
// tampered, unsafe paths), the retry policy, the lock of another client and the relaunch.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "App/UpdateBoot.h"
#include "Core/Platform/SingleInstance.h"
#include "Core/Platform/Updater.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "net/UpdateSite.h"

namespace fs = std::filesystem;
using Morvek::App::UpdateBoot;
namespace Update = Morvek::Core::Update;

namespace {

using netpeer::KeyPair;

// Creates missing parent folders and replaces old content. The stream is a temporary, closed at
// the end of its statement, so the text is on file before the permissions are set. By default the
// file is not executable.
void Write(const fs::path& path, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, perms);
}

// A missing or unreadable file gives an empty string, not an error, so a comparison with the
// expected text fails instead of throwing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes its arguments beside itself; the rename makes them appear all at once.
const char* const NewExe = "#!/bin/sh\nd=\"$(dirname \"$0\")\"\nprintf '%s\\n' \"$@\" > \"$d/relaunched.tmp\"\n"
                           "mv \"$d/relaunched.tmp\" \"$d/relaunched.txt\"\n";

// The members are public because the case table of the refusal test holds lambdas that reach them
// through an UpdateBootTest reference, which protected access would not allow.
class UpdateBootTest : public ::testing::Test {
public:
    // Builds a private install folder holding version 1.1.0 and points UpdateBoot at it. The reset
    // comes before the setters, so a test starts from these settings and nothing an earlier one
    // left. Also called by hand between the refusal cases.
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/morvek-update-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        _base = tmpl;
        _dir = _base / "install";
        fs::create_directories(_dir);
        fs::create_directories(_base / "run");
        setenv("XDG_RUNTIME_DIR", (_base / "run").c_str(), 1);
        Write(_dir / "morvek", "#!/bin/sh\necho old\n", fs::perms::owner_all);
        Write(_dir / "data" / "gfx.txt", "old gfx");
        UpdateBoot::ResetForTests();
        UpdateBoot::SetExeForTests((_dir / "morvek").string());
        UpdateBoot::SetEnabledForTests(true);
        UpdateBoot::SetPublicKeyForTests(_keys.PublicBase64());
        UpdateBoot::SetVersionForTests("1.1.0");
        // The sink captures this fixture, so TearDown has to take it out before the object goes
        // away.
        engine::GD::SetSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard g(_logLock);
            _log += line + "\n";
        });
        engine::GD::SetQuiet(true);
    }
    // Removes the hooks before the folders. Clearing _waits lets the refusal test count from zero
    // in each case. The cleanup uses error codes, so a folder that cannot be removed does not
    // throw.
    void TearDown() override {
        engine::GD::SetSink({});
        engine::GD::SetQuiet(false);
        UpdateBoot::ResetForTests();
        unsetenv("XDG_RUNTIME_DIR");
        _waits.clear();
        std::error_code ec;
        fs::permissions(_base, fs::perms::owner_all, ec);
        fs::remove_all(_base, ec);
    }

    struct Entry {
        std::string path, content;
    };
    // Stages files and writes the manifest that lists them, signed by `signer` (none: unsigned).
    std::string Stage(const std::vector<Entry>& files, const KeyPair* signer, const std::string& version = "1.2.0") {
        // Without a signer no signature file is written. The signature covers exactly the returned
        // text, so a caller can alter that text and write it back to get a manifest that no longer
        // matches.
        fs::path staged = Update::StagedFilesDir(_dir.string());
        std::string json = "{\"version\":\"" + version + "\",\"files\":[";
        for (size_t i = 0; i < files.size(); ++i) {
            const auto& f = files[i];
            // An unsafe path is still listed in the manifest but its file is not written,
            // otherwise the test itself would put a file outside the staging folder.
            if (Update::IsSafeRelativePath(f.path)) Write(staged / f.path, f.content);
            // Paths go in without JSON escaping, so they must hold no quotes or backslashes. Size
            // and hash come from the content: "new gfx" is listed with size 7.
            json += std::string(i ? "," : "") + "{\"path\":\"" + f.path + "\",\"size\":" +
                    std::to_string(f.content.size()) + ",\"sha256\":\"" + Update::Sha256Hex(f.content) + "\"}";
        }
        json += "]}";
        Write(Update::ManifestPath(_dir.string()), json);
        if (signer) Write(Update::SignaturePath(_dir.string()), signer->Sign(json));
        return json;
    }
    // Covers three situations: the executable replaced, a data file replaced, and a file in
    // data/maps, a folder SetUp does not create.
    std::vector<Entry> GoodFiles() const {
        return {{"morvek", NewExe}, {"data/gfx.txt", "new gfx"}, {"data/maps/1.map", "map one"}};
    }
    bool StagingExists() const { return fs::exists(Update::StagingDir(_dir.string())); }
    // Waits between two attempts are counted instead of slept; `onWait` sees each one's number (from 1).
    void CountWaits(std::function<void(int)> onWait = {}) {
        // The wait is recorded before onWait runs, so the first call gets 1. The list is not
        // cleared here: a second CountWaits in the same test goes on from the waits already
        // counted.
        UpdateBoot::SetSleepForTests([this, onWait](int ms) {
            _waits.push_back(ms);
            if (onWait) onWait(int(_waits.size()));
        });
    }
    // The expected list for n waits, each of RetryMs. Comparing whole lists checks the number of
    // waits and their length together; Waits(0) is the empty list.
    std::vector<int> Waits(size_t n) const { return std::vector<int>(n, UpdateBoot::RetryMs); }
    std::string Log() {
        std::lock_guard g(_logLock);
        return _log;
    }
    // The relaunched executable writes its arguments; a shell on a busy machine may take a while to start.
    std::string WaitForRelaunch() {
        // The limit only matters on failure: the loop ends as soon as the file exists. After a
        // timeout the result is an empty string, which fails a comparison with the expected
        // arguments.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::exists(_dir / "relaunched.txt") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Read(_dir / "relaunched.txt");
    }
    // Holds only while no install has succeeded in this test, since the log keeps growing, and
    // only if the test has not made data/maps itself.
    void ExpectOldFilesAndNoInstall() {
        EXPECT_EQ(Read(_dir / "morvek"), "#!/bin/sh\necho old\n");
        EXPECT_EQ(Read(_dir / "data" / "gfx.txt"), "old gfx");
        EXPECT_FALSE(fs::exists(_dir / "data" / "maps"));
        EXPECT_EQ(Log().find("[actualizar] reiniciando"), std::string::npos) << Log();
    }

    // Made once per fixture object, so the key stays the same when a test calls TearDown and SetUp
    // again.
    KeyPair _keys;
    fs::path _base, _dir;
    std::mutex _logLock;
    std::string _log;
    std::vector<int> _waits;
};

// Seconds as a fraction, from the steady clock, so a change of the system time does not disturb
// the measure.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The new client gets "--" and "--updated" first, then the forwarded arguments: server keeps its
// value, no-login-tour with value "1" becomes a bare flag, and account is left out.
TEST_F(UpdateBootTest, SignedUpdateIsInstalledAndTheNewClientStartedWithTheForwardedArguments) {
    Stage(GoodFiles(), &_keys);
    const UpdateBoot::Args args = {{"server", "s"}, {"no-login-tour", "1"}, {"account", "a"}};
    EXPECT_TRUE(UpdateBoot::ApplyAtStart(args));
    EXPECT_EQ(WaitForRelaunch(), "--\n--updated\n--server\ns\n--no-login-tour\n");
    EXPECT_EQ(Read(_dir / "data" / "gfx.txt"), "new gfx");
    EXPECT_EQ(Read(_dir / "data" / "maps" / "1.map"), "map one");
    // Stage wrote the new executable without the execute bit, so the install must have set it.
    EXPECT_TRUE((fs::status(_dir / "morvek").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FALSE(StagingExists());
    EXPECT_FALSE(UpdateBoot::ApplyFailed());
    EXPECT_EQ(UpdateBoot::ExitCode(), 0);
    EXPECT_NE(Log().find("[actualizar] instalando versión 1.2.0, 3 archivos\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("[actualizar] reiniciando ("), std::string::npos) << Log();
    // The lock was given back for the new client.
    EXPECT_TRUE(Morvek::Core::SingleInstance::TryAcquire());
}

// Each case changes one thing about an otherwise good update, and all must end alike: refused
// without a retry, staging removed, old files kept. Version 1.1 counts as not newer than the
// running 1.1.0.
TEST_F(UpdateBootTest, RefusedUpdatesInstallNothingAndRemoveTheStagingFolder) {
    // Its signature is well formed and matches the manifest, but not the public key given to
    // UpdateBoot in SetUp.
    KeyPair stranger;
    struct Case {
        const char* name;
        std::function<void(UpdateBootTest&)> stage;
    } cases[] = {
        {"unsigned", [](UpdateBootTest& t) { t.Stage(t.GoodFiles(), nullptr); }},
        {"signed by another key", [&](UpdateBootTest& t) { t.Stage(t.GoodFiles(), &stranger); }},
        {"tampered file",
         [](UpdateBootTest& t) {
             t.Stage(t.GoodFiles(), &t._keys);
             // Written after signing, so the manifest and its signature stay good and only the
             // file's content disagrees: 8 bytes where 7 are listed, and another hash.
             Write(fs::path(Update::StagedFilesDir(t._dir.string())) / "data/gfx.txt", "evil gfx");
         }},
        {"missing file",
         [](UpdateBootTest& t) {
             t.Stage(t.GoodFiles(), &t._keys);
             fs::remove(fs::path(Update::StagedFilesDir(t._dir.string())) / "data/maps/1.map");
         }},
        {"tampered manifest",
         [](UpdateBootTest& t) {
             std::string json = t.Stage(t.GoodFiles(), &t._keys);
             // The first match is the version field, which Stage writes at the start. The
             // signature on disk still belongs to the text with 1.2.0.
             json.replace(json.find("1.2.0"), 5, "9.9.9");
             Write(Update::ManifestPath(t._dir.string()), json);
         }},
        {"garbage signature",
         [](UpdateBootTest& t) {
             t.Stage(t.GoodFiles(), &t._keys);
             Write(Update::SignaturePath(t._dir.string()), "bm90IGEgc2lnbmF0dXJl");
         }},
        {"signed but older than the running build", [](UpdateBootTest& t) { t.Stage(t.GoodFiles(), &t._keys, "1.0.9"); }},
        {"signed but the running build itself", [](UpdateBootTest& t) { t.Stage(t.GoodFiles(), &t._keys, "1.1"); }},
        {"the running build has no dotted version",
         [](UpdateBootTest& t) {
             // Lasts for this case only: the SetUp before the next one sets 1.1.0 again.
             UpdateBoot::SetVersionForTests("dev");
             t.Stage(t.GoodFiles(), &t._keys);
         }},
        {"parent path", [](UpdateBootTest& t) { t.Stage({{"morvek", NewExe}, {"../escaped.txt", "x"}}, &t._keys); }},
        {"absolute path", [](UpdateBootTest& t) { t.Stage({{"morvek", NewExe}, {"/tmp/escaped.txt", "x"}}, &t._keys); }},
        {"into the staging area",
         [](UpdateBootTest& t) { t.Stage({{"morvek", NewExe}, {"update/staging/x", "x"}}, &t._keys); }},
        {"symlinked folder leads outside",
         [](UpdateBootTest& t) {
             // The path lib/escaped.txt has nothing wrong in its text. It leaves the install
             // folder only because lib there is a link, so the check has to look at the disk.
             fs::create_directories(t._base / "outside");
             fs::create_directory_symlink(t._base / "outside", t._dir / "lib");
             t.Stage({{"morvek", NewExe}, {"lib/escaped.txt", "x"}}, &t._keys);
         }},
        {"staged file is a symlink",
         [](UpdateBootTest& t) {
             t.Stage(t.GoodFiles(), &t._keys);
             fs::path staged = fs::path(Update::StagedFilesDir(t._dir.string())) / "data/gfx.txt";
             // The link's target has the very content the manifest lists, so size and hash would
             // match; the refusal must come from the file being a link.
             Write(t._base / "elsewhere.txt", "new gfx");
             fs::remove(staged);
             fs::create_symlink(t._base / "elsewhere.txt", staged);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new folder and fresh settings. The framework's own SetUp ran before
        // the first case, and its TearDown cleans up after the last.
        TearDown();
        SetUp();
        c.stage(*this);
        CountWaits();
        EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
        EXPECT_EQ(_waits, Waits(0)); // refused at once, never retried
        EXPECT_TRUE(UpdateBoot::ApplyFailed());
        EXPECT_FALSE(StagingExists());
        ExpectOldFilesAndNoInstall();
        EXPECT_NE(Log().find("[actualizar] no se pudo instalar: "), std::string::npos) << Log();
        // The three places where the unsafe paths would land: beside the install folder for
        // "../escaped.txt", the absolute path, and the target of the lib link.
        EXPECT_FALSE(fs::exists(_base / "escaped.txt"));
        EXPECT_FALSE(fs::exists("/tmp/escaped.txt"));
        EXPECT_FALSE(fs::exists(_base / "outside" / "escaped.txt"));
    }
}

// The version is a text that occurs nowhere else, so finding it in the log would show that the
// unsigned manifest had been read.
TEST_F(UpdateBootTest, AnUnverifiedManifestIsNotReadEvenForTheLog) {
    Stage(GoodFiles(), nullptr, "6.6.6");
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    EXPECT_NE(Log().find("[actualizar] instalando una actualización sin firma válida\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("6.6.6"), std::string::npos) << Log();
    EXPECT_FALSE(StagingExists());

    // Signed, the same staging is described by what it holds, and an older one is refused by name.
    Stage(GoodFiles(), &_keys, "1.0.3");
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    EXPECT_NE(Log().find("[actualizar] instalando versión 1.0.3, 3 archivos\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("no se pudo instalar: la versión 1.0.3 no es más nueva que la instalada (1.1.0)"), std::string::npos)
        << Log();
    ExpectOldFilesAndNoInstall();
}

TEST_F(UpdateBootTest, AFileInTheWayIsRetriedUntilItIsFree) {
    Stage(GoodFiles(), &_keys);
    // A folder where a file goes fails every replacement until it is gone, during the eighth wait.
    fs::create_directories(_dir / "data" / "maps" / "1.map" / "in-use");
    // Attempts 1 to 8 fail, each followed by a wait. The folder goes away during the eighth, so
    // attempt 9 succeeds and the list holds 8 waits.
    CountWaits([this](int wait) {
        if (wait == 8) fs::remove_all(_dir / "data" / "maps" / "1.map");
    });
    EXPECT_TRUE(UpdateBoot::ApplyAtStart({}));
    EXPECT_EQ(_waits, Waits(8));
    EXPECT_EQ(Read(_dir / "data" / "maps" / "1.map"), "map one");
    EXPECT_FALSE(UpdateBoot::ApplyFailed());
    // Lets the started script finish writing beside itself before TearDown removes the folder.
    WaitForRelaunch();
}

TEST_F(UpdateBootTest, AfterTwentyFailedAttemptsTheOldVersionRunsOn) {
    Stage(GoodFiles(), &_keys);
    fs::create_directories(_dir / "data" / "maps" / "1.map" / "in-use");
    // Real waits: the attempts are spread over 19 × 250 ms.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    // Waits fall only between attempts, so 20 attempts have 19: 19 × 250 / 1000.0 = 4.75 seconds
    // at least. There is no upper limit, as a busy machine may take longer.
    EXPECT_GE(Since(start), (UpdateBoot::InstallAttempts - 1) * UpdateBoot::RetryMs / 1000.0);
    EXPECT_TRUE(UpdateBoot::ApplyFailed());
    EXPECT_FALSE(StagingExists());
    EXPECT_NE(Log().find("[actualizar] no se pudo instalar: no se pudo reemplazar"), std::string::npos) << Log();
    // Nothing half-installed: the files replaced before the failing one are still the old ones.
    EXPECT_EQ(Read(_dir / "morvek"), "#!/bin/sh\necho old\n");
    EXPECT_EQ(Read(_dir / "data" / "gfx.txt"), "old gfx");
}

TEST_F(UpdateBootTest, NothingIsInstalledWhileAnotherClientHoldsTheLock) {
    Stage(GoodFiles(), &_keys);
    auto other = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(other);
    CountWaits();
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    EXPECT_EQ(_waits, Waits(0)); // a normal start does not wait for the other client
    EXPECT_TRUE(StagingExists()); // kept for the next start
    EXPECT_FALSE(UpdateBoot::ApplyFailed());
    ExpectOldFilesAndNoInstall();
    // The relaunched client waits for the old one to let go, here during its fourth wait.
    CountWaits([&](int wait) {
        if (wait == 4) other.reset();
    });
    // The "updated" argument is what makes the start wait for the lock. Four waits pass before it
    // is free, and the update kept from the first call is then installed.
    EXPECT_TRUE(UpdateBoot::ApplyAtStart({{"updated", "1"}}));
    EXPECT_EQ(_waits, Waits(4));
    EXPECT_EQ(Read(_dir / "data" / "gfx.txt"), "new gfx");
    WaitForRelaunch();
}

// Nothing is staged here, so even with "updated" set and the lock held elsewhere the call returns
// at once.
TEST_F(UpdateBootTest, WithoutAPendingUpdateARelaunchedClientLeavesTheWaitToTheSingleInstanceClaim) {
    auto other = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(other);
    CountWaits();
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({{"updated", "1"}}));
    EXPECT_EQ(_waits, Waits(0)); // the claim waits its six seconds once, not after six more here
    EXPECT_FALSE(UpdateBoot::ApplyFailed());
}

TEST_F(UpdateBootTest, ARelaunchThatDoesNotStartIsShownAndEndsTheRunWithAnError) {
    Stage(GoodFiles(), &_keys);
    // Only the file name changes, so the install folder is still the same one and the update goes
    // in; it is the start afterwards that fails.
    UpdateBoot::SetExeForTests((_dir / "morvek-missing").string());
    testing::internal::CaptureStderr();
    // Still true, because the files are already replaced and this run must end; the failed start
    // shows in the exit code and the message.
    EXPECT_TRUE(UpdateBoot::ApplyAtStart({}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No se pudo reiniciar Morvek. Abrilo de nuevo."), std::string::npos) << err;
    EXPECT_EQ(UpdateBoot::ExitCode(), 1);
    EXPECT_NE(Log().find("[actualizar] reiniciando (-1)"), std::string::npos) << Log();
    EXPECT_EQ(Read(_dir / "data" / "gfx.txt"), "new gfx"); // installed: the next start is the new version
}

TEST_F(UpdateBootTest, DisabledRunsAndRunsWithoutAPendingUpdate) {
    Stage(GoodFiles(), &_keys);
    // Takes the override away, so the kind of build decides. The block below therefore checks
    // something only in a debug build.
    UpdateBoot::SetEnabledForTests(std::nullopt);
    if (engine::OS::IsDebugBuild()) {
        EXPECT_FALSE(UpdateBoot::Enabled()); // debug builds never install or clean anything
        EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
        EXPECT_TRUE(StagingExists());
        ExpectOldFilesAndNoInstall();
    }
    UpdateBoot::SetEnabledForTests(false);
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    EXPECT_TRUE(StagingExists());

    // No manifest: an unfinished staging folder and the copies of an interrupted install are cleaned up.
    UpdateBoot::SetEnabledForTests(true);
    // The staged files stay behind without a manifest, which makes the folder a leftover to remove
    // and not an update to install or to report as failed.
    fs::remove(Update::ManifestPath(_dir.string()));
    Write(_dir / "data" / "gfx.txt.mrv-new", "half");
    // Lists one path per line. The copy belonging to the first is removed, while the second path
    // climbs out of the install folder and the file outside must survive.
    Write(fs::path(Update::UpdateDir(_dir.string())) / "instalando.txt", "data/gfx.txt\n../../outside.txt\n");
    Write(_base / "outside.txt.mrv-new", "not ours");
    EXPECT_FALSE(UpdateBoot::ApplyAtStart({}));
    EXPECT_FALSE(StagingExists());
    EXPECT_FALSE(fs::exists(_dir / "data" / "gfx.txt.mrv-new"));
    EXPECT_TRUE(fs::exists(_base / "outside.txt.mrv-new"));
    EXPECT_FALSE(UpdateBoot::ApplyFailed());
    ExpectOldFilesAndNoInstall();
}

TEST(UpdateManifest, PathsAndFields) {
    struct Case {
        const char* path;
        bool safe;
    } paths[] = {{"morvek", true},        {"data/maps/1.map", true}, {"", false},          {"/etc/passwd", false},
                 {"../x", false},         {"a/../../x", false},      {"a//b", false},      {"./a", false},
                 {"a\\..\\b", false},     {"update/x", false},       {"updates/x", true},  {"a/", false}};
    // Whole path parts count, not prefixes: "update/x" is refused but "updates/x" is fine. Empty
    // parts, as in "a//b" and "a/", a leading "./" and backslashes are refused too.
    for (const auto& c : paths) EXPECT_EQ(Update::IsSafeRelativePath(c.path), c.safe) << c.path;

    const std::string hash(64, 'a');
    auto manifest = Update::ParseManifest(R"({"version":"2","files":[{"path":"a","size":3,"sha256":")" +
                                          std::string(64, 'A') + R"("}]})");
    ASSERT_TRUE(manifest) << manifest.ErrorText();
    ASSERT_EQ(manifest->Files.size(), 1u);
    // The manifest gave the hash as 64 capital A's; the parser returns it in lower case, so later
    // comparisons need not care about case.
    EXPECT_EQ(manifest->Files[0].Sha256, hash);
    // In order: no JSON at all, no version, a negative size, a hash that is too short, and the
    // same path listed twice.
    const std::string bad[] = {
        "not json",
        R"({"files":[]})",
        R"({"version":"2","files":[{"path":"a","size":-1,"sha256":")" + hash + R"("}]})",
        R"({"version":"2","files":[{"path":"a","size":1,"sha256":"abc"}]})",
        R"({"version":"2","files":[{"path":"a","size":1,"sha256":")" + hash + R"("},{"path":"a","size":1,"sha256":")" +
            hash + R"("}]})",
    };
    for (const auto& text : bad) {
        auto parsed = Update::ParseManifest(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.Fault().Which, Update::UpdateFailure::Kind::Invalid) << text;
    }
}

TEST(UpdateManifest, TheProjectKeyIsTheDefaultSetting) {
    EXPECT_EQ(Update::PublicKey(), Update::DefaultPublicKey);
    EXPECT_EQ(std::string(Update::DefaultPublicKey).size(), 124u);
    KeyPair keys;
    // The signature itself is good each time and only the key differs. A text that is no key at
    // all gives false, like a wrong key, and does not throw.
    EXPECT_FALSE(Update::VerifySignature("data", keys.Sign("data"), Update::DefaultPublicKey));
    EXPECT_TRUE(Update::VerifySignature("data", keys.Sign("data"), keys.PublicBase64()));
    EXPECT_FALSE(Update::VerifySignature("data", keys.Sign("data"), "not a key"));
}
