#pragma once
// A flexible spacer of a panel column that, once tall and wide enough, draws a thin gold rule with a
// small glowing diamond at its middle; squeezed, it only takes up space.
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class DividerGap : public Control {
public:
    static constexpr float MinShowHeight = 9;  // pixels
    static constexpr float MinShowWidth = 48;  // pixels, exclusive
    static constexpr float Inset = 14;         // rule ends, pixels from each side
    static constexpr int Segments = 24;

    explicit DividerGap(float minimumHeight);

    bool Shows() const;
    // The rule's centre line.
    float RuleY() const;

protected:
    void _Draw() override;
};

}
