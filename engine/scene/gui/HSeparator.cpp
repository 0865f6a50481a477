/*
 * Draws a themed line across the full width, centred vertically in whatever height the control is
 * given.
 */
#include "engine/scene/gui/HSeparator.h"

#include <cmath>

namespace engine {

HSeparator::HSeparator() { SetName("HSeparator"); }

const std::vector<std::string>& HSeparator::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"HSeparator", "Separator", "Control"};
    return chain;
}

// Zero width leaves the length to the layout.
Vector2 HSeparator::_GetMinimumSize() const { return {0, float(GetThemeConstant("separation"))}; }

void HSeparator::DrawInternal() {
    auto style = GetThemeStylebox("separator");
    if (!style) return;
    // The line's thickness comes from the style, not from "separation".
    float h = style->GetMinimumSize().Y;
    style->Draw(this, {0, std::floor((Size().Y - h) / 2), Size().X, h});
}

} // namespace engine
