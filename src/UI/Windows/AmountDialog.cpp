#include "UI/Windows/AmountDialog.h"

#include "UI/Kit/AmountField.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

AmountDialog::AmountDialog()
    : ParchmentWindow("Cantidad"), _amount(new AmountField()), _question(new engine::Label()), _ok(new engine::Button()),
      _all(new engine::Button("Todo")), _cancel(new engine::Button("Cancelar")) {
    _question->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _question->SetHorizontalAlignment(HorizontalAlignment::Center);
    _question->SetCustomMinimumSize({QuestionWidth, 0});
    _ok->SetThemeTypeVariation("ButtonPrimary");
    _ok->SetCustomMinimumSize(OkSize);
    _all->SetCustomMinimumSize(AllSize);
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize(CancelSize);
}

AmountDialog::~AmountDialog() {
    // Until _Ready lays them out the parts have no parent and must be freed here. Afterwards they
    // belong to the window's tree, and deleting them here would free them twice.
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_amount, _question, _ok, _all, _cancel}) delete part;
}

void AmountDialog::_Ready() {
    ParchmentWindow::_Ready();
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddChild(_question);
    auto* centre = new CenterContainer();
    centre->AddChild(_amount);
    Body()->AddChild(centre);
    auto* row = new HBoxContainer();
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddChild(_cancel);
    row->AddChild(_all);
    row->AddChild(_ok);
    Body()->AddChild(row);
    _ok->Pressed.Connect([this] { Finish(_amount->Value()); }, this);
    _amount->Submitted.Connect([this] { Finish(_amount->Value()); }, this);
    _all->Pressed.Connect([this] { Finish(_amount->Max()); }, this);
    _cancel->Pressed.Connect([this] { Close(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void AmountDialog::Ask(const std::string& title, const std::string& question, const std::string& verb, int32_t max,
                       std::function<void(int32_t)> ok) {
    SetTitle(title);
    _question->SetText(question);
    _ok->SetText(verb);
    // A limit of 0 or below still offers 1, so the field never gets an empty range.
    _amount->SetMax(max < 2 ? 1 : max);
    _amount->SetValue(1);
    _cb = std::move(ok);
    Open();
    _amount->FocusField();
}

void AmountDialog::Finish(int32_t n) {
    // Emptying _cb before the call makes a second Finish harmless and lets the callback call Ask
    // again without its new callback being wiped.
    auto cb = std::move(_cb);
    _cb = nullptr;
    Close();
    if (n > 0 && cb) cb(n);
}

} // namespace Morvek::UI
