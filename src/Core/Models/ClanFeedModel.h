#pragma once
// The clan chat lines that float over the play area and fade away by themselves (channel 4 of the channel
// messages). Times are seconds on the game clock (engine milliseconds / 1000).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

struct ClanFeedEntry {
    static constexpr double HoldSeconds = 12;  // fully visible
    static constexpr double FadeSeconds = 3;   // then fades to nothing

    std::string Text;   // "sender: text"
    double Time = 0;    // seconds when added

    // 1 while fresh, falling linearly to 0 over the fade; 0 after it.
    float Alpha(double now) const;
    bool operator==(const ClanFeedEntry&) const = default;
};

class ClanFeedModel {
public:
    static constexpr size_t MaxEntries = 8;  // the oldest line goes when a ninth arrives

    // Oldest first (top of the column).
    const std::vector<ClanFeedEntry>& Entries() const { return _entries; }
    uint32_t Version() const { return _version; }

    // An empty sender gives the text alone; an empty text adds nothing.
    void Add(std::string_view sender, std::string_view text, double time);
    // Removes the entries that have faded out at now; the version changes only when one goes.
    void Prune(double now);

private:
    std::vector<ClanFeedEntry> _entries;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
