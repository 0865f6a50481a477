#pragma once
// A square texture button drawn from the skin images "btn_<name>", "_hover" and "_pressed", with a tooltip,
// the interface click and an optional red notification dot.
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/TextureButton.h"

namespace Morvek::UI {

class IconButton : public TextureButton {
public:
    static constexpr Vector2 BadgeInset{5, 5};  // from the top-right corner
    static constexpr float BadgeRadius = 5;
    static constexpr float BadgeInnerRadius = 3.8f;
    static constexpr float BadgeShineRadius = 1.3f;

    IconButton(const std::string& name, const std::string& tooltip, float size);

    bool Badge() const { return _badge; }
    void SetBadge(bool badge);

protected:
    // The three textures of a skin base name (missing images give no texture).
    void LoadTextures(const std::string& base);
    void _Draw() override;

private:
    bool _badge = false;
};

} // namespace Morvek::UI
