#pragma once
// The player's key for each bindable action (physical key codes in the engine's Key numbers, 0 = none),
// based on one of two layouts: "moderno" (WASD walks, Space hits) and "clasico" (arrows walk, Ctrl hits).
//
// Text form (stored in options.cfg [keys] bindings and inside the sheets): "mode=<name>" followed by
// ";<action>=<decimal key code>" for every action in catalogue order, e.g. "mode=moderno;move_up=87;...".
// Loading is forgiving: an empty or broken text gives the "moderno" layout; an unknown mode gives "moderno";
// unknown actions, malformed entries and out-of-range codes are dropped, so those actions keep the layout's key.
// Whatever the text, the four walking actions and "chat" end with a key (see KeepMustKeys in the source).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

enum class AssignOutcome {
    Free,    // no other action held the key
    Taken,   // the other action held it and is now without a key
    Refused, // the other action may not be left without a key; nothing changed
};

struct AssignResult {
    AssignOutcome Outcome = AssignOutcome::Free;
    std::string Other; // the action that held the key ("" when none)
};

class KeyBindings {
public:
    static constexpr std::string_view Modern = "moderno";
    static constexpr std::string_view Classic = "clasico";
    // Codes at or above this carry modifier bits, which a binding never holds.
    static constexpr int64_t KeyCodeLimit = int64_t(1) << 23;

    KeyBindings(); // the "moderno" layout

    // The key of an action; 0 for none or an unknown action.
    int64_t KeyOf(std::string_view action) const;
    // The action holding a key ("" when none).
    std::string ActionOf(int64_t key) const;
    AssignResult Assign(std::string_view action, int64_t key);
    // Replaces every binding with that layout; false (nothing changed) for an unknown mode name.
    bool SwitchMode(std::string_view mode);
    const std::string& Mode() const { return _mode; }

    // Actions that must always have a key: walking and opening the chat.
    static bool MustKeepKey(std::string_view action);
    // The layout's key of an action (0 when unknown).
    static int64_t DefaultKey(std::string_view mode, std::string_view action);

    void Load(std::string_view text);
    std::string ToText() const;

    bool operator==(const KeyBindings&) const = default;

private:
    std::string _mode;
    std::vector<int64_t> _keys; // one per catalogue entry, in catalogue order
};

} // namespace Morvek::Core
