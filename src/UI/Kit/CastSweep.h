#pragma once
// An overlay that darkens the part of its parent still cooling down and prints the seconds left.
#include <functional>

#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class CastSweep : public Control {
public:
    CastSweep();

    // Fraction of the cast or cooldown still to run (0..1); may be unset.
    std::function<float()> Source;
    // Whole seconds still to run; may be unset.
    std::function<int32_t()> Seconds;

    float PolledRatio() const { return _ratio; }
    int32_t PolledSeconds() const { return _secs; }
    // Width of the veil for the polled fraction (0 draws nothing).
    float VeilWidth() const;

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    float _ratio = 0;
    int32_t _secs = 0;
};

}
