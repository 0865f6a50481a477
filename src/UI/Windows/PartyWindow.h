#pragma once
// The party window ("Grupo"): the party's members with their vitals and state, the leader's tools (invite,
// pass the lead, expel, answer join requests, dissolve) and leaving. Shows the party model and turns choices
// into party requests; the server decides every rule and answers with a new model version.
#include <functional>
#include <optional>
#include <string>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PartyModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/WindowParts.h"
#include "UI/Kit/StatBar.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class PartyWindow : public ParchmentWindow {
public:
    using SendFn = WindowParts::SendFn;
    using ConfirmFn = WindowParts::ConfirmFn;
    using ClassNameFn = std::function<std::optional<std::string>(uint8_t classId)>;

    static constexpr float MinWidth = 460;
    static constexpr float SubWidth = 420;
    static constexpr int InviteMaxLength = 30;
    static constexpr Vector2 BarSize{130, 16};
    static constexpr float ButtonsWidth = 140;
    static constexpr int DisconnectedMinutes = 5;  // a disconnected member keeps the place so long
    static constexpr int LevelSpread = 5;

    // gfx and chars may be null (then no faces); className may be empty.
    PartyWindow(const Core::PartyModel& model, std::function<std::string()> ownName, const Core::Data::GfxTable* gfx,
                const Core::Data::CharTables* chars, ClassNameFn className);
    ~PartyWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    const ConfirmFn& Confirm() const { return _confirm; }
    void SetConfirm(ConfirmFn confirm) { _confirm = std::move(confirm); }

    void Present();
    void DoInvite();
    // The selected join request, or none.
    std::optional<std::string> Selected() const;

    static StatBar* Bar(int value, const std::string& kind, const std::string& caption);

    // Probes.
    engine::Label* HeadForTests() const { return _head; }
    engine::Label* SubForTests() const { return _sub; }
    VBoxContainer* RowsForTests() const { return _rows; }
    LineEdit* InviteForTests() const { return _invite; }
    engine::Button* InviteButtonForTests() const { return _inviteBtn; }
    engine::Button* LeaveForTests() const { return _leave; }
    engine::Button* DissolveForTests() const { return _dissolve; }
    HBoxContainer* BottomForTests() const { return _bottom; }
    HBoxContainer* InviteRowForTests() const { return _inviteRow; }
    VBoxContainer* RequestsBoxForTests() const { return _requestsBox; }
    ItemList* RequestsForTests() const { return _requests; }
    engine::Button* AcceptForTests() const { return _acceptReq; }
    engine::Button* RejectForTests() const { return _rejectReq; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Control* MemberRow(const Core::Protocol::PartyMember& member, bool ownLeads);
    void SendRequest(uint8_t code, const std::string& name = {});
    void AskDissolve();

    int32_t _shown = -1;
    const Core::PartyModel& _model;
    std::function<std::string()> _ownName;
    SendFn _send;
    engine::Label* _head;
    engine::Label* _sub;
    VBoxContainer* _rows;
    LineEdit* _invite;
    engine::Button* _inviteBtn;
    engine::Button* _leave;
    engine::Button* _dissolve;
    HBoxContainer* _bottom;
    VBoxContainer* _requestsBox;
    ItemList* _requests;
    engine::Button* _acceptReq;
    engine::Button* _rejectReq;
    HBoxContainer* _inviteRow;
    const Core::Data::GfxTable* _gfx;
    const Core::Data::CharTables* _chars;
    ClassNameFn _className;
    ConfirmFn _confirm;
};

} // namespace Morvek::UI
