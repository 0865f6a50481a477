/*
 * Tracks which of the four movement actions are held and in what order they went down, and turns
 * that into a heading of 1 to 4. Direction refreshes this state, Filter releases actions from key
 * events, and NoteTaps keeps a press too short for Direction to see.
 */
#include "Core/Models/ChatWalk.h"

namespace Morvek::Core {

std::optional<uint8_t> ChatWalk::Newest() const {
    std::optional<uint8_t> best;
    uint64_t order = 0;
    for (size_t i = 0; i < Actions.size(); ++i)
        if (_held[i] && (!best || _order[i] > order)) {
            best = static_cast<uint8_t>(i + 1);
            order = _order[i];
        }
    return best;
}

std::optional<uint8_t> ChatWalk::Direction(bool chatFocused, const IsAction& pressed) {
    for (size_t i = 0; i < Actions.size(); ++i) {
        const bool now = pressed && pressed(Actions[i]);
        if (chatFocused) {
            // Only what was held when the chat opened keeps walking; nothing new starts.
            if (!now) _held[i] = false;
            continue;
        }
        // Stamped only when the action goes from up to held: up then right walks right, and
        // letting go of right returns to up.
        if (now && !_held[i]) _order[i] = ++_tick;
        _held[i] = now;
    }
    // Cleared before any return, so a tap that loses to a held action cannot cause a stray step
    // later.
    auto tap = _tap;
    _tap.reset();
    if (chatFocused) return Newest();
    if (auto held = Newest()) return held;
    return tap;
}

void ChatWalk::NoteTaps(bool blocked, const IsAction& justPressed) {
    if (blocked) {
        _tap.reset();
        return;
    }
    if (!justPressed) return;
    for (size_t i = 0; i < Actions.size(); ++i)
        if (justPressed(Actions[i])) _tap = static_cast<uint8_t>(i + 1);
}

bool ChatWalk::Filter(const IsAction& matches, bool released) {
    if (!matches) return false;
    for (size_t i = 0; i < Actions.size(); ++i) {
        if (!_held[i] || !matches(Actions[i])) continue;
        if (released) _held[i] = false;
        return true;
    }
    return false;
}

} // namespace Morvek::Core
