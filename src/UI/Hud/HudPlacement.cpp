// Layout: the frame's five rectangles from the root size, and every view placed against them.
#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"
#include "Core/Models/HudLayout.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/Minimap.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Kit/BattleBanner.h"
#include "UI/Kit/HudFrame.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PetBar.h"
#include "UI/Kit/SpectateBox.h"
#include "UI/Kit/SpectateBrand.h"
#include "UI/Kit/SpectateCurtain.h"
#include "UI/Kit/Toasts.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Kit/WorkingBanner.h"
#include "UI/Windows/ClanFeedView.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/TextureButton.h"

namespace Morvek::UI {

Rect2 Hud::ViewRect() const { return _frame ? _frame->Layout().PlayWindow : Rect2(); }

float Hud::TrackerTop() const { return ViewRect().Position.Y + TrackerTop0 + (_jailTimer > 0 ? TrackerJailDrop : 0); }

void Hud::Relayout() {
    if (!_root) return;
    // A window that shrank may no longer hold the chosen scale; the root is resized again when it changes.
    FitScale();
    const Vector2 size = _root->Size();
    // 1-2. The frame re-lays its bands only when the layout really changed.
    const auto layout = Core::HudLayout::For(size.X, size.Y);
    if (!(layout == _frame->Layout())) {
        _frame->SetLayout(layout);
        _frame->Place();
    }
    Place(_frame, 0, 0, size.X, size.Y);
    const Rect2 view = layout.PlayWindow, side = layout.Side, console = layout.Console;
    const float vx = view.Position.X, vy = view.Position.Y, vw = view.Size.X, vh = view.Size.Y;
    const float vr = vx + vw, vb = vy + vh;
    auto centred = [&](float w) { return vx + (vw - w) / 2; };
    // 3. Console, minimap and side panel in their boxes.
    Place(_gameConsole, console.Position.X, console.Position.Y, console.Size.X, console.Size.Y);
    Place(_minimap, layout.Minimap.Position.X, layout.Minimap.Position.Y, layout.Minimap.Size.X, layout.Minimap.Size.Y);
    _side->SetPagesBottom(layout.PagesBottom - side.Position.Y);
    _side->SetPosition(side.Position);
    _side->SetColumnSize(side.Size);
    // 4. Notices.
    Place(_toasts, centred(ToastsWidth), ToastsMargin, ToastsWidth, ToastsHeight);
    // 5. Quit seal.
    Place(_quitButton, side.Position.X + side.Size.X - QuitButtonInset, side.Position.Y, QuitButtonSize, QuitButtonSize);
    // 6. Blindness over the view.
    Place(_blind, vx, vy, vw, vh);
    // 7. Frame-time label.
    Place(_netStats, console.Position.X + console.Size.X - NetStatsW - NetStatsPadR, console.Position.Y + NetStatsTop,
          NetStatsW, NetStatsH);
    // 8. Jail panel.
    Place(_jail, vr - JailRight, vy + JailTop, JailW, JailH);
    // 9. Online badge, centred on the console's top rim.
    Place(_online, float(Mathf::RoundHalfEven((console.Size.X - OnlineW) / 2)) + console.Position.X,
          console.Position.Y - OnlineTopInRim, OnlineW, OnlineH);
    // 11. Clan feed: never under the quest tracker.
    if (_clanView) Place(_clanView, vx + 10, vy + 8, std::min(ClanFeedMaxW, vw - TrackerW - 30), ClanFeedH);
    // 12. Quest tracker.
    Place(_tracker, vr - TrackerW - 4, TrackerTop(), TrackerW, vh * 0.5f);
    // 13. Staff button.
    Place(_gmButton, vx + GmButtonMargin, vb - 10 - GmButtonSize, GmButtonSize, GmButtonSize);
    // 14. Battle banner.
    Place(_battleBanner, vx, vy + vh * BannerTopShare, vw, BannerH);
    // 15. Home button.
    Place(_homeButton, centred(HomeButtonW), vb - HomeButtonMargin - HomeButtonH, HomeButtonW, HomeButtonH);
    // 16. Pet bar, room for three pets.
    const float petW = PetBar::WidthFor(3) + 8;
    Place(_petBar, vr - PetBarMargin - petW, vb - 12 - PetBar::Disc - 6, petW, PetBar::Disc + 6);
    // 17. Party bar, moved right of a visible staff button.
    Place(_partyBar, vx + 12 + (_gmButton && _gmButton->Visible() ? PartyBarShift : 0), vb - 12 - 60,
          PartyBar::WidthFor(4) + 8, 60);
    // 18. Spectate box.
    _spectateAt = Rect2(vr - 12 - SpectateW, vb - 12 - SpectateH, SpectateW, SpectateH);
    PlaceSpectateBox();
    // 19. Spectate brand and curtain.
    Place(_spectateBrand, centred(BrandW), vy + 10, BrandW, BrandH);
    Place(_spectateCurtain, vx, vy, vw, vh);
    // 20. Working banner.
    Place(_working, centred(WorkingW), vb - 14 - WorkingH, WorkingW, WorkingH);
    // 21. Windows are centred in and kept inside the view. The layer exists only from the ready step on.
    if (_windows) _windows->SetFocus(view);
}

void Hud::PlaceSpectateBox() {
    if (!_spectateBox) return;
    const float raise = _pets.Entries().empty() ? 0 : SpectatePetRaise;
    Place(_spectateBox, _spectateAt.Position.X, _spectateAt.Position.Y - raise, _spectateAt.Size.X, _spectateAt.Size.Y);
}

void Hud::ApplyOptions() {
    if (_netStats) _netStats->SetVisible(App::ClientSettings::ShowFps());
    FitScale();
}

void Hud::FitScale() {
    auto* tree = GetTree();
    if (!tree) return;
    Window* window = tree->Root();
    const Vector2i physical = window->Size();
    const float scale = Core::HudLayout::ScaleFor(App::ClientSettings::UiScale(), float(physical.X), float(physical.Y));
    if (window->ContentScaleFactor() != scale) window->SetContentScaleFactor(scale);
}

std::optional<std::string> Hud::LayoutGapError() const {
    if (!_frame) return std::nullopt;
    const auto& l = _frame->Layout();
    auto text = [](Rect2 r) {
        char b[96];
        std::snprintf(b, sizeof b, "(%g, %g, %g, %g)", r.Position.X, r.Position.Y, r.Size.X, r.Size.Y);
        return std::string(b);
    };
    const std::pair<const char*, std::pair<const Control*, Rect2>> checks[] = {
        {"consola", {_gameConsole, l.Console}}, {"minimapa", {_minimap, l.Minimap}}, {"columna", {_side, l.Side}}};
    for (const auto& [name, c] : checks) {
        const auto [control, want] = c;
        const Rect2 got = control->GetGlobalRect();
        const bool off = std::abs(got.Position.X - want.Position.X) > 0.5f || std::abs(got.Position.Y - want.Position.Y) > 0.5f ||
                         std::abs(got.Size.X - want.Size.X) > 0.5f || std::abs(got.Size.Y - want.Size.Y) > 0.5f;
        if (off) return std::string(name) + " en " + text(got) + ", esperado " + text(want);
    }
    return std::nullopt;
}

} // namespace Morvek::UI
