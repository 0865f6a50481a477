/*
 * Turns text into shaped lines, measured sizes and glyph quads, with caches that make repeated
 * measuring and drawing of one text cheap. Chain builds the ordered list of faces, ShapeLine
 * splits a line into runs by face and stores the result, and BreakLines wraps by adding up the
 * shaped advances; the size and layout functions build on these. The chain, the shaped lines and
 * the metrics belong together: glyphs hold indices into the chain, so rebuilding it empties the
 * other two. A counter shared by all fonts reveals edits, and Chain has to run before cached lines
 * or metrics are read.
 */
#include "engine/scene/resources/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/resources/ThemeDB.h"

namespace engine {

namespace {
constexpr size_t MaxShapedLines = 16384; // per font; the cache starts over past this

// Starts at 1 so that 0 can stand for "stale" in _chainEdits: no count read here equals it.
std::atomic<uint64_t> gFontEdits{1};

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000; }
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }
// Characters that follow the run they are in instead of picking a face of their own: combining
// marks, the zero-width joiner, variation selectors and control characters.
bool JoinsRun(char32_t cp) {
    return IsControl(cp) || (cp >= 0x300 && cp <= 0x36F) || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F);
}
} // namespace

void Font::SetFallbacks(std::vector<Ref<Font>> fallbacks) {
    _fallbacks = std::move(fallbacks);
    InvalidateCache();
}

uint64_t Font::EditsInternal() { return gFontEdits.load(std::memory_order_relaxed); }
void Font::NoteEditInternal() { gFontEdits.fetch_add(1, std::memory_order_relaxed); }

// Raising the shared counter makes other fonts rebuild their chains too, since this font may be a
// fallback or base of theirs and they hold no link back to it.
void Font::InvalidateCache() const {
    NoteEditInternal();
    std::lock_guard g(text::TextLock());
    _chainValid = false;
    ClearShaped();
}

// _lastShaped points into the map, so both must go together. References handed out by ShapeLine
// end here as well.
void Font::ClearShaped() const {
    _shaped.clear();
    _lastShaped = nullptr;
}

// Duplicates are found by face pointer and the first entry wins, so a face that is both an own
// face and a fallback's keeps the embolden strength and features of the own entry.
void Font::CollectFaces(std::vector<FaceEntry>& out) const {
    auto add = [&](const FaceEntry& e) {
        for (auto& have : out)
            if (have.Face == e.Face) return;
        out.push_back(e);
    };
    std::vector<FaceEntry> own;
    CollectOwnFaces(own);
    for (auto& e : own) add(e);
    for (auto& fb : _fallbacks) {
        // A font listed as its own fallback would recurse into this same call without end.
        if (!fb || fb.get() == this) continue;
        std::vector<FaceEntry> more;
        fb->CollectFaces(more);
        for (auto& e : more) add(e);
    }
}

const std::vector<Font::FaceEntry>& Font::Chain() const {
    // Any font's edit (a base or fallback of this one) or a new theme fallback font can change the chain.
    if (_chainValid && _chainEdits == EditsInternal()) return _chain;
    std::lock_guard g(text::TextLock());
    // Looked up first: loading the fallback font is itself an edit.
    Ref<Font> theme = ThemeDB::FallbackFont();
    // Read before the faces are collected, so that an edit made during the collection shows up as
    // a different count afterwards.
    const uint64_t edits = EditsInternal();
    // Checked again under the lock: another thread may have rebuilt the chain while this one
    // waited for it.
    if (_chainValid && _chainEdits == edits) return _chain;
    _chain.clear();
    CollectFaces(_chain);
    if (theme && theme.get() != this) {
        std::vector<FaceEntry> more;
        theme->CollectFaces(more);
        for (auto& e : more) {
            bool dup = std::any_of(_chain.begin(), _chain.end(), [&](const FaceEntry& h) { return h.Face == e.Face; });
            // Theme faces come in plain, without the embolden strength or features that the theme
            // font's own entry carries.
            if (!dup) _chain.push_back({e.Face, 0, {}});
        }
    }
    _chainValid = true;
    // An edit while this ran leaves the chain to be built again next time.
    _chainEdits = EditsInternal() == edits ? edits : 0;
    // The metrics come from the first face, which may have changed. Resetting puts INT_MIN in each
    // slot's Size, so old values are not matched by an ordinary size.
    _metrics = {};
    ClearShaped();
    return _chain;
}

