/*
 * Offers two ways out and mirrors the server's answer. A button press goes through Choose, which
 * locks both buttons and emits Chosen. OnStatus then starts or cancels the countdown, and _Process
 * ticks it down between status calls. _left is the shared state: a negative value means that no
 * countdown is running.
 */
#include "UI/Windows/QuitWindow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/scene/Node.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

QuitWindow::QuitWindow() : ParchmentWindow("Salir"), _text(new engine::Label()), _toList(new engine::Button()), _close(new engine::Button()) {
    SetModal(true);
    _text->SetName("Text");
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize(TextMinSize);
    _text->SetHorizontalAlignment(HorizontalAlignment::Center);
    _text->SetVisible(false);
    _toList->SetName("ToList");
    _toList->SetText("Volver a selección de personaje");
    _toList->SetThemeTypeVariation("ButtonPrimary");
    _close->SetName("CloseGame");
    _close->SetText("Cerrar el juego");
    _close->SetThemeTypeVariation("ButtonDanger");
    for (engine::Button* b : {_toList, _close}) {
        b->SetCustomMinimumSize(ButtonSize);
        b->SetSizeFlagsHorizontal(ShrinkCenter);
    }
}

QuitWindow::~QuitWindow() {
    // Parts never placed in the body (the window freed before it was ready) are ours to free.
    if (!_text->GetParent()) delete _text;
    // _Ready parents both buttons together, so one check covers the pair.
    if (!_toList->GetParent()) {
        delete _toList;
        delete _close;
    }
}

void QuitWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A parented label means the body is already built; going on would add the parts and connect
    // the handlers twice.
    if (_text->GetParent()) return;
    Body()->AddThemeConstantOverride("separation", BodySeparation);
    Body()->AddChild(_text);
    auto* buttons = new VBoxContainer();
    buttons->SetName("Buttons");
    buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    buttons->AddThemeConstantOverride("separation", ButtonSeparation);
    buttons->AddChild(_toList);
    buttons->AddChild(_close);
    Body()->AddChild(buttons);
    _toList->Pressed.Connect([this] { Choose(true); }, this);
    _close->Pressed.Connect([this] { Choose(false); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void QuitWindow::Toggle() {
    if (Visible()) Close();
    else OpenChoice();
}

void QuitWindow::OpenChoice() {
    // An open window is left alone, so a running countdown isn't wiped.
    if (Visible()) return;
    _left = -1;
    SetButtonsEnabled(true);
    _text->SetText("");
    _text->SetVisible(false);
    Open();
}

void QuitWindow::Choose(bool toList) {
    SetButtonsEnabled(false);
    _text->SetText("Saliendo…");
    _text->SetVisible(true);
    Chosen.Emit(toList);
}

void QuitWindow::OnStatus(int state, int seconds) {
    if (state == StateCounting) {
        // Brings the window back if the player closed it. Open is called directly because
        // OpenChoice would also reset the countdown and enable the buttons.
        if (!Visible()) Open();
        _left = seconds;
        _text->SetVisible(true);
        SetButtonsEnabled(false);
        UpdateCountdown();
    } else if (state == StateCancelled) {
        // The countdown ends even while the window is hidden, but the message is written only when
        // it can be seen.
        _left = -1;
        SetButtonsEnabled(true);
        if (Visible()) {
            _text->SetText("Salida cancelada.");
            _text->SetVisible(true);
        }
    }
}

void QuitWindow::_Process(double delta) {
    // Once _left falls below zero the next frame stops here, so the text rests at 0.
    if (!Visible() || _left < 0) return;
    _left -= delta;
    UpdateCountdown();
}

void QuitWindow::UpdateCountdown() {
    // Rounds up so that a started second still counts: 2.3 shows 3, 0.2 shows 1, and a slightly
    // negative value is clamped to 0.
    const int shown = int(std::max(0.0, std::ceil(_left)));
    _text->SetText("Saliendo en " + std::to_string(shown) + "…\nMoverte o pelear cancela la salida.");
}

void QuitWindow::SetButtonsEnabled(bool enabled) {
    _toList->SetDisabled(!enabled);
    _close->SetDisabled(!enabled);
}

} // namespace Morvek::UI
