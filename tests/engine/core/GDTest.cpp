// The log's file beside the terminal: one file per run with the earlier runs kept, every line stamped with
// its time, lines written while the run goes on and what is buffered written on a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/GD.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test starts with no folder at all. The process id in the name keeps test processes running
// side by side out of each other's logs.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("morvek-log-" + std::to_string(getpid()));
        fs::remove_all(_dir);
        // Nothing creates "logs" here, so the tests also depend on OpenLogFile making the missing
        // folders.
        _path = (_dir / "logs" / "morvek.log").string();
    }
    void TearDown() override {
        // Closing comes first, so no log is still open while its folder is deleted. It also covers
        // tests that leave their log open.
        GD::CloseLogFile();
        fs::remove_all(_dir);
    }
    // A file that does not exist yet reads as an empty string, which lets WaitFor poll before the
    // log has been created.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits, with a deadline far beyond any flush, for the file to hold `part`.
    bool WaitFor(const std::string& part) const {
        // 3000 tries with 10 ms between them give about 30 seconds. The file is read again from
        // its start on each try.
        for (int i = 0; i < 3000; ++i) {
            if (Read(_path).find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    fs::path _dir;
    std::string _path;
};

} // namespace

TEST_F(LogFileTest, TheLastFiveRunsAreKeptEachLineWithItsTimeAndTheTerminalUnchanged) {
    // Seven runs are two more than the five to be kept, so runs 1 and 2 have to drop out.
    for (int run = 1; run <= 7; ++run) {
        GD::OpenLogFile(_path);
        testing::internal::CaptureStdout();
        GD::Print("[test] run " + std::to_string(run));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[test] run " + std::to_string(run) + "\n");
        GD::SetQuiet(true); // the file takes every channel, also while the terminal is quiet
        GD::PushWarning("[test] a warning");
        GD::PushError("[test] an error");
        GD::SetQuiet(false);
        GD::CloseLogFile();
    }
    // Index 0 is the newest run: back 0 must hold run 7 and not run 6, back 2 must hold run 5 and
    // not run 4. The second check catches runs appended to one file.
    for (int back = 0; back < GD::DefaultLogRuns; ++back) {
        const std::string text = Read(GD::LogFileOfRun(_path, back));
        EXPECT_NE(text.find("[test] run " + std::to_string(7 - back) + "\n"), std::string::npos) << back << "\n" << text;
        EXPECT_EQ(text.find("[test] run " + std::to_string(6 - back) + "\n"), std::string::npos) << back << "\n" << text;
    }
    // Indexes start at 0, so this one is the first past the kept runs.
    EXPECT_FALSE(fs::exists(GD::LogFileOfRun(_path, GD::DefaultLogRuns)));
    EXPECT_EQ(GD::LogFileOfRun(_path, 2), (_dir / "logs" / "morvek.2.log").string());

    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (WARNING: |ERROR: )?\[test\] .*)");
    std::istringstream lines(Read(_path));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    // The newest file holds one printed line, one warning and one error, with nothing left over
    // from run 6.
    EXPECT_EQ(count, 3);
}

TEST_F(LogFileTest, LinesReachTheFileWhileTheRunGoesOn) {
    GD::OpenLogFile(_path);
    // A second open while a log is already open has no effect: the lines below still reach the
    // first file and this one is never created.
    GD::OpenLogFile(_path + ".other"); // one file per run
    GD::SetQuiet(true);
    GD::PushError("[test] an error goes out at once");
    GD::Print("[test] a line goes out soon");
    GD::SetQuiet(false);
    EXPECT_TRUE(WaitFor("[test] an error goes out at once"));
    EXPECT_TRUE(WaitFor("[test] a line goes out soon"));
    EXPECT_FALSE(fs::exists(_path + ".other"));
}

TEST_F(LogFileTest, WhatIsBufferedIsWrittenWhenTheProcessCrashes) {
    // A crash ends the whole process, so it happens in a child and the parent examines what is
    // left.
    pid_t pid = fork();
    if (pid == 0) {
        GD::SetQuiet(true);
        GD::OpenLogFile(_path);
        GD::PushError("[test] ready");
        // Seeing the error in the file proves the log works before the crash. Exit code 3 makes
        // the parent's WIFSIGNALED check fail, since a child's own assertions would not reach the
        // parent.
        if (!WaitFor("[test] ready")) _exit(3);
        GD::Print("[test] last words");
        // abort runs no destructors or exit handlers, so a line still buffered can reach the file
        // only through what the log does on the signal.
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Writing the buffer must not swallow the crash: the process still has to die of the signal it
    // got.
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_NE(Read(_path).find("[test] last words"), std::string::npos) << Read(_path);
}
