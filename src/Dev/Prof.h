#pragma once
// A switchable per-name timer for code that runs every frame. Off in every normal run: a scope then costs one
// flag test. On, each scope adds its time to a running total per name, and Report gives one line of
// milliseconds per frame. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Morvek::Dev {

class Prof {
public:
    static inline bool Enabled = false;

    // One measured scope: ends (adds its time) when disposed or destroyed. Empty while the profiler is off.
    class Handle {
    public:
        Handle() = default;
        Handle(const char* name, int64_t start) : _name(name), _start(start) {}
        ~Handle() { Dispose(); }
        Handle(Handle&& other) noexcept : _name(other._name), _start(other._start) { other._name = nullptr; }
        Handle& operator=(Handle&& other) noexcept;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;

        void Dispose() {
            if (_name) End();
        }

    private:
        void End();
        const char* _name = nullptr; // none when empty; names are string literals
        int64_t _start = 0;
    };

    // `name` must outlive the scope (a literal). Off: no clock read, no allocation, no call.
    static Handle Scope(const char* name) { return Enabled && name ? Begin(name) : Handle(); }
    // "name=1.234ms/f ..." by total, largest first, divided by max(frames, 1); clears the totals.
    static std::string Report(int frames);

    static int CallsForTests(std::string_view name);
    static void ClearForTests() { _totals.clear(); }
    // The clock scopes read, in nanoseconds (none: the performance counter).
    using Counter = int64_t (*)();
    static void SetCounterForTests(Counter counter) { _counter = counter; }

private:
    struct Total {
        double Ms = 0;
        int32_t Calls = 0;
    };
    static Handle Begin(const char* name);
    static int64_t Now();
    static void Add(const char* name, double ms);
    static inline Counter _counter = nullptr;
    static inline std::map<std::string, Total, std::less<>> _totals;
};

} // namespace Morvek::Dev
