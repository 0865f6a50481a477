/*
 * Turns the trainer model's creatures into buttons and a press into a request for that creature.
 * Widgets are created in the constructor and join the window in _Ready; from then on _Process
 * rebuilds the list when the model's version differs from the one last drawn.
 */
#include "UI/Windows/TrainerWindow.h"

#include "UI/Windows/ListRebuild.h"
#include "engine/scene/gui/Button.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

TrainerWindow::TrainerWindow(const Core::TrainerModel& model)
    : ParchmentWindow("Entrenador"), _model(model), _text(new engine::Label()), _rows(new VBoxContainer()) {
    _rows->AddThemeConstantOverride("separation", 4);
    _text->SetThemeTypeVariation("LabelMuted");
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize({TextWidth, 0});
}

TrainerWindow::~TrainerWindow() {
    // After _Ready the widgets are children and are freed with the window; before it nothing else
    // owns them.
    if (_laidOut) return;
    delete _text;
    delete _rows;
}

void TrainerWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddChild(_text);
    Body()->AddChild(_rows);
    CloseRequested.Connect([this] { Close(); }, this);
}

void TrainerWindow::Present() {
    _shown = -1;
    Open();
}

void TrainerWindow::_Process(double) {
    // A hidden window does no work and catches up on its first visible frame.
    if (!Visible() || int64_t(_model.Version()) == _shown) return;
    _shown = _model.Version();
    SetTitle(_model.Title());
    _text->SetText("Elegí la criatura con la que querés entrenar. Trae hasta 7 a la vez.");
    FreeChildren(_rows);
    for (const auto& creature : _model.Creatures()) {
        auto* b = new engine::Button(creature.Name);
        b->SetThemeTypeVariation("ButtonSoft");
        b->SetCustomMinimumSize(ButtonSize);
        // Copied so that the handler does not refer to a list entry that may be gone by the time
        // of the press.
        const uint8_t number = creature.Number;
        b->Pressed.Connect(
            [this, number] {
                if (!_send) return;
                if (auto request = _model.Request(number)) _send(*request);
            },
            b);
        _rows->AddChild(b);
    }
    ResetSize();
}

} // namespace Morvek::UI
