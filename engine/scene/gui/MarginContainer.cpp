/*
 * Lays its children on top of each other in one rectangle, inset by four theme margins. The
 * minimum size and the placing read the same margins, so a change to one needs the other.
 */
#include "engine/scene/gui/MarginContainer.h"

#include <algorithm>

namespace engine {

MarginContainer::MarginContainer() { SetName("MarginContainer"); }

const std::vector<std::string>& MarginContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"MarginContainer", "Container", "Control"};
    return chain;
}

Vector2 MarginContainer::_GetMinimumSize() const {
    Vector2 max;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        // Width and height are taken separately: children of 50x20 and 30x40 give 50x40, and
        // margins of 4 make that 58x48.
        max = {std::max(max.X, m.X), std::max(max.Y, m.Y)};
    }
    float l = float(GetThemeConstant("margin_left")), t = float(GetThemeConstant("margin_top"));
    float r = float(GetThemeConstant("margin_right")), b = float(GetThemeConstant("margin_bottom"));
    return {max.X + l + r, max.Y + t + b};
}

void MarginContainer::SortChildrenInternal() {
    float l = float(GetThemeConstant("margin_left")), t = float(GetThemeConstant("margin_top"));
    float r = float(GetThemeConstant("margin_right")), b = float(GetThemeConstant("margin_bottom"));
    Rect2 inner(l, t, Size().X - l - r, Size().Y - t - b);
    for (Control* c : LayoutChildren()) FitChildInRect(c, inner);
}

} // namespace engine
