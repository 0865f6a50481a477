/*
 * Paints one slot in layers: the frame, then a texture or else a graphic, then the count on top.
 * When a graphic cannot be drawn yet, _Draw sets _pending and _Process asks for another painting,
 * until it succeeds.
 */
#include "UI/Windows/QuestIcon.h"

#include <algorithm>
#include <string>

#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

QuestIcon::QuestIcon(const Core::Data::GfxTable& gfx) : _table(gfx) {
    SetCustomMinimumSize(MinSize);
    SetMouseFilter(MouseFilterEnum::Pass);
}

void QuestIcon::_Process(double) {
    if (!_pending) return;
    // Cleared first, so that it is set again just when the next painting fails too.
    _pending = false;
    QueueRedraw();
}

void QuestIcon::_Draw() {
    const float w = Size().X, h = Size().Y;
    if (const auto& box = MorvekTheme::Box("slot")) DrawStyleBox(box, Rect2(0, 0, w, h));
    if (_tex) {
        // In a 44 by 44 slot the side is 24.2, which leaves 9.9 around it.
        const float s = TexShare * std::min(w, h);
        DrawTextureRect(_tex, Rect2((w - s) / 2, (h - s) / 2, s, s), false);
    } else if (_gfx != 0) {
        _pending = !ItemIcon::DrawGfx(this, _table, _gfx, Rect2(GfxInset, GfxInset, w - 2 * GfxInset, h - 2 * GfxInset));
    }
    if (_count >= 2) {
        const std::string text = std::to_string(_count);
        const auto& font = MorvekTheme::Fonts::CapsBold();
        const float tw = font->GetStringSize(text, HorizontalAlignment::Left, -1, CountSize).X;
        const Vector2 at{w - CountInset - tw, h - CountInset};
        DrawStringOutline(font, at, text, HorizontalAlignment::Left, -1, CountSize, CountOutline, P::BurnDark);
        DrawString(font, at, text, HorizontalAlignment::Left, -1, CountSize, P::GoldHi);
    }
}

} // namespace Morvek::UI
