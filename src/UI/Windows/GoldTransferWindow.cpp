/*
 * Runs a gold transfer from typed input to the bank's answer. The constructor makes the controls,
 * and _Ready arranges and wires them once. Edits lead to Refresh, which works out the summary and
 * the enabled state from the model and both fields. The send button or Enter leads to Ask, which
 * checks the input, has it confirmed and goes on to SendNow, where the model starts the wait and
 * the request goes to the sender. The answer comes back through the model: _Process notices a
 * changed version or busy state and shows the outcome.
 */
#include "UI/Windows/GoldTransferWindow.h"

#include "Core/Models/NumberFormat.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/MorvekTheme.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Windows/CommerceWindow.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::NumberFormat;
using P = MorvekTheme::Palette;

namespace {
constexpr int SummaryFont = 13, StatusFont = 13, CaptionFont = 13;

// The height of 0 leaves only the width fixed, so the label can grow downwards as its text wraps.
engine::Label* Wrapped(const std::string& text, float width) {
    auto* l = new engine::Label(text);
    l->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    l->SetHorizontalAlignment(HorizontalAlignment::Center);
    l->SetCustomMinimumSize({width, 0});
    return l;
}
} // namespace

// The controls exist from here on but have no parent until _Ready, so Prefill and Refresh can
// already use them before the window is laid out.
GoldTransferWindow::GoldTransferWindow(Core::GoldTransferModel& model, std::function<std::string()> myName)
    : ParchmentWindow("Transferir oro"), _model(model), _myName(std::move(myName)) {
    _vaultGold = new GoldLabel(std::nullopt, true, VaultGoldFont);
    _name = new FormField("Destinatario", "icon_search", "Nombre del personaje", false);
    _name->Edit()->SetMaxLength(NameChars);
    _amount = new FormField("Cantidad de oro", "coin", "0", false);
    _amount->Edit()->SetMaxLength(AmountChars);
    _summary = Wrapped("", Width);
    _summary->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), SummaryFont, P::InkSoft));
    _status = Wrapped("", Width);
    _status->Hide();
    _sendButton = new engine::Button("Transferir");
    _sendButton->SetThemeTypeVariation("ButtonPrimary");
    _sendButton->SetCustomMinimumSize(SendSize);
    _sendButton->SetFocusMode(FocusModeEnum::None);
    _cancel = new engine::Button("Cancelar");
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize(CancelSize);
    _cancel->SetFocusMode(FocusModeEnum::None);
    _quick[0] = Quick(MorvekTheme::Money(1000), [] { return int64_t(1000); });
    _quick[1] = Quick(MorvekTheme::Money(10000), [] { return int64_t(10000); });
    _quick[2] = Quick(MorvekTheme::Money(100000), [] { return int64_t(100000); });
    _quick[3] = Quick("Todo", [this] { return int64_t(_model.VaultGold()); });
}

// Before layout no parent holds the controls, so they are deleted here. After it they belong to
// the tree, and deleting them here as well would free them twice. A control added to the
// constructor must join this list.
GoldTransferWindow::~GoldTransferWindow() {
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_vaultGold, _name, _amount, _summary, _status, _sendButton, _cancel, _quick[0],
                                                   _quick[1], _quick[2], _quick[3]})
        delete part;
}

// Takes a function rather than a number so that the amount is worked out at each press. Refresh is
// called directly, so the summary does not depend on SetText raising TextChanged.
engine::Button* GoldTransferWindow::Quick(const std::string& text, std::function<int64_t()> source) {
    auto* b = new engine::Button(text);
    b->SetThemeTypeVariation("ButtonCompact");
    b->SetCustomMinimumSize(QuickSize);
    b->SetFocusMode(FocusModeEnum::None);
    b->Pressed.Connect(
        [this, source] {
            _amount->SetText(MorvekTheme::Money(std::max<int64_t>(source(), 0)));
            Refresh();
        },
        b);
    return b;
}

void GoldTransferWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A second ready must not add the same controls or connect the handlers again, which would
    // make one press act twice.
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 8);
    Body()->SetCustomMinimumSize({Width, 0});
    auto* intro = Wrapped("Enviá oro de tu bóveda a la de otro personaje, aunque no esté conectado.", Width);
    intro->SetThemeTypeVariation("LabelMuted");
    Body()->AddChild(intro);
    auto* panel = new PanelContainer();
    panel->SetThemeTypeVariation("PanelLeather");
    auto* inPanel = new VBoxContainer();
    inPanel->SetAlignment(BoxContainer::AlignmentMode::Center);
    inPanel->AddThemeConstantOverride("separation", 2);
    auto* caption = new engine::Label("EN TU BÓVEDA");
    caption->SetHorizontalAlignment(HorizontalAlignment::Center);
    caption->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Caps(), CaptionFont, P::BoneMuted));
    inPanel->AddChild(caption);
    inPanel->AddChild(CommerceWindow::Centered(_vaultGold));
    panel->AddChild(inPanel);
    Body()->AddChild(panel);
    Body()->AddChild(_name);
    Body()->AddChild(_amount);
    auto* quick = new HBoxContainer();
    quick->SetAlignment(BoxContainer::AlignmentMode::Center);
    quick->AddThemeConstantOverride("separation", 8);
    for (engine::Button* b : _quick) quick->AddChild(b);
    Body()->AddChild(quick);
    Body()->AddChild(MorvekTheme::Divider());
    Body()->AddChild(_summary);
    Body()->AddChild(_status);
    auto* buttons = new HBoxContainer();
    buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    buttons->AddThemeConstantOverride("separation", 14);
    buttons->AddChild(_cancel);
    buttons->AddChild(_sendButton);
    Body()->AddChild(buttons);

    _amount->Edit()->TextChanged.Connect([this](const std::string& text) { NormaliseAmount(text); }, this);
    _name->Edit()->TextChanged.Connect([this](const std::string&) { Refresh(); }, this);
    _name->Edit()->TextSubmitted.Connect([this](const std::string&) { _amount->Edit()->GrabFocus(); }, this);
    // Enter reaches Ask without going through the send button, so a disabled button alone does not
    // block it. Ask therefore tests the busy state and the input itself.
    _amount->Edit()->TextSubmitted.Connect([this](const std::string&) { Ask(); }, this);
    _sendButton->Pressed.Connect([this] { Ask(); }, this);
    _cancel->Pressed.Connect([this] { Dismiss(); }, this);
    CloseRequested.Connect([this] { Dismiss(); }, this);
}

// Rewrites the typed amount in the form Money gives it. Text that does not parse keeps only its
// digits: if "12x" is refused, "12" stays, and text without digits becomes empty.
void GoldTransferWindow::NormaliseAmount(const std::string& text) {
    std::string result;
    if (auto parsed = NumberFormat::ParseAmount(text)) {
        result = MorvekTheme::Money(*parsed);
    } else {
        for (char c : text)
            if (c >= '0' && c <= '9') result += c;
    }
    // The field is written only when the text differs, so an amount already in its final form
    // keeps the caret where the player put it. After a rewrite the caret goes to the end.
    if (result != text) {
        _amount->Edit()->SetText(result);
        _amount->Edit()->SetCaretColumn(int(result.size()));
    }
    Refresh();
}

// Empty or unreadable text counts as 0, which Refresh treats as no amount chosen yet.
int64_t GoldTransferWindow::Amount() const { return NumberFormat::ParseAmount(_amount->Text()).value_or(0); }

void GoldTransferWindow::OpenTransfer() {
    _name->SetText("");
    _amount->SetText("");
    _name->SetError(nullptr);
    _amount->SetError(nullptr);
    _status->Hide();
    // Makes the next _Process run its full pass even if the model has not changed. An old result
    // is still not shown again, because _handled is kept.
    _shown = -1;
    Refresh();
    if (!Visible()) Open();
    _name->Edit()->GrabFocus();
}

void GoldTransferWindow::Prefill(const std::string& name, const std::string& amount) {
    _name->SetText(name);
    _amount->SetText(amount);
    Refresh();
}

void GoldTransferWindow::Dismiss() {
    _model.Dismiss();
    Close();
}

