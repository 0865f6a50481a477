#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "Dev/Prof.h"

using Morvek::Dev::Prof;

namespace {

class ProfTest : public ::testing::Test {
protected:
    void TearDown() override {
        Prof::Enabled = false;
        Prof::ClearForTests();
    }
    static void Work(const char* name, int ms) {
        auto scope = Prof::Scope(name);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
    // Far apart, so a loaded machine's late wake-ups cannot swap the order.
    Work("hud", 1);
    Work("streamer", 60);
    Work("hud", 1);
    EXPECT_EQ(Prof::CallsForTests("hud"), 2);
    std::string line = Prof::Report(2);
    auto rows = Parse(line);
    ASSERT_EQ(rows.size(), 2u) << line;
    EXPECT_EQ(rows[0].first, "streamer");
    EXPECT_EQ(rows[1].first, "hud");
    EXPECT_GE(rows[0].second, 30.0); // 60 ms over 2 frames
    EXPECT_GE(rows[1].second, 1.0);  // 2 × 1 ms over 2 frames
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(streamer=\d+\.\d{3}ms/f hud=\d+\.\d{3}ms/f)"))) << line;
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
