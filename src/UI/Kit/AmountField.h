#pragma once
// Entry of a whole amount from 1 to a maximum, with "−", "+" and "Máx" buttons and the mouse wheel.
// The amount lives only as the field's text; Value reads it back every time.
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class AmountField : public HBoxContainer {
public:
    static constexpr int WheelStep = 1;
    static constexpr int ShiftWheelStep = 10;

    AmountField();

    int32_t Max() const { return _max; }
    void SetMax(int32_t max);
    // The text parsed and clamped to 1..Max; 1 when it does not parse.
    int32_t Value() const;
    void SetValue(int32_t value);
    bool Editing() const;
    void FocusField();

    LineEdit* Edit() const { return _edit; }
    Button* MinusButton() const { return _minus; }
    Button* PlusButton() const { return _plus; }
    Button* MaxButton() const { return _maxButton; }

    Event<int32_t> ValueChanged;
    Event<> Submitted;

private:
    void OnEditInput(const Ref<InputEvent>& event);

    LineEdit* _edit;
    Button* _minus;
    Button* _plus;
    Button* _maxButton;
    int32_t _max = 1;
};

}
