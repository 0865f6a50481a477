#include "Core/Models/KeyBindings.h"

#include "Core/Models/KeyActionCatalog.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"

#include <array>
#include <utility>

namespace Morvek::Core {

namespace {

using engine::Key;

struct Layout {
    std::string_view Action;
    Key Modern;
    Key Classic;
};

// Every action of the catalogue; within each column no key repeats.
constexpr std::array<Layout, 27> Layouts{{
    {"move_up", Key::W, Key::Up},
    {"move_down", Key::S, Key::Down},
    {"move_left", Key::A, Key::Left},
    {"move_right", Key::D, Key::Right},
    {"attack", Key::Space, Key::Ctrl},
    {"interact", Key::E, Key::Space},
    {"pickup", Key::F, Key::A},
    {"use", Key::R, Key::U},
    {"equip", Key::G, Key::E},
    {"drop", Key::X, Key::T},
    {"meditate", Key::L, Key::M},
    {"rest", Key::Z, Key::S},
    {"hide", Key::H, Key::O},
    {"tame", Key::T, Key::D},
    {"macro_hit", Key::C, Key::F7},
    {"macro_spell", Key::V, Key::F6},
    {"chat", Key::Enter, Key::Enter},
    {"clan_chat", Key::Y, Key::C},
    {"stats", Key::P, Key::P},
    {"world_map", Key::M, Key::W},
    {"menu", Key::Tab, Key::Tab},
    {"options", Key::F10, Key::F10},
    {"toggle_resu", Key::K, Key::R},
    {"toggle_music", Key::F8, Key::F8},
    {"toggle_names", Key::N, Key::N},
    {"toggle_fps", Key::F3, Key::F3},
    {"screenshot", Key::F12, Key::F12},
}};

int IndexOf(std::string_view action) {
    const auto all = KeyActionCatalog::All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Action == action) return static_cast<int>(i);
    return -1;
}

std::vector<int64_t> LayoutKeys(std::string_view mode) {
    const auto all = KeyActionCatalog::All();
    std::vector<int64_t> keys(all.size(), 0);
    for (size_t i = 0; i < all.size(); ++i) keys[i] = KeyBindings::DefaultKey(mode, all[i].Action);
    return keys;
}

// Walking and the chat are never left without a key, whatever the text says. One that lost its key takes, in
// this order: its layout key, its key in the other layout when no action holds it, or the first of the layout
// keys of these five actions that none of them holds (one is always left: four actions hold at most four of
// five keys). An action that may go without and held the taken key falls back to its layout key when that is
// free, else to none.
void KeepMustKeys(std::string_view mode, std::vector<int64_t>& keys) {
    const auto all = KeyActionCatalog::All();
    const std::string_view other = mode == KeyBindings::Classic ? KeyBindings::Modern : KeyBindings::Classic;
    auto holder = [&](int64_t key) {
        for (size_t j = 0; j < keys.size(); ++j)
            if (keys[j] == key) return int(j);
        return -1;
    };
    auto heldByMustKeep = [&](int64_t key) {
        const int j = holder(key);
        return j >= 0 && KeyBindings::MustKeepKey(all[size_t(j)].Action);
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0 || !KeyBindings::MustKeepKey(all[i].Action)) continue;
        int64_t pick = KeyBindings::DefaultKey(mode, all[i].Action);
        if (heldByMustKeep(pick)) {
            pick = 0;
            const int64_t alt = KeyBindings::DefaultKey(other, all[i].Action);
            if (alt != 0 && holder(alt) < 0) pick = alt;
            for (size_t m = 0; pick == 0 && m < all.size(); ++m) {
                if (!KeyBindings::MustKeepKey(all[m].Action)) continue;
                const int64_t k = KeyBindings::DefaultKey(mode, all[m].Action);
                if (!heldByMustKeep(k)) pick = k;
            }
        }
        if (pick == 0) continue; // cannot happen with distinct layout keys; never hand out "none" as a key
        const int displaced = holder(pick);
        keys[i] = pick;
        if (displaced < 0) continue;
        const size_t d = size_t(displaced);
        keys[d] = 0;
        const int64_t fallback = KeyBindings::DefaultKey(mode, all[d].Action);
        if (holder(fallback) < 0) keys[d] = fallback;
    }
}

} // namespace

