/*
 * Checks saving, loading and forgetting one remembered account, kept encrypted in cuenta.cfg
 * inside the fixture's directory. The pass phrase depends on the machine id and the key seed, so a
 * test changes either one to make a saved file unreadable. Load answers nullopt for whatever it
 * cannot use and leaves it in place, while failures show up only as log lines, which the tests
 * read back through the fixture.
 */
#include "App/AccountMemory.h"
#include "App/UserDirFixture.h"
#include "App/UserFile.h"
#include "OddUserFile.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Variant.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Morvek;
using App::AccountMemory;
using App::RememberedAccount;

namespace {

// The machine id comes from a file of the test, so a test can move the remembered account to "another machine".
class AccountMemoryTest : public Tests::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        SetMachine("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    }
    // The machine id paths and the key seed are static state that outlives a test, so both are put
    // back here. An empty seed means the default one.
    void TearDown() override {
        OS::SetMachineIdPathsForTests({});
        AccountMemory::SetKeySeed("");
        UserDirFixture::TearDown();
    }
    void SetMachine(const std::string& id) {
        Write("machine-id", id + "\n");
        OS::SetMachineIdPathsForTests({(_dir / "machine-id").string()});
    }
    // The mask drops the file type bits, so a regular file's 0100600 comes back as 0600. If stat
    // fails, the zeroed struct gives 0 and the expectation names the file.
    int Mode(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(stat((_dir / name).c_str(), &st), 0) << name;
        return int(st.st_mode & 0777);
    }

    const RememberedAccount _ana{"ana@example.com", "tok-5f2c9a1e77"};
};

} // namespace

TEST_F(AccountMemoryTest, RemembersTheAccountInAFileOnlyItsOwnerCanRead) {
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
    Write("cuenta.cfg", "");
    // The file already exists and is readable by others, so Save has to narrow its mode; setting
    // the mode only on creation would leave 0644.
    chmod((_dir / "cuenta.cfg").c_str(), 0644);

    AccountMemory::Save(_ana);
    EXPECT_EQ(AccountMemory::Load(), _ana);
    EXPECT_EQ(Mode("cuenta.cfg"), 0600);
    const std::string bytes = Read("cuenta.cfg");
    EXPECT_EQ(bytes.find(_ana.Email), std::string::npos);
    EXPECT_EQ(bytes.find(_ana.Token), std::string::npos);

    // The file holds exactly the two keys, whatever it held before.
    const RememberedAccount bea{"bea@example.com", ""};
    // An empty token is still a valid account, and its key is written all the same.
    AccountMemory::Save(bea);
    EXPECT_EQ(AccountMemory::Load(), bea);
    ConfigFile cfg;
    // Opens the file directly with the same path and pass phrase, since Load would not reveal
    // extra sections or keys.
    ASSERT_EQ(cfg.LoadEncryptedPass(AccountMemory::Path, AccountMemory::Key()), Error::Ok);
    EXPECT_EQ(cfg.GetSections(), std::vector<std::string>{"cuenta"});
    EXPECT_EQ(cfg.GetSectionKeys("cuenta"), (std::vector<std::string>{"email", "token"}));
    EXPECT_EQ(Mode("cuenta.cfg"), 0600);
}

TEST_F(AccountMemoryTest, AFileWithoutAnEmailIsNoAccount) {
    ConfigFile cfg;
    cfg.SetValue("cuenta", "token", Variant("tok"));
    ASSERT_EQ(cfg.SaveEncryptedPass(AccountMemory::Path, AccountMemory::Key()), Error::Ok);
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
    AccountMemory::Save({"", "tok"});
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
}

