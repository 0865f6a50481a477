/*
 * Paints one character figure in a slot-styled box and repaints while its picture is still
 * pending. Set stores the ids and queues a redraw; _Draw hands _pending to DrawFigure, and
 * _Process turns a raised flag into one more redraw on the next frame.
 */
#include "UI/Gm/GmPortrait.h"

#include "UI/Gm/GmListView.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

GmPortrait::GmPortrait(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars) : _gfx(&gfx), _chars(&chars) {
    SetTextureFilter(TextureFilterEnum::Linear);
    SetMouseFilter(MouseFilterEnum::Ignore);
}

void GmPortrait::Set(int32_t body, int32_t head) {
    _body = body;
    _head = head;
    QueueRedraw();
}

void GmPortrait::_Process(double) {
    if (!_pending) return;
    _pending = false;
    QueueRedraw();
}

void GmPortrait::_Draw() {
    const float w = Size().X, h = Size().Y;
    DrawStyleBox(MorvekTheme::Box("slot"), Rect2(0, 0, w, h));
    // Six faint discs overlap, from radius 0.42 w down to 0.07 w, so the glow is strongest at
    // their shared centre, 0.68 h down.
    for (int n = 6; n >= 1; --n) DrawCircle({w / 2, h / 2 + 0.18f * h}, 0.07f * float(n) * w, Color(P::Candle, 0.022f));
    if (GmListView::DrawFigure(this, *_gfx, *_chars, _body, _head, Rect2(12, 12, w - 24, h - 24), _pending, 2.0f)) return;
    DrawString(MorvekTheme::Fonts::Title(), {0, h / 2 + 9}, "?", HorizontalAlignment::Center, w, 26, P::InkFaded);
}

} // namespace Morvek::UI
