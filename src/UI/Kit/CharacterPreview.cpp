/*
 * Composes a character from separate body, head, helmet, weapon and shield graphics, standing or
 * walking. Setters store the look and request a redraw; _Process polls the texture store, advances
 * the walk clock and repeats the drawing while textures are pending. _Draw picks the graphics for
 * the heading and hands them to DrawPart in back-to-front order.
 */
#include "UI/Kit/CharacterPreview.h"

#include <cmath>

#include "Gfx/GfxDraw.h"
#include "Gfx/TextureStore.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using Core::Data::GfxRecord;
using Core::Data::HeadingGfx;

CharacterPreview::CharacterPreview(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars)
    : _gfx(gfx), _chars(chars) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetTextureFilter(TextureFilterEnum::Linear);
}

void CharacterPreview::Set(uint32_t body, uint32_t head, uint32_t helmet, uint32_t weapon, uint32_t shield) {
    if (body == _body && head == _head && helmet == _helmet && weapon == _weapon && shield == _shield) return;
    _body = body;
    _head = head;
    _helmet = helmet;
    _weapon = weapon;
    _shield = shield;
    QueueRedraw();
}

void CharacterPreview::SetWalking(bool on) {
    if (on == _walking) return;
    _walking = on;
    // Restarting the clock makes each walk begin with its first frame.
    _walkT = 0;
    QueueRedraw();
}

void CharacterPreview::SetHeading(int heading) {
    if (heading == _heading) return;
    _heading = heading;
    QueueRedraw();
}

void CharacterPreview::Turn() {
    // Steps 1, 2, 3, 4 and back to 1; a value outside that range becomes 3, the heading _Draw
    // falls back to.
    _heading = _heading >= 1 && _heading <= 3 ? _heading + 1 : _heading == 4 ? 1 : 3;
    QueueRedraw();
}

Vector2 CharacterPreview::TileCenter() const {
    // The middle of the 64-unit tile from _Draw, converted to control pixels: its origin plus 32,
    // times Zoom. Change both together.
    return {Size().X * 0.5f, Size().Y - Zoom * (FeetMargin + 32)};
}

const GfxRecord* CharacterPreview::FrameOf(int32_t gfx) const {
    const GfxRecord* record = _gfx.Get(gfx);
    if (!record || record->Frames.size() <= 1) return record;
    if (!_walking) return _gfx.Get(record->Frames[0]);
    // A Speed of zero or less takes the default, which also avoids dividing by zero.
    const double cycle = record->Speed > 0 ? record->Speed / 1000.0 : DefaultCycle;
    const auto count = int64_t(record->Frames.size());
    // With 6 frames and Speed 600, 0.25 s gives 2.5 and so frame 2; 0.75 s gives 7.5, which wraps
    // to frame 1.
    const int64_t index = int64_t(std::trunc(_walkT / cycle * double(count))) % count;
    return _gfx.Get(record->Frames[size_t(index)]);
}

bool CharacterPreview::DrawPart(int32_t gfx, Vector2 at) {
    const bool ready = Gfx::GfxDraw::Ensure(_gfx, gfx);
    // Draws even when Ensure reports false; the result only tells _Draw to try again.
    Gfx::GfxDraw::Draw(this, FrameOf(gfx), at);
    return ready;
}

void CharacterPreview::_Process(double delta) {
    Gfx::TextureStore::Poll();
    if (_walking) {
        _walkT += delta;
        QueueRedraw();
    }
    if (_pending) {
        // Cleared first so that _Draw can set it again, and so that an early return for a missing
        // body ends the repeats.
        _pending = false;
        QueueRedraw();
    }
}

void CharacterPreview::_Draw() {
    if (Plate) DrawStyleBox(MorvekTheme::Box("slot"), Rect2({0, 0}, Size()));
    const Core::Data::BodyRecord* body = _chars.Body(int32_t(_body));
    if (!body) return;
    const int d = _heading >= 1 && _heading <= 4 ? _heading - 1 : 2;
    DrawSetTransform({0, 0}, 0, {Zoom, Zoom});
    // Dividing by Zoom cancels the transform set above: a width of 92 at Zoom 0.641 is about 143.5
    // units, which puts the tile at x = 39.8.
    const Vector2 tile{Size().X / Zoom * 0.5f - 32, Size().Y / Zoom - 64 - FeetMargin};
    const Vector2 headAt = tile + Vector2(float(body->HeadX), float(body->HeadY));
    auto gfxOf = [d](const HeadingGfx* g) { return g ? (*g)[size_t(d)] : 0; };
    // A number of 0 means no such part: the null pointer makes gfxOf return 0, and part skips it.
    const HeadingGfx* shield = _shield ? _chars.Shield(int32_t(_shield)) : nullptr;
    const HeadingGfx* helmet = _helmet ? _chars.Helmet(int32_t(_helmet)) : nullptr;
    const HeadingGfx* weapon = _weapon ? _chars.Weapon(int32_t(_weapon)) : nullptr;
    const HeadingGfx* head = _chars.Head(int32_t(_head));

    bool ready = true;
    auto part = [&](int32_t gfx, Vector2 at) {
        // DrawPart stands first in the condition so that it runs even after an earlier part was
        // not ready; the other order would skip the remaining parts.
        if (gfx != 0) ready = DrawPart(gfx, at) && ready;
    };
    const bool shieldBehind = d <= 1;  // facing away or to the side, the shield is on the far arm
    if (shieldBehind) part(gfxOf(shield), tile);
    part(body->Walk[size_t(d)], tile);
    part(gfxOf(head), headAt);
    part(gfxOf(helmet), headAt + Vector2(0, -HelmetRise));
    part(gfxOf(weapon), tile);
    if (!shieldBehind) part(gfxOf(shield), tile);
    DrawSetTransform({0, 0});
    _pending = !ready;
}

}
