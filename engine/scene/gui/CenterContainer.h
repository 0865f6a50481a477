#pragma once
// Each child at its minimum size, centred (or at the top-left corner with UseTopLeft).
#include "engine/scene/gui/Container.h"

namespace engine {

class CenterContainer : public Container {
public:
    CenterContainer();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    bool UseTopLeft() const { return _useTopLeft; }
    void SetUseTopLeft(bool v) { _useTopLeft = v; QueueSort(); }

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;

private:
    bool _useTopLeft = false;
};

} // namespace engine
