#pragma once
// A filled rectangle of one colour (also the canvas of shader effects).
#include "engine/scene/gui/Control.h"

namespace engine {

class ColorRect : public Control {
public:
    ColorRect();
    explicit ColorRect(engine::Color color) : ColorRect() { SetColor(color); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    engine::Color Color() const { return _color; }
    void SetColor(engine::Color color);

protected:
    void DrawInternal() override;

private:
    engine::Color _color = engine::Color::White();
};

} // namespace engine
