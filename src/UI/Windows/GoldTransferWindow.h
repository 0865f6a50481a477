/*
 * Declares a window that edits and displays a transfer while the model keeps its state. The owner
 * supplies the model, a source for the own name, a sender and, if wanted, a confirmation dialog.
 * Without a sender Ask does nothing; without a dialog it sends at once. The window learns of
 * answers by polling in _Process, comparing the model with the last state it showed.
 */
#pragma once
// Sends gold from the own vault to another character's vault: recipient, amount, a live summary, the checks,
// a confirmation and the bank's answer. One transfer waits at a time; a wait that runs out says so.
#include <functional>
#include <memory>
#include <string>

#include "Core/Models/GoldTransferModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class FormField;
class GoldLabel;

class GoldTransferWindow : public ParchmentWindow {
public:
    using ConfirmFn = std::function<void(const std::string& title, const std::string& text, const std::string& ok,
                                         std::function<void()> onYes)>;
    static constexpr float Width = 420;
    static constexpr Vector2 SendSize{150, 40};
    static constexpr Vector2 CancelSize{130, 40};
    static constexpr Vector2 QuickSize{84, 30};
    static constexpr int NameChars = 20;
    // Limits the characters of the text, so any separators that NormaliseAmount writes count too.
    static constexpr int AmountChars = 13;
    static constexpr int VaultGoldFont = 22;

    GoldTransferWindow(Core::GoldTransferModel& model, std::function<std::string()> myName);
    ~GoldTransferWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    const ConfirmFn& Confirm() const { return _confirm; }
    void SetConfirm(ConfirmFn confirm) { _confirm = std::move(confirm); }

    void OpenTransfer();
    // Fills both fields without opening the window. OpenTransfer empties them, so call this after
    // it.
    void Prefill(const std::string& name, const std::string& amount);
    void Dismiss();
    void ShowStatus(bool ok, const std::string& text);
    void Refresh();
    void Ask();

    // Probes.
    FormField* NameForTests() const { return _name; }
    FormField* AmountForTests() const { return _amount; }
    engine::Label* SummaryForTests() const { return _summary; }
    engine::Label* StatusForTests() const { return _status; }
    engine::Button* SendForTests() const { return _sendButton; }
    engine::Button* CancelForTests() const { return _cancel; }
    GoldLabel* VaultGoldForTests() const { return _vaultGold; }
    engine::Button* QuickForTests(int i) const { return _quick[i]; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    engine::Button* Quick(const std::string& text, std::function<int64_t()> source);
    void NormaliseAmount(const std::string& text);
    void SendNow(const std::string& recipient);
    int64_t Amount() const;

    // Held by reference, so the model must outlive the window.
    Core::GoldTransferModel& _model;
    std::function<std::string()> _myName;
    SendFn _send;
    ConfirmFn _confirm;
    GoldLabel* _vaultGold;
    FormField* _name;
    FormField* _amount;
    engine::Label* _summary;
    engine::Label* _status;
    engine::Button* _sendButton;
    engine::Button* _cancel;
    engine::Button* _quick[4] = {};
    // Model version last displayed; -1 means none, which forces a full pass in _Process.
    int64_t _shown = -1;
    bool _wasBusy = false;
    // The last result displayed, kept so that it is not announced twice.
    std::shared_ptr<const Core::GoldTransferModel::Result> _handled;
    // Set by the first _Ready. It also tells the destructor whether the controls still have to be
    // deleted by hand.
    bool _laidOut = false;
};

} // namespace Morvek::UI
