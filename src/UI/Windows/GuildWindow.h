#pragma once
// The clan window ("Clanes"), three pages: the own clan (news, members, applicants, elections, leaving), the
// clans of the world with their details and relations, and the founding form. Shows the clan model and turns
// choices into clan requests; the window knows one rank, the leader's, and the server decides the rest.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "Core/Models/GuildModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/WindowParts.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/TextEdit.h"

namespace Morvek::UI {

class GuildWindow : public ParchmentWindow {
public:
    using SendFn = WindowParts::SendFn;

    static constexpr int TabMine = 0, TabList = 1, TabFound = 2;
    static constexpr float MinWidth = 560;
    static constexpr Vector2 MembersSize{230, 140};
    static constexpr Vector2 ApplicantsSize{230, 84};
    static constexpr Vector2 ListSize{330, 260};   // room for a long name with its alignment and relation
    // Clans at war in the list: the wax red lifted so it reads on the list's dark field.
    static constexpr Color WarColor = Rgb(0xf06a50);
    static constexpr float ColumnWidth = 230;
    static constexpr float DetailWidth = 250;
    static constexpr float FoundWidth = 520;
    static constexpr int MessageMaxLength = 200;
    static constexpr int FoundLevel = 25;       // what the server asks of a founder
    static constexpr int FoundLeadership = 90;
    static constexpr int FoundAlignment = 3;    // the founder's realm

    explicit GuildWindow(const Core::GuildModel& model);
    ~GuildWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }

    void Present();
    void ShowTab(int tab);
    int Tab() const { return _tab; }
    void FillMine();
    void FillList();
    void UpdateButtons();
    // The metadata text of an item list's first selected entry, or none.
    static std::optional<std::string> Selected(const ItemList& list);

    // Probes.
    engine::Button* TabForTests(int i) const { return _tabs[size_t(i)]; }
    VBoxContainer* PageForTests(int i) const { return _pages[size_t(i)]; }
    engine::Label* MineHeadForTests() const { return _mineHead; }
    engine::Label* MineWhoForTests() const { return _mineWho; }
    TextEdit* NewsForTests() const { return _news; }
    engine::Button* SaveNewsForTests() const { return _saveNews; }
    ItemList* MembersForTests() const { return _members; }
    ItemList* ApplicantsForTests() const { return _applicants; }
    engine::Label* ApplyTextForTests() const { return _applyText; }
    engine::Button* KickForTests() const { return _kick; }
    engine::Button* HandOverForTests() const { return _handOver; }
    engine::Button* AcceptForTests() const { return _accept; }
    engine::Button* RejectForTests() const { return _reject; }
    engine::Button* LeaveForTests() const { return _leave; }
    VBoxContainer* LeaderBoxForTests() const { return _leaderBox; }
    engine::Label* ElectionForTests() const { return _election; }
    engine::Button* OpenElectionForTests() const { return _openElection; }
    engine::Button* VoteForTests() const { return _vote; }
    ItemList* ListForTests() const { return _list; }
    engine::Label* DetHeadForTests() const { return _detHead; }
    engine::Label* DetBodyForTests() const { return _detBody; }
    LineEdit* ApplyMsgForTests() const { return _applyMsg; }
    engine::Button* ApplyForTests() const { return _apply; }
    engine::Label* RelationForTests() const { return _relation; }
    engine::Label* ProposalForTests() const { return _proposal; }
    VBoxContainer* RelBoxForTests() const { return _relBox; }
    LineEdit* RelMsgForTests() const { return _relMsg; }
    engine::Button* WarForTests() const { return _war; }
    engine::Button* PeaceForTests() const { return _peace; }
    engine::Button* AllianceForTests() const { return _alliance; }
    engine::Button* BreakAllianceForTests() const { return _breakAlliance; }
    engine::Button* AcceptPropForTests() const { return _acceptProp; }
    engine::Button* RejectPropForTests() const { return _rejectProp; }
    LineEdit* NameForTests() const { return _name; }
    engine::Label* NameErrForTests() const { return _nameErr; }
    TextEdit* DescForTests() const { return _desc; }
    engine::Button* FoundForTests() const { return _found; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void BuildMine(VBoxContainer* page);
    void BuildList(VBoxContainer* page);
    void BuildFound(VBoxContainer* page);
    void SendRequest(const Core::Protocol::ClientMessage& request);
    // The details' clan: the details when present and active.
    const Core::Protocol::ClanInfo* DetailsClan() const;
    void SelectApplicant(int index);
    void Relation(uint8_t code, LineEdit* message);

    int32_t _shown = -1;
    const Core::GuildModel& _model;
    SendFn _send;
    std::array<engine::Button*, 3> _tabs;
    std::array<VBoxContainer*, 3> _pages;
    // Own clan page.
    engine::Label* _mineHead;
    engine::Label* _mineWho;
    TextEdit* _news;
    engine::Button* _saveNews;
    ItemList* _members;
    ItemList* _applicants;
    engine::Label* _applyText;
    engine::Button* _kick;
    engine::Button* _handOver;
    engine::Button* _accept;
    engine::Button* _reject;
    engine::Button* _leave;
    VBoxContainer* _leaderBox;
    engine::Label* _election;
    engine::Button* _openElection;
    engine::Button* _vote;
    // Clan list page.
    ItemList* _list;
    engine::Label* _detHead;
    engine::Label* _detBody;
    LineEdit* _applyMsg;
    engine::Button* _apply;
    engine::Label* _relation;
    engine::Label* _proposal;
    VBoxContainer* _relBox;
    LineEdit* _relMsg;
    engine::Button* _war;
    engine::Button* _peace;
    engine::Button* _alliance;
    engine::Button* _breakAlliance;
    engine::Button* _acceptProp;
    engine::Button* _rejectProp;
    // Founding page.
    LineEdit* _name;
    engine::Label* _nameErr;
    engine::Label* _alignReq;
    TextEdit* _desc;
    engine::Button* _found;
    int32_t _tab = TabList;
    int32_t _align = FoundAlignment;
};

} // namespace Morvek::UI
