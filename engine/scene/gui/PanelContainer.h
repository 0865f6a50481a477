#pragma once
// Draws its "panel" style box and insets its children by the box's content margins.
#include "engine/scene/gui/Container.h"

namespace engine {

class PanelContainer : public Container {
public:
    PanelContainer();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;
    void DrawInternal() override;
};

} // namespace engine
