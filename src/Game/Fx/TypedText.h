#pragma once
// A non-player character's speech typed out: characters appear at the typewriter's pace, each fading in,
// row after row, with a shadow, an outline and a fill. The block grows upward from its bottom edge as rows
// start, so the bubble around it grows with it. The owner asks Height each frame and requests the redraw.
#include <cstdint>
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::Game {

class TypedText : public Control {
public:
    TypedText();

    // `text`: already wrapped, rows split at line feeds; `width`: the block's width, rows centred in it.
    void Start(const std::string& text, const Ref<Font>& font, int32_t size, int32_t outline, Color colour,
               Color outlineColour, float width, uint64_t startMs, float gap, Vector2 shadowOffset, Color shadowColor);
    float Height(uint64_t nowMs) const;
    float LineH() const;

    const std::vector<std::string>& Rows() const { return _rows; }
    const std::vector<int64_t>& RowStarts() const { return _rowStart; }
    // Left x of every character (code point) of a row.
    const std::vector<std::vector<float>>& CharX() const { return _x; }

protected:
    void _Draw() override;

private:
    // A row's code points as UTF-8 pieces, so a character is drawn and counted once whatever its bytes.
    static std::vector<std::string> Chars(const std::string& row);
    float Elapsed(uint64_t nowMs) const;

    std::vector<std::string> _rows;
    std::vector<std::vector<std::string>> _chars;
    std::vector<int64_t> _rowStart;
    std::vector<std::vector<float>> _x;
    Ref<Font> _font;
    int32_t _size = 16, _outline = 0;
    Color _color, _outlineColor, _shadowColor;
    Vector2 _shadowOffset;
    uint64_t _start = 0;
    float _gap = 0;
};

} // namespace Morvek::Game
