#pragma once
// The pre-game "Salir" window of the login screen and the character list: close the game, or (from the
// list) change account. It sends nothing and never closes itself on a choice; the owning screen acts.
#include <vector>

#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"

namespace Morvek::UI {

enum class ExitScreen { Login = 0, Characters = 1 };
enum class ExitChoice { ChangeAccount = 0, CloseGame = 1 };

class ExitWindow : public ParchmentWindow {
public:
    static constexpr Vector2 ChoiceSize{320, 40};
    static constexpr Vector2 CancelSize{160, 36};
    static constexpr int ButtonSeparation = 8;

    explicit ExitWindow(ExitScreen screen);

    // The choices each screen offers, in order.
    static std::vector<ExitChoice> ChoicesFor(ExitScreen screen);

    // Closes when open; otherwise opens with the keyboard focus on "Cerrar el juego".
    void Toggle();

    Event<ExitChoice> Chosen;

    ExitScreen Screen() const { return _screen; }
    engine::Button* CloseGameForTests() const { return _closeGame; }

protected:
    void _Ready() override;

private:
    ExitScreen _screen;
    engine::Button* _closeGame = nullptr;
    bool _built = false;
};

} // namespace Morvek::UI
