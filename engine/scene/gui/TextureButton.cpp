/*
 * Picks a texture for the button's current draw mode and draws it stretched over the control, then
 * lays the focus texture on top. Missing state textures fall back to others, so a normal texture
 * alone is enough.
 */
#include "engine/scene/gui/TextureButton.h"

#include "engine/scene/Texture2D.h"

namespace engine {

TextureButton::TextureButton() { SetName("TextureButton"); }

const std::vector<std::string>& TextureButton::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"TextureButton", "BaseButton", "Control"};
    return chain;
}

void TextureButton::SetTextureNormal(const Ref<Texture2D>& t) {
    _normal = t;
    QueueRedraw();
    UpdateMinimumSize();
}

void TextureButton::SetIgnoreTextureSize(bool v) {
    _ignoreSize = v;
    UpdateMinimumSize();
}

// Takes the first texture set, in the order normal, pressed, hover; with none of them the size is
// zero.
Vector2 TextureButton::_GetMinimumSize() const {
    if (_ignoreSize) return {};
    if (_normal) return _normal->GetSize();
    if (_pressed) return _pressed->GetSize();
    if (_hover) return _hover->GetSize();
    return {};
}

void TextureButton::DrawInternal() {
    Ref<Texture2D> tex;
    switch (GetDrawMode()) {
    case DrawMode::Normal: tex = _normal; break;
    case DrawMode::HoverPressed:
    // An unset pressed texture falls back to hover, then to normal.
    case DrawMode::Pressed: tex = _pressed ? _pressed : (_hover ? _hover : _normal); break;
    case DrawMode::Hover: tex = _hover ? _hover : _normal; break;
    case DrawMode::Disabled: tex = _disabledTex ? _disabledTex : _normal; break;
    }
    StretchModeEnum mode = _stretch;
    if (tex) DrawTextureStretched(this, tex, Size(), mode, _flipH, _flipV);
    // Added over the state texture, not in place of it, with the same stretch and flips.
    if (_focused && HasFocus()) DrawTextureStretched(this, _focused, Size(), mode, _flipH, _flipV);
}

} // namespace engine
