#pragma once
// A material that only changes how an item's drawing blends with what is below it.
#include "engine/scene/Material.h"

namespace engine {

class CanvasItemMaterial : public Material {
public:
    enum class BlendModeEnum { Mix = 0, Add = 1, Sub = 2, Mul = 3, PremultAlpha = 4 };

    BlendModeEnum BlendMode() const { return _blend; }
    void SetBlendMode(BlendModeEnum mode) { _blend = mode; }

private:
    BlendModeEnum _blend = BlendModeEnum::Mix;
};

} // namespace engine
