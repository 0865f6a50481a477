/*
 * Polls the gathering model each frame and paints the banner from a few animated values. _Process
 * moves the show level, the clock and the pop, then asks for a redraw; _Draw only reads them,
 * through Phase, ToolAngle, StrikeGlowAlpha and GainFontSize. The work cycle runs on the banner's
 * own clock, not on the model's gains.
 */
#include "UI/Kit/WorkingBanner.h"

#include "Core/Models/GameTexts.h"
#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

// Model and table are held by reference, so both must outlive the banner.
WorkingBanner::WorkingBanner(const Core::GatheringModel& model, const Core::Data::GfxTable& gfx, ToolFn toolGfx)
    : _model(model), _gfx(gfx), _toolGfx(std::move(toolGfx)) {
    SetCustomMinimumSize({420, 64});
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetModulate(Color(1, 1, 1, 0));
}

void WorkingBanner::_Process(double delta) {
    const float dt = float(delta);
    const uint8_t k = _model.Activity();
    // The last non-zero activity is kept so that title and tool stay during the fade-out.
    if (k != 0) _activity = k;
    _show = Mathf::MoveToward(_show, k != 0 ? 1.0f : 0.0f, dt * FadeRate);
    // This path skips the gain counter, so a change made while hidden pops on the first frame
    // shown again.
    if (_show <= 0 && k == 0) {
        Hide();
        return;
    }
    Show();
    _t += dt;
    const int64_t counter = _model.GainCounter();
    if (counter != _gainSeen) {
        // The initial -1 means nothing was read yet, so the first reading does not pop.
        if (_gainSeen >= 0) _pop = 1;
        _gainSeen = counter;
    }
    _pop = Mathf::MoveToward(_pop, 0, dt * PopDecay);
    const float hidden = 1 - _show;
    // Cubic ease: at _show 0.5 the alpha is already 1 - 0.125 = 0.875.
    SetModulate(Color(1, 1, 1, 1 - hidden * hidden * hidden));
    QueueRedraw();
}

float WorkingBanner::Phase() const {
    // At 2 s, 2000 mod 850 leaves 300, a phase of about 0.35.
    return float(Mathf::PosMod(double(_t) * 1000, double(TryMs)) / TryMs);
}

float WorkingBanner::StrikeGlowAlpha(float p) {
    // Peaks at phase 0.55 with 0.13 + 0.07 = 0.2 and is back at 0.07 a sixth of a cycle away.
    const float g = std::max(0.0f, 1 - std::abs(p - 0.55f) * 6);
    return g * g * 0.13f + 0.07f;
}

float WorkingBanner::ToolAngle(float p, uint8_t kind, float t) {
    // Kind 3 sways gently on the clock. The others rest at -0.6, swing to 0.35 between phases 0.35
    // and 0.55, and return by phase 1, so the cycle joins without a jump.
    if (kind == 3) return std::sin(t * 2.4f) * 0.18f;
    return Mathf::SmoothStep(0.35f, 0.55f, p) * 0.95f - 0.6f - Mathf::SmoothStep(0.6f, 1.0f, p) * 0.95f;
}

// 18 at rest, 23 at full pop.
int WorkingBanner::GainFontSize() const { return Mathf::RoundToInt((_pop * 0.28f + 1) * 18); }

