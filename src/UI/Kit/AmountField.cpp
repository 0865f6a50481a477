/*
 * Lets the user type, step or maximise an amount that is stored as the text of the line edit.
 * Buttons, wheel and SetMax go through SetValue, which clamps, rewrites the text and emits
 * ValueChanged. Typing takes another path: listeners get the clamped value at once, but the text
 * stays as typed until it is submitted or loses focus.
 */
#include "UI/Kit/AmountField.h"

#include "engine/core/Math.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {

Button* SoftButton(const std::string& text, Vector2 size, const std::string& tooltip) {
    auto* b = new Button(text);
    b->SetThemeTypeVariation("ButtonSoft");
    b->SetCustomMinimumSize(size);
    b->SetTooltipText(tooltip);
    return b;
}

} // namespace

AmountField::AmountField() {
    _edit = new LineEdit();
    _edit->SetText("1");
    _edit->SetCustomMinimumSize({76, 0});
    _edit->SetAlignment(HorizontalAlignment::Center);
    _edit->SetSelectAllOnFocus(true);
    _edit->SetMaxLength(5);

    AddThemeConstantOverride("separation", 4);
    _minus = SoftButton("\u2212", {34, 34}, "Uno menos");
    _plus = SoftButton("+", {34, 34}, "Uno más");
    _maxButton = SoftButton("Máx", {56, 34}, "Todo lo posible");
    AddChild(_minus);
    AddChild(_edit);
    AddChild(_plus);
    AddChild(_maxButton);

    _minus->Pressed.Connect([this] { SetValue(Value() - 1); }, this);
    _plus->Pressed.Connect([this] { SetValue(Value() + 1); }, this);
    _maxButton->Pressed.Connect([this] { SetValue(Max()); }, this);
    // The text is not corrected here, so a half-typed entry is not replaced under the caret: with
    // Max 20, "50" stays visible while listeners receive 20.
    _edit->TextChanged.Connect([this](const std::string&) { ValueChanged.Emit(Value()); }, this);
    _edit->TextSubmitted.Connect(
        [this](const std::string&) {
            // Tidies the text before Submitted goes out, so its listeners find field and value in
            // agreement.
            SetValue(Value());
            Submitted.Emit();
        },
        this);
    _edit->FocusExited.Connect([this] { SetValue(Value()); }, this);
    _edit->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnEditInput(e); }, this);
}

void AmountField::SetMax(int32_t max) {
    // Zero and negative maxima become 1, because std::clamp needs a lower bound that does not
    // exceed the upper one.
    _max = max < 2 ? 1 : max;
    SetValue(Value());
}

int32_t AmountField::Value() const {
    int64_t n = 0;
    if (!Str::TryParse(_edit->Text(), n)) return 1;
    // Clamped while still 64 bits wide, so narrowing cannot wrap; "0" gives 1.
    return int32_t(std::clamp<int64_t>(n, 1, _max));
}

void AmountField::SetValue(int32_t value) {
    const int32_t v = std::clamp<int32_t>(value, 1, _max);
    const std::string text = std::to_string(v);
    // Compares text, not numbers: "007" is rewritten as "7" although Value is 7 both times.
    if (text == _edit->Text()) return;
    _edit->SetText(text);
    ValueChanged.Emit(Value());
}

bool AmountField::Editing() const { return _edit->HasFocus(); }

void AmountField::FocusField() {
    _edit->GrabFocus();
    _edit->SelectAll();
}

void AmountField::OnEditInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->IsPressed()) return;
    if (mb->ButtonIndex() != MouseButton::WheelUp && mb->ButtonIndex() != MouseButton::WheelDown) return;
    const int step = mb->ShiftPressed() ? ShiftWheelStep : WheelStep;
    // Value is at most 99999 here, so the step cannot overflow.
    SetValue(Value() + (mb->ButtonIndex() == MouseButton::WheelUp ? step : -step));
    _edit->AcceptEvent();
}

}
