/*
 * Runs a reusable modal question. The constructor creates the parts, _Ready places and connects
 * them once, and each Ask then refills them and opens the window. The confirm button closes the
 * window before running the stored action.
 */
#include "UI/Kit/ConfirmDialog.h"

#include "engine/scene/Node.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

ConfirmDialog::ConfirmDialog() : ParchmentWindow("Confirmar"), _text(new engine::Label()), _ok(new engine::Button()), _cancel(new engine::Button()) {
    SetModal(true);
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize(TextMinSize);
    _text->SetHorizontalAlignment(HorizontalAlignment::Center);
    _ok->SetName("Ok");
    _ok->SetCustomMinimumSize(OkSize);
    _cancel->SetName("Cancel");
    _cancel->SetText("Cancelar");
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize(CancelSize);
}

ConfirmDialog::~ConfirmDialog() {
    // Parts get a parent only in _Ready, so a dialog that never became ready must delete them
    // itself; placed ones are left to the node tree.
    for (Node* part : std::initializer_list<Node*>{_text, _ok, _cancel})
        if (!part->GetParent()) delete part;
}

void ConfirmDialog::_Ready() {
    ParchmentWindow::_Ready();
    // A second _Ready must not add the parts or connect the handlers again.
    if (_text->GetParent()) return;
    Body()->AddChild(_text);
    auto* row = new HBoxContainer();
    row->SetName("Buttons");
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddChild(_cancel);
    row->AddChild(_ok);
    Body()->AddChild(row);
    _cancel->Pressed.Connect([this] { Close(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
    _ok->Pressed.Connect(
        [this] {
            Close();
            // An empty action is allowed; the button then just closes.
            if (_onOk) _onOk();
        },
        this);
}

void ConfirmDialog::Ask(const std::string& title, const std::string& text, const std::string& verb, std::function<void()> onOk, bool danger) {
    SetTitle(title);
    _text->SetText(text);
    _ok->SetText(verb);
    _ok->SetThemeTypeVariation(danger ? "ButtonDanger" : "ButtonPrimary");
    // Kept until the next Ask replaces it, even after cancelling, so whatever it captures is held
    // that long.
    _onOk = std::move(onOk);
    ++_asked;
    Open();
    _ok->GrabFocus();
}

} // namespace Morvek::UI
