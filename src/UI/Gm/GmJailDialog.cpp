/*
 * Lays out a parchment form and hands its answer to a callback. The constructor makes the widgets,
 * _Ready puts them into the window body and wires their signals, and Ask fills them for one
 * character and opens the window. Finish, reached from the confirm button or by submitting the
 * reason field, ends the round.
 */
#include "UI/Gm/GmJailDialog.h"

#include <initializer_list>

#include "UI/Kit/JailIcon.h"
#include "UI/Kit/Stepper.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
// Text made of blanks alone gives an empty string, which the dialog treats as no reason; " robo "
// becomes "robo".
std::string Trimmed(const std::string& s) {
    const char* blank = " \t\r\n";
    const size_t a = s.find_first_not_of(blank);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

HBoxContainer* CentredRow(int separation) {
    auto* row = new HBoxContainer();
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddThemeConstantOverride("separation", separation);
    return row;
}
} // namespace

GmJailDialog::GmJailDialog()
    : ParchmentWindow("Encarcelar"), _question(new engine::Label()), _minutes(new Stepper(MinMinutes, MaxMinutes)),
      _reason(new LineEdit()), _ok(new engine::Button("Encarcelar")), _cancel(new engine::Button("Cancelar")) {
    _question->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _question->SetCustomMinimumSize({360, 0});
    _question->SetHorizontalAlignment(HorizontalAlignment::Center);
    _reason->SetPlaceholderText("Motivo (queda en sus penas)");
    _reason->SetMaxLength(ReasonMax);
    _reason->SetCustomMinimumSize({360, 34});
    _ok->SetThemeTypeVariation("ButtonDanger");
    _ok->SetCustomMinimumSize({130, 38});
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize({110, 38});
}

// Until _Ready has run the widgets have no parent to free them, so the dialog deletes them itself.
// Once laid out they belong to the node tree, and deleting them here would free them twice.
GmJailDialog::~GmJailDialog() {
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_question, _minutes, _reason, _ok, _cancel}) delete part;
}

void GmJailDialog::_Ready() {
    ParchmentWindow::_Ready();
    // A repeated _Ready would otherwise add the same widgets again and connect Finish a second
    // time.
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 10);
    auto* head = CentredRow(10);
    head->AddChild(new JailIcon(34));
    head->AddChild(_question);
    Body()->AddChild(head);
    auto* minutes = CentredRow(8);
    auto* caption = new engine::Label("Minutos");
    caption->SetThemeTypeVariation("LabelCaps");
    minutes->AddChild(caption);
    minutes->AddChild(_minutes);
    Body()->AddChild(minutes);
    Body()->AddChild(_reason);
    auto* buttons = CentredRow(8);
    buttons->AddChild(_cancel);
    buttons->AddChild(_ok);
    Body()->AddChild(buttons);
    _reason->TextChanged.Connect([this](const std::string&) { RefreshOk(); }, this);
    _reason->TextSubmitted.Connect([this](const std::string&) { Finish(); }, this);
    _ok->Pressed.Connect([this] { Finish(); }, this);
    _cancel->Pressed.Connect([this] { Close(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void GmJailDialog::RefreshOk() { _ok->SetDisabled(Trimmed(_reason->Text()).empty()); }

void GmJailDialog::Ask(const std::string& name, bool online, Action action) {
    _question->SetText("¿Cuánto tiempo va " + name + " a la cárcel? " +
                       (online ? "Va ahora mismo."
                               : "Está desconectado: irá preso al entrar y la pena solo corre en juego."));
    _minutes->SetRange(MinMinutes, MaxMinutes, DefaultMinutes);
    _reason->Clear();
    // The field has just been emptied, so the button starts disabled; RefreshOk enables it at the
    // first text that is not blank.
    _ok->SetDisabled(true);
    _action = std::move(action);
    Open();
    _reason->GrabFocus();
}

void GmJailDialog::Finish() {
    const std::string reason = Trimmed(_reason->Text());
    // Submitting from the text field bypasses the button and its disabled state, so the blank
    // check is needed here too.
    if (reason.empty()) return;
    // The action leaves the member before the window closes and the callback runs. A second Finish
    // then finds nothing to call, and an action that calls Ask again can store a new one without
    // losing it.
    Action action = std::move(_action);
    _action = nullptr;
    Close();
    if (action) action(_minutes->Value(), reason);
}

} // namespace Morvek::UI
