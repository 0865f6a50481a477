#pragma once
// A thin bar of a skill value out of 100; while an edit is open (Was 0 or more) the bar turns candle-lit and a
// marker shows the value last saved.
#include <cstdint>

#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class SkillMeter : public Control {
public:
    static constexpr int32_t MaxValue = 100;
    SkillMeter();
    int32_t Value() const { return _value; }
    void SetValue(int32_t v);  // clamped to 0..100
    int32_t Was() const { return _was; }
    void SetWas(int32_t v);    // -1: no edit

protected:
    void _Draw() override;

private:
    int32_t _value = 0;
    int32_t _was = -1;
};

} // namespace Morvek::UI
