#pragma once
// Insets every child by the theme constants "margin_left", "margin_top", "margin_right", "margin_bottom".
#include "engine/scene/gui/Container.h"

namespace engine {

class MarginContainer : public Container {
public:
    MarginContainer();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;
};

} // namespace engine
