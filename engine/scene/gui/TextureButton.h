/*
 * Declares a button whose look comes from optional textures, a stretch mode and two flips. Setters
 * store a value and ask for a redraw, a new minimum size or both, depending on what it affects,
 * while the base class supplies the draw mode that selects the texture.
 */
#pragma once
// A button drawn with one texture per state; the hover and pressed textures replace the normal one.
#include "engine/scene/gui/BaseButton.h"
#include "engine/scene/gui/TextureStretch.h"

namespace engine {

class Texture2D;

class TextureButton : public BaseButton {
public:
    using StretchModeEnum = engine::StretchModeEnum;

    TextureButton();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    const Ref<Texture2D>& TextureNormal() const { return _normal; }
    // Also refreshes the minimum size, because this texture is the first choice for it.
    void SetTextureNormal(const Ref<Texture2D>& t);
    const Ref<Texture2D>& TextureHover() const { return _hover; }
    void SetTextureHover(const Ref<Texture2D>& t) { _hover = t; QueueRedraw(); }
    const Ref<Texture2D>& TexturePressed() const { return _pressed; }
    void SetTexturePressed(const Ref<Texture2D>& t) { _pressed = t; QueueRedraw(); }
    const Ref<Texture2D>& TextureDisabled() const { return _disabledTex; }
    void SetTextureDisabled(const Ref<Texture2D>& t) { _disabledTex = t; QueueRedraw(); }
    const Ref<Texture2D>& TextureFocused() const { return _focused; }
    void SetTextureFocused(const Ref<Texture2D>& t) { _focused = t; QueueRedraw(); }
    // With IgnoreTextureSize the minimum size no longer follows the normal texture.
    bool IgnoreTextureSize() const { return _ignoreSize; }
    // Asks for a new minimum size only, as the flag plays no part in drawing.
    void SetIgnoreTextureSize(bool v);
    StretchModeEnum StretchMode() const { return _stretch; }
    void SetStretchMode(StretchModeEnum m) { _stretch = m; QueueRedraw(); }
    bool FlipH() const { return _flipH; }
    void SetFlipH(bool v) { _flipH = v; QueueRedraw(); }
    bool FlipV() const { return _flipV; }
    void SetFlipV(bool v) { _flipV = v; QueueRedraw(); }

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;

private:
    // Each may be null; drawing then uses a fallback or, for the focus texture, adds nothing.
    Ref<Texture2D> _normal, _hover, _pressed, _disabledTex, _focused;
    StretchModeEnum _stretch = StretchModeEnum::Scale;
    bool _ignoreSize = false;
    // Applied to the state texture and the focus texture alike.
    bool _flipH = false, _flipV = false;
};

} // namespace engine