int Font::PickFace(const std::vector<FaceEntry>& chain, char32_t cp, int current) const {
    // Marks, joiners and line breaks stay with the character before them; everything else goes back
    // to the first face that has it, so one missing character never moves the rest of the line.
    if (current >= 0 && JoinsRun(cp)) return current;
    // A mark at the very start has no run to join (current is -1) and is looked up like other
    // characters. When no face has the character, it stays in the current run, or goes to face 0
    // at the start of a line.
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i].Face->HasChar(cp)) return int(i);
    return current >= 0 ? current : 0;
}

int Font::FaceIndexFor(char32_t ch) const {
    std::lock_guard g(text::TextLock());
    const auto& chain = Chain();
    return chain.empty() ? 0 : PickFace(chain, ch, -1);
}

// Returns shared ownership, so the face stays alive for the caller even if the chain is rebuilt
// afterwards.
std::shared_ptr<text::FontFace> Font::ChainFace(int index) const {
    std::lock_guard g(text::TextLock());
    const auto& chain = Chain();
    if (index < 0 || size_t(index) >= chain.size()) return nullptr;
    return chain[size_t(index)].Face;
}

// The returned reference points into the cache and lasts until the shaped lines are cleared, by an
// edit, a chain rebuild or a full cache. Inserting other lines does not move it, because
// unordered_map keeps its elements in place when it grows. Nested calls take the text lock again
// on the same thread, so it has to be re-entrant.
const ShapedLine& Font::ShapeLine(const std::string& text, int fontSize) const {
    std::lock_guard g(text::TextLock());
    static const ShapedLine empty;
    // Comes before any cache lookup, since a rebuild drops the shaped lines and resets
    // _lastShaped.
    const auto& chain = Chain();
    if (chain.empty() || text.empty()) return empty;
    fontSize = std::max(fontSize, 1);
    // Compares the text with the tail of the last key, which avoids building a new key string. For
    // size 16 the key starts with "16" and the separator, so the prefix is 3 bytes.
    if (_lastShaped && _lastShapedSize == fontSize) {
        const std::string& k = _lastShaped->first;
        if (k.size() == _lastShapedPrefix + text.size() && k.compare(_lastShapedPrefix, std::string::npos, text) == 0)
            return _lastShaped->second;
    }
    std::string key = std::to_string(fontSize);
    // Without the separator, size 1 with text "6a" and size 16 with text "a" would share the key
    // "16a".
    key += '\x1f';
    key += text;
    const size_t prefix = key.size() - text.size();
    auto it = _shaped.find(key);
    if (it != _shaped.end()) {
        _lastShaped = &*it;
        _lastShapedSize = fontSize;
        _lastShapedPrefix = prefix;
        return it->second;
    }
    if (_shaped.size() >= MaxShapedLines) ClearShaped();

    ShapedLine line;
    float pen = 0;
    int face = -1;
    size_t runStart = 0, i = 0;
    // Shapes the bytes from runStart to end with the current face. The pen carries over from run
    // to run, so glyph positions continue along the line. Before the first face is chosen there is
    // nothing to shape.
    auto flush = [&](size_t end) {
        if (face < 0 || end <= runStart) return;
        const FaceEntry& e = chain[size_t(face)];
        float extra = e.Embolden > 0 ? text::FontFace::EmboldenPixels(e.Embolden, fontSize) : 0;
        pen = e.Face->ShapeRun(text, runStart, end - runStart, fontSize, extra, face, pen, line.Glyphs, e.Features);
    };
    while (i < text.size()) {
        size_t at = i;
        char32_t cp = Str::DecodeAt(text, i);
        int f = PickFace(chain, cp, face);
        // Spaces between two characters of one fallback face stay in its run (a right-to-left phrase
        // is shaped whole); a space before text of another face goes with that text's face.
        if (IsSpace(cp) && face >= 0 && f != face && chain[size_t(face)].Face->HasChar(cp)) {
            // Looks ahead with a copy of the index, so the main loop still visits these
            // characters. `next` ends as the first character after the spaces, or 0 when the text
            // ends in spaces. Example: with a Latin face 0 and a Hebrew face 1, the space between
            // two Hebrew words picks face 0, but the next letter picks 1, so the space stays in
            // the run of face 1.
            size_t k = i;
            char32_t next = 0;
            while (k < text.size() && IsSpace(next = Str::DecodeAt(text, k))) next = 0;
            if (next != 0 && PickFace(chain, next, -1) == face) f = face;
        }
        if (f != face) {
            // Must run before face and runStart change, because flush reads both.
            flush(at);
            face = f;
            runStart = at;
        }
    }
    flush(text.size());

    // Control characters (line breaks) take no room and draw nothing.
    float shift = 0;
    // `shift` collects the advances removed so far, and later glyphs move left by it. Glyphs at X
    // 0, 8 and 13 with advances 8, 5 and 8, the middle one a tab, end up at 0, 8 and 8, and the
    // width becomes 16.
    for (auto& g : line.Glyphs) {
        g.X -= shift;
        size_t c = g.Cluster;
        char32_t cp = c < text.size() ? Str::DecodeAt(text, c) : 0;
        if (IsControl(cp)) {
            shift += g.Advance;
            g.Advance = 0;
            g.Visible = false;
        }
    }
    // Summed again rather than taken from the pen, which still includes the advances of control
    // characters.
    line.Width = 0;
    for (auto& g : line.Glyphs) line.Width += g.Advance;
    _lastShaped = &*_shaped.emplace(std::move(key), std::move(line)).first;
    _lastShapedSize = fontSize;
    _lastShapedPrefix = prefix;
    return _lastShaped->second;
}

