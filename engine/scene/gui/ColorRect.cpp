/*
 * Fills the control's whole rectangle with one colour; setting a different colour queues a redraw,
 * while setting the same one does nothing.
 */
#include "engine/scene/gui/ColorRect.h"

namespace engine {

ColorRect::ColorRect() { SetName("ColorRect"); }

const std::vector<std::string>& ColorRect::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"ColorRect", "Control"};
    return chain;
}

void ColorRect::SetColor(engine::Color color) {
    if (_color == color) return;
    _color = color;
    QueueRedraw();
}

void ColorRect::DrawInternal() { DrawRect({{0, 0}, Size()}, _color); }

} // namespace engine
