/*
 * Stacks a caption label on a StatBar with no gap and gives the same caption to both.
 */
#include "UI/Kit/CaptionedBar.h"

#include "UI/Kit/StatBar.h"
#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

CaptionedBar::CaptionedBar(const std::string& kind, const std::string& caption) {
    AddThemeConstantOverride("separation", 0);
    SetSizeFlagsHorizontal(ExpandFill);
    _label = new Label(caption);
    _label->SetHorizontalAlignment(HorizontalAlignment::Center);
    _label->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Caps(), 12, MorvekTheme::Palette::BoneMuted));
    AddChild(_label);
    _bar = new StatBar(kind, caption);
    // The zero width leaves the horizontal extent to the layout; only the height has a minimum.
    _bar->SetCustomMinimumSize({0, BarHeight});
    AddChild(_bar);
}

}
