/*
 * Keeps a clamped number and a text field in step. Buttons, wheel, Commit and the setters go
 * through Store, which writes both. Typing updates only the number, so the text is not rewritten
 * under the caret; Enter or loss of focus then calls Commit to bring the text back in line.
 * SetRange and SetValue raise no event, unlike user input.
 */
#include "UI/Kit/Stepper.h"

#include "UI/Kit/ClickSound.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

Stepper::Stepper(int32_t min, int32_t max) : _min(min), _max(max), _value(min) {
    _edit = new LineEdit();
    _edit->SetCustomMinimumSize({46, 30});
    _edit->SetAlignment(HorizontalAlignment::Center);
    _edit->SetSelectAllOnFocus(true);
    _edit->SetMaxLength(3);
    _edit->SetThemeTypeVariation("LineEditDark");
    _edit->SetText(std::to_string(_value));

    AddThemeConstantOverride("separation", 2);
    auto makeButton = [](const std::string& text) {
        auto* b = new Button(text);
        b->SetMeta("no_click", true); // the press handlers play the click
        b->SetThemeTypeVariation("ButtonSoft");
        b->SetCustomMinimumSize({28, 30});
        b->SetFocusMode(FocusModeEnum::None);
        return b;
    };
    _minus = makeButton("\u2212");
    _plus = makeButton("+");
    AddChild(_minus);
    AddChild(_edit);
    AddChild(_plus);

    // Widened to 64 bits so that a step from the edge of the int32 range can't overflow before it
    // is clamped.
    _minus->Pressed.Connect([this] { PlayClick(); Store(Clamp(int64_t(_value) - 1), true); }, this);
    _plus->Pressed.Connect([this] { PlayClick(); Store(Clamp(int64_t(_value) + 1), true); }, this);
    _edit->TextChanged.Connect(
        [this](const std::string& text) {
            int64_t n = 0;
            // Text that is not a number, such as a lone minus sign, leaves the value alone. With a
            // range of 1 to 50, typing 75 stores 50 while the field reads 75 until Commit.
            if (!Str::TryParse(text, n)) return;
            const int32_t v = Clamp(n);
            if (v == _value) return;
            _value = v;
            Changed.Emit(_value);
        },
        this);
    _edit->TextSubmitted.Connect([this](const std::string&) { Commit(); }, this);
    _edit->FocusExited.Connect([this] { Commit(); }, this);
    _edit->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnEditInput(e); }, this);
}

int32_t Stepper::Clamp(int64_t v) const {
    // max before min, so crossed bounds give the lower one.
    return int32_t(std::max<int64_t>(_min, std::min<int64_t>(v, _max)));
}

void Stepper::Store(int32_t value, bool notify) {
    // Compared before the overwrite. The text is rewritten even when the value is the same, which
    // is how Commit replaces rejected input.
    const bool changed = value != _value;
    _value = value;
    _edit->SetText(std::to_string(_value));
    if (changed && notify) Changed.Emit(_value);
}

void Stepper::SetRange(int32_t min, int32_t max, int32_t value) {
    _min = min;
    // Crossed bounds collapse to min, so Max() never reports less than Min() after this call.
    _max = std::max(min, max);
    Store(Clamp(value), false);
}

void Stepper::SetValue(int32_t value) { Store(Clamp(value), false); }

void Stepper::Set(int32_t value, bool notify) { Store(Clamp(value), notify); }

void Stepper::Commit() {
    int64_t n = 0;
    Store(Str::TryParse(_edit->Text(), n) ? Clamp(n) : _value, true);
}

void Stepper::OnEditInput(const Ref<InputEvent>& event) {
    // Gives null for other kinds of event, which are left to the field.
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->IsPressed()) return;
    if (mb->ButtonIndex() != MouseButton::WheelUp && mb->ButtonIndex() != MouseButton::WheelDown) return;
    const int step = mb->ShiftPressed() ? ShiftWheelStep : WheelStep;
    // With value 8 and maximum 10, Shift and wheel up ask for 13 and store 10.
    Store(Clamp(int64_t(_value) + (mb->ButtonIndex() == MouseButton::WheelUp ? step : -step)), true);
    // Marks the wheel event as handled, so a scrolling parent does not move as well.
    _edit->AcceptEvent();
}

}
