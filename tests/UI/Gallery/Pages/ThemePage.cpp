// The theme: palette, type variations of labels, buttons, panels and fields, dividers and ribbons.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/HSlider.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/Theme.h"
#include "engine/servers/text/TextTypes.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {
// Draws two pages of theme samples: a grid of named colours, and a row of three columns holding
// text and fields, buttons, and panels. Both helpers attach the new control to its parent before
// returning it, so callers only adjust the result and the tree owns it. Styles are picked by
// variation name, and an empty name leaves a control with its default look.
VBoxContainer* Column(Node* parent, float width) {
    auto* col = new VBoxContainer();
    col->SetCustomMinimumSize({width, 0});
    parent->AddChild(col);
    return col;
}

// The variation is set only when one is named, so a call with two arguments shows the plain label
// style.
engine::Label* Caption(Node* parent, const std::string& text, const std::string& variation = "") {
    auto* label = new engine::Label(text);
    if (!variation.empty()) label->SetThemeTypeVariation(variation);
    parent->AddChild(label);
    return label;
}
} // namespace

KIT_GALLERY_PAGE(Palette, "palette", 720, 300) {
    using P = MorvekTheme::Palette;
    // The list is kept by hand: a colour added to the palette appears on this page only once a
    // pair is written for it here.
    const std::pair<const char*, Color> swatches[] = {
        {"ParchHi", P::ParchHi}, {"Parch", P::Parch}, {"ParchLo", P::ParchLo}, {"ParchInk", P::ParchInk}, {"Burn", P::Burn},
        {"BurnDark", P::BurnDark}, {"Ink", P::Ink}, {"InkSoft", P::InkSoft}, {"InkFaded", P::InkFaded}, {"OakDark", P::OakDark},
        {"Oak", P::Oak}, {"OakHi", P::OakHi}, {"SteelDark", P::SteelDark}, {"Steel", P::Steel}, {"SteelHi", P::SteelHi},
        {"GoldDark", P::GoldDark}, {"Gold", P::Gold}, {"GoldHi", P::GoldHi}, {"Candle", P::Candle}, {"Stone", P::Stone},
        {"StoneDark", P::StoneDark}, {"Wax", P::Wax}, {"WaxHi", P::WaxHi}, {"BoneMuted", P::BoneMuted}, {"Blood", P::Blood},
        {"Forest", P::Forest}, {"Amber", P::Amber}, {"Arcane", P::Arcane}, {"Azure", P::Azure}, {"RareRare", P::RareRare},
        {"RareEpic", P::RareEpic}, {"RareLegendary", P::RareLegendary}, {"Strength", P::Strength}, {"Agility", P::Agility},
        {"Veil", P::Veil}, {"BgSolid", MorvekTheme::BgSolid},
    };
    auto* grid = new GridContainer();
    // Six columns of 108 take 648 of the page's 720 before gaps, and the 36 swatches fill six
    // whole rows.
    grid->SetColumns(6);
    grid->SetPosition({12, 12});
    ctx.Root->AddChild(grid);
    for (auto [name, colour] : swatches) {
        auto* cell = new VBoxContainer();
        // Without a gap the name sits right under its own colour and can't be taken for the
        // caption of the next row.
        cell->AddThemeConstantOverride("separation", 0);
        auto* rect = new ColorRect(colour);
        // A plain colour rectangle has no content to give it a size, so in a container it would
        // collapse without this minimum.
        rect->SetCustomMinimumSize({108, 22});
        cell->AddChild(rect);
        auto* label = Caption(cell, name, "LabelMuted");
        label->AddThemeFontSizeOverride("font_size", 11);
        grid->AddChild(cell);
    }
}

KIT_GALLERY_PAGE(Theme, "theme", 900, 560) {
    auto* row = new HBoxContainer();
    row->SetPosition({12, 12});
    // The columns ask for 250, 230 and 330, which with two gaps of 18 makes 846; starting at 12
    // the row ends at 858, inside the page's 900.
    row->AddThemeConstantOverride("separation", 18);
    ctx.Root->AddChild(row);

    auto* text = Column(row, 250);
    text->AddChild(MorvekTheme::Section("Próximo paso"));
    Caption(text, "Label: Ink");
    Caption(text, "LabelBone", "LabelBone");
    Caption(text, "LabelMuted", "LabelMuted");
    Caption(text, "LabelHeading", "LabelHeading");
    Caption(text, "LabelCaps", "LabelCaps");
    auto* fancy = Caption(text, "Etiqueta con sombra");
    // Label settings carry font, size and colour themselves, so this sample and the next go past
    // the type variations shown above them.
    fancy->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), 20, MorvekTheme::Gold, 3, std::nullopt, true));
    auto* display = Caption(text, "Morvek");
    display->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Display(), 26, MorvekTheme::Palette::Candle, 2));
    auto* money = Caption(text, "Oro: " + MorvekTheme::Money(1234567), "LabelBone");
    (void)money;
    text->AddChild(MorvekTheme::Divider());
    text->AddChild(MorvekTheme::Divider(true));
    auto* edit = new LineEdit();
    edit->SetText("Campo de texto");
    text->AddChild(edit);
    auto* dark = new LineEdit();
    dark->SetThemeTypeVariation("LineEditDark");
    dark->SetPlaceholderText("Campo oscuro");
    text->AddChild(dark);
    auto* check = new CheckBox();
    check->SetText("Recordarme");
    // Ticked so that the picture holds the check mark and not just an empty box.
    check->SetButtonPressed(true);
    text->AddChild(check);
    auto* slider = new HSlider();
    slider->SetValue(40);
    text->AddChild(slider);

    auto* buttons = Column(row, 230);
    buttons->AddChild(MorvekTheme::Section("Botones"));
    // The empty string stands for the base button: its first character is the terminator, so
    // *variation is false, the text falls back to "Button" and no variation is set.
    for (const char* variation : {"", "ButtonPrimary", "ButtonDanger", "ButtonSoft", "ButtonCompact", "ButtonPrimaryCompact",
                                  "ButtonCast", "ButtonMacro", "ButtonTab", "ButtonSlot"}) {
        auto* b = new engine::Button();
        b->SetText(*variation ? variation : "Button");
        if (*variation) b->SetThemeTypeVariation(variation);
        buttons->AddChild(b);
    }
    // The disabled state is shown on the base style only; the variations above are all drawn
    // enabled.
    auto* disabled = new engine::Button();
    disabled->SetText("Desactivado");
    disabled->SetDisabled(true);
    buttons->AddChild(disabled);

    auto* panels = Column(row, 330);
    panels->AddChild(MorvekTheme::Section("Paneles"));
    for (const char* variation : {"", "PanelWood", "PanelLeather", "PanelNote", "PanelScroll"}) {
        auto* panel = new PanelContainer();
        if (*variation) panel->SetThemeTypeVariation(variation);
        // A width of 0 leaves the width to the column, while the height of 58 keeps room around
        // the single line of text for the panel's border and texture.
        panel->SetCustomMinimumSize({0, 58});
        auto* label = new engine::Label(*variation ? variation : "PanelContainer");
        label->SetHorizontalAlignment(HorizontalAlignment::Center);
        label->SetVerticalAlignment(VerticalAlignment::Center);
        panel->AddChild(label);
        panels->AddChild(panel);
    }
    auto* list = new ItemList();
    list->AddItem("Primera fila");
    list->AddItem("Segunda fila");
    // Indexes start at 0, so this picks the second row and leaves the first to show the unselected
    // look.
    list->Select(1);
    list->SetCustomMinimumSize({0, 70});
    panels->AddChild(list);
}
