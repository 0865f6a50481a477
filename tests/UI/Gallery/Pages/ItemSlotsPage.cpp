// Item slots: a grid with amounts, wear, a "+" mark, an unusable item, prices, the selection and the hover;
// an item tooltip and gold labels.
#include <vector>

#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/PanelContainer.h"

using namespace Morvek;
using namespace Morvek::UI;
using Morvek::Core::Protocol::ItemSlot;

namespace {
// Fills a small set of items and shows it through the grid and the tooltip, with gold labels
// beside them. Item builds one slot; a wearPercent below 0, the default, leaves the slot without
// wear, and otherwise wearLevel picks the description. The item id is derived from the graphic, so
// 504 gives 505 and 50042 gives 43, which stays above 0 and fits 16 bits. Slots owns the items for
// both readers.
ItemSlot Item(const char* name, int32_t gfx, uint16_t amount, int wearPercent = -1, uint8_t wearLevel = 0) {
    ItemSlot s;
    s.Name = name;
    s.ItemId = uint16_t(gfx % 1000 + 1);
    s.Graphic = gfx;
    s.Amount = amount;
    if (wearPercent >= 0) {
        Core::Protocol::ItemWear w;
        w.Percent = uint8_t(wearPercent);
        w.Level = wearLevel;
        w.Description = wearLevel == 0 ? "En buen estado" : wearLevel == 1 ? "Desgastada" : "A punto de romperse";
        s.Wear = w;
    }
    return s;
}

// Built on the first call and kept from then on, so references into it stay good for the grid
// after the page function returns. Places 0 and 10 to 15 are left blank.
std::vector<ItemSlot>& Slots() {
    static std::vector<ItemSlot> slots = [] {
        std::vector<ItemSlot> v(16);
        v[1] = Item("Espada larga", 504, 1, 85, 0);
        v[2] = Item("Escudo de roble", 4860, 1, 45, 1);
        v[3] = Item("Yelmo", 559, 1, 12, 2);
        v[4] = Item("Pergamino", 609, 12);
        v[5] = Item("Bastón", 715, 1);
        v[6] = Item("Armadura", 526, 1);
        v[7] = Item("Amuleto", 50042, 1);
        v[8] = Item("Monedas", 511, 250);
        v[9] = Item("Pergamino", 609, 3);
        v[4].PlusMark = true;
        v[6].Unusable = true;
        v[5].Unusable = true;
        return v;
    }();
    return slots;
}
} // namespace

KIT_GALLERY_PAGE(ItemSlots, "item-slots", 640, 300) {
    // The grid wants a reference for whatever index it asks about. One past the end, such as 16,
    // or a negative one, which turns huge as size_t, gets the blank place 0.
    auto* grid = new ItemGrid(ctx.Gfx, [](int i) -> const ItemSlot& { return Slots()[size_t(i) < Slots().size() ? i : 0]; }, [] { return 1; });
    grid->SetRows(3);
    grid->PriceOf = [](int slot) -> std::optional<std::string> {
        // Only three places have a price: 2 gives 750, 4 gives 1500 and 8 gives 3000.
        if (slot == 2 || slot == 4 || slot == 8) return MorvekTheme::Money(slot * 375);
        return std::nullopt;
    };
    grid->SetPosition({20, 20});
    ctx.Root->AddChild(grid);
    grid->Select(3);
    // The hover comes from an event handed straight to the grid, so no real mouse is needed. It
    // falls on another slot than the selected 3, which keeps the two marks apart.
    auto hover = MakeRef<InputEventMouseMotion>();
    hover->SetPosition({10, 62});  // over slot 6
    grid->CallGuiInputInternal(hover);

    auto* note = new PanelContainer();
    note->SetThemeTypeVariation("PanelNote");
    note->SetPosition({310, 20});
    ctx.Root->AddChild(note);
    note->AddChild(ItemTooltip::Build(ctx.Gfx, Slots()[2], {{"Precio", 1500, std::nullopt}, {"Tu oro", 320, MorvekTheme::Palette::Blood}},
                                      "Se repara en la herrería"));

    auto* golds = new VBoxContainer();
    golds->SetPosition({20, 200});
    ctx.Root->AddChild(golds);
    auto* purse = new GoldLabel(std::string("Oro"), true, 16);
    purse->Set(1234567);
    golds->AddChild(purse);
    auto* price = new GoldLabel(std::string("Precio"), false, 14);
    price->Set(1500);
    golds->AddChild(price);
    // Without a caption, and with a colour passed along with the amount.
    auto* bare = new GoldLabel(std::nullopt, false, 14);
    bare->Set(42, MorvekTheme::Palette::Forest);
    golds->AddChild(bare);
}
