#pragma once
// Asks how long a character goes to jail and why. It only collects the minutes and the reason and hands them to
// the caller's action, once, after closing; a blank reason keeps it open.
#include <cstdint>
#include <functional>
#include <string>

#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class Stepper;

class GmJailDialog : public ParchmentWindow {
public:
    static constexpr int32_t MinMinutes = 1, MaxMinutes = 60, DefaultMinutes = 10;
    static constexpr int32_t ReasonMax = 80;
    using Action = std::function<void(int32_t minutes, const std::string& reason)>;

    GmJailDialog();
    ~GmJailDialog() override;

    void Ask(const std::string& name, bool online, Action action);
    void Finish();

    // Probes.
    engine::Label* QuestionForTests() const { return _question; }
    Stepper* MinutesForTests() const { return _minutes; }
    LineEdit* ReasonForTests() const { return _reason; }
    engine::Button* OkForTests() const { return _ok; }
    engine::Button* CancelForTests() const { return _cancel; }

protected:
    void _Ready() override;

private:
    void RefreshOk();

    engine::Label* _question;
    Stepper* _minutes;
    LineEdit* _reason;
    engine::Button* _ok;
    engine::Button* _cancel;
    Action _action;
    bool _laidOut = false;
};

} // namespace Morvek::UI
