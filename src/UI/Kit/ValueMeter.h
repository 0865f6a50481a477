#pragma once
// A thin horizontal meter of a value out of Max, with a second, pending segment after it.
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ValueMeter : public Control {
public:
    ValueMeter();

    int32_t Max() const { return _maxValue; }
    void SetMax(int32_t max);
    Color Fill() const { return _fillColor; }
    void SetFill(Color fill);

    void Set(int32_t value, int32_t pending);
    int32_t Value() const { return _value; }
    int32_t Pending() const { return _pending; }

protected:
    void _Draw() override;

private:
    int32_t _maxValue = 100;
    Color _fillColor = MorvekTheme::Palette::Gold;
    int32_t _value = 0;
    int32_t _pending = 0;
};

}
