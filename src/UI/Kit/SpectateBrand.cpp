/*
 * Builds a column of logo, site line and battle line once, then each frame moves a single fade
 * level toward the model's spectating flag. That level sets the alpha and visibility of the whole
 * column, so the mark stays drawn while it fades out. The battle line ignores the fade and goes as
 * soon as spectating ends.
 */
#include "UI/Kit/SpectateBrand.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/TextureStretch.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

// Created on first use, so Site and SetSite work at any point of static initialisation.
std::string& SpectateBrand::SiteRef() {
    static std::string site = "www.morvek.net";
    return site;
}

SpectateBrand::SpectateBrand(const Core::SpectateModel& model, std::function<bool()> inBattle)
    : _model(model), _inBattle(std::move(inBattle)) {
    _battle = new Label(BattleLine);
    _battle->SetHorizontalAlignment(HorizontalAlignment::Center);
    _battle->SetMouseFilter(MouseFilterEnum::Ignore);
    _battle->Hide();
    _battle->SetLabelSettings(MorvekTheme::Label(F::Caps(), 15, P::GoldHi, 4, P::BurnDark));

    SetMouseFilter(MouseFilterEnum::Ignore);
    SetModulate(Color(1, 1, 1, 0));
    Hide();
    AddThemeConstantOverride("separation", 2);

    _logo = new TextureRect();
    if (ResourceLoader::Exists(LogoPath)) _logo->SetTexture(ResourceLoader::Load<Texture2D>(LogoPath));
    _logo->SetCustomMinimumSize({LogoW, LogoH});
    _logo->SetSizeFlagsHorizontal(ShrinkCenter);
    _logo->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _logo->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    _logo->SetTextureFilter(TextureFilterEnum::Linear);
    _logo->SetMouseFilter(MouseFilterEnum::Ignore);
    // The site text is read here, so SetSite has to run before construction to show.
    _site = new Label(Site());
    _site->SetHorizontalAlignment(HorizontalAlignment::Center);
    _site->SetMouseFilter(MouseFilterEnum::Ignore);
    _site->SetLabelSettings(MorvekTheme::Label(F::Caps(), 15, P::Bone, 4, P::BurnDark));
    AddChild(_logo);
    AddChild(_site);
    AddChild(_battle);
}

void SpectateBrand::_Process(double delta) {
    const bool on = _model.Spectating();
    // Stops at the target, so the level stays within 0 to 1; a 0.04 s frame moves it by 0.25.
    _show = Mathf::MoveToward(_show, on ? 1.0f : 0.0f, float(delta) / FadeSeconds);
    // The predicate is asked only while spectating, and an empty one counts as no.
    _battle->SetVisible(on && _inBattle && _inBattle());
    SetVisible(_show > 0);
    // Cubic ease: level 0.5 already gives alpha 0.875.
    const float hidden = 1 - _show;
    SetModulate(Color(1, 1, 1, 1 - hidden * hidden * hidden));
}

}
