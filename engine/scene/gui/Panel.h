#pragma once
// Draws its "panel" style box; places nothing.
#include "engine/scene/gui/Control.h"

namespace engine {

class Panel : public Control {
public:
    Panel();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

protected:
    void DrawInternal() override;
};

} // namespace engine
