#pragma once
// The thin progress bar under a kill objective: green when done, candle-coloured while under way.
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class QuestBar : public Control {
public:
    float Ratio() const { return _ratio; }
    // A plain property: no repaint.
    void SetRatio(float ratio) { _ratio = ratio; }

protected:
    void _Draw() override;

private:
    float _ratio = 0;
};

} // namespace Morvek::UI
