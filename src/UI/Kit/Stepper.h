#pragma once
// Entry of a whole number inside a range, with "−" and "+" buttons, typed entry and the mouse wheel.
// The value is kept apart from the text, which may differ while the user types.
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class Stepper : public HBoxContainer {
public:
    static constexpr int WheelStep = 1;
    static constexpr int ShiftWheelStep = 5;

    // Bounds that cross (max below min) clamp to min.
    Stepper(int32_t min, int32_t max);

    void SetRange(int32_t min, int32_t max, int32_t value);
    int32_t Value() const { return _value; }
    void SetValue(int32_t value);
    // Takes the typed text (the current value when it does not parse) and announces a change.
    void Commit();
    void Set(int32_t value, bool notify);

    int32_t Min() const { return _min; }
    int32_t Max() const { return _max; }
    LineEdit* Edit() const { return _edit; }
    Button* MinusButton() const { return _minus; }
    Button* PlusButton() const { return _plus; }

    Event<int32_t> Changed;

private:
    int32_t Clamp(int64_t v) const;
    // Stores and rewrites the text; announces when asked and the value changed.
    void Store(int32_t value, bool notify);
    void OnEditInput(const Ref<InputEvent>& event);

    LineEdit* _edit;
    Button* _minus;
    Button* _plus;
    int32_t _min;
    int32_t _max;
    int32_t _value;
};

}
