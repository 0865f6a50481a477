#pragma once
// The faction window ("Facción"): the player's standing towards the two realms, the kill counts, the next
// step, and enlisting, asking for the reward and abandoning the realm. Asks the server again every few
// seconds while open; the server decides every action.
#include <functional>
#include <string>

#include "Core/Models/FactionModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/WindowParts.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class FactionWindow : public ParchmentWindow {
public:
    using SendFn = WindowParts::SendFn;
    using ConfirmFn = WindowParts::ConfirmFn;

    static constexpr double RefreshSeconds = 5;  // visible time between status queries
    static constexpr float TextWidth = 380;

    explicit FactionWindow(const Core::FactionModel& model);
    ~FactionWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    const ConfirmFn& Confirm() const { return _confirm; }
    void SetConfirm(ConfirmFn confirm) { _confirm = std::move(confirm); }

    void Present();
    void AskAbandon();

    // Probes.
    engine::Label* HeadForTests() const { return _head; }
    engine::Label* RankForTests() const { return _rank; }
    engine::Label* KillsForTests() const { return _kills; }
    engine::Label* NextForTests() const { return _next; }
    engine::Button* EnlistForTests() const { return _enlist; }
    engine::Button* RewardForTests() const { return _reward; }
    engine::Button* AbandonForTests() const { return _abandon; }
    engine::Label* WhereForTests() const { return _where; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void SendCode(uint8_t code);

    const Core::FactionModel& _model;
    SendFn _send;
    ConfirmFn _confirm;
    int32_t _shown = -1;
    double _refresh = 0;
    engine::Label* _head;
    engine::Label* _rank;
    engine::Label* _kills;
    engine::Label* _next;
    engine::Button* _enlist;
    engine::Button* _reward;
    engine::Button* _abandon;
    engine::Label* _where;
};

} // namespace Morvek::UI
