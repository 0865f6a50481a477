#pragma once
// A texture in a rectangle. With KeepSize its minimum is the texture's size; the stretch mode says
// how it fills the rectangle. Passes the mouse by default.
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/TextureStretch.h"

namespace engine {

class Texture2D;

class TextureRect : public Control {
public:
    enum class ExpandModeEnum { KeepSize = 0, IgnoreSize = 1, FitWidth = 2, FitWidthProportional = 3, FitHeight = 4, FitHeightProportional = 5 };
    using StretchModeEnum = engine::StretchModeEnum;

    TextureRect();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    const Ref<Texture2D>& Texture() const { return _texture; }
    void SetTexture(const Ref<Texture2D>& texture);
    ExpandModeEnum ExpandMode() const { return _expand; }
    void SetExpandMode(ExpandModeEnum mode);
    StretchModeEnum StretchMode() const { return _stretch; }
    void SetStretchMode(StretchModeEnum mode);
    bool FlipH() const { return _flipH; }
    void SetFlipH(bool v) { _flipH = v; QueueRedraw(); }
    bool FlipV() const { return _flipV; }
    void SetFlipV(bool v) { _flipV = v; QueueRedraw(); }

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;

private:
    Ref<Texture2D> _texture;
    ExpandModeEnum _expand = ExpandModeEnum::KeepSize;
    StretchModeEnum _stretch = StretchModeEnum::Scale;
    bool _flipH = false, _flipV = false;
};

} // namespace engine
