/*
 * Shows one texture in a control, with the expand mode deciding the minimum size and the stretch
 * mode deciding how the texture fills the area. Setters return early on an unchanged value, which
 * avoids needless redraws and layout work.
 */
#include "engine/scene/gui/TextureRect.h"

#include "engine/scene/Texture2D.h"

namespace engine {

TextureRect::TextureRect() {
    SetName("TextureRect");
    SetMouseFilter(MouseFilterEnum::Pass);
}

const std::vector<std::string>& TextureRect::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"TextureRect", "Control"};
    return chain;
}

void TextureRect::SetTexture(const Ref<Texture2D>& texture) {
    if (_texture == texture) return;
    _texture = texture;
    QueueRedraw();
    UpdateMinimumSize();
}

void TextureRect::SetExpandMode(ExpandModeEnum mode) {
    if (_expand == mode) return;
    _expand = mode;
    // Affects only the minimum size, so no redraw is requested here.
    UpdateMinimumSize();
}

void TextureRect::SetStretchMode(StretchModeEnum mode) {
    if (_stretch == mode) return;
    _stretch = mode;
    QueueRedraw();
}

Vector2 TextureRect::_GetMinimumSize() const {
    if (!_texture) return {};
    Vector2 ts = _texture->GetSize();
    switch (_expand) {
    case ExpandModeEnum::KeepSize: return ts;
    case ExpandModeEnum::IgnoreSize: return {};
    // Asks for a width equal to the current height, whatever the texture's shape.
    case ExpandModeEnum::FitWidth: return {Size().Y, 0};
    // A 200 by 100 texture at height 50 asks for a width of 100. The check avoids dividing by a
    // zero height.
    case ExpandModeEnum::FitWidthProportional: return {ts.Y > 0 ? Size().Y * ts.X / ts.Y : 0, 0};
    case ExpandModeEnum::FitHeight: return {0, Size().X};
    case ExpandModeEnum::FitHeightProportional: return {0, ts.X > 0 ? Size().X * ts.Y / ts.X : 0};
    }
    return {};
}

void TextureRect::DrawInternal() { DrawTextureStretched(this, _texture, Size(), _stretch, _flipH, _flipV); }

} // namespace engine