// Reads _chain[0] directly, so callers must have called Chain and found it not empty. The slots
// are reused in turn: with four of them, a fifth size overwrites the oldest.
const Font::SizeMetrics& Font::MetricsAt(int fontSize) const {
    for (const SizeMetrics& m : _metrics)
        if (m.Size == fontSize) return m;
    std::lock_guard g(text::TextLock());
    const text::FaceMetrics face = _chain[0].Face->Metrics(fontSize);
    SizeMetrics& m = _metrics[_metricsNext];
    _metricsNext = (_metricsNext + 1) % _metrics.size();
    m = {fontSize, face.Ascent, face.Descent};
    return m;
}

// Based on the first face alone, so a line keeps the same height when some of its characters come
// from fallback faces.
float Font::GetAscent(int fontSize) const {
    const auto& chain = Chain();
    if (chain.empty()) return 0;
    return MetricsAt(fontSize).Ascent + SpacingTop();
}

float Font::GetDescent(int fontSize) const {
    const auto& chain = Chain();
    if (chain.empty()) return 0;
    return MetricsAt(fontSize).Descent + SpacingBottom();
}

// Asks CollectFaces rather than Chain, so the theme fallback font does not count: the answer can
// be false for a character that is still drawn through the theme font.
bool Font::HasChar(char32_t ch) const {
    std::vector<FaceEntry> faces;
    CollectFaces(faces);
    return std::any_of(faces.begin(), faces.end(), [&](const FaceEntry& e) { return e.Face->HasChar(ch); });
}

// The character is shaped alone, so kerning against neighbours is not included, and a control
// character has width 0.
Vector2 Font::GetCharSize(char32_t ch, int fontSize) const {
    std::string s;
    Str::AppendUtf8(s, ch);
    return {ShapeLine(s, fontSize).Width, GetHeight(fontSize)};
}

Vector2 Font::GetStringSize(const std::string& text, HorizontalAlignment alignment, float width, int fontSize,
                            uint32_t, TextServer::Direction, TextServer::Orientation) const {
    float w = ShapeLine(text, fontSize).Width;
    if (alignment == HorizontalAlignment::Fill && width > 0 && w < width) w = width;
    return {w, GetHeight(fontSize)};
}

