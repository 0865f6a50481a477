#pragma once
// The engine's built-in theme defaults: the fallback font every control and drawing call uses
// when nothing else is set.
#include <string>

#include "engine/scene/resources/Font.h"

namespace engine {

class ThemeDB {
public:
    static constexpr int DefaultFallbackFontSize = 16;
    // The pack's own fallback font, when it ships one.
    static constexpr const char* PackFallbackFontPath = "res://assets/fonts/fallback.ttf";
    // Tried in order after the pack's font: the Debian font packages the setup installs.
    static constexpr const char* SystemFontPaths[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };

    // Loaded on first use from the pack (PackFallbackFontPath, or the path given to SetPackFontPath)
    // when readable, else from a system font; null (with one logged error) when there is none at all.
    // Safe from any thread; takes no lock once the font has been looked up.
    static Ref<Font> FallbackFont();
    static void SetFallbackFont(Ref<Font> font);
    static int FallbackFontSize();
    static void SetFallbackFontSize(int size);

    // Another file-system path for the pack's fallback font (tests, tools).
    static void SetPackFontPath(const std::string& path);
};

} // namespace engine
