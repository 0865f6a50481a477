// The download half of the self-update against a local HTTPS site: a good update is staged so that the
// start-up install takes it, and a tampered file, a bad signature, a stalled site or a cut download leave
// no staging folder behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Core/Platform/UpdateDownloader.h"
#include "Core/Platform/UpdatePlanner.h"
#include "Core/Platform/UpdateSite.h"
#include "net/UpdateSite.h"

namespace fs = std::filesystem;
namespace Update = Morvek::Core::Update;
using netpeer::UpdateSiteServer;

namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison with the expected text.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own install folder, signing key, local site and client. The members are built
// before the constructor body runs, so the key and the site are ready when it publishes. Tests
// spoil one part of this working set-up and then call Download.
class UpdateDownloadTest : public ::testing::Test {
public:
    UpdateDownloadTest() {
        // The process id and the test name keep parallel runs apart. The folder is cleared first
        // in case an earlier run with the same id left one behind.
        dir = fs::temp_directory_path() / ("morvek-download-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        http.SetTrustedCertificateForTests(UpdateSiteServer::CertificatePem());
        files = {{"morvek", std::string(200000, 'x') + "new build"}, {"pack/art.bin", "art v2"}, {"readme.txt", "same"}};
        // Against this release the install folder has one matching file, readme.txt, one outdated
        // file, morvek, and no pack/art.bin at all.
        site.Publish("1.2.0", files, key);
        std::ofstream(dir / "readme.txt") << "same"; // already what is published
        std::ofstream(dir / "morvek") << "old build";
    }
    ~UpdateDownloadTest() override { fs::remove_all(dir); }

    // The whole download half: fetch, verify, plan and stage; the failure when any step fails.
    std::optional<Update::UpdateFailure> Download(double manifestTimeout = Update::UpdateSite::ManifestTimeoutSeconds,
                                                  const std::atomic<bool>* stop = nullptr) {
        // The same site object serves the manifest and the files, so the stop flag covers both
        // steps.
        Update::UpdateSite updates(http, site.Address(), stop);
        // The manifest is checked against the public key here, before anything is planned or
        // written from it.
        auto manifest = updates.FetchManifest(key.PublicBase64(), manifestTimeout);
        if (!manifest) return manifest.Fault();
        auto plan = Update::PlanUpdate(dir.string(), manifest.Value().Parsed, nullptr);
        if (!plan) return plan.Fault();
        // Progress is collected in reports, which the tests read after the call.
        auto done = Update::DownloadUpdate(updates, manifest.Value(), plan.Value(), dir.string(),
                                           [&](const Update::UpdateProgress& p) { reports.push_back(p); });
        if (!done) return done.Fault();
        return std::nullopt;
    }
    // Looks for the staging folder itself, so even an empty one left behind counts as staged.
    bool Staged() const { return fs::exists(Update::StagingDir(dir.string())); }

    fs::path dir;
    netpeer::KeyPair key;
    UpdateSiteServer site;
    Update::UpdateHttp http;
    std::map<std::string, std::string> files;
    std::vector<Update::UpdateProgress> reports;
};

TEST_F(UpdateDownloadTest, GoodUpdateIsStagedForTheInstallAndFetchesOnlyWhatChanged) {
    auto failure = Download();
    ASSERT_FALSE(failure) << failure->Text;
    // The loop below still finds readme.txt in the staged files. As it was never requested, its
    // content came from the installed copy and not from the site.
    EXPECT_EQ(site.Requests("/files/readme.txt"), 0); // the installed copy matches
    EXPECT_EQ(site.Requests("/files/morvek"), 1);
    for (const auto& [path, body] : files) EXPECT_EQ(Read(fs::path(Update::StagedFilesDir(dir.string())) / path), body) << path;
    // The temporary download file must be gone once the update is staged.
    EXPECT_FALSE(fs::exists(fs::path(Update::StagingDir(dir.string())) / "descarga.tmp"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().Stage, "descargando");
    // Progress has to end complete and never run backwards, or a bar drawn from it would jump.
    EXPECT_EQ(reports.back().Done, reports.back().Total);
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].Done, reports[i].Done);

