/*
 * Builds a button whose disc is a child control drawn through the child's Draw event, so it can
 * reach beyond the button's edges. Resizing calls Place. A graphic that could not be drawn yet
 * sets _pending, and _Process then asks for another redraw each frame until it succeeds.
 */
#include "UI/Kit/EmblemButton.h"

#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

// The table is kept by pointer and must outlive the button.
EmblemButton::EmblemButton(const Core::Data::GfxTable& table, int32_t iconGfx, const std::string& variation)
    : _table(&table), _iconGfx(iconGfx), _emblem(new Control()) {
    _emblem->SetName("Emblem");
    _emblem->SetMouseFilter(MouseFilterEnum::Ignore);
    AddChild(_emblem);
    _emblem->Draw.Connect([this] { DrawEmblem(); }, this);
    Resized.Connect([this] { Place(); }, this);

    SetThemeTypeVariation(variation);
    const std::string base = SkinBaseOf(variation);
    auto room = [](const std::string& asset) {
        // The margin is widened on a copy, one for each state, so the label keeps clear of the
        // disc in all of them.
        auto box = MorvekTheme::BoxCopy(asset);
        box->SetContentMarginRight(box->GetMargin(Side::Right) + DiscRoom);
        return box;
    };
    AddThemeStyleboxOverride("normal", room(base));
    AddThemeStyleboxOverride("hover", room(base + "_hover"));
    AddThemeStyleboxOverride("pressed", room(base + "_pressed"));
    AddThemeStyleboxOverride("hover_pressed", room(base + "_pressed"));
    AddThemeStyleboxOverride("disabled", room(base + "_disabled"));
}

std::string EmblemButton::SkinBaseOf(const std::string& variation) {
    if (variation == "ButtonPrimary") return "button_primary";
    if (variation == "ButtonDanger") return "button_danger";
    if (variation == "ButtonSoft") return "button_soft";
    return "button";
}

void EmblemButton::SetIconGfx(int32_t gfx) {
    if (gfx == _iconGfx) return;
    _iconGfx = gfx;
    _emblem->QueueRedraw();
}

void EmblemButton::Place() {
    const float w = Size().X, h = Size().Y;
    // For a height of 40 the disc is 50 wide, starts 31 left of the right edge, hangs 19 past it,
    // and reaches 5 above and 5 below.
    const float side = h + DiscOversize;
    _emblem->SetSize({side, side});
    _emblem->SetPosition({w - side * DiscInside, -DiscRise});
}

void EmblemButton::_Ready() { Place(); }

void EmblemButton::_Process(double) {
    if (!_pending) return;
    _pending = false;
    _emblem->QueueRedraw();
}

void EmblemButton::DrawEmblem() {
    Rect2 rect({0, 0}, _emblem->Size());
    if (Ref<Texture2D> disc = MorvekTheme::Tex("emblem"))
        _emblem->DrawTextureRect(disc, rect, false, Disabled() ? DisabledTint : Color::White());
    if (_iconGfx != 0) {
        // A disc 50 wide leaves a 30 by 30 square for the graphic, 10 in from each side.
        float inset = rect.Size.X * IconInset;
        Rect2 icon(rect.Position + Vector2(inset, inset), rect.Size - Vector2(2 * inset, 2 * inset));
        _pending = !ItemIcon::DrawGfx(_emblem, *_table, _iconGfx, icon);
    }
}

} // namespace Morvek::UI
