#pragma once
// Text looks for a Label: font, size, colour, outline, shadow and line spacing in one shared object.
// Changing it updates every label that uses it.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class Font;

class LabelSettings : public Resource {
public:
    // Null: the label's theme font.
    const Ref<engine::Font>& Font() const { return _font; }
    void SetFont(const Ref<engine::Font>& font) { _font = font; Changed.Emit(); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { if (_fontSize != size) { _fontSize = size; Changed.Emit(); } }
    Color FontColor() const { return _fontColor; }
    void SetFontColor(Color c) { if (!(_fontColor == c)) { _fontColor = c; Changed.Emit(); } }
    int OutlineSize() const { return _outlineSize; }
    void SetOutlineSize(int size) { if (_outlineSize != size) { _outlineSize = size; Changed.Emit(); } }
    Color OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(Color c) { if (!(_outlineColor == c)) { _outlineColor = c; Changed.Emit(); } }
    // The glyphs widened by the shadow size, in the shadow colour, at the offset.
    int ShadowSize() const { return _shadowSize; }
    void SetShadowSize(int size) { if (_shadowSize != size) { _shadowSize = size; Changed.Emit(); } }
    Color ShadowColor() const { return _shadowColor; }
    void SetShadowColor(Color c) { if (!(_shadowColor == c)) { _shadowColor = c; Changed.Emit(); } }
    Vector2 ShadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(Vector2 o) { if (!(_shadowOffset == o)) { _shadowOffset = o; Changed.Emit(); } }
    // Extra pixels between lines (negative tightens).
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { if (_lineSpacing != s) { _lineSpacing = s; Changed.Emit(); } }

    Ref<LabelSettings> Duplicate() const {
        auto copy = MakeRef<LabelSettings>();
        copy->_font = _font;
        copy->_fontSize = _fontSize;
        copy->_fontColor = _fontColor;
        copy->_outlineSize = _outlineSize;
        copy->_outlineColor = _outlineColor;
        copy->_shadowSize = _shadowSize;
        copy->_shadowColor = _shadowColor;
        copy->_shadowOffset = _shadowOffset;
        copy->_lineSpacing = _lineSpacing;
        return copy;
    }

    Event<> Changed;

private:
    Ref<engine::Font> _font;
    int _fontSize = 16;
    Color _fontColor = Color::White();
    int _outlineSize = 0;
    Color _outlineColor = Color::White();
    int _shadowSize = 1;
    Color _shadowColor{0, 0, 0, 0};
    Vector2 _shadowOffset{1, 1};
    float _lineSpacing = 3;
};

} // namespace engine
