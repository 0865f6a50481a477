#pragma once
// Collects the engine's log lines while it lives, and keeps them off the test output.
#include <mutex>
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/GD.h"

namespace kittest {

class LogCapture {
public:
    LogCapture() {
        engine::GD::SetSink([this](engine::LogLevel level, const std::string& line) {
            std::lock_guard lock(_m);
            _lines.push_back({level, line});
        });
        engine::GD::SetQuiet(true);
    }
    ~LogCapture() {
        engine::GD::SetQuiet(false);
        engine::GD::SetSink({});
    }
    // Lines at `level` that contain `part`.
    int Count(engine::LogLevel level, const std::string& part) const {
        std::lock_guard lock(_m);
        int n = 0;
        for (auto& [l, text] : _lines) n += (l == level && text.find(part) != std::string::npos);
        return n;
    }

private:
    mutable std::mutex _m;
    std::vector<std::pair<engine::LogLevel, std::string>> _lines;
};

} // namespace kittest
