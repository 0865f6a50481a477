/*
 * Keeps an account's named key sheets and the pins that tie characters to them, and turns both
 * into text and back. The constructor rebuilds the set from that text; the other methods find
 * sheets by name through one case-blind search and share the active index. Some sheet is present
 * at any time, so the active index can be used without a check. Pins hold a sheet's name exactly
 * as the sheet spells it, which renaming and deleting rely on. Editing a KeyBindings does not
 * touch its sheet until CopyFrom stores it.
 */
#include "Core/Models/KeySheets.h"

#include "engine/core/StringUtil.h"

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {

// Tab and newline separate fields and entries in the text form, so a name holding one would break
// the line ToText writes for it.
bool HasControl(std::string_view text) {
    for (char32_t c : Str::ToUtf32(text))
        if (c < 0x20 || c == 0x7F || c == Str::ReplacementChar) return true;
    return false;
}

} // namespace

KeySheets::KeySheets(const std::optional<std::string>& serverText, std::string_view bindingsText) {
    std::string activeName;
    if (serverText) {
        for (const auto& raw : Str::Split(*serverText, "\n", true)) {
            std::string line = raw;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Only the first '=' splits the line, because a bindings text has its own:
            // "sheet=Caza\tmode=moderno" gives key "sheet" and value "Caza\tmode=moderno".
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            const auto tab = value.find('\t');
            if (key == "active") {
                activeName = Str::Trim(value);
            } else if (key == "sheet" && tab != std::string::npos) {
                const std::string name = Str::Trim(value.substr(0, tab));
                // CheckName looks at the sheets read so far, so of two equal names the first
                // stays.
                if (_sheets.size() >= MaxSheets || CheckName(name)) continue;
                KeyBindings check;
                // Loading and writing back turns a partial or broken bindings text into a complete
                // one before it is stored.
                check.Load(value.substr(tab + 1));
                _sheets.push_back({name, check.ToText()});
            } else if (key == "pin" && tab != std::string::npos) {
                _pins.push_back({Str::Trim(value.substr(0, tab)), Str::Trim(value.substr(tab + 1))});
            }
        }
    }
    // Old pins are cleared too, or one naming "Principal" would attach itself to this fallback
    // sheet.
    if (_sheets.empty()) {
        KeyBindings current;
        current.Load(bindingsText);
        _sheets.push_back({std::string(DefaultName), current.ToText()});
        _pins.clear();
    }
    // Pins are resolved after the whole text is read, so a pin line may come before its sheet. The
    // first pin of a character wins, and it takes the sheet's own spelling.
    std::vector<PinEntry> pins;
    for (auto& p : _pins) {
        const int s = Find(p.Sheet);
        if (p.Character.empty() || s < 0) continue;
        bool dup = false;
        for (const auto& q : pins) dup = dup || Str::EqualsIgnoreCase(q.Character, p.Character);
        if (!dup) pins.push_back({p.Character, _sheets[static_cast<size_t>(s)].Name});
    }
    _pins = std::move(pins);
    const int a = Find(activeName);
    _active = a < 0 ? 0 : static_cast<size_t>(a);
}

int KeySheets::Find(std::string_view name) const {
    for (size_t i = 0; i < _sheets.size(); ++i)
        if (Str::EqualsIgnoreCase(_sheets[i].Name, name)) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> KeySheets::Names() const {
    std::vector<std::string> out;
    for (const auto& s : _sheets) out.push_back(s.Name);
    return out;
}

std::optional<std::string> KeySheets::BindingsOf(std::string_view name) const {
    const int i = Find(name);
    if (i < 0) return std::nullopt;
    return _sheets[static_cast<size_t>(i)].Bindings;
}

// Length is counted in code points of the trimmed name, not in bytes. Rename passes the active
// index as `except`, so "caza" can become "Caza" without clashing with itself.
std::optional<std::string> KeySheets::CheckName(std::string_view name, int except) const {
    const std::string n = Str::Trim(name);
    if (n.empty()) return std::string("Escribí un nombre para la hoja.");
    if (Str::CodePointCount(n) > MaxNameLength) return std::string("El nombre de la hoja puede tener hasta 20 letras.");
    if (HasControl(n)) return std::string("El nombre de la hoja tiene caracteres no permitidos.");
    const int other = Find(n);
    if (other >= 0 && other != except) return std::string("Ya hay una hoja con ese nombre.");
    return std::nullopt;
}

void KeySheets::CopyFrom(const KeyBindings& keys) { _sheets[_active].Bindings = keys.ToText(); }

// Overwrites `keys`, so call CopyFrom first to keep edits made to the sheet being left.
bool KeySheets::Use(std::string_view name, KeyBindings& keys) {
    const int i = Find(name);
    if (i < 0) return false;
    _active = static_cast<size_t>(i);
    keys.Load(_sheets[_active].Bindings);
    return true;
}

std::optional<std::string> KeySheets::Create(std::string_view name, const KeyBindings& keys) {
    if (auto err = CheckName(name)) return err;
    if (_sheets.size() >= MaxSheets) return std::string("No entran más hojas: borrá alguna primero.");
    _sheets.push_back({Str::Trim(name), keys.ToText()});
    _active = _sheets.size() - 1;
    return std::nullopt;
}

std::optional<std::string> KeySheets::Rename(std::string_view name) {
    if (auto err = CheckName(name, static_cast<int>(_active))) return err;
    // A copy, since the next line overwrites the name that the pins are compared with.
    const std::string old = _sheets[_active].Name;
    _sheets[_active].Name = Str::Trim(name);
    for (auto& p : _pins)
        if (p.Sheet == old) p.Sheet = _sheets[_active].Name;
    return std::nullopt;
}

bool KeySheets::DeleteActive() {
    if (_sheets.size() <= 1) return false;
    const std::string gone = _sheets[_active].Name;
    _sheets.erase(_sheets.begin() + static_cast<std::ptrdiff_t>(_active));
    std::erase_if(_pins, [&](const PinEntry& p) { return p.Sheet == gone; });
    // Index 0 is valid because the last sheet is never erased.
    _active = 0;
    return true;
}

std::optional<std::string> KeySheets::PinnedSheet(std::string_view character) const {
    for (const auto& p : _pins)
        if (Str::EqualsIgnoreCase(p.Character, character)) return p.Sheet;
    return std::nullopt;
}

std::string KeySheets::SheetFor(std::string_view character) const {
    if (auto s = PinnedSheet(character)) return *s;
    return ActiveName();
}

void KeySheets::Pin(std::string_view character, std::string_view sheet) {
    const std::string who = Str::Trim(character);
    const int s = Find(sheet);
    if (who.empty() || s < 0 || HasControl(who)) return;
    // Runs after the checks, so a refused pin leaves the earlier one in place, and an accepted one
    // replaces it.
    Unpin(who);
    _pins.push_back({who, _sheets[static_cast<size_t>(s)].Name});
}

void KeySheets::Unpin(std::string_view character) {
    const std::string who = Str::Trim(character);
    std::erase_if(_pins, [&](const PinEntry& p) { return Str::EqualsIgnoreCase(p.Character, who); });
}

std::string KeySheets::ToText() const {
    std::string out = "active=" + ActiveName() + "\n";
    for (const auto& s : _sheets) out += "sheet=" + s.Name + "\t" + s.Bindings + "\n";
    for (const auto& p : _pins) out += "pin=" + p.Character + "\t" + p.Sheet + "\n";
    return out;
}

} // namespace Morvek::Core
