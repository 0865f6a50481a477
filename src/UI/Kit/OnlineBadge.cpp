/*
 * Keeps the last count given and a shown number that rolls after it, with two lives that run from
 * 1 down to 0: one for the dot's flare, one for the floating change. Set starts them, _Process
 * moves them and redraws every frame, and _Draw only reads them. The badge stays hidden until Set
 * brings a first count.
 */
#include "UI/Kit/OnlineBadge.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

namespace {
constexpr const char* Words = "en línea";
constexpr const char* Minus = "\u2212";
float Width(const Ref<Font>& font, const std::string& text, int size) {
    return font->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
}
} // namespace

OnlineBadge::OnlineBadge() {
    SetCustomMinimumSize({108, 18});
    SetMouseFilter(MouseFilterEnum::Pass);
    SetTooltipText("Jugadores en línea");
    Hide();
}

void OnlineBadge::Set(int32_t count) {
    if (count == _target) return;
    // The first count appears at once, with no roll, flare or floating change.
    if (_target < 0) {
        _shown = float(count);
    } else {
        // The change is measured from the last count given, not from the number still rolling, and
        // replaces the one before it: 10, 13 and then 15 float "+3" and then "+2".
        _delta = float(count) - float(_target);
        _deltaT = 1;
        _flare = 1;
    }
    _target = count;
    Show();
    QueueRedraw();
}

const Ref<StyleBoxFlat>& OnlineBadge::Pill() {
    // Built on first use and shared by all badges, so a change to it would show on each of them.
    static Ref<StyleBoxFlat> pill = [] {
        auto box = MakeRef<StyleBoxFlat>();
        box->SetBgColor(Color(P::SteelDark.Lerp(P::BurnDark, 0.3f), 0.94f));
        box->SetBorderColor(Color(P::GoldDark, 0.95f));
        box->SetBorderWidthAll(1);
        // Half the badge's minimum height of 18, which makes the ends round.
        box->SetCornerRadiusAll(9);
        box->SetCornerDetail(8);
        box->SetAntiAliasing(true);
        box->SetShadowColor(Color(0, 0, 0, 0.45f));
        box->SetShadowSize(3);
        box->SetShadowOffset({0, 1.5f});
        return box;
    }();
    return pill;
}

void OnlineBadge::_Process(double delta) {
    const float dt = float(delta);
    _t += dt;
    const float target = float(_target);
    // The speed is RollRate times the distance left, 600 per second at a distance of 100, so the
    // roll slows as it nears the target. The floor of 1 per second lets it arrive.
    if (_target >= 0 && !Mathf::IsEqualApprox(_shown, target))
        _shown = Mathf::MoveToward(_shown, target, std::max(1.0f, RollRate * std::abs(target - _shown)) * dt);
    // The flare lasts about 0.7 seconds and the floating change about 1.4.
    _flare = std::max(0.0f, _flare - FlareDecay * dt);
    _deltaT = std::max(0.0f, _deltaT - FloatDecay * dt);
    QueueRedraw();
}

std::string OnlineBadge::ShownText() const { return MorvekTheme::Money(int64_t(Mathf::RoundHalfEven(_shown))); }

float OnlineBadge::DotX() const {
    const float w1 = Width(F::CapsBold(), ShownText(), 12);
    const float w2 = Width(F::Caps(), Words, 10);
    // The group is the number, the words, 12 pixels for the dot and a gap of 4. With texts of 20
    // and 40 it is 76 wide and starts at 16, so the dot's centre falls at 19.
    return std::max(MinLeft, (LayoutWidth - (w1 + 12 + 4 + w2)) / 2) + 3;
}

std::string OnlineBadge::DeltaText() const {
    if (_deltaT <= 0 || _delta == 0) return {};
    const int64_t d = int64_t(Mathf::RoundHalfEven(_delta));
    // A loss gets the real minus sign, so the number is made positive first.
    return d > 0 ? "+" + std::to_string(d) : std::string(Minus) + std::to_string(-d);
}

void OnlineBadge::_Draw() {
    const Vector2 s = Size();
    DrawStyleBox(Pill(), Rect2({0, 0}, s));
    DrawLine({9, 1.5f}, {99, 1.5f}, Color(P::GoldHi, 0.16f), 1, false);

    const std::string number = ShownText();
    const float w1 = Width(F::CapsBold(), number, 12);
    const float x0 = DotX();
    const float x1 = x0 + 9;
    // A pulse between 0 and 1, about every 2.6 seconds.
    const float e = 0.5f + 0.5f * std::sin(2.4f * _t);
    DrawCircle({x0, 9}, 4.5f + e + 3 * _flare, Color(P::Forest, 0.12f + 0.12f * e + 0.3f * _flare));
    DrawCircle({x0, 9}, 3, P::Forest.Lerp(Color::White(), 0.1f + 0.4f * _flare));
    DrawCircle({x0 - 0.9f, 8.1f}, 0.9f, Color(1, 1, 1, 0.7f));

    DrawStringOutline(F::CapsBold(), {x1, 13.5f}, number, HorizontalAlignment::Left, -1, 12, 3, Color(0, 0, 0, 0.8f));
    DrawString(F::CapsBold(), {x1, 13.5f}, number, HorizontalAlignment::Left, -1, 12,
               P::GoldHi.Lerp(Color::White(), 0.35f * _flare));
    DrawString(F::Caps(), {x1 + w1 + 4, 13}, Words, HorizontalAlignment::Left, -1, 10, P::BoneMuted);

    const std::string change = DeltaText();
    if (change.empty()) return;
    // Stays opaque until the life falls below 0.625, then fades out.
    const float a = std::min(1.0f, 1.6f * _deltaT);
    const Color colour = _delta > 0 ? P::Forest : P::Candle;
    // The text climbs from 2 to 12 pixels above the pill as its life runs out.
    const Vector2 at{x1 + w1 - 2, -2 - 10 * (1 - _deltaT)};
    DrawStringOutline(F::CapsBold(), at, change, HorizontalAlignment::Left, -1, 10, 3, Color(0, 0, 0, 0.8f * a));
    DrawString(F::CapsBold(), at, change, HorizontalAlignment::Left, -1, 10, Color(colour, colour.A * a));
}

}
