#pragma once
// The named key-binding sheets the server keeps per account, the active one and per-character pins.
//
// Text form (uploaded to the server and received from it), one entry per line:
//   active=<sheet name>
//   sheet=<sheet name>\t<KeyBindings text form>
//   pin=<character name>\t<sheet name>
// Merge rule when built from (server text, current bindings text): the server's sheets are taken as they are;
// when the server text is none, empty, blank or holds no valid sheet, the set is one sheet "Principal" with the
// current bindings. Broken lines, repeated sheet names (ignoring case), bad names and pins to unknown sheets are
// dropped; an unknown active name falls back to the first sheet.
// Names: trimmed, 1..20 characters, no control characters, unique ignoring case; at most 16 sheets.
#include "Core/Models/KeyBindings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

class KeySheets {
public:
    static constexpr std::string_view DefaultName = "Principal";
    static constexpr size_t MaxNameLength = 20;
    static constexpr size_t MaxSheets = 16;

    KeySheets() : KeySheets(std::nullopt, "") {}
    KeySheets(const std::optional<std::string>& serverText, std::string_view bindingsText);

    std::vector<std::string> Names() const;
    const std::string& ActiveName() const { return _sheets[_active].Name; }
    // The stored bindings text of a sheet (none when unknown).
    std::optional<std::string> BindingsOf(std::string_view name) const;

    // Copies the current bindings into the active sheet.
    void CopyFrom(const KeyBindings& keys);
    // Makes the named sheet (ignoring case) active and loads its keys into `keys`; false when unknown.
    bool Use(std::string_view name, KeyBindings& keys);
    // New sheet with the current bindings, made active. Error text or none.
    std::optional<std::string> Create(std::string_view name, const KeyBindings& keys);
    // Renames the active sheet; pins follow it. Error text or none.
    std::optional<std::string> Rename(std::string_view name);
    // Deletes the active sheet (its pins go with it); the first sheet becomes active. False when it is the last.
    bool DeleteActive();

    // The sheet a character uses: its pinned sheet, else the active one.
    std::string SheetFor(std::string_view character) const;
    std::optional<std::string> PinnedSheet(std::string_view character) const;
    void Pin(std::string_view character, std::string_view sheet);
    void Unpin(std::string_view character);

    std::string ToText() const;

    // The name rule alone: error text or none. `except` is a sheet that may already have the name (renaming).
    std::optional<std::string> CheckName(std::string_view name, int except = -1) const;

private:
    struct Sheet {
        std::string Name;
        std::string Bindings;
    };
    struct PinEntry {
        std::string Character;
        std::string Sheet;
    };
    int Find(std::string_view name) const;

    std::vector<Sheet> _sheets;
    std::vector<PinEntry> _pins;
    size_t _active = 0;
};

} // namespace Morvek::Core
