/*
 * Assembles a tooltip panel from an item record: the icon on the left, a column of text lines on
 * the right. Lines appear in the order they are added, from name and amount to wear, costs and
 * note, and optional ones leave no gap when absent. The controls are built new on each call.
 */
#include "UI/Kit/ItemTooltip.h"

#include "Core/Models/NumberFormat.h"
#include "UI/ItemIconBox.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/Kit/WearColors.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

namespace {
engine::Label* Line(const std::string& text, const Ref<Font>& font, int size, Color colour) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(MorvekTheme::Label(font, size, colour));
    return label;
}
} // namespace

Control* ItemTooltip::Build(const Core::Data::GfxTable& gfx, const Core::Protocol::ItemSlot& item, const std::vector<CostLine>& costs,
                            const std::optional<std::string>& note, const std::optional<std::string>& amountText) {
    using P = MorvekTheme::Palette;
    auto* root = new HBoxContainer();
    root->SetName("ItemTooltip");
    root->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    root->SetTheme(MorvekTheme::Get());
    root->AddThemeConstantOverride("separation", 10);

    auto* icon = new ItemIconBox(gfx);
    icon->SetGfx(item.Graphic);
    icon->SetCustomMinimumSize({52, 52});
    root->AddChild(icon);

    auto* column = new VBoxContainer();
    column->AddThemeConstantOverride("separation", 1);
    column->AddChild(Line(item.Name, MorvekTheme::Fonts::Heading(), 16, P::GoldHi));
    // A given amountText replaces the whole line, the "Cantidad: " prefix included.
    column->AddChild(Line(amountText ? *amountText : "Cantidad: " + Core::NumberFormat::Grouped(item.Amount), MorvekTheme::Fonts::Body(), 13, P::InkSoft));
    if (item.Wear && !item.Wear->Description.empty()) {
        // Takes the colour from the same wear level as the slot's bar, so the text and the bar
        // match.
        Color colour = ItemSlotPainter::ShowsWearBar(item) ? WearColors::Of(ItemSlotPainter::WearLevel(item)) : P::InkSoft;
        column->AddChild(Line(item.Wear->Description, MorvekTheme::Fonts::Body(), 13, colour));
    }
    for (const CostLine& cost : costs) {
        // At size 14 without emphasis the coin is 17 pixels and the caption 13. A cost without a
        // colour keeps the ink colour set by GoldLabel's constructor.
        auto* gold = new GoldLabel(cost.Caption, false, 14);
        gold->Set(cost.Amount, cost.Colour);
        column->AddChild(gold);
    }
    if (note && !note->empty()) column->AddChild(Line(*note, MorvekTheme::Fonts::Italic(), 13, P::InkSoft));
    root->AddChild(column);
    // The panel has no parent yet, so the caller must add it to a tree or free it; its children go
    // with it.
    return root;
}

} // namespace Morvek::UI
