/*
 * Points the code under test at a temporary directory through MORVEK_USER_DIR and diverts engine
 * log lines into _log. SetUp installs both and TearDown undoes them, so a derived fixture that
 * overrides either must call the base version. In between, tests place and inspect files by name
 * and filter the collected lines.
 */
#pragma once
// A fresh user:// folder per test, with the log collected instead of printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/GD.h"

namespace Morvek::Tests {

class UserDirFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("morvek-app-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The process id and test name keep parallel runs apart; clearing first drops files left
        // under the same name by a run that never reached TearDown.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        setenv("MORVEK_USER_DIR", _dir.c_str(), 1);
        engine::GD::SetSink([this](engine::LogLevel level, const std::string& line) { _log.push_back({level, line}); });
        engine::GD::SetQuiet(true);
    }
    void TearDown() override {
        engine::GD::SetQuiet(false);
        // The sink captures this, so it must go before the fixture is destroyed.
        engine::GD::SetSink({});
        unsetenv("MORVEK_USER_DIR");
        std::filesystem::remove_all(_dir);
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(_dir / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(_dir / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string; use Exists to tell the two apart.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(_dir / name); }

    // Every logged line at or above `level`.
    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, line] : _log)
            if (int(l) >= int(level)) out.push_back(line);
        return out;
    }
    std::string AllLog() const {
        std::string all;
        for (const auto& entry : _log) all += entry.second + "\n";
        return all;
    }

    std::filesystem::path _dir;
    std::vector<std::pair<engine::LogLevel, std::string>> _log;
};

} // namespace Morvek::Tests
