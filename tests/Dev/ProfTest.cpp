#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "Dev/Prof.h"

using Morvek::Dev::Prof;

namespace {

// A clock that moves only when a test moves it.
int64_t gFakeNow = 0;
int64_t FakeNow() { return gFakeNow; }

class ProfTest : public ::testing::Test {
protected:
    void TearDown() override {
        Prof::Enabled = false;
        Prof::ClearForTests();
        Prof::SetCounterForTests(nullptr);
    }
    static void Work(const char* name, int ms) {
        auto scope = Prof::Scope(name);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    // A scope that takes exactly `ms` on the fake clock.
    static void FakeWork(const char* name, int ms) {
        auto scope = Prof::Scope(name);
        gFakeNow += int64_t(ms) * 1000000;
    }
    // name -> ms per frame, as the line gives them.
    static std::vector<std::pair<std::string, double>> Parse(const std::string& line) {
        std::vector<std::pair<std::string, double>> out;
        std::regex item(R"(([a-z.]+)=(\d+\.\d{3})ms/f)");
        for (std::sregex_iterator it(line.begin(), line.end(), item), end; it != end; ++it)
            out.emplace_back((*it)[1], std::stod((*it)[2]));
        return out;
    }
};

} // namespace

TEST_F(ProfTest, OffRecordsNothing) {
    Work("game", 1);
    EXPECT_EQ(Prof::CallsForTests("game"), 0);
    EXPECT_EQ(Prof::Report(60), "");
}

TEST_F(ProfTest, ScopesOfOneNameAddUpAndTheLineIsOrderedByTotal) {
    Prof::Enabled = true;
    Prof::SetCounterForTests(FakeNow);
    FakeWork("hud", 3);
    FakeWork("streamer", 5);
    FakeWork("hud", 3);
    EXPECT_EQ(Prof::CallsForTests("hud"), 2);
    // 2 × 3 ms and 5 ms over 2 frames.
    EXPECT_EQ(Prof::Report(2), "hud=3.000ms/f streamer=2.500ms/f");
    // The totals start again after a report.
    EXPECT_EQ(Prof::CallsForTests("hud"), 0);
    EXPECT_EQ(Prof::Report(1), "");
}

TEST_F(ProfTest, ZeroFramesDivideByOneAndAScopeEndsOnce) {
    Prof::Enabled = true;
    {
        auto scope = Prof::Scope("char");
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        scope.Dispose();
        scope.Dispose();
        auto moved = std::move(scope); // an ended scope moved on adds nothing more
    }
    EXPECT_EQ(Prof::CallsForTests("char"), 1);
    auto rows = Parse(Prof::Report(0));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].second, 3.0);
    // Switched off while a scope is open: the open scope still counts, new ones do not.
    auto open = Prof::Scope("game");
    Prof::Enabled = false;
    Work("game", 0);
    open.Dispose();
    EXPECT_EQ(Prof::CallsForTests("game"), 1);
}
