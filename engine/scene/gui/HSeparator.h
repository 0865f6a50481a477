#pragma once
// A horizontal line ("separator" style) with "separation" pixels of height.
#include "engine/scene/gui/Control.h"

namespace engine {

class HSeparator : public Control {
public:
    HSeparator();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
};

} // namespace engine
