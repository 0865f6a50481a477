#pragma once
// The generic modal question: a text, "Cancelar" and an action button. The action runs after the dialog
// has closed; cancelling, the seal and Esc close it without running it.
#include <cstdint>
#include <functional>
#include <string>

#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class ConfirmDialog : public ParchmentWindow {
public:
    static constexpr Vector2 TextMinSize{340, 0};
    static constexpr Vector2 CancelSize{120, 38};
    static constexpr Vector2 OkSize{140, 38};

    ConfirmDialog();
    ~ConfirmDialog() override;

    // Replaces the texts and the action and opens the dialog, with the keyboard focus on the action button.
    void Ask(const std::string& title, const std::string& text, const std::string& verb, std::function<void()> onOk, bool danger = false);
    // Counts the questions asked, so an owner can tell whether the one on screen is still its own.
    uint64_t Asked() const { return _asked; }

    engine::Button* OkForTests() const { return _ok; }
    engine::Button* CancelForTests() const { return _cancel; }
    engine::Label* TextForTests() const { return _text; }

protected:
    void _Ready() override;

private:
    engine::Label* _text;
    engine::Button* _ok;
    engine::Button* _cancel;
    std::function<void()> _onOk;
    uint64_t _asked = 0;
};

} // namespace Morvek::UI
