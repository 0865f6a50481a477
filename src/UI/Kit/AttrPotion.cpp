/*
 * Shows an attribute boost as a meter beside a bottle and as a glow behind it. The ratio is kept
 * only in the meter: Set writes it there, and _Draw reads it back for the strength of the glow.
 */
#include "UI/Kit/AttrPotion.h"

#include "Core/Models/EffectMath.h"
#include "UI/Kit/Glow.h"
#include "UI/Kit/VerticalMeter.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/TextureStretch.h"

namespace Morvek::UI {

AttrPotion::AttrPotion(const std::string& iconName, const std::string& attributeName, Color color)
    : _color(color), _name(attributeName) {
    _meter = new VerticalMeter();
    AddThemeConstantOverride("separation", 3);
    SetMouseFilter(MouseFilterEnum::Pass);
    _bottle = new TextureRect();
    _bottle->SetTexture(MorvekTheme::Tex(iconName));
    _bottle->SetCustomMinimumSize({24, 34});
    _bottle->SetMouseFilter(MouseFilterEnum::Ignore);
    _bottle->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _bottle->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    _bottle->SetTextureFilter(TextureFilterEnum::Linear);
    AddChild(_bottle);
    _meter->SetFill(color);
    _meter->SetCustomMinimumSize({9, 30});
    _meter->SetSizeFlagsVertical(ShrinkCenter);
    AddChild(_meter);
}

float AttrPotion::Ratio() const { return _meter->Ratio(); }

void AttrPotion::Set(int32_t value, int32_t baseValue) {
    const float before = _meter->Ratio();
    _meter->SetRatio(Core::EffectMath::AttributeBoost(value, baseValue));
    // Only the glow depends on the ratio here, so an unchanged ratio needs no redraw. The tooltip
    // is still renewed below, since the numbers can differ while the ratio stays equal.
    if (!Mathf::IsEqualApprox(_meter->Ratio(), before)) QueueRedraw();
    if (baseValue < value)
        SetTooltipText(_name + " " + std::to_string(value) + " (base " + std::to_string(baseValue) + ", con poción)");
    else
        SetTooltipText(_name + " " + std::to_string(value));
}

void AttrPotion::Blink(float pulse) {
    if (pulse <= 0) {
        SetModulate(Color::White());
        return;
    }
    // A pulse of 1 gives (1.6, 0.65, 0.55, 0.55), which is redder and more transparent.
    SetModulate(Color(1 + 0.6f * pulse, 1 - 0.35f * pulse, 1 - 0.45f * pulse, 1 - 0.45f * pulse));
}

Rect2 AttrPotion::GlowRect() const {
    const Rect2 b = _bottle->GetRect();
    // A bottle 24x34 grows by 10.8 on each side, to 45.6x55.6.
    const float g = GlowGrow * b.Size.X;
    return Rect2(b.Position - Vector2(g, g), b.Size + Vector2(2 * g, 2 * g));
}

void AttrPotion::_Draw() {
    if (Ratio() <= 0) return;
    // The opacity starts at 0.3 for the smallest boost and reaches 0.55 at a ratio of 1.
    DrawTextureRect(Glow::Texture(), GlowRect(), false, Color(_color, 0.3f + 0.25f * Ratio()));
}

}
