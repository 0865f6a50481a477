#pragma once
// The base of every font: metrics, shaping a line into positioned glyphs (HarfBuzz, with a
// fallback chain for characters the font lacks), line breaking, and the glyph quads that the
// drawing calls record. Works without a renderer: controls measure text in every display mode.
// A line is split into runs by face: each character is drawn by the first face of the chain that
// has it, so a fallback face serves only what the faces before it lack.
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resource.h"
#include "engine/servers/text/FontFace.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

// A line of text as shaped: glyphs in visual order and the line's advance width.
struct ShapedLine {
    std::vector<text::ShapedGlyph> Glyphs;
    float Width = 0;
};

// A line produced by BreakLines: a byte range of the text and its width (trailing spaces excluded).
struct LineRange {
    size_t Start = 0, Length = 0;
    float Width = 0;
};

class Font : public Resource {
public:
    static constexpr int DefaultFontSize = 16;

    ~Font() override = default;

    // Width of the shaped line (or `width` for Fill alignment when the line is shorter) and the
    // font's height at that size.
    Vector2 GetStringSize(const std::string& text, HorizontalAlignment alignment = HorizontalAlignment::Left,
                          float width = -1, int fontSize = DefaultFontSize,
                          uint32_t justificationFlags = TextServer::DefaultJustification,
                          TextServer::Direction direction = TextServer::Direction::Auto,
                          TextServer::Orientation orientation = TextServer::Orientation::Horizontal) const;
    // Lines broken at '\n' and, with a width > 0, wrapped at words.
    Vector2 GetMultilineStringSize(const std::string& text, HorizontalAlignment alignment = HorizontalAlignment::Left,
                                   float width = -1, int fontSize = DefaultFontSize, int maxLines = -1,
                                   TextServer::AutowrapMode mode = TextServer::AutowrapMode::Word) const;
    float GetAscent(int fontSize = DefaultFontSize) const;
    float GetDescent(int fontSize = DefaultFontSize) const;
    float GetHeight(int fontSize = DefaultFontSize) const { return GetAscent(fontSize) + GetDescent(fontSize); }
    Vector2 GetCharSize(char32_t ch, int fontSize = DefaultFontSize) const;
    bool HasChar(char32_t ch) const;

    // Shaped once per (text, size) and cached.
    const ShapedLine& ShapeLine(const std::string& text, int fontSize = DefaultFontSize) const;

    // Mandatory breaks at '\n'; with width > 0 and a wrapping mode, greedy wrapping: Word breaks
    // only between words (a long word overflows), WordSmart also splits a word wider than the
    // line, Arbitrary breaks between any two characters.
    std::vector<LineRange> BreakLines(const std::string& text, float width, int fontSize = DefaultFontSize,
                                      TextServer::AutowrapMode mode = TextServer::AutowrapMode::Word) const;

    // Glyph quads of one line whose baseline starts at `position`; with width > 0 the line is
    // aligned inside [position.X, position.X + width]. outlineSize > 0 gives the outline pass.
    void LayoutString(Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                      int fontSize, int outlineSize, std::vector<GlyphQuad>& out) const;
    // Lines as BreakLines gives them, one font height apart (the first baseline at `position`).
    void LayoutMultilineString(Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                               int fontSize, int maxLines, int outlineSize, std::vector<GlyphQuad>& out,
                               TextServer::AutowrapMode mode = TextServer::AutowrapMode::Word) const;

    // The index into the face chain of the face that draws `ch` (the first face that has it; 0 when
    // none has it). The chain is this font's faces, its fallbacks' and the theme fallback font's.
    int FaceIndexFor(char32_t ch) const;
    // The face of the chain at an index as FaceIndexFor and ShapedGlyph::Face give it, or null.
    std::shared_ptr<text::FontFace> ChainFace(int index) const;

    // Goes up whenever any font's settings or the theme fallback font change: laid-out text may differ.
    static uint64_t EditsInternal();
    static void NoteEditInternal();

    // Fonts tried, in order, for characters this font lacks (the theme fallback font comes last).
    const std::vector<Ref<Font>>& Fallbacks() const { return _fallbacks; }
    void SetFallbacks(std::vector<Ref<Font>> fallbacks);

    // Extra pixels above the ascent and below the descent (negative tightens the line).
    virtual float SpacingTop() const { return 0; }
    virtual float SpacingBottom() const { return 0; }

    // A face of the chain, the embolden strength and the OpenType features it is drawn with.
    struct FaceEntry {
        std::shared_ptr<text::FontFace> Face;
        float Embolden = 0;
        std::vector<text::FontFeature> Features;
    };
    // This font's own faces, then its fallbacks' (no theme fallback, no duplicates).
    virtual void CollectFaces(std::vector<FaceEntry>& out) const;

protected:
    // The faces this font itself provides (FontFile: its file; FontVariation: its base's chain).
    virtual void CollectOwnFaces(std::vector<FaceEntry>& out) const = 0;
    // Settings changed: shaped lines and the face chain must be rebuilt.
    void InvalidateCache() const;

private:
    const std::vector<FaceEntry>& Chain() const;
    int PickFace(const std::vector<FaceEntry>& chain, char32_t cp, int current) const;
    // The first face's ascent and descent at a size, kept with the chain.
    struct SizeMetrics {
        int Size = INT_MIN;
        float Ascent = 0, Descent = 0;
    };
    const SizeMetrics& MetricsAt(int fontSize) const;
    void ClearShaped() const;

    std::vector<Ref<Font>> _fallbacks;
    mutable std::vector<FaceEntry> _chain;
    mutable bool _chainValid = false;
    mutable uint64_t _chainEdits = 0;
    mutable std::array<SizeMetrics, 4> _metrics{};
    mutable size_t _metricsNext = 0;
    mutable std::unordered_map<std::string, ShapedLine> _shaped;
    // The line shaped last: an outline, its shadow and the fill shape one text in a row.
    mutable const std::pair<const std::string, ShapedLine>* _lastShaped = nullptr;
    mutable int _lastShapedSize = 0;
    mutable size_t _lastShapedPrefix = 0; // the size and separator before the text in its key
};

} // namespace engine