    // What was staged is exactly what the start-up install accepts.
    ASSERT_TRUE(Update::Install(dir.string(), key.PublicBase64(), "1.1.9")) << "staged update refused";
    // The install replaces the old build and also adds pack/art.bin, which the folder did not have
    // before.
    EXPECT_EQ(Read(dir / "morvek"), files["morvek"]);
    EXPECT_EQ(Read(dir / "pack/art.bin"), "art v2");
}

TEST_F(UpdateDownloadTest, NothingUnverifiedIsStaged) {
    struct Case {
        const char* name;
        std::function<void(UpdateDownloadTest&)> spoil;
    };
    // A valid key pair that is not the one Download checks against, so the signature is well
    // formed but from the wrong signer.
    netpeer::KeyPair stranger;
    // The tampered text is as long as the published one, 6 bytes, so a size check alone would miss
    // it. The longer text begins with the right 6 bytes, so reading just the expected length would
    // miss that one.
    const Case cases[] = {
        {"tampered file", [](UpdateDownloadTest& t) { t.site.Serve("/files/pack/art.bin", "art v3"); }},
        {"longer file", [](UpdateDownloadTest& t) { t.site.Serve("/files/pack/art.bin", "art v2 and more"); }},
        {"signed by another key", [&](UpdateDownloadTest& t) { t.site.Publish("1.2.0", t.files, stranger); }},
        {"signature missing", [](UpdateDownloadTest& t) { t.site.Serve("/manifest.sig", ""); }},
        {"manifest changed after signing",
         [](UpdateDownloadTest& t) { t.site.Serve("/manifest.json", "{\"version\": \"1.2.1\", \"files\": []}"); }},
        {"file cut half-way", [](UpdateDownloadTest& t) { t.site.SetTrouble("/files/morvek", UpdateSiteServer::Trouble::CutHalfWay); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Publishing again undoes what the previous case served or signed, and the trouble setting
        // is cleared separately. Without both, a case could fail because of the one before it.
        site.Publish("1.2.0", files, key);
        site.SetTrouble("/files/morvek", UpdateSiteServer::Trouble::None);
        c.spoil(*this);
        auto failure = Download();
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->Which, Update::UpdateFailure::Kind::AccessDenied) << failure->Text; // not the folder's fault
        EXPECT_FALSE(Staged());
        // A failed download must leave the installed build as it was, not just avoid staging.
        EXPECT_EQ(Read(dir / "morvek"), "old build");
    }
}

TEST_F(UpdateDownloadTest, StalledSiteFailsWithinTheManifestTimeLimit) {
    site.SetTrouble("/manifest.json", UpdateSiteServer::Trouble::Stall);
    // The limit of 1 second replaces the default for the manifest request.
    auto failure = Download(1.0);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(Staged());
}

TEST_F(UpdateDownloadTest, ARaisedStopEndsAStalledDownloadAtOnce) {
    site.SetTrouble("/files/morvek", UpdateSiteServer::Trouble::Stall); // else only the 300 s limit ends it
    // Declared before the thread and the download, which both refer to it, and still alive when
    // both have ended.
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        // Waits until the site has seen the request, so the stop arrives during the download and
        // not before it. After 2000 waits of 5 ms, at least 10 s, it raises the stop anyway, so
        // the join below cannot hang on it.
        for (int i = 0; i < 2000 && site.Requests("/files/morvek") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
    });
    auto failure = Download(Update::UpdateSite::ManifestTimeoutSeconds, &stop);
    // Join before the assertions: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole process.
    raiser.join();
    ASSERT_TRUE(failure);
    // Exactly one request means the stopped download was not tried again.
    EXPECT_EQ(site.Requests("/files/morvek"), 1);
    EXPECT_FALSE(Staged());
    EXPECT_EQ(Read(dir / "morvek"), "old build");
}

