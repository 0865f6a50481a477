/*
 * Surrounds the play window with four clipped bands that together show one continuous plate, and
 * draws a rim over them. SetLayout stores the rectangles and Place turns them into child
 * positions. A layout may arrive before _Ready: it is kept, and _Ready places it once the bands
 * exist.
 */
#include "UI/Kit/HudFrame.h"

#include <algorithm>

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

namespace {
bool SameRects(const Core::HudLayout& a, const Core::HudLayout& b) {
    return a.Screen == b.Screen && a.Console == b.Console && a.Minimap == b.Minimap && a.Side == b.Side && a.PlayWindow == b.PlayWindow;
}
} // namespace

HudFrame::HudFrame() : _rim(new Control()) {
    SetName("HudFrame");
    _rim->SetName("Rim");
    _rim->SetMouseFilter(MouseFilterEnum::Ignore);
}

HudFrame::~HudFrame() {
    // The rim is created in the constructor but gets a parent only in _Ready. A frame destroyed
    // before that must free it here; afterwards the parent does.
    if (!_rim->GetParent()) delete _rim;
}

void HudFrame::_Ready() {
    // A second _Ready would otherwise add another set of bands and connect the rim's drawing
    // twice.
    if (_bands[0]) return;
    SetMouseFilter(MouseFilterEnum::Stop);
    _plate = MorvekTheme::Box("panel_wood");
    // A copy, because the next line turns its centre off and the shared box must keep its own.
    _window = MorvekTheme::BoxCopy("leather");
    _window->SetDrawCenter(false);
    static constexpr const char* Names[] = {"BandTop", "BandBottom", "BandLeft", "BandRight"};
    for (int i = 0; i < 4; ++i) {
        auto* band = new Control();
        band->SetName(Names[i]);
        band->SetClipContents(true);
        band->SetMouseFilter(MouseFilterEnum::Ignore);
        band->Draw.Connect([this, band] { DrawBand(band); }, this);
        _bands[i] = band;
        AddChild(band);
    }
    _rim->Draw.Connect([this] { DrawWindowRim(); }, this);
    AddChild(_rim);
    Place();
}

void HudFrame::SetLayout(const Core::HudLayout& layout) {
    if (SameRects(layout, _l)) return;
    _l = layout;
    Place();
}

void HudFrame::Place() {
    if (!_bands[0]) return;
    const float W = _l.Screen.Size.X, H = _l.Screen.Size.Y;
    const Rect2 p = _l.PlayWindow;
    const float x = p.Position.X, y = p.Position.Y, w = p.Size.X, h = p.Size.Y;
    // Top and bottom span the full width, left and right only the opening's height, so no corner
    // is covered twice. With an 800 x 600 screen and an opening of 500 x 400 at (10, 20), the
    // bottom band is 800 x 180 at y 420 and the right one 290 x 400 at (510, 20).
    const Rect2 rects[4] = {
        Rect2(0, 0, W, y),
        Rect2(0, y + h, W, H - (y + h)),
        Rect2(0, y, x, h),
        Rect2(x + w, y, W - (x + w), h),
    };
    for (int i = 0; i < 4; ++i) {
        _bands[i]->SetPosition(rects[i].Position);
        _bands[i]->SetSize(rects[i].Size);
        _bands[i]->QueueRedraw();
    }
    _rim->SetPosition({0, 0});
    _rim->SetSize({W, H});
    _rim->QueueRedraw();
}

bool HudFrame::_HasPoint(Vector2 point) const {
    if (_l.PlayWindow.HasPoint(point)) return false;
    return Rect2({0, 0}, Size()).HasPoint(point);
}

void HudFrame::DrawBand(Control* band) {
    band->DrawRect(Rect2({0, 0}, band->Size()), MorvekTheme::Palette::SteelDark, true);
    // One plate over the whole screen; each band, clipping, shows its own part of it.
    if (_plate) band->DrawStyleBox(_plate, Rect2(-band->Position(), _l.Screen.Size));
}

void HudFrame::DrawWindowRim() {
    const Rect2 p = _l.PlayWindow;
    const float x = p.Position.X, y = p.Position.Y, w = p.Size.X, h = p.Size.Y;
    if (w <= 0) return;
    for (int i = 1; i <= ShadowLines; ++i) {
        float f = float(i);
        // Each line lies one pixel further in and is fainter: alpha 0.13 for the first, about
        // 0.022 for the sixth.
        _rim->DrawRect(Rect2(x + f, y + f, w - 2 * f, h - 2 * f), Color(0, 0, 0, float(ShadowLines + 1 - i) * ShadowAlpha / ShadowLines), false, 1);
    }
    if (_window) _rim->DrawStyleBox(_window, Rect2(x - WindowRim, y - WindowRim, w + 2 * WindowRim, h + 2 * WindowRim));
}

} // namespace Morvek::UI
