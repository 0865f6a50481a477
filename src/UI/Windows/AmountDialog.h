#pragma once
// Asks how many items or coins an action takes. It only collects the number: the caller's callback acts, at
// most once, and only for a confirmed answer.
#include <cstdint>
#include <functional>
#include <string>

#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class AmountField;

class AmountDialog : public ParchmentWindow {
public:
    static constexpr float QuestionWidth = 320;
    static constexpr Vector2 OkSize{110, 38};
    static constexpr Vector2 AllSize{90, 38};
    static constexpr Vector2 CancelSize{110, 38};

    AmountDialog();
    ~AmountDialog() override;

    bool IsOpen() const { return Visible(); }
    // Replaces any pending question (its callback is dropped) and opens with the amount 1 selected.
    void Ask(const std::string& title, const std::string& question, const std::string& verb, int32_t max,
             std::function<void(int32_t)> ok);
    void Finish(int32_t n);

    // Probes.
    AmountField* AmountForTests() const { return _amount; }
    engine::Label* QuestionForTests() const { return _question; }
    engine::Button* OkForTests() const { return _ok; }
    engine::Button* AllForTests() const { return _all; }
    engine::Button* CancelForTests() const { return _cancel; }

protected:
    void _Ready() override;

private:
    AmountField* _amount;
    engine::Label* _question;
    engine::Button* _ok;
    engine::Button* _all;
    engine::Button* _cancel;
    std::function<void(int32_t)> _cb;
    bool _laidOut = false;
};

} // namespace Morvek::UI
