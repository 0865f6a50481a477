/*
 * Stores a tint and hands it out on request, always reporting that one exists.
 */
#include "engine/scene/CanvasModulate.h"

namespace engine {

CanvasModulate::CanvasModulate() { SetName("CanvasModulate"); }

bool CanvasModulate::GetCanvasModulateInternal(engine::Color& out) const {
    out = _color;
    return true;
}

} // namespace engine