TEST_F(AccountMemoryTest, AFileFromAnotherMachineOrSeedOrDamagedIsNoAccountAndStays) {
    AccountMemory::Save(_ana);
    const std::string good = Read("cuenta.cfg");

    SetMachine("aaaabbbbccccddddeeeeffff00001111");
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
    // The failed load must not touch a byte, or returning to the first machine could not bring the
    // account back.
    EXPECT_EQ(Read("cuenta.cfg"), good);
    SetMachine("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    EXPECT_EQ(AccountMemory::Load(), _ana);

    AccountMemory::SetKeySeed("Otra123");
    EXPECT_EQ(AccountMemory::KeySeed(), "Otra123");
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
    AccountMemory::SetKeySeed("");
    EXPECT_EQ(AccountMemory::KeySeed(), std::string(AccountMemory::DefaultKeySeed));
    EXPECT_EQ(AccountMemory::KeySeed().size(), 7u);

    // In turn: the last byte cut off, a four-byte file, a plain unencrypted config that does hold
    // an email, and one flipped bit at offset 40 with the length unchanged.
    for (const std::string& damaged : {good.substr(0, good.size() - 1), std::string("MRVC"), std::string("[cuenta]\nemail=\"x@y\"\n"),
                                        good.substr(0, 40) + char(good[40] ^ 1) + good.substr(41)}) {
        Write("cuenta.cfg", damaged);
        EXPECT_EQ(AccountMemory::Load(), std::nullopt);
        EXPECT_TRUE(Exists("cuenta.cfg"));
    }
}

TEST_F(AccountMemoryTest, ForgetDeletesTheFileAndIsQuietWhenThereIsNone) {
    AccountMemory::Forget();
    EXPECT_TRUE(Lines(LogLevel::Warning).empty()) << AllLog();
    AccountMemory::Save(_ana);
    AccountMemory::Forget();
    EXPECT_FALSE(Exists("cuenta.cfg"));
    EXPECT_EQ(AccountMemory::Load(), std::nullopt);
}

TEST_F(AccountMemoryTest, AFailedSaveOnlyWarns) {
    // A folder under the file's name makes the write fail whatever the user's permissions.
    std::filesystem::create_directory(_dir / "cuenta.cfg");
    AccountMemory::Save(_ana);
    const auto warnings = Lines(LogLevel::Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "No se pudo guardar la cuenta recordada"), warnings.end()) << AllLog();
}

TEST_F(AccountMemoryTest, NeitherTheAccountNorThePassPhraseIsEverLogged) {
    AccountMemory::Save(_ana);
    AccountMemory::Load();
    SetMachine("aaaabbbbccccddddeeeeffff00001111"); // a failed decryption is logged
    AccountMemory::Load();
    // Taken after the machine change, so this is the pass phrase used by the failed load and the
    // failed save.
    const std::string key = AccountMemory::Key();
    std::filesystem::remove(_dir / "cuenta.cfg");
    std::filesystem::create_directory(_dir / "cuenta.cfg"); // and a failed save
    AccountMemory::Save(_ana);
    // With an empty log the searches below would pass without proving anything.
    ASSERT_FALSE(_log.empty());
    const std::string log = AllLog();
    for (const std::string& secret : {_ana.Email, _ana.Token, key, std::string(AccountMemory::DefaultKeySeed)})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
}

// A pipe, a folder or a huge file in the remembered account's place: no account (at once: the pipe is never
// read), said once.
TEST_F(AccountMemoryTest, APipeAFolderOrAHugeFileInItsPlaceIsNoAccountAndStays) {
    for (const Tests::OddUserFile& c : Tests::OddUserFiles()) {
        SCOPED_TRACE(c.kind);
        App::UserFile::ResetForTests();
        std::filesystem::remove_all(_dir / "cuenta.cfg");
        c.make(_dir / "cuenta.cfg");
        // The warnings are compared as a whole list, so lines from the previous case must go; two
        // loads then have to yield exactly one.
        _log.clear();
        EXPECT_EQ(AccountMemory::Load(), std::nullopt);
        EXPECT_EQ(AccountMemory::Load(), std::nullopt);
        EXPECT_EQ(Lines(LogLevel::Warning),
                  std::vector<std::string>{"[account] cuenta.cfg " + c.problem + ": no se recuerda ninguna cuenta"})
            << AllLog();
        // Forgetting deletes a file, however large, and leaves alone what is no file.
        AccountMemory::Forget();
        // symlink_status does not follow links and reports a missing path as not_found instead of
        // throwing. Only the huge case is a file that Forget removes; the others keep their type.
        EXPECT_EQ(std::filesystem::symlink_status(_dir / "cuenta.cfg").type(),
                  c.kind == "huge" ? std::filesystem::file_type::not_found : c.type);
    }
}