// Each paragraph gives at least one range, so empty text yields one empty line and "a\n" yields
// two. Start offsets count bytes in the whole text, not in the paragraph.
std::vector<LineRange> Font::BreakLines(const std::string& text, float width, int fontSize,
                                        TextServer::AutowrapMode mode) const {
    std::vector<LineRange> lines;
    size_t paraStart = 0;
    while (true) {
        size_t nl = text.find('\n', paraStart);
        size_t paraEnd = nl == std::string::npos ? text.size() : nl;
        std::string para = text.substr(paraStart, paraEnd - paraStart);
        // Lets "\r\n" count as one break. The dropped byte is the last of the paragraph, so the
        // offsets before it still hold.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        bool wrap = width > 0 && mode != TextServer::AutowrapMode::Off;
        if (!wrap || para.empty()) {
            // An unwrapped line keeps its trailing spaces, in its range and in its width.
            lines.push_back({paraStart, para.size(), ShapeLine(para, fontSize).Width});
        } else {
            // Per code point: byte offset and advance (a cluster's advance goes to its first character).
            const ShapedLine& shaped = ShapeLine(para, fontSize);
            struct Ch { size_t At, Len; float Adv; bool Space; };
            std::vector<Ch> chars;
            for (size_t i = 0; i < para.size();) {
                size_t at = i;
                char32_t cp = Str::DecodeAt(para, i);
                chars.push_back({at, i - at, 0, IsSpace(cp)});
            }
            size_t ci = 0;
            for (auto& g : shaped.Glyphs) {
                while (ci + 1 < chars.size() && chars[ci + 1].At <= g.Cluster) ++ci;
                if (ci < chars.size()) chars[ci].Adv += g.Advance;
            }
            size_t lineStart = 0; // index into chars
            // Greedy fill. With 10 pixels per character and width 50, "aaa bbb" stops at the
            // second b (60 > 50), goes back to the break after the space, and gives "aaa" and
            // "bbb", each 30 wide.
            while (lineStart < chars.size()) {
                float w = 0;
                size_t k = lineStart;
                size_t lastBreak = SIZE_MAX; // index after a space run where a break may go
                while (k < chars.size()) {
                    // The first character is taken even if it is wider than the line; otherwise
                    // the loop would not advance. Spaces do not trigger a break, so they may hang
                    // past the edge.
                    if (!chars[k].Space && w + chars[k].Adv > width && k > lineStart) break;
                    w += chars[k].Adv;
                    if (chars[k].Space && (k + 1 == chars.size() || !chars[k + 1].Space)) lastBreak = k + 1;
                    ++k;
                }
                size_t end = k;
                if (k < chars.size()) {
                    if (mode == TextServer::AutowrapMode::Arbitrary) {
                        end = k;
                    } else if (lastBreak != SIZE_MAX && lastBreak > lineStart) {
                        end = lastBreak;
                    } else if (mode == TextServer::AutowrapMode::WordSmart) {
                        end = k;
                    } else {
                        // Word: the word overflows up to its end.
                        end = k;
                        while (end < chars.size() && !chars[end].Space) ++end;
                        while (end < chars.size() && chars[end].Space) ++end;
                    }
                }
                // Trailing spaces are cut from the range and the width, but the next line starts
                // from `end`, so they are consumed and do not reappear. A line of spaces alone
                // becomes an empty range.
                float lw = 0;
                size_t last = end;
                while (last > lineStart && chars[last - 1].Space) --last;
                for (size_t q = lineStart; q < last; ++q) lw += chars[q].Adv;
                size_t bStart = chars[lineStart].At;
                size_t bEnd = last > lineStart ? chars[last - 1].At + chars[last - 1].Len : bStart;
                lines.push_back({paraStart + bStart, bEnd - bStart, lw});
                lineStart = end;
                while (lineStart < chars.size() && chars[lineStart].Space && mode != TextServer::AutowrapMode::Arbitrary)
                    ++lineStart;
            }
        }
        if (nl == std::string::npos) break;
        paraStart = nl + 1;
    }
    return lines;
}

