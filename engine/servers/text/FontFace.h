#pragma once
// One font file opened through FreeType (metrics, rasterising) and HarfBuzz (shaping, kerning).
// Safe to create on a loader thread; every call takes the text lock.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine::text {

// Serialises FreeType and the glyph caches (fonts may be opened on loader threads).
std::recursive_mutex& TextLock();

// A glyph as shaped on a line: `X` is the glyph origin's distance from the line start along the
// baseline, `Y` its offset below the baseline.
struct ShapedGlyph {
    uint32_t Glyph = 0;
    int Face = 0;        // index into the font's face chain
    float X = 0, Y = 0;
    float Advance = 0;
    uint32_t Cluster = 0; // byte offset of the first character in the line's text
    bool Visible = true;  // false for line breaks and other control characters
};

// An OpenType feature switched on (or off, value 0) while shaping, e.g. 'smcp' or 'lnum'.
struct FontFeature {
    uint32_t Tag = 0; // four characters, big-endian as OpenType writes them
    uint32_t Value = 1;

    static constexpr uint32_t MakeTag(const char (&t)[5]) {
        return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
               uint32_t(uint8_t(t[3]));
    }
    bool operator==(const FontFeature&) const = default;
};

struct FaceMetrics {
    float Ascent = 0, Descent = 0; // both positive, in pixels
    float UnderlinePosition = 0, UnderlineThickness = 1;
};

class FontFace {
public:
    struct Glyph {
        int Page = -1;          // -1: nothing to draw (a space)
        Rect2i Source;          // in the atlas page
        Vector2i Bearing;       // left edge from the origin, top edge above the baseline
    };

    // Fails when the bytes are not a font FreeType can read.
    static Result<std::shared_ptr<FontFace>> Create(std::vector<uint8_t> bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& FamilyName() const { return _family; }
    const std::string& StyleName() const { return _style; }
    bool HasChar(char32_t cp) const;
    FaceMetrics Metrics(int size);

    // Shapes text[start, start + length) at `size` pixels with the given features and appends the
    // glyphs, placed from `penX`. Returns the pen position after the run.
    float ShapeRun(std::string_view text, size_t start, size_t length, int size, float extraAdvance, int faceIndex,
                   float penX, std::vector<ShapedGlyph>& out, const std::vector<FontFeature>& features = {});

    // The rasterised glyph (cached) for a size, an outline size (0: the plain glyph) and an
    // embolden strength.
    const Glyph& GetGlyph(uint32_t glyph, int size, int outlineSize, float embolden);

    // The stroker radius for an outline size, in pixels.
    static float OutlineRadius(int outlineSize) { return outlineSize * 0.5f; }
    // How much a glyph grows (and its advance) under an embolden strength, in pixels.
    static float EmboldenPixels(float embolden, int size) { return embolden * float(size) / 16.0f; }

private:
    FontFace() = default;
    void* ActivateSize(int size);

    std::vector<uint8_t> _bytes;
    std::string _family, _style;
    void* _ftFace = nullptr;   // FT_Face
    void* _hbFace = nullptr;   // hb_face_t*
    void* _hbBlob = nullptr;   // hb_blob_t*
    std::map<int, void*> _sizes;    // FT_Size per pixel size
    std::map<int, void*> _hbFonts;  // hb_font_t* per pixel size
    std::map<int, FaceMetrics> _metrics;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    uint64_t _atlasGeneration = 0;
};

} // namespace engine::text
