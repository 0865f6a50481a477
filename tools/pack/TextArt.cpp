#include "TextArt.h"
#include "engine/core/Utf8.h"
#include <cstring>
#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Morvek::Pack {

namespace {
// Decodes one UTF-8 code point (a byte that is not part of a character becomes '?').
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    engine::Str::Utf8Char c = engine::Str::DecodeUtf8(s, i);
    if (c.Length == 0) { ++i; return '?'; }
    i += c.Length;
    return c.CodePoint;
}
}

TextArt::TextArt(const std::string& file) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return;
    _lib = lib;
    FT_Face face;
    if (file.empty() || FT_New_Face(lib, file.c_str(), 0, &face) != 0) return;
    _face = face;
}

TextArt::~TextArt() {
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
    if (_lib) FT_Done_FreeType(static_cast<FT_Library>(_lib));
}

int TextArt::Ascent(int size) {
    if (!_face) return size;
    FT_Face f = static_cast<FT_Face>(_face);
    FT_Set_Pixel_Sizes(f, 0, size);
    return int(f->size->metrics.ascender >> 6);
}

int TextArt::Measure(const std::string& text, int size) {
    if (!_face) return 0;
    FT_Face f = static_cast<FT_Face>(_face);
    FT_Set_Pixel_Sizes(f, 0, size);
    int w = 0;
    for (size_t i = 0; i < text.size();) {
        if (FT_Load_Char(f, NextCodePoint(text, i), FT_LOAD_DEFAULT) == 0) w += int(f->glyph->advance.x >> 6);
    }
    return w;
}

int TextArt::Draw(Raster& r, const std::string& text, int x, int y, int size, Rgba color) {
    if (!_face) return 0;
    FT_Face f = static_cast<FT_Face>(_face);
    FT_Set_Pixel_Sizes(f, 0, size);
    int pen = x;
    for (size_t i = 0; i < text.size();) {
        if (FT_Load_Char(f, NextCodePoint(text, i), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = f->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                uint8_t a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                if (a) r.Blend(pen + g->bitmap_left + int(col), y - g->bitmap_top + int(row), color, a / 255.0f);
            }
        pen += int(g->advance.x >> 6);
    }
    return pen - x;
}

const FontSource* FontSources(int& count) {
    // The client's font names, filled from one Debian family that has every character the client's
    // texts use (Spanish capitals, small capitals, ¿ ¡ and the symbols ◀ ▶ ✔ ● · …) with lining
    // figures by default: Linux Libertine O. Its small-capital cuts are the regular and bold faces
    // drawn with the 'smcp' feature, which the client's theme turns on.
    static const FontSource sources[] = {
        {"GentiumBookPlus-Bold.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf"},
        {"GentiumBookPlus-Regular.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"},
        {"GentiumBookPlus-Italic.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf"},
        {"AlegreyaSC-Regular.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"},
        {"AlegreyaSC-Bold.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf"},
        {"CinzelDecorative-Bold.ttf", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf"},
        // The engine's fallback face when a font is missing or lacks a glyph.
        {"fallback.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    };
    count = int(sizeof(sources) / sizeof(sources[0]));
    return sources;
}

std::string InstalledFont(const std::string& packName) {
    int n = 0;
    const FontSource* s = FontSources(n);
    for (int i = 0; i < n; ++i)
        if (packName == s[i].PackName) {
            if (std::filesystem::exists(s[i].Installed)) return s[i].Installed;
            break;
        }
    const char* fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    return std::filesystem::exists(fallback) ? fallback : "";
}

}
