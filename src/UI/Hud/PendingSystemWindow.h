#pragma once
// A system notice the player has to acknowledge: a parchment window with a title, a wrapped message and one
// "Entendido" button. Reused for every notice; a new one replaces what is shown.
#include <string>

#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class PendingSystemWindow : public ParchmentWindow {
public:
    static constexpr float TextWidth = 380;   // pixels, at least
    static constexpr Vector2 ButtonSize{140, 38};

    PendingSystemWindow();
    ~PendingSystemWindow() override;

    // Title in capitals, text unchanged; opens (or refreshes an open window).
    void Present(const std::string& title, const std::string& text);

    engine::Label* TextForTests() const { return _text; }
    Button* OkForTests() const { return _ok; }

protected:
    void _Ready() override;

private:
    engine::Label* _text;
    Button* _ok = nullptr;
};

} // namespace Morvek::UI
