/*
 * Hosts the quest panel in a parchment window. Present makes the panel ask for the journal,
 * ShowOffer only resets it, and both then open the window, which the panel's Done closes again.
 */
#include "UI/Windows/QuestWindow.h"

namespace Morvek::UI {

QuestWindow::QuestWindow(Core::QuestModel& model, const Core::Data::GfxTable& gfx)
    : ParchmentWindow("Misiones"), _panel(new QuestPanel(model, gfx)) {}

void QuestWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_wired) return;
    _wired = true;
    Body()->AddChild(_panel);
    _panel->Rebuilt.Connect([this] { ResetSize(); }, this);
    _panel->Done.Connect([this] { Close(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void QuestWindow::Present() {
    _panel->Refresh(true);
    Open();
}

void QuestWindow::ShowOffer() {
    _panel->Reset();
    Open();
}

} // namespace Morvek::UI
