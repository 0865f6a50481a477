/*
 * Holds a number within limits and tells listeners and subclasses when it changes. New values pass
 * through Clamped, and the setters of the limits keep max at or above min and page within the
 * span, then set the value again so that it obeys them.
 */
#include "engine/scene/gui/Range.h"

#include <algorithm>
#include <cmath>

namespace engine {

Range::Range() {
    SetName("Range");
    SetMouseFilter(MouseFilterEnum::Stop);
}

const std::vector<std::string>& Range::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Range", "Control"};
    return chain;
}

double Range::Clamped(double v) const {
    // Steps are counted from min, and the limits come last, so they win over the step. With min 0,
    // max 10 and step 3, 10 becomes 9, but 11 snaps to 12 and is cut to 10.
    if (_step > 0) v = std::round((v - _min) / _step) * _step + _min;
    if (_rounded) v = std::round(v);
    if (!_allowGreater && v > _max - _page) v = _max - _page;
    if (!_allowLesser && v < _min) v = _min;
    return v;
}

void Range::SetValueNoSignal(double v) {
    v = Clamped(v);
    if (v == _value) return;
    _value = v;
    RangeChangedInternal();
}

void Range::SetValue(double v) {
    v = Clamped(v);
    if (v == _value) return;
    _value = v;
    RangeChangedInternal();
    ValueChanged.Emit(_value);
}

void Range::SetMinValue(double v) {
    _min = v;
    _max = std::max(_max, _min);
    _page = std::min(_page, _max - _min);
    // Needs the corrected max and page. ValueChanged, if the value has to move, therefore comes
    // before Changed.
    SetValue(_value);
    Changed.Emit();
    RangeChangedInternal();
}

void Range::SetMaxValue(double v) {
    _max = std::max(v, _min);
    _page = std::min(_page, _max - _min);
    SetValue(_value);
    Changed.Emit();
    RangeChangedInternal();
}

void Range::SetStep(double v) {
    _step = std::max(0.0, v);
    Changed.Emit();
}

void Range::SetPage(double v) {
    _page = std::clamp(v, 0.0, _max - _min);
    SetValue(_value);
    Changed.Emit();
    RangeChangedInternal();
}

double Range::Ratio() const {
    double span = _max - _min - _page;
    // With 0 to 100, page 20 and value 40 this is 40 / 80 = 0.5. A page filling the span gives 0
    // instead of a division by zero.
    return span <= 0 ? 0 : std::clamp((_value - _min) / span, 0.0, 1.0);
}

void Range::SetRatio(double ratio) { SetValue(_min + std::clamp(ratio, 0.0, 1.0) * (_max - _min - _page)); }

std::function<void()> Range::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "value_changed") return HookSignal(ValueChanged, fn, owner);
    if (signal == "changed") return HookSignal(Changed, fn, owner);
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
