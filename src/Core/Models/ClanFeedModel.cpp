/*
 * Keeps a short list of timed lines whose opacity is computed from their age on request, so no
 * per-line fade state needs updating.
 */
#include "Core/Models/ClanFeedModel.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

// A line added at 100 stays at 1 until 112, reads 0.5 at 113.5 and reaches 0 at 115.
float ClanFeedEntry::Alpha(double now) const {
    if (!std::isfinite(now)) return 0;
    const double age = now - Time;
    if (age <= HoldSeconds) return 1;
    const double a = 1 - (age - HoldSeconds) / FadeSeconds;
    return a <= 0 ? 0.0f : static_cast<float>(a);
}

void ClanFeedModel::Add(std::string_view sender, std::string_view text, double time) {
    if (text.empty()) return;
    ClanFeedEntry e;
    e.Text = sender.empty() ? std::string(text) : std::string(sender) + ": " + std::string(text);
    // A NaN time would make Alpha NaN, which fails the <= 0 test, so Prune could not remove the
    // line.
    e.Time = std::isfinite(time) ? time : 0;
    _entries.push_back(std::move(e));
    if (_entries.size() > MaxEntries) _entries.erase(_entries.begin());
    ++_version;
}

void ClanFeedModel::Prune(double now) {
    if (!std::isfinite(now)) return;
    const auto gone = std::remove_if(_entries.begin(), _entries.end(),
                                     [now](const ClanFeedEntry& e) { return e.Alpha(now) <= 0; });
    if (gone == _entries.end()) return;
    _entries.erase(gone, _entries.end());
    ++_version;
}

} // namespace Morvek::Core
