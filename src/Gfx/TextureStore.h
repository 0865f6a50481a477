#pragma once
// Texture pages by number: atlas pages (positive) and terrain pages (negative) loaded on the engine's
// loader threads, pages known missing never asked for again, and the continuous terrain pages
// (-3999..-3000) counted by the chunks that hold them and dropped after a while unused. Main thread only.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::Gfx {

class TextureStore {
public:
    static constexpr int32_t ContinuousFirst = -3999;
    static constexpr int32_t ContinuousLast = -3000;
    static constexpr uint64_t TrimEveryMs = 1000;
    static constexpr uint64_t IdleMs = 15000;  // unheld pages idle longer than this are evicted

    // "res://assets/atlas/<p>.png" for p > 0, "res://assets/terrain/<-p>.png" for p < 0.
    static std::string PathOf(int32_t page);
    static bool IsContinuous(int32_t page) { return page >= ContinuousFirst && page <= ContinuousLast; }

    // The loaded texture or null; counts as a use.
    static Ref<Texture2D> Get(int32_t page);
    // True when the page is loaded or known missing (page 0 needs nothing); otherwise starts its load
    // (once) and answers false. Counts as a use.
    static bool Ensure(int32_t page);
    // Holders of a continuous terrain page (the chunks that draw with it).
    static void Retain(int32_t page);
    static void Release(int32_t page);
    // Records the clock for a continuous terrain page; nothing for any other.
    static void Touch(int32_t page);
    // Once per frame: evicts idle terrain pages and collects finished loads.
    static void Poll();

    static int LoadedCount() { return int(_loaded.size()); }
    static int PendingCount() { return int(_pending.size()); }
    static int UsersOf(int32_t page);
    static bool IsMissing(int32_t page) { return _missing.count(page) != 0; }
    static bool IsTouched(int32_t page) { return _touched.count(page) != 0; }
    // Forgets every page; never used by the game.
    static void ResetForTests();

private:
    static inline std::unordered_map<int32_t, Ref<Texture2D>> _loaded;
    static inline std::set<int32_t> _pending;
    static inline std::unordered_set<int32_t> _missing;
    static inline std::unordered_map<int32_t, int> _users;
    static inline std::unordered_map<int32_t, uint64_t> _touched;
    static inline uint64_t _nextTrim = 0;
    static inline std::vector<int32_t> _scratch;
};

} // namespace Morvek::Gfx