KeyBindings::KeyBindings() : _mode(Modern), _keys(LayoutKeys(Modern)) {}

int64_t KeyBindings::DefaultKey(std::string_view mode, std::string_view action) {
    for (const auto& l : Layouts)
        if (l.Action == action) return static_cast<int64_t>(mode == Classic ? l.Classic : l.Modern);
    return 0;
}

bool KeyBindings::MustKeepKey(std::string_view action) {
    return action == "move_up" || action == "move_down" || action == "move_left" || action == "move_right" ||
           action == "chat";
}

int64_t KeyBindings::KeyOf(std::string_view action) const {
    const int i = IndexOf(action);
    return i < 0 ? 0 : _keys[static_cast<size_t>(i)];
}

std::string KeyBindings::ActionOf(int64_t key) const {
    if (key == 0) return {};
    const auto all = KeyActionCatalog::All();
    for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return std::string(all[i].Action);
    return {};
}

AssignResult KeyBindings::Assign(std::string_view action, int64_t key) {
    const int i = IndexOf(action);
    if (i < 0 || key <= 0 || key >= KeyCodeLimit) return {AssignOutcome::Refused, {}};
    const auto all = KeyActionCatalog::All();
    for (size_t j = 0; j < _keys.size(); ++j) {
        if (static_cast<int>(j) == i || _keys[j] != key) continue;
        std::string other(all[j].Action);
        if (MustKeepKey(other)) return {AssignOutcome::Refused, other};
        _keys[j] = 0;
        _keys[static_cast<size_t>(i)] = key;
        return {AssignOutcome::Taken, other};
    }
    _keys[static_cast<size_t>(i)] = key;
    return {AssignOutcome::Free, {}};
}

bool KeyBindings::SwitchMode(std::string_view mode) {
    if (mode != Modern && mode != Classic) return false;
    _mode = std::string(mode);
    _keys = LayoutKeys(mode);
    return true;
}

void KeyBindings::Load(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& part : engine::Str::Split(text, ";", true)) {
        const auto eq = part.find('=');
        if (eq == std::string::npos) continue;
        entries.emplace_back(engine::Str::Trim(part.substr(0, eq)), engine::Str::Trim(part.substr(eq + 1)));
    }
    std::string mode(Modern);
    for (const auto& [k, v] : entries)
        if (k == "mode" && (v == Modern || v == Classic)) mode = v;
    _mode = mode;
    _keys = LayoutKeys(mode);
    // Entries apply in order; one that would give a key a second holder is dropped, so the text can never
    // leave two actions on one key.
    std::vector<int64_t> loaded = _keys;
    std::vector<bool> set(_keys.size(), false);
    for (const auto& [k, v] : entries) {
        const int i = IndexOf(k);
        int64_t code = 0;
        if (i < 0 || !engine::Str::TryParseInt64(v, code) || code < 0 || code >= KeyCodeLimit) continue;
        if (set[static_cast<size_t>(i)]) continue; // first entry of an action wins
        loaded[static_cast<size_t>(i)] = code;
        set[static_cast<size_t>(i)] = true;
    }
    // Resolve duplicates: an explicitly loaded key beats a layout default; between two loaded ones, the
    // earlier action keeps it and the later one falls back to none (or to its default if that is free).
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i] == 0) continue;
        for (size_t j = 0; j < loaded.size(); ++j) {
            if (j == i || loaded[j] != loaded[i]) continue;
            const bool iWins = set[i] && !set[j] ? true : (set[j] && !set[i] ? false : i < j);
            const size_t loser = iWins ? j : i;
            loaded[loser] = 0;
            if (loser == i) break;
        }
    }
    KeepMustKeys(mode, loaded);
    _keys = std::move(loaded);
}

std::string KeyBindings::ToText() const {
    std::string out = "mode=" + _mode;
    const auto all = KeyActionCatalog::All();
    for (size_t i = 0; i < _keys.size(); ++i) {
        out += ';';
        out += all[i].Action;
        out += '=';
        out += std::to_string(_keys[i]);
    }
    return out;
}

} // namespace Morvek::Core