TEST_F(UpdateDownloadTest, OnlyTheTrustedCertificateIsAccepted) {
    Update::UpdateHttp systemStore; // the self-signed test certificate is not in it
    Update::UpdateSite updates(systemStore, site.Address());
    auto manifest = updates.FetchManifest(key.PublicBase64(), 5);
    EXPECT_FALSE(manifest);
    // Plain HTTP is never spoken, even to a trusted host.
    Update::UpdateSite plain(http, "http://localhost:1");
    EXPECT_FALSE(plain.FetchManifest(key.PublicBase64(), 5));
}

TEST_F(UpdateDownloadTest, AFolderThatCannotTakeTheUpdateIsAnAccessFailure) {
    struct Case {
        const char* name;
        // block makes the folder unusable before the download and unblock restores it afterwards.
        std::function<void(const fs::path&)> block, unblock;
        bool asRoot; // root writes anywhere
    };
    const Case cases[] = {
        {"read-only install folder",
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); }, false},
        {"a file where the update folder goes", [](const fs::path& d) { std::ofstream(d / "update") << "x"; },
         [](const fs::path& d) { fs::remove(d / "update"); }, true},
        {"install folder gone", [](const fs::path& d) { fs::rename(d, d.string() + "-gone"); },
         [](const fs::path& d) { fs::rename(d.string() + "-gone", d); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Permission bits do not hold root back, so the read-only case would not fail there and is
        // skipped.
        if (!c.asRoot && geteuid() == 0) continue;
        c.block(dir);
        auto failure = Download();
        // Restored before the assertions, since a failed ASSERT leaves the test at once. The
        // checks below need the folder back under its own name, and so does the clean-up in the
        // destructor.
        c.unblock(dir);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Which, Update::UpdateFailure::Kind::AccessDenied) << failure->Text;
        EXPECT_FALSE(Staged());
        EXPECT_EQ(Read(dir / "morvek"), "old build");
    }
}

TEST(UpdateVersionTest, OnlyANewerPublishedVersionCallsForAnUpdate) {
    struct Case {
        const char *running, *published;
        bool update;
    };
    // Parts compare as numbers, so 1.10.0 is newer than 1.9.2, and missing parts count as 0, so
    // 1.2 equals 1.2.0. A version that does not parse, on either side, means no update.
    const Case cases[] = {
        {"1.2.0", "1.2.0", false}, {"1.2", "1.2.0", false}, {"1.2.0", "1.2.1", true}, {"1.9.2", "1.10.0", true},
        {"1.10.0", "1.9.9", false}, {"2.0", "1.99", false}, {"1.0.0", "", false},
        {"1.0.0", "1.0.x", false}, {"1.0.0", "1..1", false},
        // A build that cannot say what it is takes nothing: it could be newer than what is offered.
        {"", "1.0.0", false}, {"dev", "0.1", false}, {"1.2.0-beta", "9.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Update::NeedsUpdate(c.running, c.published), c.update) << c.running << " -> " << c.published;
}

TEST(UpdateProgressTest, SizesAndTextsForEachStage) {
    EXPECT_EQ(Update::SizeText(0), "0 B");
    EXPECT_EQ(Update::SizeText(1023), "1023 B");
    // Units step by 1024 and the decimal mark is a comma: 1536 / 1024 = 1,5. The decimal is
    // dropped for 250 MB but kept for 12,3 MB.
    EXPECT_EQ(Update::SizeText(1536), "1,5 KB");
    EXPECT_EQ(Update::SizeText(12900000), "12,3 MB");
    EXPECT_EQ(Update::SizeText(uint64_t(250) << 20), "250 MB");
    EXPECT_EQ(Update::ProgressText({"descargando", 1536, 3 << 20}), "Descargando la actualización: 1,5 KB de 3,0 MB");
    EXPECT_EQ(Update::ProgressText({"comprobando", 2, 5}), "Revisando los archivos instalados (2 de 5)…");
    EXPECT_DOUBLE_EQ(Update::ProgressRatio({"descargando", 1, 4}), 0.25);
    // 9 of 4 would be 2.25 and is held at 1. A total of 0 gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(Update::ProgressRatio({"descargando", 9, 4}), 1.0);
    EXPECT_DOUBLE_EQ(Update::ProgressRatio({"buscando", 0, 0}), 0.0);
}

} // namespace
