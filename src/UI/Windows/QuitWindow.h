#pragma once
// The in-game "Salir" window: the player picks back-to-the-list or close-the-game, the server decides.
// It shows the server's countdown and its cancellation; closing it never cancels a countdown.
#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class QuitWindow : public ParchmentWindow {
public:
    static constexpr Vector2 TextMinSize{380, 0};
    static constexpr Vector2 ButtonSize{320, 40};
    static constexpr int BodySeparation = 10;
    static constexpr int ButtonSeparation = 8;
    // Server quit states.
    static constexpr int StateCounting = 1;
    static constexpr int StateCancelled = 2;

    QuitWindow();
    ~QuitWindow() override;

    void Toggle();
    void OpenChoice();
    void Choose(bool toList);
    void OnStatus(int state, int seconds);

    // True: back to the character list; false: close the game.
    Event<bool> Chosen;

    double SecondsLeft() const { return _left; }
    engine::Label* TextForTests() const { return _text; }
    engine::Button* ToListForTests() const { return _toList; }
    engine::Button* CloseForTests() const { return _close; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void SetButtonsEnabled(bool enabled);
    void UpdateCountdown();

    engine::Label* _text;
    engine::Button* _toList;
    engine::Button* _close;
    double _left = -1;
};

} // namespace Morvek::UI
