#pragma once
// Tints everything drawn on the canvas it lives in (not other canvas layers) while visible.
#include "engine/scene/Node2D.h"

namespace engine {

class CanvasModulate : public Node2D {
public:
    CanvasModulate();
    engine::Color Color() const { return _color; }
    void SetColor(engine::Color color) {
        _color = color;
        CanvasStructureChangedInternal();
    }

    bool GetCanvasModulateInternal(engine::Color& out) const override;

private:
    engine::Color _color = engine::Color::White();
};

} // namespace engine