// Polls the model every frame and returns early while nothing has changed. The busy state is
// compared apart from the version because it depends on the clock and can end without an answer
// arriving.
void GoldTransferWindow::_Process(double) {
    const bool busy = _model.Busy(Time::GetTicksMsec());
    if (int64_t(_model.Version()) == _shown && busy == _wasBusy) return;
    // The wait has just ended and the model holds no result, so it ran out. This needs the old
    // _wasBusy, so it must come before the update below.
    if (_wasBusy && !busy && !_model.LastResult()) ShowStatus(false, "El banco no respondió. Probá de nuevo.");
    _shown = _model.Version();
    _wasBusy = busy;
    // Compares pointers, not contents, so two answers with the same message are each shown.
    // Holding the result in _handled also keeps its address from being reused by a later one.
    if (const auto& result = _model.LastResult(); result && result != _handled) {
        _handled = result;
        ShowStatus(result->Success, result->Message);
        // Success empties the amount but keeps the recipient; a refusal leaves both for another
        // try. The Refresh below then picks up the emptied field.
        if (result->Success) _amount->SetText("");
    }
    Refresh();
}

void GoldTransferWindow::ShowStatus(bool ok, const std::string& text) {
    _status->SetText(text);
    _status->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), StatusFont, ok ? P::Forest : P::Blood));
    _status->Show();
}

// Can be called at any time, as it derives everything from the model and the fields. With 5000 in
// the vault, an amount of 1200 announces 3800 left, while 6000 gives the message that the gold
// does not suffice. Both sides are compared as 64-bit values, so a large amount does not wrap.
void GoldTransferWindow::Refresh() {
    const uint32_t vault = _model.VaultGold();
    _vaultGold->Set(vault);
    const bool busy = _model.Busy(Time::GetTicksMsec());
    const int64_t amount = Amount();
    const std::string name = Str::Trim(_name->Text());
    if (amount <= 0)
        _summary->SetText("Elegí a quién y cuánto. El oro sale de tu bóveda y llega a la suya al instante.");
    else if (amount > int64_t(vault))
        _summary->SetText("Tu bóveda tiene " + NumberFormat::Grouped(vault) + ": no alcanza para " + NumberFormat::Grouped(amount) + ".");
    else
        _summary->SetText("A " + (name.empty() ? std::string("…") : name) + " le llegan " + MorvekTheme::Money(amount) +
                          " · En tu bóveda quedan " + MorvekTheme::Money(int64_t(vault) - amount));
    // An amount above the vault does not disable the button; Ask puts the amount through the
    // model's AmountCheck.
    _sendButton->SetDisabled(busy || amount <= 0 || name.empty());
    _sendButton->SetText(busy ? "Enviando…" : "Transferir");
    _name->Edit()->SetEditable(!busy);
    _amount->Edit()->SetEditable(!busy);
}

void GoldTransferWindow::Ask() {
    if (!_send || _model.Busy(Time::GetTicksMsec())) return;
    const std::string recipientText = _name->Text();
    const std::string amountText = _amount->Text();
    const std::string own = _myName ? _myName() : std::string();
    // The comparison with the own name runs only if NameCheck found nothing, so its message never
    // replaces an earlier one. Outer spaces and case are ignored: " ana " matches "Ana".
    std::optional<std::string> nameError = Core::GoldTransferModel::NameCheck(recipientText);
    if (!nameError && Str::EqualsIgnoreCase(Str::Trim(recipientText), Str::Trim(own)))
        nameError = "No podés transferirte oro a vos mismo.";
    const auto parsed = NumberFormat::ParseAmount(amountText);
    const auto amountError = _model.AmountCheck(parsed);
    // Both fields are set before returning, so two errors appear together, and a null pointer
    // removes the error of a field that now passes.
    _name->SetError(nameError ? &*nameError : nullptr);
    _amount->SetError(amountError ? &*amountError : nullptr);
    if (nameError || amountError || !parsed) return;
    const std::string recipient = Str::Trim(recipientText);
    if (_confirm)
        _confirm("Transferir oro", Core::GoldTransferModel::ConfirmText(recipient, *parsed, _model.VaultGold()), "Transferir",
                 [this, recipient] { SendNow(recipient); });
    else
        SendNow(recipient);
}

void GoldTransferWindow::SendNow(const std::string& recipient) {
    const std::string own = _myName ? _myName() : std::string();
    // Begin may refuse and return nothing, and then nothing is sent. The Refresh below locks the
    // fields if the model is now busy.
    if (auto request = _model.Begin(recipient, _amount->Text(), own, Time::GetTicksMsec()); request && _send) _send(*request);
    _status->Hide();
    Refresh();
}

} // namespace Morvek::UI
