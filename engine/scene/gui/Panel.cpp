/*
 * Fills the whole control with the theme's "panel" style box, and draws nothing when the theme
 * gives none.
 */
#include "engine/scene/gui/Panel.h"

namespace engine {

Panel::Panel() { SetName("Panel"); }

const std::vector<std::string>& Panel::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Panel", "Control"};
    return chain;
}

void Panel::DrawInternal() {
    if (auto style = GetThemeStylebox("panel")) style->Draw(this, {{0, 0}, Size()});
}

} // namespace engine
