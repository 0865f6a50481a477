/*
 * Lays out children at exactly their minimum size, and reports the largest child minimum on each
 * axis as its own. Children overlap, since each is centred independently.
 */
#include "engine/scene/gui/CenterContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {

CenterContainer::CenterContainer() { SetName("CenterContainer"); }

const std::vector<std::string>& CenterContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"CenterContainer", "Container", "Control"};
    return chain;
}

Vector2 CenterContainer::_GetMinimumSize() const {
    if (_useTopLeft) return {};
    Vector2 max;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        max = {std::max(max.X, m.X), std::max(max.Y, m.Y)};
    }
    return max;
}

void CenterContainer::SortChildrenInternal() {
    for (Control* c : LayoutChildren()) {
        Vector2 min = c->GetCombinedMinimumSize();
        // Flooring gives whole coordinates: width 101 and a child 50 wide give 25.5, so 25. With
        // _useTopLeft the child straddles the origin instead, here at -25.
        Vector2 ofs = _useTopLeft ? -min / 2 : Vector2(std::floor((Size().X - min.X) / 2), std::floor((Size().Y - min.Y) / 2));
        if (_useTopLeft) ofs = {std::floor(ofs.X), std::floor(ofs.Y)};
        c->FitInRectInternal({ofs, min});
    }
}

} // namespace engine
