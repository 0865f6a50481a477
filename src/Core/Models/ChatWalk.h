#pragma once
// Held movement actions -> a walking direction, with the chat line in mind. Outside the chat the most recently
// pressed movement action that is still held wins. When the chat line takes the focus, the movement actions held
// at that moment keep walking until released (their repeats and releases are taken from the text field), while
// keys pressed during typing only type: a letter bound to walking never walks out of a sentence. A movement action
// pressed and let go again between two frames (a quick tap) was never seen held: it is kept as a tap and walks one
// step the next time a step can start.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace Morvek::Core {

class ChatWalk {
public:
    using IsAction = std::function<bool(std::string_view action)>;
    // Heading of each movement action: up 1, right 2, down 3, left 4.
    static constexpr std::array<std::string_view, 4> Actions{"move_up", "move_right", "move_down", "move_left"};

    // Asked once per frame: whether the chat has the focus and whether an action is held now.
    // Held actions win; without one the kept tap is given once.
    std::optional<uint8_t> Direction(bool chatFocused, const IsAction& pressed);
    // Asked every frame, also inside a step: the movement actions pressed in this frame. `blocked` (chat focused,
    // no walking possible) drops a kept tap instead.
    void NoteTaps(bool blocked, const IsAction& justPressed);
    // A key event while the chat has the focus; `matches` tells whether the event is an action. True = taken (the
    // text field must not see it).
    bool Filter(const IsAction& matches, bool released);

private:
    std::optional<uint8_t> Newest() const;
    std::array<bool, 4> _held{};      // held as the game last saw it
    std::array<uint64_t, 4> _order{}; // press order (larger = newer)
    uint64_t _tick = 0;
    std::optional<uint8_t> _tap; // the newest movement action pressed since the last step try
};

} // namespace Morvek::Core
