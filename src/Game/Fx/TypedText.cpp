/*
 * Start does the costly work once: it splits the text into rows and characters, numbers them along
 * one running count and measures their x positions. Height and _Draw then derive everything from
 * elapsed time, through the same RevealFactor and LineH, so the reported height matches what is
 * drawn. startMs must come from the Time::GetTicksMsec clock, because _Draw reads that itself.
 */
#include "Game/Fx/TypedText.h"

#include <algorithm>

#include "Core/Models/EffectMath.h"
#include "engine/core/Time.h"

namespace Morvek::Game {

using Core::EffectMath;

TypedText::TypedText() { SetMouseFilter(MouseFilterEnum::Ignore); }

std::vector<std::string> TypedText::Chars(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        size_t n = 1;
        auto lead = static_cast<unsigned char>(row[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // A sequence cut off at the end of the row becomes one shorter piece. Stray continuation
        // bytes count as single characters.
        n = std::min(n, row.size() - i);
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

void TypedText::Start(const std::string& text, const Ref<Font>& font, int32_t size, int32_t outline, Color colour,
                      Color outlineColour, float width, uint64_t startMs, float gap, Vector2 shadowOffset,
                      Color shadowColor) {
    _font = font;
    _size = size;
    _outline = outline;
    _color = colour;
    _outlineColor = outlineColour;
    _start = startMs;
    _gap = gap;
    _shadowOffset = shadowOffset;
    _shadowColor = shadowColor;
    _rows.clear();
    _chars.clear();
    _rowStart.clear();
    _x.clear();
    size_t from = 0;
    for (;;) {
        size_t lf = text.find('\n', from);
        // Empty text still gives one empty row, and a trailing line feed adds another.
        _rows.push_back(text.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    int64_t index = 0;
    for (const std::string& row : _rows) {
        _rowStart.push_back(index);
        _chars.push_back(Chars(row));
        const auto& chars = _chars.back();
        // For "Hi\nyou" the rows start at 0 and 3, so the new row begins one slot after the last
        // character.
        index += int64_t(chars.size()) + 1; // the line feed takes its slot too
        std::vector<float> xs;
        if (_font) {
            float x0 = (width - _font->GetStringSize(row, HorizontalAlignment::Left, -1, _size).X) * 0.5f;
            std::string prefix;
            for (const std::string& ch : chars) {
                // Measuring the whole prefix, not adding up single widths, keeps the font's
                // kerning in the positions.
                xs.push_back(x0 + (prefix.empty() ? 0.0f : _font->GetStringSize(prefix, HorizontalAlignment::Left, -1, _size).X));
                prefix += ch;
            }
        } else {
            xs.assign(chars.size(), 0.0f);
        }
        _x.push_back(std::move(xs));
    }
    QueueRedraw();
}

float TypedText::LineH() const { return std::max(1.0f, (_font ? _font->GetHeight(_size) : 0.0f) + _gap); }

// The times are unsigned, so a start still in the future would wrap to a huge value without this
// test.
float TypedText::Elapsed(uint64_t nowMs) const { return nowMs > _start ? float(nowMs - _start) : 0.0f; }

float TypedText::Height(uint64_t nowMs) const {
    float h = 0, line = LineH(), elapsed = Elapsed(nowMs);
    for (int64_t start : _rowStart) h += std::max(0.0f, EffectMath::RevealFactor(start, elapsed)) * line;
    return h;
}

void TypedText::_Draw() {
    if (_rows.empty() || !_font) return;
    float elapsed = Elapsed(Time::GetTicksMsec());
    float chars = elapsed * float(EffectMath::CharsPerSecond) / 1000.0f;
    float ascent = _font->GetAscent(_size), h = Size().Y, below = 0, line = LineH();
    // Rows are stacked from the bottom up, and each takes only its revealed share of a line. With
    // a 20-pixel line and f = 0.5, the newest row's top is 10 pixels above the bottom edge; it
    // rises as f grows and pushes the earlier rows up.
    for (size_t i = _rows.size(); i-- > 0;) {
        float f = EffectMath::RevealFactor(_rowStart[i], elapsed);
        if (!(f > 0)) continue;
        float t = line * f;
        float top = h - below - t;
        below += t;
        float baseline = top + ascent;
        const auto& row = _chars[i];
        auto pass = [&](auto&& draw) {
            for (size_t k = 0; k < row.size(); ++k) {
                // A space draws nothing but keeps its slot in the typing count.
                if (row[k] == " ") continue;
                float w = float(_rowStart[i] + int64_t(k));
                // Alpha rises over FadeChars slots once the count passes this character's own slot
                // w, and the row's factor dims it further.
                float a = std::clamp((chars - w) / float(EffectMath::FadeChars), 0.0f, 1.0f) * f;
                if (a <= 0) continue;
                draw(row[k], _x[i][k], a);
            }
        };
        auto faded = [](Color c, float a) { return Color(c.R, c.G, c.B, c.A * a); };
        // Each layer covers the whole row before the next, so no character's outline paints over
        // its neighbour's fill.
        if (_shadowColor.A > 0)
            pass([&](const std::string& ch, float x, float a) {
                DrawCharOutline(_font, {x + _shadowOffset.X, baseline + _shadowOffset.Y}, ch, _size, _outline, faded(_shadowColor, a));
            });
        pass([&](const std::string& ch, float x, float a) { DrawCharOutline(_font, {x, baseline}, ch, _size, _outline, faded(_outlineColor, a)); });
        pass([&](const std::string& ch, float x, float a) { DrawChar(_font, {x, baseline}, ch, _size, faded(_color, a)); });
    }
}

} // namespace Morvek::Game
