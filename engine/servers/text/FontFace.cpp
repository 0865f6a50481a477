/*
 * Opens a font from memory and gives the same bytes to two libraries: HarfBuzz turns text into
 * positioned glyphs, and FreeType supplies metrics and draws glyph bitmaps into the shared atlas.
 * A face comes from Create; ShapeRun then yields glyph indices, which GetGlyph resolves to atlas
 * rectangles. Sizes, metrics, shaping fonts and glyphs are cached per face. The work runs under
 * one global lock, because the FreeType library, the shaping buffer and the atlas are shared
 * between faces.
 */
#include "engine/servers/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_STROKER_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>

#include "engine/servers/text/GlyphAtlas.h"

namespace engine::text {

// Recursive because locked code can lock again: when Create fails after making the object, the
// destructor runs and takes the lock while Create still holds it.
std::recursive_mutex& TextLock() {
    static std::recursive_mutex m;
    return m;
}

namespace {
// Started once, on first use, and kept for the life of the process. Create checks for null before
// using it.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}
FT_Face F(void* p) { return static_cast<FT_Face>(p); }
} // namespace

Result<std::shared_ptr<FontFace>> FontFace::Create(std::vector<uint8_t> bytes) {
    std::lock_guard g(TextLock());
    if (!Library()) return Fail("FreeType did not start");
    if (bytes.empty()) return Fail("empty font data");
    std::shared_ptr<FontFace> f(new FontFace());
    // The bytes move into the object before either library sees them. Both keep pointers into this
    // buffer instead of copying it, so it must stay unchanged for as long as the face exists.
    f->_bytes = std::move(bytes);
    FT_Face face = nullptr;
    FT_Error e = FT_New_Memory_Face(Library(), f->_bytes.data(), FT_Long(f->_bytes.size()), 0, &face);
    if (e != 0 || !face) return Fail("not a font FreeType can read (error " + std::to_string(e) + ")");
    // Stored before the next check so that the destructor releases the face if that check fails.
    f->_ftFace = face;
    if (!FT_IS_SCALABLE(face)) return Fail("not a scalable font");
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    f->_family = face->family_name ? face->family_name : "";
    f->_style = face->style_name ? face->style_name : "";
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(f->_bytes.data()), unsigned(f->_bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    f->_hbBlob = blob;
    f->_hbFace = hb_face_create(blob, 0);
    return f;
}

// The null checks cover objects that Create abandoned halfway.
FontFace::~FontFace() {
    std::lock_guard g(TextLock());
    for (auto& [size, font] : _hbFonts) hb_font_destroy(static_cast<hb_font_t*>(font));
    if (_hbFace) hb_face_destroy(static_cast<hb_face_t*>(_hbFace));
    if (_hbBlob) hb_blob_destroy(static_cast<hb_blob_t*>(_hbBlob));
    if (_ftFace) FT_Done_Face(F(_ftFace)); // also frees the sizes
}

// FreeType returns glyph index 0 for a character the font does not have.
bool FontFace::HasChar(char32_t cp) const {
    std::lock_guard g(TextLock());
    return FT_Get_Char_Index(F(_ftFace), FT_ULong(cp)) != 0;
}

// A FreeType face has one active size at a time, so this must run before metrics or glyphs of a
// given size are read. The caller must hold TextLock. A new size is activated before its pixel
// size is set, because FT_Set_Pixel_Sizes changes whichever size is active.
void* FontFace::ActivateSize(int size) {
    FT_Face face = F(_ftFace);
    auto it = _sizes.find(size);
    if (it == _sizes.end()) {
        FT_Size s = nullptr;
        FT_New_Size(face, &s);
        FT_Activate_Size(s);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        it = _sizes.emplace(size, s).first;
    } else {
        FT_Activate_Size(static_cast<FT_Size>(it->second));
    }
    return it->second;
}

FaceMetrics FontFace::Metrics(int size) {
    std::lock_guard g(TextLock());
    size = std::max(size, 1);
    auto it = _metrics.find(size);
    if (it != _metrics.end()) return it->second;
    ActivateSize(size);
    FT_Face face = F(_ftFace);
    FaceMetrics m;
    // FreeType gives these in 1/64 pixel: an ascender of 1216 is 19 pixels. The descender is
    // negative below the baseline and is negated, so -320 becomes 5.
    m.Ascent = float(face->size->metrics.ascender) / 64.0f;
    m.Descent = float(-face->size->metrics.descender) / 64.0f;
    // Underline values are in font units. At size 20 with 1000 units per em the scale is 0.02, so
    // a position of -100 becomes 2 pixels below the baseline.
    float scale = float(size) / float(face->units_per_EM ? face->units_per_EM : 1000);
    m.UnderlinePosition = float(-face->underline_position) * scale;
    m.UnderlineThickness = std::max(1.0f, float(face->underline_thickness) * scale);
    _metrics.emplace(size, m);
    return m;
}

// Shapes length bytes from start, appends the glyphs to out and returns the pen position after the
// last one, ready to be passed as penX for the next run.
float FontFace::ShapeRun(std::string_view text, size_t start, size_t length, int size, float extraAdvance, int faceIndex,
                         float penX, std::vector<ShapedGlyph>& out, const std::vector<FontFeature>& features) {
    std::lock_guard g(TextLock());
    size = std::max(size, 1);
    auto it = _hbFonts.find(size);
    if (it == _hbFonts.end()) {
        hb_font_t* font = hb_font_create(static_cast<hb_face_t*>(_hbFace));
        // A scale of 64 per pixel makes HarfBuzz report positions in 1/64 pixel, which the loop
        // below divides out.
        hb_font_set_scale(font, size * 64, size * 64);
        it = _hbFonts.emplace(size, font).first;
    }
    static hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_reset(buf);
    // The whole text is passed with a range, so shaping can take the characters around the run
    // into account.
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(start), int(length));
    hb_buffer_guess_segment_properties(buf);
    std::vector<hb_feature_t> hbFeatures;
    hbFeatures.reserve(features.size());
    for (const FontFeature& f : features)
        hbFeatures.push_back({hb_tag_t(f.Tag), f.Value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    hb_shape(static_cast<hb_font_t*>(it->second), buf, hbFeatures.data(), unsigned(hbFeatures.size()));
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph sg;
        sg.Glyph = info[i].codepoint;
        sg.Face = faceIndex;
        sg.Cluster = info[i].cluster;
        sg.X = penX + float(pos[i].x_offset) / 64.0f;
        // HarfBuzz offsets point up, while Y here grows downwards.
        sg.Y = -float(pos[i].y_offset) / 64.0f;
        sg.Advance = float(pos[i].x_advance) / 64.0f;
        // Glyphs without an advance, such as combining marks, get no extra spacing and so stay
        // with their base.
        if (sg.Advance != 0) sg.Advance += extraAdvance;
        penX += sg.Advance;
        out.push_back(sg);
    }
    return penX;
}

// Returns the cached atlas entry, drawing it on first request. The reference points into _glyphs,
// so a later call that finds a new atlas generation invalidates it.
const FontFace::Glyph& FontFace::GetGlyph(uint32_t glyph, int size, int outlineSize, float embolden) {
    std::lock_guard g(TextLock());
    GlyphAtlas& atlas = GlyphAtlas::Get();
    // A new generation means the stored rectangles no longer describe the atlas, so they are
    // dropped.
    if (_atlasGeneration != atlas.Generation()) {
        _glyphs.clear();
        _atlasGeneration = atlas.Generation();
    }
    size = std::max(size, 1);
    outlineSize = std::clamp(outlineSize, 0, 255);
    int emboldenKey = std::clamp(int(std::lround(embolden * 100)), 0, 0xFFF);
    // Packs glyph in bits 0 to 31, size in 32 to 43, outline in 44 to 51 and embolden in 52 to 63.
    // Embolden is keyed in hundredths: 0.5 gives 50.
    uint64_t key = uint64_t(glyph) | (uint64_t(std::min(size, 0xFFF)) << 32) | (uint64_t(outlineSize) << 44) |
                   (uint64_t(emboldenKey) << 52);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;

    Glyph result;
    ActivateSize(size);
    FT_Face face = F(_ftFace);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Done before FT_Get_Glyph copies the outline, so the stroke and the bitmap both include
        // the added weight.
        if (embolden > 0) FT_Outline_Embolden(&face->glyph->outline, FT_Pos(EmboldenPixels(embolden, size) * 64));
        FT_Glyph ftGlyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &ftGlyph) == 0) {
            if (outlineSize > 0) {
                FT_Stroker stroker = nullptr;
                if (FT_Stroker_New(Library(), &stroker) == 0) {
                    FT_Stroker_Set(stroker, FT_Fixed(OutlineRadius(outlineSize) * 64), FT_STROKER_LINECAP_ROUND,
                                   FT_STROKER_LINEJOIN_ROUND, 0);
                    // Keeps only the outer border; the last argument frees the old glyph and puts
                    // the stroked one in ftGlyph.
                    FT_Glyph_StrokeBorder(&ftGlyph, stroker, 0, 1);
                    FT_Stroker_Done(stroker);
                }
            }
            // Also replaces ftGlyph, so the single FT_Done_Glyph below frees whichever form it
            // ended up in.
            if (FT_Glyph_To_Bitmap(&ftGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(ftGlyph);
                const FT_Bitmap& bm = bg->bitmap;
                if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    int page = -1;
                    Vector2i at;
                    if (atlas.Insert(int(bm.width), int(bm.rows), bm.buffer, bm.pitch, page, at)) {
                        result.Page = page;
                        result.Source = Rect2i(at.X, at.Y, int(bm.width), int(bm.rows));
                        result.Bearing = {bg->left, bg->top};
                    }
                }
            }
            FT_Done_Glyph(ftGlyph);
        }
    }
    // Glyphs without pixels, such as a space, are stored too and are not loaded again on each
    // request.
    return _glyphs.emplace(key, result).first->second;
}

} // namespace engine::text
