#pragma once
// A square tinted picture of the jail; empty (and silent) when the image is not in the pack.
#include <optional>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class JailIcon : public TextureRect {
public:
    static constexpr const char* ImagePath = "res://assets/icons/jail.png";

    explicit JailIcon(float size, std::optional<Color> tint = std::nullopt);
};

}
