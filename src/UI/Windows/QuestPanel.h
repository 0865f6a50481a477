#pragma once
// The quest journal: the quest list on the left and one quest's details on the right, with the buttons that
// accept or reject an offer and abandon a journal quest. It rebuilds from the shared quest model whenever
// its revision changes while the panel is visible; every choice leaves as a quest request.
#include <cstdint>
#include <functional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Models/QuestModel.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class QuestPanel : public VBoxContainer {
public:
    static constexpr float ListWidth = 220;
    static constexpr float DetailWidth = 570;
    static constexpr float EmptyHeightWithEntries = 300, EmptyHeightEmpty = 220;

    QuestPanel(Core::QuestModel& model, const Core::Data::GfxTable& gfx);

    std::function<void(const Core::Protocol::QuestRequest&)> Send;
    std::function<std::string(int32_t)> NameOf;
    bool Journal() const { return _journal; }
    void SetJournal(bool journal) { _journal = journal; }

    Event<> Rebuilt;
    Event<> Done;

    // Asks for the journal when `list`, then forgets what was shown so the next visible frame rebuilds.
    void Refresh(bool list);
    void Reset();

    // The model's details, except that the journal ignores offers.
    std::shared_ptr<const Core::Protocol::QuestDetails> CurrentDetails() const;

    static PanelContainer* Chip(const std::string& texture, const std::string& value, const std::string& caption,
                                Color color);
    static PanelContainer* Tile(Control* icon, const std::string& value, const std::string& caption, Color color,
                                bool number);

    // Probes.
    VBoxContainer* ListColumnForTests() const { return _listCol; }
    VBoxContainer* RowsForTests() const { return _rows; }
    VBoxContainer* DetailForTests() const { return _detail; }
    engine::Label* CountForTests() const { return _count; }
    Button* AcceptForTests() const { return _accept; }
    Button* RejectForTests() const { return _reject; }
    Button* AbandonForTests() const { return _abandon; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void BuildEmpty();
    void BuildDetails(const Core::Protocol::QuestDetails& d);
    HBoxContainer* Objective(const Core::Protocol::QuestLine& line, bool offer);
    void SendRequest(const Core::Protocol::QuestRequest& request);

    Core::QuestModel& _model;
    const Core::Data::GfxTable& _gfx;
    int64_t _shown = -1;
    uint16_t _asked = 0;
    bool _journal = false;
    VBoxContainer* _listCol;
    VBoxContainer* _rows;
    VBoxContainer* _detail;
    engine::Label* _count;
    Button* _accept;
    Button* _reject;
    Button* _abandon;
};

} // namespace Morvek::UI