Vector2 Font::GetMultilineStringSize(const std::string& text, HorizontalAlignment alignment, float width, int fontSize,
                                     int maxLines, TextServer::AutowrapMode mode) const {
    auto lines = BreakLines(text, width, fontSize, mode);
    // Zero or a negative maxLines means no limit. Lines cut here count for neither the height nor
    // the width.
    if (maxLines > 0 && int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.Width);
    if (alignment == HorizontalAlignment::Fill && width > 0) w = std::max(w, width);
    return {w, GetHeight(fontSize) * float(lines.size())};
}

void Font::LayoutString(Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                        int fontSize, int outlineSize, std::vector<GlyphQuad>& out) const {
    // Held for the whole layout, because `chain` and `line` refer to caches that other calls clear
    // under this lock.
    std::lock_guard g(text::TextLock());
    // The chain first: building it again drops the shaped lines.
    const auto& chain = Chain();
    const ShapedLine& line = ShapeLine(text, fontSize);
    if (line.Glyphs.empty()) return;
    float x0 = position.X;
    float spaceExtra = 0;
    if (width > 0) {
        if (alignment == HorizontalAlignment::Center) x0 += std::floor((width - line.Width) / 2);
        else if (alignment == HorizontalAlignment::Right) x0 += width - line.Width;
        else if (alignment == HorizontalAlignment::Fill && line.Width < width) {
            int spaces = 0;
            for (auto& sg : line.Glyphs)
                if (sg.Cluster < text.size() && text[sg.Cluster] == ' ') ++spaces;
            if (spaces > 0) spaceExtra = (width - line.Width) / float(spaces);
        }
    }
    float fill = 0;
    for (auto& sg : line.Glyphs) {
        bool space = sg.Cluster < text.size() && text[sg.Cluster] == ' ';
        if (sg.Visible && !space) {
            const FaceEntry& e = chain[size_t(sg.Face)];
            const auto& glyph = e.Face->GetGlyph(sg.Glyph, fontSize, outlineSize, e.Embolden);
            if (glyph.Page >= 0) {
                GlyphQuad q;
                q.Page = glyph.Page;
                // Rounds the full position of the glyph instead of adding up rounded steps, so
                // rounding errors do not build up along the line. `fill` holds the extra width of
                // the spaces already passed.
                float gx = std::round(x0 + sg.X + fill) + float(glyph.Bearing.X);
                float gy = std::round(position.Y + sg.Y) - float(glyph.Bearing.Y);
                q.Dest = Rect2(gx, gy, float(glyph.Source.Size.X), float(glyph.Source.Size.Y));
                q.Source = Rect2(float(glyph.Source.Position.X), float(glyph.Source.Position.Y),
                                 float(glyph.Source.Size.X), float(glyph.Source.Size.Y));
                out.push_back(q);
            }
        }
        if (space) fill += spaceExtra;
    }
}

void Font::LayoutMultilineString(Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                                 int fontSize, int maxLines, int outlineSize, std::vector<GlyphQuad>& out,
                                 TextServer::AutowrapMode mode) const {
    auto lines = BreakLines(text, width, fontSize, mode);
    float h = GetHeight(fontSize);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (maxLines > 0 && int(i) >= maxLines) break;
        // Judged over all lines, before the maxLines cut. With five lines and maxLines 3, the
        // third line is therefore still stretched under Fill; the fifth would be left-aligned.
        bool last = i + 1 == lines.size();
        HorizontalAlignment a = alignment == HorizontalAlignment::Fill && last ? HorizontalAlignment::Left : alignment;
        // Each line is shaped again from its own substring, so it gets its own cache entry and its
        // glyph clusters count from the start of that line.
        LayoutString({position.X, position.Y + h * float(i)}, text.substr(lines[i].Start, lines[i].Length), a, width,
                     fontSize, outlineSize, out);
    }
}

} // namespace engine
