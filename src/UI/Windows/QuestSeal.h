#pragma once
// The wax seal above the empty journal's message.
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class QuestSeal : public Control {
public:
    static constexpr float Radius = 28;
    static constexpr float IconSide = 32;

protected:
    void _Draw() override;
};

} // namespace Morvek::UI
