// The per-frame update: what changes without a server message (typing, the staff button, the frame-time label,
// the jail clock, the go-home button and countdown, the loading cover). Labels and visibility are written only on
// a change.
#include <cmath>

#include "Core/Models/GameTexts.h"
#include "Dev/Prof.h"
#include "UI/Gm/GmPanelWindow.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/IconButton.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

void Hud::_Process(double delta) { Frame(delta); }

void Hud::Frame(double delta) {
    if (!_ready) return;
    // 1. Typing (the controller sends only on a change).
    if (_g) _g->SetTyping(Typing());
    // 2. Staff button: shown to staff who are not spectating; a player who is no longer staff loses the panel.
    const bool staff = _g && _g->Me() && Core::GameTexts::IsStaff(_g->Me()->Status());
    const bool want = staff && !_spectate.Spectating();
    if (_gmButton->Visible() != want) {
        _gmButton->SetVisible(want);
        // The party bar moves aside for the button.
        Relayout();
    }
    if (!staff && _gmWin && _gmWin->Visible()) _gmWin->Hide();
    // 3. The rest is timed as "hud".
    auto scope = Dev::Prof::Scope("hud");
    // 4. Frame-time label, twice a second while shown; the timer runs on while hidden.
    _statsTimer -= delta;
    if (_statsTimer <= 0 && _netStats->Visible()) {
        _statsTimer = NetStatsEvery;
        const int fps = int(std::lround(Engine::GetFramesPerSecond()));
        _netStats->SetText(std::to_string(_g ? _g->PingMs() : 0) + " ms · " + std::to_string(fps) + " fps");
    }
    // 5. Jail clock.
    if (_jailTimer > 0) {
        _jailTimer = std::max(0.0, _jailTimer - delta);
        _jailText->SetText("Tiempo en cárcel: " + Core::GameTexts::JailTimeText(std::ceil(_jailTimer)));
    }
    if (_jail->Visible() != (_jailTimer > 0)) _jail->SetVisible(_jailTimer > 0);
    // 6. Quest tracker.
    if (_tracker->Position().Y != TrackerTop()) _tracker->SetPosition({_tracker->Position().X, TrackerTop()});
    // 7. Go-home button.
    if (_homeButton->Visible() != HomeShouldShow()) OnHomeChanged();
    // 8. Go-home countdown and the own caption.
    if (_home.Countdown() > 0) {
        _home.Advance(delta);
        if (_g && _g->Me()) _g->Me()->SetHoming(_home.Going(), _home.Caption());
    }
    // 9. The loading cover goes for good once the area is ready.
    if (_loading->Visible() && _g && _g->AreaReady()) _loading->Hide();
    // 10. Face portrait.
    if (_g && _g->Me()) {
        const int32_t head = _g->Me()->Head() ? _g->Me()->Head() : _setup.Enter.Head;
        if (head != 0 && _side->Face()->Head() != head) _side->Face()->SetHead(head);
    }
}

} // namespace Morvek::UI
