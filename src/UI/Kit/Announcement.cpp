/*
 * Builds one hidden panel and reuses it for successive notices. Show fills in the texts, fits and
 * places the panel, then starts a tween that unrolls it, holds it, rolls it up while fading and
 * finally hides it. A new call replaces the running animation.
 */
#include "UI/Kit/Announcement.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Variant.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

Announcement::Announcement() {
    _title = new Label();
    _title->SetHorizontalAlignment(HorizontalAlignment::Center);
    _title->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), 34, P::GoldHi, 4, P::BurnDark));
    _sub = new Label();
    _sub->SetHorizontalAlignment(HorizontalAlignment::Center);
    _sub->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Italic(), 17, P::InkSoft));
    SetThemeTypeVariation("PanelScroll");
    SetMouseFilter(MouseFilterEnum::Ignore);
    Hide();
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 2);
    box->AddChild(_title);
    box->AddChild(MorvekTheme::Divider());
    box->AddChild(_sub);
    AddChild(box);
}

void Announcement::Show(const std::string& title, const std::string& subtitle, std::optional<Color> colour) {
    _title->SetText(title);
    // The settings belong to this panel, so a coloured notice does not leak into the next one.
    _title->LabelSettings()->SetFontColor(colour.value_or(P::GoldHi));
    _sub->SetText(subtitle);
    _sub->SetVisible(!subtitle.empty());

    PanelContainer::Show();
    // Must come before Size is read: the panel would otherwise keep the extent of a longer earlier
    // notice and be centred by it.
    ResetSize();
    const Vector2 s = Size();
    if (auto* parent = dynamic_cast<Control*>(GetParent())) {
        const Vector2 ps = parent->Size();
        // For a parent 1000 high and a panel 100 high, y is 450 - 120 = 330.
        SetPosition({float(Mathf::RoundHalfEven((ps.X - s.X) / 2)),
                     float(Mathf::RoundHalfEven((ps.Y - s.Y) / 2 - Raise * ps.Y))});
    }
    // A centred pivot makes the panel open up and down from its middle.
    SetPivotOffset(s / 2);

    // The old tween's last step would hide the new notice. Scale and modulate are reset below
    // because an interrupted tween leaves them half way.
    if (_tw) _tw->Kill();
    SetScale({1, RolledScale});
    SetModulate(Color::White());
    auto scale = [this](const Variant& v) { SetScale(v.AsVector2()); };
    _tw = CreateTween();
    _tw->TweenMethod(scale, Vector2(1, RolledScale), Vector2(1, 1), UnrollSeconds)
        .SetEase(Tween::EaseType::Out)
        .SetTrans(Tween::TransitionType::Cubic);
    _tw->TweenInterval(HoldSeconds);
    _tw->TweenMethod(scale, Vector2(1, 1), Vector2(1, RolledScale), RollUpSeconds).SetEase(Tween::EaseType::In);
    _tw->Parallel().TweenProperty(this, "modulate:a", 0.0f, RollUpSeconds);
    _tw->TweenCallback([this] { Hide(); });
}

}
