/*
 * Starts real child processes and reads real system values to check the OS layer. CreateProcess
 * gives back a process id or -1, and the child then has to be collected, here by WaitExit or by
 * polling IsProcessRunning. Command line arguments, features and machine id paths are state of the
 * whole process, so some tests put a value back after changing it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GD.h"
#include "engine/core/OS.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Any folder left under this name is emptied first, so a test can rely on what it finds being its
// own.
fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("morvek-os-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
// Gives the exit code, or -1 when the wait fails or a signal ended the child, so a killed child
// never passes for exit code 0.
int WaitExit(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(OS, CreateProcessPassesArgumentsLiterallyWithoutAShell) {
    fs::path dir = TempDir("spawn");
    // A shell would split this name and run the part after ';'.
    std::string name = (dir / "a b;touch pwned").string();
    int pid = OS::CreateProcess("/usr/bin/touch", {name});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_TRUE(fs::exists(name));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A shell's second command would have run in the current folder, not in the test's, so both
    // places are checked.
    EXPECT_FALSE(fs::exists("pwned"));
    fs::remove_all(dir);
}

TEST(OS, CreateProcessFindsProgramsOnThePathAndReportsFailures) {
    // A name without a slash has to be looked up on the PATH.
    int pid = OS::CreateProcess("true", {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
    GD::SetQuiet(true);
    // A program that cannot be started must show as -1 at the call itself, not as a child that
    // fails later.
    EXPECT_EQ(OS::CreateProcess("/nonexistent/program", {}), -1);
    GD::SetQuiet(false);
}

TEST(OS, IsProcessRunningReapsAFinishedChild) {
    int pid = OS::CreateProcess("/bin/sleep", {"0"});
    ASSERT_GT(pid, 0);
    bool running = true;
    // Up to 2000 tries of 1 ms each. A finished child keeps its process id until someone waits for
    // it, so IsProcessRunning must reap it to be able to answer false.
    for (int i = 0; i < 2000 && running; ++i) {
        running = OS::IsProcessRunning(pid);
        if (running) usleep(1000);
    }
    EXPECT_FALSE(running);
}

TEST(OS, UniqueIdComesFromTheFirstReadableMachineIdFile) {
    fs::path dir = TempDir("machine");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The spaces and line break around the id must be trimmed.
    std::ofstream(dir / "dbus") << "  0123456789abcdef0123456789abcdef\n";
    OS::SetMachineIdPathsForTests({(dir / "missing").string(), (dir / "dbus").string()});
    EXPECT_EQ(OS::GetUniqueId(), "0123456789abcdef0123456789abcdef");
    OS::SetMachineIdPathsForTests({(dir / "missing").string()});
    EXPECT_EQ(OS::GetUniqueId(), "");
    OS::SetMachineIdPathsForTests({});
    fs::remove_all(dir);
}

TEST(OS, CommandLineFeaturesAndEnvironment) {
    OS::SetCmdlineArgsInternal({"--display", "null"}, {"--server", "x"});
    EXPECT_EQ(OS::GetCmdlineUserArgs(), (std::vector<std::string>{"--server", "x"}));
    EXPECT_EQ(OS::GetName(), "Linux");
    EXPECT_FALSE(OS::HasFeature("editor"));
    OS::SetFeatureInternal("editor", true);
    EXPECT_TRUE(OS::HasFeature("editor"));
    OS::SetFeatureInternal("editor", false);
    // Exactly one of the two features must be on, whichever way the tests were built.
    EXPECT_NE(OS::HasFeature("debug"), OS::HasFeature("release"));
    EXPECT_EQ(OS::HasFeature("debug"), OS::IsDebugBuild());
    setenv("MORVEK_OS_TEST_VAR", "1", 1);
    EXPECT_TRUE(OS::HasEnvironment("MORVEK_OS_TEST_VAR"));
    EXPECT_EQ(OS::GetEnvironment("MORVEK_OS_TEST_VAR"), "1");
    EXPECT_FALSE(OS::HasEnvironment("MORVEK_OS_TEST_UNSET"));
    EXPECT_EQ(OS::GetProcessId(), int(getpid()));
    EXPECT_TRUE(fs::exists(OS::GetExecutablePath()));
}
