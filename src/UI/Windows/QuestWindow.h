#pragma once
// The parchment window that opens when a character offers a quest: the quest panel outside journal mode.
#include "Core/Data/GfxTable.h"
#include "Core/Models/QuestModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/QuestPanel.h"

namespace Morvek::UI {

class QuestWindow : public ParchmentWindow {
public:
    QuestWindow(Core::QuestModel& model, const Core::Data::GfxTable& gfx);

    QuestPanel* Panel() const { return _panel; }
    // Asks for the journal and opens.
    void Present();
    // Opens on the offer the model holds; sends nothing.
    void ShowOffer();

protected:
    void _Ready() override;

private:
    QuestPanel* _panel;
    bool _wired = false;
};

} // namespace Morvek::UI
