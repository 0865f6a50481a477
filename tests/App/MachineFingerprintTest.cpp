/*
 * Checks where the machine identifier comes from and when it may change. The fixture points OS at
 * a machine-id file inside the test's own user directory, so the host's real id plays no part, and
 * clears the cached value before and after a test. Compute works out the answer anew when called
 * and takes the debug switch as an argument, while Get keeps its first answer. The sources are
 * tried in order: the override variable when debugging, the machine id, and last the id stored in
 * maquina.cfg. The first two pass through Derive; the stored one is used as it is.
 */
#include "App/MachineFingerprint.h"
#include "App/UserDirFixture.h"
#include "App/UserFile.h"
#include "OddUserFile.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"
#include "engine/core/OS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

using namespace Morvek;
using App::MachineFingerprint;

namespace {

class MachineFingerprintTest : public Tests::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        // The environment belongs to the whole process, so a value inherited from the shell would
        // change what Compute(true) returns.
        unsetenv(MachineFingerprint::OverrideVariable);
        MachineFingerprint::ResetForTests();
        SetMachine("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    }
    void TearDown() override {
        unsetenv(MachineFingerprint::OverrideVariable);
        OS::SetMachineIdPathsForTests({});
        MachineFingerprint::ResetForTests();
        UserDirFixture::TearDown();
    }
    // An empty id means a machine without one.
    void SetMachine(const std::string& id) {
        // The tests compare with Derive of the bare id, so the reader has to drop this newline
        // before deriving.
        Write("machine-id", id.empty() ? "" : id + "\n");
        OS::SetMachineIdPathsForTests({(_dir / "machine-id").string()});
    }
    static bool IsId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{32}")); }
};

} // namespace

TEST_F(MachineFingerprintTest, DerivationIsStableAndThirtyTwoHexDigits) {
    // Nothing in gives nothing out; otherwise all machines without an id would share one
    // valid-looking identifier.
    EXPECT_EQ(MachineFingerprint::Derive(""), "");
    std::set<std::string> seen;
    for (const char* source : {"a", "b", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "ñandú", " "}) {
        const std::string id = MachineFingerprint::Derive(source);
        EXPECT_TRUE(IsId(id)) << id;
        EXPECT_EQ(MachineFingerprint::Derive(source), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 5u);
    // The machine id itself is never what is sent.
    EXPECT_NE(MachineFingerprint::Derive("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
}

TEST_F(MachineFingerprintTest, ComesFromTheMachineIdAndIsFixedForTheRun) {
    const std::string id = MachineFingerprint::Get();
    EXPECT_EQ(id, MachineFingerprint::Derive("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
    // The file changes after the first Get, which must go on giving the old answer until
    // ResetForTests.
    SetMachine("11112222333344445555666677778888");
    EXPECT_EQ(MachineFingerprint::Get(), id);
    EXPECT_FALSE(Exists("maquina.cfg"));
}

TEST_F(MachineFingerprintTest, TheOverrideVariableCountsInDebugBuildsOnly) {
    setenv(MachineFingerprint::OverrideVariable, "cliente-2", 1);
    EXPECT_EQ(MachineFingerprint::Compute(true), MachineFingerprint::Derive("cliente-2"));
    EXPECT_EQ(MachineFingerprint::Compute(false), MachineFingerprint::Derive("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
    // A variable that is set but empty counts as unset; deriving from it would give an empty
    // identifier.
    setenv(MachineFingerprint::OverrideVariable, "", 1);
    EXPECT_EQ(MachineFingerprint::Compute(true), MachineFingerprint::Derive("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
    // Without a machine id the variable still stands in for it.
    SetMachine("");
    setenv(MachineFingerprint::OverrideVariable, "cliente-2", 1);
    EXPECT_EQ(MachineFingerprint::Compute(true), MachineFingerprint::Derive("cliente-2"));
    EXPECT_FALSE(Exists("maquina.cfg"));
}

TEST_F(MachineFingerprintTest, WithoutAMachineIdAStoredRandomIdServes) {
    SetMachine("");
    const std::string first = MachineFingerprint::Compute(false);
    EXPECT_TRUE(IsId(first)) << first;
    ConfigFile cfg;
    ASSERT_EQ(cfg.Load(MachineFingerprint::FallbackPath), Error::Ok);
    EXPECT_EQ(cfg.GetValue("maquina", "id").AsString(), first);
    EXPECT_EQ(MachineFingerprint::Compute(false), first); // read back, not made again

    // A stored id of the wrong length is replaced; one of the right length is used as it is.
    for (const char* bad : {"[maquina]\nid=\"abc\"\n", "[maquina]\nid=5\n", "not a settings file", ""}) {
        SCOPED_TRACE(bad);
        // Each round overwrites the file that the round before had repaired with a good id.
        Write("maquina.cfg", bad);
        const std::string fresh = MachineFingerprint::Compute(false);
        EXPECT_TRUE(IsId(fresh)) << fresh;
        // A value different from the first shows that the id lives in the file and not in memory.
        EXPECT_NE(fresh, first);
        ASSERT_EQ(cfg.Load(MachineFingerprint::FallbackPath), Error::Ok);
        EXPECT_EQ(cfg.GetValue("maquina", "id").AsString(), fresh);
    }
    // These are 32 characters but not hex digits: the length decides, and the stored text is not
    // passed through Derive.
    Write("maquina.cfg", "[maquina]\nid=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\"\n");
    EXPECT_EQ(MachineFingerprint::Compute(false), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST_F(MachineFingerprintTest, NewGuidsAreRandomVersionFourInTheirHyphenatedForm) {
    // The 4 that opens the third group is the UUID version; the fourth group opens with 8, 9, a or
    // b because the standard sets its top two bits to 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string g = MachineFingerprint::NewGuid();
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 20u);
}

// Without a machine id, a pipe, a folder or a huge file in the fallback file's place: a new identifier serves (at
// once: the pipe is never read), it is said once, and what is no file is left as it was.
TEST_F(MachineFingerprintTest, APipeAFolderOrAHugeFileInPlaceOfTheFallbackGivesANewId) {
    SetMachine("");
    for (const Tests::OddUserFile& c : Tests::OddUserFiles()) {
        SCOPED_TRACE(c.kind);
        App::UserFile::ResetForTests();
        std::filesystem::remove_all(_dir / "maquina.cfg");
        c.make(_dir / "maquina.cfg");
        _log.clear();
        EXPECT_TRUE(IsId(MachineFingerprint::Compute(false)));
        const auto said = Lines(LogLevel::Warning);
        EXPECT_EQ(std::count(said.begin(), said.end(), "[machine] maquina.cfg " + c.problem + ": se usa un identificador nuevo"), 1)
            << AllLog();
        // The huge one is a regular file, which the new id may replace, so its type proves
        // nothing.
        if (c.kind != "huge") {
            EXPECT_EQ(std::filesystem::symlink_status(_dir / "maquina.cfg").type(), c.type);
        }
    }
}
