/*
 * Announces a title and subtitle with a pop, a hold and a fade. The constructor prepares two
 * hidden labels; Show restyles the title, lays both labels out and starts a fresh tween that ends
 * by hiding the banner. Layout also runs on every resize, because a plain Control does not arrange
 * its children.
 */
#include "UI/Kit/BattleBanner.h"

#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Variant.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

BattleBanner::BattleBanner() {
    auto titleSettings = MakeRef<LabelSettings>();
    titleSettings->SetFont(MorvekTheme::Fonts::Title());
    titleSettings->SetFontSize(72);
    titleSettings->SetFontColor(MorvekTheme::Palette::GoldHi);
    titleSettings->SetOutlineSize(14);
    titleSettings->SetOutlineColor(Color(0.05f, 0.03f, 0.02f, 0.95f));
    titleSettings->SetShadowSize(18);
    titleSettings->SetShadowColor(Color(1.0f, 0.75f, 0.3f, 0.45f));
    titleSettings->SetShadowOffset({0, 0});
    auto subSettings = MakeRef<LabelSettings>();
    subSettings->SetFont(MorvekTheme::Fonts::Heading());
    subSettings->SetFontSize(24);
    subSettings->SetFontColor(Rgb(0xf4ead2));
    subSettings->SetOutlineSize(8);
    subSettings->SetOutlineColor(Color(0.04f, 0.03f, 0.02f, 1.0f));
    subSettings->SetShadowSize(4);
    subSettings->SetShadowColor(Color(0, 0, 0, 0.8f));
    subSettings->SetShadowOffset({0, 2});

    // Each label gets its own settings object, so Show can recolour and resize the title without
    // changing the subtitle.
    auto makeLabel = [](const Ref<LabelSettings>& settings) {
        auto* l = new Label();
        l->SetHorizontalAlignment(HorizontalAlignment::Center);
        l->SetVerticalAlignment(VerticalAlignment::Center);
        l->SetMouseFilter(MouseFilterEnum::Ignore);
        l->SetLabelSettings(settings);
        return l;
    };
    _title = makeLabel(titleSettings);
    _sub = makeLabel(subSettings);
    SetMouseFilter(MouseFilterEnum::Ignore);
    Hide();
    AddChild(_title);
    AddChild(_sub);
    Resized.Connect([this] { Layout(); }, this);
}

// At a height of 200 the title covers 0 to 136 and the subtitle 132 to 192, a slight overlap. The
// pivot is taken after the title has its new size, so that the pop scales around its centre.
void BattleBanner::Layout() {
    const Vector2 s = Size();
    _title->SetPosition({0, 0});
    _title->SetSize({s.X, 0.68f * s.Y});
    _sub->SetPosition({0, 0.66f * s.Y});
    _sub->SetSize({s.X, 0.3f * s.Y});
    _title->SetPivotOffset(_title->Size() / 2);
}

void BattleBanner::Show(const std::string& title, const std::string& subtitle, Color colour, double seconds) {
    _title->SetText(title);
    _sub->SetText(subtitle);
    _sub->SetVisible(!subtitle.empty());
    const auto& settings = _title->LabelSettings();
    // Counts code points, not bytes: "¡3" takes three bytes in UTF-8 but counts as two characters
    // and gets the large size.
    settings->SetFontSize(Str::ToUtf32(title).size() < 3 ? ShortTitleSize : TitleSize);
    settings->SetFontColor(colour);
    settings->SetShadowColor(Color(colour, 0.5f));

    Control::Show();
    Layout();

    // A tween left running would fade and hide the new banner at the old one's time.
    if (_tw) _tw->Kill();
    SetModulate(Color::White());
    _title->SetScale({PopScale, PopScale});
    _title->SetModulate(Color(_title->Modulate(), 0.0f));

    _tw = CreateTween();
    // The Back curve shrinks the title slightly past its normal size before it settles at 1.
    _tw->TweenMethod([this](const Variant& v) { _title->SetScale(v.AsVector2()); }, Vector2(PopScale, PopScale),
                     Vector2(1, 1), PopSeconds)
        .SetEase(Tween::EaseType::Out)
        .SetTrans(Tween::TransitionType::Back);
    // Runs beside the pop, so the hold begins after the longer of the two, 0.22 s. With seconds =
    // 2 the banner is gone after 2.52 s.
    _tw->Parallel().TweenProperty(_title, "modulate:a", 1.0f, FadeInSeconds);
    _tw->TweenInterval(seconds);
    _tw->TweenProperty(this, "modulate:a", 0.0f, FadeOutSeconds);
    _tw->TweenCallback([this] { Hide(); });
}

}
