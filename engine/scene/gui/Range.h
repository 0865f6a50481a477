#pragma once
// A value between MinValue and MaxValue in Step increments (sliders, scroll bars). Changing the
// value, also from code, raises ValueChanged.
#include "engine/scene/gui/Control.h"

namespace engine {

class Range : public Control {
public:
    Range();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    double MinValue() const { return _min; }
    void SetMinValue(double v);
    double MaxValue() const { return _max; }
    void SetMaxValue(double v);
    double Step() const { return _step; }
    void SetStep(double v);
    // The visible part (scroll bars): the value stops at MaxValue - Page.
    double Page() const { return _page; }
    void SetPage(double v);
    double Value() const { return _value; }
    void SetValue(double v);
    void SetValueNoSignal(double v);
    bool Rounded() const { return _rounded; }
    void SetRounded(bool v) { _rounded = v; }
    bool AllowGreater() const { return _allowGreater; }
    void SetAllowGreater(bool v) { _allowGreater = v; }
    bool AllowLesser() const { return _allowLesser; }
    void SetAllowLesser(bool v) { _allowLesser = v; }
    // 0..1 of the value between min and max - page.
    double Ratio() const;
    void SetRatio(double ratio);

    Event<double> ValueChanged;
    // Min, max, step or page changed.
    Event<> Changed;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    virtual void RangeChangedInternal() { QueueRedraw(); }

private:
    double Clamped(double v) const;
    double _min = 0, _max = 100, _step = 1, _page = 0, _value = 0;
    bool _rounded = false, _allowGreater = false, _allowLesser = false;
};

} // namespace engine
