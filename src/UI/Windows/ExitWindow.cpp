/*
 * Builds a column of choice buttons for the given screen plus a cancel button, and reports a pick
 * through Chosen. The window starts hidden and Toggle shows it; the buttons exist only once _Ready
 * has run.
 */
#include "UI/Windows/ExitWindow.h"

#include "engine/scene/gui/BoxContainer.h"

namespace Morvek::UI {

ExitWindow::ExitWindow(ExitScreen screen) : ParchmentWindow("Salir"), _screen(screen) {
    SetModal(true);
    SetDraggable(false);
    SetVisible(false);
}

std::vector<ExitChoice> ExitWindow::ChoicesFor(ExitScreen screen) {
    // The character list gets both choices; every other value gets only the close button.
    if (screen == ExitScreen::Characters) return {ExitChoice::ChangeAccount, ExitChoice::CloseGame};
    return {ExitChoice::CloseGame};
}

void ExitWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A second _Ready would otherwise add another set of buttons and connections.
    if (_built) return;
    _built = true;
    auto* buttons = new VBoxContainer();
    buttons->SetName("Buttons");
    buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    buttons->AddThemeConstantOverride("separation", ButtonSeparation);
    Body()->AddChild(buttons);
    for (ExitChoice choice : ChoicesFor(_screen)) {
        auto* b = new engine::Button();
        const bool close = choice == ExitChoice::CloseGame;
        b->SetName(close ? "CloseGame" : "ChangeAccount");
        b->SetText(close ? "Cerrar el juego" : "Cambiar de cuenta");
        b->SetThemeTypeVariation(close ? "ButtonDanger" : "ButtonPrimary");
        b->SetCustomMinimumSize(ChoiceSize);
        b->SetSizeFlagsHorizontal(ShrinkCenter);
        // The choice is captured by value because the loop variable is gone by the time of the
        // click.
        b->Pressed.Connect([this, choice] { Chosen.Emit(choice); }, this);
        buttons->AddChild(b);
        if (close) _closeGame = b;
    }
    auto* cancel = new engine::Button();
    cancel->SetName("Cancel");
    cancel->SetText("Cancelar");
    cancel->SetThemeTypeVariation("ButtonSoft");
    cancel->SetCustomMinimumSize(CancelSize);
    cancel->SetSizeFlagsHorizontal(ShrinkCenter);
    cancel->Pressed.Connect([this] { Close(); }, this);
    buttons->AddChild(cancel);
    CloseRequested.Connect([this] { Close(); }, this);
}

void ExitWindow::Toggle() {
    if (Visible()) {
        Close();
        return;
    }
    Open();
    // Focus is taken after Open because a hidden control can't hold it. The pointer is null until
    // _Ready has built the buttons.
    if (_closeGame) _closeGame->GrabFocus();
}

} // namespace Morvek::UI
