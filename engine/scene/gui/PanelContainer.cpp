/*
 * Gives its layout children one shared rectangle, the control's area less the panel style box's
 * margins, so several children overlap; the minimum size is therefore the largest child on each
 * axis plus those margins.
 */
#include "engine/scene/gui/PanelContainer.h"

#include <algorithm>

namespace engine {

PanelContainer::PanelContainer() {
    SetName("PanelContainer");
}

const std::vector<std::string>& PanelContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"PanelContainer", "Container", "Control"};
    return chain;
}

Vector2 PanelContainer::_GetMinimumSize() const {
    Vector2 max;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        max = {std::max(max.X, m.X), std::max(max.Y, m.Y)};
    }
    if (auto style = GetThemeStylebox("panel")) max += style->GetMinimumSize();
    return max;
}

void PanelContainer::SortChildrenInternal() {
    Rect2 inner({0, 0}, Size());
    if (auto style = GetThemeStylebox("panel")) {
        inner.Position = style->GetOffset();
        // The minimum size adds this same amount, so a control at its minimum leaves an inner
        // rectangle just as large as the biggest child.
        inner.Size -= style->GetMinimumSize();
    }
    for (Control* c : LayoutChildren()) FitChildInRect(c, inner);
}

void PanelContainer::DrawInternal() {
    if (auto style = GetThemeStylebox("panel")) style->Draw(this, {{0, 0}, Size()});
}

} // namespace engine
