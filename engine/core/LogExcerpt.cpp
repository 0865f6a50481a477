/*
 * Decodes and re-encodes one code point at a time, so the cut falls between characters.
 */
#include "engine/core/LogExcerpt.h"

#include "engine/core/StringUtil.h"

namespace engine {

std::string LogExcerpt(std::string_view text, size_t maxChars) {
    std::string out;
    size_t pos = 0, chars = 0;
    while (pos < text.size() && chars < maxChars) {
        char32_t cp = Str::DecodeAt(text, pos);
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) cp = U'?';
        Str::AppendUtf8(out, cp);
        ++chars;
    }
    // Input left over means a cut; the size given is that of the whole text.
    if (pos < text.size()) out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace engine
