#pragma once
// An iron frame with riveted corners and a soft inner shadow around the diorama of the character screens.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class StageFrame : public Control {
public:
    static constexpr int ShadowSteps = 10;
    static constexpr float RivetInset = 7; // rivet centres from each corner, pixels

    StageFrame();

protected:
    void _Draw() override;

private:
    void Rivet(Vector2 p);
};

}