void WorkingBanner::_Draw() {
    const float W = Size().X, H = Size().Y;
    const float hidden = 1 - _show;
    const float s = hidden * hidden * hidden * SlideHeight;
    DrawSetTransform({0, s});

    DrawRect(Rect2(0, 3, W, H), Color(0, 0, 0, 0.45f));
    DrawStyleBox(MorvekTheme::Box("leather"), Rect2(0, 0, W, H));
    for (int i = 0; i < 6; ++i)
        DrawRect(Rect2(6, H - 6 - 3 * i, W - 12, 3), Color(P::Wax, (6 - i) * 0.05f / 6));
    DrawLine({10, 1.5f}, {W - 10, 1.5f}, Color(P::Gold, 0.7f), 1);
    for (Vector2 r : {Vector2(7, 7), Vector2(W - 7, 7), Vector2(7, H - 7), Vector2(W - 7, H - 7)}) {
        DrawCircle(r, 2.4f, P::GoldDark);
        DrawCircle(r - Vector2(0.6f, 0.6f), 1.2f, P::Gold);
    }
    DrawLine({10, H - 1.5f}, {W - 10, H - 1.5f}, Color(P::GoldDark, 0.9f), 1);

    const float p = Phase();
    DrawRect(Rect2(70, H - 7, W - 84, 2), Color(P::SteelDark, 0.9f));
    DrawRect(Rect2(70, H - 7, (W - 84) * p, 2), Color(P::Candle, 0.75f));

    const Vector2 c{39, H / 2};
    DrawCircle({39, H / 2 + 2}, 26, Color(0, 0, 0, 0.5f));
    DrawCircle(c, 25, P::SteelDark);
    DrawCircle(c, 23.5f, P::Steel);
    DrawArc(c, 22.5f, 3.3929203f, 6.031858f, 24, Color(P::SteelHi, 0.9f), 2, true);
    DrawCircle(c, 20.5f, P::GoldDark);
    DrawArc(c, 19, 0, 6.2831855f, 40, P::Gold, 1.4f, true);
    DrawCircle(c, 17.8f, P::BurnDark);

    const float glow = StrikeGlowAlpha(p);
    // Smaller circles over larger ones add up, so the glow is strongest in the middle.
    for (int j = 0; j < 5; ++j)
        DrawCircle({39, H / 2 + (1 - j / 5.0f) * 4.25f}, (1 - j / 6.0f) * 17, Color(P::Candle, glow));

    const int32_t tool = _toolGfx ? _toolGfx() : 0;
    if (tool != 0) {
        // This replaces the slide transform, so s is added again; the pivot lies below the
        // medallion's centre, and the slide is restored after the icon.
        DrawSetTransform({39, H / 2 + 8.55f + s}, ToolAngle(p, _activity, _t));
        ItemIcon::DrawGfx(this, _gfx, tool, Rect2(-16, -26.55f, 32, 32));
        DrawSetTransform({0, s});
    }
    DrawArc(c, 16.5f, 3.6128316f, 5.811947f, 18, Color(P::GoldHi, 0.14f), 2, true);

    const std::string title = Core::GameTexts::ActivityTitle(_activity);
    const auto& heading = F::Heading();
    DrawStringOutline(heading, {78, 29}, title, HorizontalAlignment::Left, -1, 18, 4, Color(0, 0, 0, 0.7f));
    DrawString(heading, {78, 29}, title, HorizontalAlignment::Left, -1, 18, P::GoldHi);
    const float tw = heading->GetStringSize(title, HorizontalAlignment::Left, -1, 18).X;
    // Each dot lags the one before by 0.7 radians, which makes the brightness travel to the right.
    for (int j = 0; j < 3; ++j)
        DrawCircle({tw + 78 + 6 + 7 * j, 26}, 1.8f,
                   Color(P::GoldHi, std::max(0.0f, std::sin(_t * 4 - 0.7f * j)) * 0.75f + 0.25f));
    DrawString(F::Italic(), {78, 47}, Hint, HorizontalAlignment::Left, 230, 12, P::InkSoft);

    const int32_t amount = _model.Amount();
    const int32_t item = _model.Graphic();
    // Without an amount or an item the gain part on the right is left out.
    if (amount <= 0 || item == 0) return;
    const std::string text = "+" + std::to_string(amount);
    const float f = (_pop * 0.28f + 1) * 18;
    const int size = GainFontSize();
    const auto& caps = F::CapsBold();
    const float r = W - 16;
    const float gw = caps->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
    // The text ends at r whatever its width, so it grows to the left as it pops.
    const Vector2 at{r - gw, f * 0.15f + 31};
    if (_pop > 0) DrawCircle({r - gw / 2, 24}, _pop * 6 + 16, Color(P::Candle, _pop * 0.35f));
    DrawStringOutline(caps, at, text, HorizontalAlignment::Left, -1, size, 4, Color(0, 0, 0, 0.75f));
    DrawString(caps, at, text, HorizontalAlignment::Left, -1, size, P::Forest.Lerp(P::GoldHi, _pop));
    ItemIcon::DrawGfx(this, _gfx, item, Rect2(r - gw - 36, 9 - 2 * _pop, 30, 30));
    DrawString(F::Italic(), {r - 110, 52}, "en este lugar", HorizontalAlignment::Right, 110, 11, P::InkFaded);
}

}
