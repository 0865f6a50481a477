#pragma once
// Text drawn into rasters with FreeType, for the logo, the world-map labels and contact sheets.
#include "Raster.h"
#include <string>

namespace Morvek::Pack {

class TextArt {
public:
    // Opens a font file; when it cannot be opened, Ok() is false and drawing does nothing.
    explicit TextArt(const std::string& fontFile);
    ~TextArt();
    TextArt(const TextArt&) = delete;
    TextArt& operator=(const TextArt&) = delete;

    bool Ok() const { return _face != nullptr; }
    // Width in pixels of a UTF-8 line at a pixel size.
    int Measure(const std::string& text, int size);
    // Draws a line with its baseline at y; returns the advance width.
    int Draw(Raster& r, const std::string& text, int x, int y, int size, Rgba color);
    int Ascent(int size);

private:
    void* _lib = nullptr;
    void* _face = nullptr;
};

// Where the pack's fonts come from (Debian font packages), and the file names the client asks for.
struct FontSource {
    const char* PackName;   // under assets/fonts/
    const char* Installed;  // the system file copied
};
const FontSource* FontSources(int& count);
// The installed file behind a pack font name, or an empty string.
std::string InstalledFont(const std::string& packName);

}
