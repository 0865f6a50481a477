// How a character view draws itself: the figure's parts in the order its heading needs, the name plate and
// hp bar, and the sign over a creature that offers something.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Core/Models/EffectMath.h"
#include "Game/CharacterView.h"
#include "Gfx/GfxDraw.h"
#include "World/EmblemSign.h"
#include "engine/core/Time.h"
#include "engine/scene/resources/ThemeDB.h"

namespace Morvek::Game {

using Core::Data::GfxRecord;
using Core::Data::HeadingGfx;

// One font shared by all views, built on first use and kept from then on.
const Ref<engine::FontVariation>& CharacterView::NameFont() {
    static Ref<engine::FontVariation> font;
    if (!font) {
        font = MakeRef<engine::FontVariation>();
        font->SetBaseFont(engine::ThemeDB::FallbackFont());
        font->SetVariationEmbolden(NameEmbolden);
    }
    return font;
}

const GfxRecord* CharacterView::FirstFrame(int32_t gfx) const {
    return _gfx.FirstFrame(gfx);
}

const GfxRecord* CharacterView::WalkFrame(int32_t gfx, uint64_t now) const {
    // All walking parts measure time from _animStart, which keeps body, shield and weapon in step.
    return _walking ? _gfx.FrameAt(gfx, double(now) - _animStart) : FirstFrame(gfx);
}

// Spreads the weapon's frames evenly over the swing. With 5 frames and a 400 ms swing, 170 ms in
// gives 0.425 * 5 = 2.125, so index 2, the third frame. A missing or single-frame graphic is
// returned as it is.
const GfxRecord* CharacterView::SwingFrame(int32_t gfx, uint64_t now) const {
    const GfxRecord* r = _gfx.Get(gfx);
    if (!r || r->Frames.size() <= 1) return r;
    const auto count = int32_t(r->Frames.size());
    // At least 1, so a swing of zero length does not divide by zero.
    const float span = float(std::max<uint64_t>(1, _swingUntil - _swingStart));
    const float share = float(int64_t(now) - int64_t(_swingStart)) / span;
    const int32_t k = std::clamp(int32_t(std::trunc(share * float(count))), 0, count - 1);
    return _gfx.Get(r->Frames[size_t(k)]);
}

// Every call is counted, but only a weapon animated in the current heading starts a swing. A call
// during a swing restarts it.
void CharacterView::Swing() {
    Swings += 1;
    if (Weapon == 0) return;
    const HeadingGfx* weapon = _chars.Weapon(Weapon);
    if (!weapon) return;
    const GfxRecord* r = _gfx.Get((*weapon)[size_t(HeadingIndex())]);
    if (!r || r->Frames.size() <= 1) return;
    const uint64_t now = engine::Time::GetTicksMsec();
    _swingStart = now;
    // The graphic's own speed is the length in ms, capped at SwingMaxMs: 600 becomes 420.
    _swingUntil = now + uint64_t(std::llround(std::clamp<double>(r->Speed, 0, double(SwingMaxMs))));
    QueueRedraw();
}

bool CharacterView::Swinging() const { return engine::Time::GetTicksMsec() < _swingUntil; }

// Takes the earliest change among the body, shield and weapon; head and helmet are left out
// because they show only their first frame. With _animStart at 1000 and changes due at 240 and
// 300, the result is 1240.
double CharacterView::NextWalkFrameAt(uint64_t now) const {
    if (!_walking) return std::numeric_limits<double>::infinity();
    const size_t i = size_t(HeadingIndex());
    const double t = double(now) - _animStart;
    double next = std::numeric_limits<double>::infinity();
    auto part = [&](int32_t gfx) { next = std::min(next, _gfx.NextChange(gfx, t)); };
    if (const Core::Data::BodyRecord* body = _chars.Body(Body)) part(body->Walk[i]);
    if (const HeadingGfx* s = Shield != 0 ? _chars.Shield(Shield) : nullptr) part((*s)[i]);
    if (const HeadingGfx* w = Weapon != 0 ? _chars.Weapon(Weapon) : nullptr) part((*w)[i]);
    return _animStart + next;
}

// In the view's own coordinates less the glide, which is the draw offset.
void CharacterView::DrawSprite(uint64_t now) {
    // Both are recorded before the return for an unknown body; otherwise _Process would keep
    // seeing a difference and queue a redraw on every frame.
    _drawnWalking = _walking;
    _walkRedrawAt = NextWalkFrameAt(now);
    const Core::Data::BodyRecord* body = _chars.Body(Body);
    if (!body) return;
    const size_t i = size_t(HeadingIndex());
    // The tile's top-left corner in local coordinates: the bias is taken out of y, then the tile
    // height. A bias of 3 gives y = -67.
    const Vector2 cell{0, -float(_bias) - 64};
    const HeadingGfx* shield = Shield != 0 ? _chars.Shield(Shield) : nullptr;
    auto draw = [this](const GfxRecord* r, Vector2 at) { Gfx::GfxDraw::Draw(this, r, at); };
    const bool shieldBehind = i <= 1; // facing away or sideways the shield is on the far arm
    if (shieldBehind && shield) draw(WalkFrame((*shield)[i], now), cell);
    draw(WalkFrame(body->Walk[i], now), cell);
    // Each body record says where its head sits, and the helmet is placed from the head, so both
    // follow a change of body.
    const Vector2 head = cell + Vector2(float(body->HeadX), float(body->HeadY));
    if (const HeadingGfx* h = _chars.Head(Head)) draw(FirstFrame((*h)[i]), head);
    if (const HeadingGfx* h = Helmet != 0 ? _chars.Helmet(Helmet) : nullptr)
        draw(FirstFrame((*h)[i]), head + Vector2(0, -HelmetRise));
    if (const HeadingGfx* w = Weapon != 0 ? _chars.Weapon(Weapon) : nullptr)
        draw(now < _swingUntil ? SwingFrame((*w)[i], now) : WalkFrame((*w)[i], now), cell);
    // Drawn last, so that it covers the body and the weapon.
    if (!shieldBehind && shield) draw(WalkFrame((*shield)[i], now), cell);
}

// Three passes from back to front: the offset shadow, the dark outline, then the coloured text.
// Another order would cover the letters.
void CharacterView::DrawNameText(Vector2 p, const std::string& text, float width, int32_t size, Color colour) {
    const auto& font = NameFont();
    using engine::HorizontalAlignment;
    DrawStringOutline(font, p + ShadowOffset, text, HorizontalAlignment::Center, width, size, NameOutline, NameShadowColor);
    DrawStringOutline(font, p, text, HorizontalAlignment::Center, width, size, NameOutline, NameOutlineColor);
    DrawString(font, p, text, HorizontalAlignment::Center, width, size, colour);
}

// yOff counts from the tile's bottom edge, and the bias is removed here, so callers must not
// subtract it as well. The bar is centred on the middle of the tile: 32 - 26.52 puts its left edge
// at 5.48.
void CharacterView::DrawHpBar(float yOff) {
    const Rect2 r{32 - HpBarW / 2, yOff - float(_bias) + HpBarDrop, HpBarW, HpBarH};
    DrawRect(r.Grow(HpBarEdge), {0, 0, 0, 0.75f});
    DrawRect(r, {0.1f, 0.03f, 0.02f, 0.9f});
    const float f = Core::EffectMath::HpFraction(Hp);
    if (f <= 0) return;
    // Any hp above zero keeps a visible sliver: a fraction of 0.01 would be 0.53 wide and is drawn
    // 1.56 wide.
    const float w = std::max(HpBarEdge, f * HpBarW);
    DrawRect({r.Position.X, r.Position.Y, w, HpBarH}, HpFill);
    DrawRect({r.Position.X, r.Position.Y, w, HpBarEdge}, HpShine);
}

// Draws the figure first and then its plate. A view without an hp bar shows its name; one with a
// bar shows only the bar, and only while hovered, unless NamedFlag asks for both.
void CharacterView::_Draw() {
    DrawSprite(engine::Time::GetTicksMsec());
    if (!_overlayVisible) return;
    const bool named = Hp == NoHpBar || (_npcFlags & NamedFlag) != 0;
    if (!named) {
        if (_hovered) DrawHpBar(0);
        return;
    }
    if (DisplayName.empty()) return;
    const auto& font = NameFont();
    const float x = 32 - NameBoxW / 2;
    // y is the baseline of the text, so the first line is lowered by the font's ascent. It already
    // contains the bias.
    float y = -float(_bias) + 2 + font->GetAscent(NameSize);
    DrawNameText({x, y}, DisplayName, NameBoxW, NameSize, _nameColor);
    for (const auto& tag : _tags) {
        // Each further line drops by 25 and is set in size 18.
        y += float(NameSize + 2);
        DrawNameText({x, y}, tag, NameBoxW, NameSize - 5, _nameColor);
    }
    if (!_homeText.empty()) {
        y += float(NameSize + 2);
        const int32_t s = NameSize - 5;
        // A caption wider than the name box gets a wider box, moved left by half the extra to stay
        // centred. Text 320 wide gives w = 324, and x moves 12.24 to the left.
        const float w = std::max(font->GetStringSize(_homeText, engine::HorizontalAlignment::Left, -1, s).X + 4, NameBoxW);
        DrawNameText({x - (w - NameBoxW) / 2, y}, _homeText, w, s, HomeTextColor);
    }
    // The bar goes below the last line. DrawHpBar adds its drop and subtracts the bias, but y
    // already has the bias in it, so both are cancelled in the argument.
    if ((_npcFlags & NamedFlag) != 0 && Hp != NoHpBar && _hovered)
        DrawHpBar(y + font->GetDescent(NameSize) + 4.68f - (HpBarDrop - float(_bias)));
}

// Speech and the sign rise and fall with the head. A HeadY of -20 gives -12 + -106.4 = -118.4; the
// clamp keeps extreme bodies between -154.4 and -58.4. Without a known head the base height is
// used.
float CharacterView::SpeechBottom() const {
    const Core::Data::BodyRecord* body = _chars.Body(Body);
    const float hy = body ? float(body->HeadY) : 0;
    if (Head == 0 || !_chars.Head(Head)) return BubbleBottom;
    return std::clamp(hy + 8, -48.0f, 48.0f) + BubbleBottom;
}

std::optional<std::string> CharacterView::SignCaption() const {
    if (!_sign) return std::nullopt;
    return _sign->Caption();
}

bool CharacterView::SignShown() const { return _sign && _sign->Visible(); }

// Brings the sign in line with the flags. A shown sign whose caption is unchanged is kept, so
// repeated flags do not rebuild it.
void CharacterView::UpdateNpcSign() {
    Core::EffectMath::Sign sign;
    if (Kind == NpcKind) sign = Core::EffectMath::NpcSign(_npcFlags);
    if (_sign && (!sign.Show || _sign->Caption() != sign.Caption)) {
        _sign->QueueFree();
        // Cleared at once, so that nothing uses the node after it is queued for freeing and a new
        // sign can be made below.
        _sign = nullptr;
    }
    if (sign.Show && !_sign) {
        // Derived from the id, so the same creature gets the same phase each time: id 20 gives
        // 7.4, which wraps to about 1.12.
        const float phase = std::fmod(float(Id) * 0.37f, 2 * std::numbers::pi_v<float>);
        _sign = new World::EmblemSign(_gfx, sign.Icon, sign.Caption, World::EmblemSign::Small, phase);
        _sign->SetName("NpcSign");
        _overlay->AddChild(_sign);
        // Places the new sign now instead of leaving it at its default position until the next
        // _Process.
        PlaceSign(0);
    }
}

// Needs an existing _sign, which both callers check. The sign fades out while the character speaks
// or types and returns afterwards.
void CharacterView::PlaceSign(double dt) {
    _sign->SetPosition({32, SpeechBottom() - 4 - _sign->BelowCentre()});
    const bool speaking = (_bubble && _bubble->Visible()) || Typing();
    _signAlpha = Core::EffectMath::SignFadeStep(_signAlpha, speaking ? 0.0f : 1.0f, float(dt));
    _sign->SetVisible(_signAlpha > 0.001f);
    _sign->SetModulate({1, 1, 1, _signAlpha});
    // Shrinks slightly with the fade: 1 at full alpha, 0.95 at half, 0.9 when gone.
    const float s = 0.9f + 0.1f * _signAlpha;
    _sign->SetScale({s, s});
}

void CharacterView::DrawFx() {
    if (!_fx) return;
    const GfxRecord* r = _gfx.FrameAt(_fx->Gfx, double(int64_t(engine::Time::GetTicksMsec()) - _fxStart));
    // The effect layer hangs on the view and not under "Visual", so the glide and the bias are
    // applied here by hand.
    const Vector2 at = Vector2(_offset.X, _offset.Y - float(_bias) - 64) + Vector2(float(_fx->OffsetX), float(_fx->OffsetY));
    Gfx::GfxDraw::Draw(_fxLayer, r, at, FxTint);
}

} // namespace Morvek::Game
