/*
 * Builds a row of an optional caption, a coin and an amount, all scaled from one text size. The
 * constructor fixes fonts and colours; later calls to Set replace only the figure and, when given,
 * its colour.
 */
#include "UI/Kit/GoldLabel.h"

#include "Core/Models/NumberFormat.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/TextureStretch.h"

namespace Morvek::UI {

GoldLabel::GoldLabel(std::optional<std::string> caption, bool emphasis, int size) : _coin(new TextureRect()), _value(new engine::Label()) {
    SetName("GoldLabel");
    AddThemeConstantOverride("separation", 6);
    SetAlignment(AlignmentMode::Begin);
    using P = MorvekTheme::Palette;
    // The row lays its children out in the order they are added, so the caption has to go in
    // before the coin. Without one, _caption stays null.
    if (caption) {
        _caption = new engine::Label(*caption);
        _caption->SetName("Caption");
        _caption->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Caps(), size - 1, emphasis ? P::BoneMuted : P::InkSoft));
        AddChild(_caption);
    }
    _coin->SetName("Coin");
    _coin->SetTexture(MorvekTheme::Tex("coin"));
    _coin->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _coin->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    // Size 14 gives a coin box of 17 x 17 pixels beside a caption of size 13.
    _coin->SetCustomMinimumSize({float(size + 3), float(size + 3)});
    _coin->SetSizeFlagsVertical(ShrinkCenter);
    AddChild(_coin);
    _value->SetName("Value");
    _value->SetLabelSettings(emphasis ? MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), size, P::GoldHi, 2)
                                      : MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), size, P::Ink));
    AddChild(_value);
}

void GoldLabel::Set(int64_t amount, std::optional<Color> colour) {
    _value->SetText(Core::NumberFormat::Grouped(amount));
    if (colour) _value->LabelSettings()->SetFontColor(*colour);
}

} // namespace Morvek::UI
