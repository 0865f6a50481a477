/*
 * Adds up the time of named scopes and prints it as milliseconds per frame. Begin puts the start
 * time in a Handle; when that handle ends, Add puts the elapsed time into the shared totals, which
 * Report sorts, prints and clears.
 */
#include "Dev/Prof.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/platform/linux/PerformanceCounter.h"

namespace Morvek::Dev {

using engine::platform::QueryPerformanceCounter;
using engine::platform::QueryPerformanceFrequency;

int64_t Prof::Now() { return _counter ? _counter() : QueryPerformanceCounter(); }

Prof::Handle Prof::Begin(const char* name) { return Handle(name, Now()); }

Prof::Handle& Prof::Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        // Ends the scope this handle still holds, so its time is counted before the name is
        // overwritten. Clearing the other name below keeps the moved scope from being counted
        // twice.
        Dispose();
        _name = other._name;
        _start = other._start;
        other._name = nullptr;
    }
    return *this;
}

void Prof::Handle::End() {
    double ms = double(Now() - _start) * 1000.0 / double(QueryPerformanceFrequency());
    Add(_name, ms);
    _name = nullptr;
}

void Prof::Add(const char* name, double ms) {
    auto it = _totals.find(std::string_view(name));
    if (it == _totals.end()) it = _totals.emplace(name, Total{}).first;
    it->second.Ms += ms;
    it->second.Calls += 1;
}

std::string Prof::Report(int frames) {
    std::vector<std::pair<std::string, double>> rows;
    for (const auto& [name, total] : _totals) rows.emplace_back(name, total.Ms);
    // Equal totals stay in the map's name order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // A total of 6 ms over 3 frames prints as 2.000; 0 frames divides by 1.
    const double divisor = std::max(frames, 1);
    std::string line;
    for (const auto& [name, ms] : rows) {
        char value[64];
        std::snprintf(value, sizeof value, "%.3f", ms / divisor);
        if (!line.empty()) line += ' ';
        line += name + "=" + value + "ms/f";
    }
    if (!rows.empty()) _totals.clear();
    return line;
}

int Prof::CallsForTests(std::string_view name) {
    auto it = _totals.find(name);
    return it == _totals.end() ? 0 : it->second.Calls;
}

} // namespace Morvek::Dev
