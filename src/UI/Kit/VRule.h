#pragma once
// A 4-pixel groove between columns: a dark line with a faint light line to its right.
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class VRule : public Control {
public:
    VRule();

protected:
    void _Draw() override;
};

}
