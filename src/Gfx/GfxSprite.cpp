/*
 * Drives a sprite's redraws from two conditions, pages ready and animated. SetGfx asks for the
 * pages and leaves per-frame processing on only while one of the two needs it; _Process repeats
 * the request, then redraws at frame changes; _Draw turns processing back on when a page has gone.
 * The outline child is made on the first hover, and while hovered _Draw passes its redraws on to
 * it.
 */
#include "Gfx/GfxSprite.h"

#include "Core/Models/GameTexts.h"
#include "Dev/Prof.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/GfxOutline.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::Gfx {

namespace {
double NowMs() { return double(Time::GetTicksMsec()); }
} // namespace

// With position y 128 and bias 5 the node sits at y 197; FrameOrigin then gives -69, which puts
// the cell's top back at 128.
GfxSprite::GfxSprite(const Core::Data::GfxTable& table, int32_t gfx, Vector2 position, int32_t bias) : _table(&table), _bias(bias) {
    // y is the tile's bottom edge plus the bias: lower rows draw later, and on one row the bias decides.
    SetPosition(position + Vector2(0, float(bias + 64)));
    SetGfx(gfx);
}

bool GfxSprite::Animated() const {
    const Core::Data::GfxRecord* record = _table->Get(_gfx);
    return record && record->Animated();
}

const Core::Data::GfxRecord* GfxSprite::CurrentFrame() const { return _table->FrameAt(_gfx, NowMs()); }

void GfxSprite::SetGfx(int32_t gfx) {
    _gfx = gfx;
    _ready = GfxDraw::Ensure(*_table, _gfx);
    SetProcess(!_ready || Animated());
    QueueRedraw();
}

void GfxSprite::_Process(double) {
    auto scope = Dev::Prof::Scope("gfxsprite");
    if (!_ready) {
        _ready = GfxDraw::Ensure(*_table, _gfx);
        if (!_ready) return;
        QueueRedraw();
        if (!Animated()) {
            SetProcess(false);
            return;
        }
    }
    // Animated: redraw only at frame changes.
    double now = NowMs();
    if (now >= _nextChange) {
        _nextChange = _table->NextChange(_gfx, now);
        QueueRedraw();
    }
}

void GfxSprite::_Draw() {
    if (!GfxDraw::Draw(this, CurrentFrame(), FrameOrigin())) {
        // Its page went (an idle terrain page the store dropped): work per frame until it is back.
        _ready = false;
        SetProcess(true);
    }
    if (!_hovered) return;
    // The outline has no clock of its own; redrawing it here keeps it on the sprite's frame.
    if (_outline) _outline->QueueRedraw();
    if (_pile) {
        // Taking the bias off returns to the tile's bottom edge: with bias 5 the text is placed at
        // y -10, five pixels above it.
        Vector2 at(0, -float(_bias) - PileAboveBottom);
        const Ref<Font>& font = UI::MorvekTheme::Fonts::CapsBold();
        DrawStringOutline(font, at, *_pile, HorizontalAlignment::Right, PileBoxWidth, PileFontSize, PileOutline, Color(0, 0, 0, 0.85f));
        DrawString(font, at, *_pile, HorizontalAlignment::Right, PileBoxWidth, PileFontSize, UI::MorvekTheme::Palette::Bone);
    }
}

void GfxSprite::SetPile(int64_t count) {
    std::optional<std::string> text = Core::GameTexts::PileText(count);
    if (text == _pile) return;
    _pile = std::move(text);
    QueueRedraw();
}

void GfxSprite::SetPickable(bool pickable) {
    _pickable = pickable;
    if (!pickable) SetHovered(false);
}

void GfxSprite::SetHovered(bool hovered) {
    // Hovering a sprite that is not pickable counts as ending the hover.
    hovered = hovered && _pickable;
    if (hovered == _hovered) return;
    _hovered = hovered;
    if (hovered && !_outline) {
        _outline = new GfxOutline(this);
        AddChild(_outline);
    }
    if (_outline) {
        _outline->SetVisible(hovered);
        _outline->QueueRedraw();
    }
    QueueRedraw();
}

} // namespace Morvek::Gfx
