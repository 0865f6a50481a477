#pragma once
// The base of what an item can be drawn with (shader materials, canvas item materials).
#include "engine/core/Resource.h"

namespace engine {

class Material : public Resource {
public:
    ~Material() override = default;
};

} // namespace engine
