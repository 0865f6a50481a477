// The key-binding sheets arrive as text from the server: whatever it sends, the set keeps its rules (at least one
// sheet, at most the limit, names within their length), every sheet loads into the bindings, and the set writes
// text that reads back to the same set.
#include "Core/Data/Splice.h"
#include "Core/Models/KeySheets.h"

#include <string>

using Morvek::Core::KeyBindings;
using Morvek::Core::KeySheets;

namespace {

const std::string Valid = "active=Arco\nsheet=Principal\tmode=moderno\nsheet=Arco\tmode=clasico;move_up=73\npin=Brisa\tArco\npin=Ana\tPrincipal\n";

void Read(const std::string& text) {
    KeyBindings keys;
    KeySheets sheets(text, keys.ToText());
    auto names = sheets.Names();
    if (names.empty() || names.size() > KeySheets::MaxSheets) __builtin_trap();
    for (const auto& name : names) {
        if (name.empty() || name.size() > 4 * KeySheets::MaxNameLength) __builtin_trap();
        KeyBindings loaded;
        if (!sheets.Use(name, loaded)) __builtin_trap();
    }
    (void)sheets.SheetFor("Brisa");
    std::string written = sheets.ToText();
    KeySheets back(written, keys.ToText());
    if (back.ToText() != written) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(std::string(reinterpret_cast<const char*>(data), size));
    Read(Morvek::Fuzz::Splice(Valid, data, size));
    return 0;
}
