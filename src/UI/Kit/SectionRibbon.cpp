/*
 * Stacks a centred label over a divider. The label holds the text, and SetText turns it into
 * capitals on the way in, so Text gives back the capitals and not the caller's spelling.
 */
#include "UI/Kit/SectionRibbon.h"

#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

SectionRibbon::SectionRibbon(const std::string& text) : _label(new engine::Label()) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    AddThemeConstantOverride("separation", 0);

    _label->SetHorizontalAlignment(HorizontalAlignment::Center);
    _label->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), FontSize, MorvekTheme::Palette::GoldHi, Outline,
                                                MorvekTheme::Palette::BurnDark));
    AddChild(_label);

    TextureRect* divider = MorvekTheme::Divider();
    divider->SetCustomMinimumSize(DividerSize);
    AddChild(divider);

    // Goes through SetText so that the first text gets the same capitals as later ones; the label
    // must exist by then.
    SetText(text);
}

const std::string& SectionRibbon::Text() const { return _label->Text(); }

// Invariant casing keeps the accents ("Próximo paso" shows "PRÓXIMO PASO").
void SectionRibbon::SetText(const std::string& text) { _label->SetText(Str::ToUpper(text)); }

} // namespace Morvek::UI
