// The trade windows with the pack's items: the shop, a player trade, the vault, a gold transfer, the amount
// dialog, the workshop and a trainer.
#include <vector>

#include "Core/Data/WorkCatalog.h"
#include "Core/Models/CommerceModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/TrainerModel.h"
#include "Core/Models/UserTradeModel.h"
#include "Core/Models/VaultModel.h"
#include "Core/Models/WorkshopModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/WorkshopWindow.h"
#include "engine/scene/gui/LineEdit.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Morvek::Core::Protocol;

namespace {

// Fills models with hand-made protocol messages and shows one window per page on them, so no
// server is needed. A page with a model loads it first, then builds the window on it, puts the
// window in a layer and opens it before making a selection. One bag and purse serve several pages,
// so their amounts agree from picture to picture. The models are static because the windows
// receive them at construction and outlive the page body.
P::ItemSlot Item(const char* name, int32_t gfx, uint16_t amount, int32_t value, uint8_t kind, uint16_t id = 0) {
    P::ItemSlot s;
    s.Name = name;
    s.Graphic = gfx;
    // An id of 0 means none was given and the graphic number is used: "Pan" with graphic 512 gets
    // id 512. The cast narrows to 16 bits, which the largest graphic here, 4860, fits.
    s.ItemId = id ? id : uint16_t(gfx);
    s.Amount = amount;
    s.Value = value;
    s.Kind = kind;
    return s;
}

// The player's bag in every picture.
std::vector<P::ItemSlot> Bag() {
    std::vector<P::ItemSlot> v = {Item("Poción roja", 506, 35, 12, 11),     Item("Poción azul", 507, 12, 15, 11),
                                  Item("Espada larga", 504, 1, 900, 2),     Item("Escudo de roble", 4860, 1, 450, 3),
                                  Item("Pan", 512, 8, 3, 5),                Item("Manzana", 513, 14, 2, 5),
                                  Item("Lingote de hierro", 525, 40, 25, 9), Item("Madera", 522, 60, 4, 9),
                                  Item("Pico", 517, 1, 120, 8),             Item("Anillo", 528, 1, 700, 7),
                                  Item("Pergamino", 609, 3, 60, 24)};
    // Positions refer to the list above: 2 is the long sword and 10 the scroll. An item inserted
    // before them would shift both marks to the wrong things.
    v[2].Equipped = true;
    v[10].Unusable = true;
    // Pads the eleven items with default slots up to twenty, the same length the trade page gives
    // its offers.
    v.resize(20);
    return v;
}

struct Models {
    Core::InventoryModel Inv;
    Core::PurseModel Purse;
    Models() {
        Inv.Take(P::Inventory{Bag()});
        Purse.Take(P::Gold{12450});
    }
};

// Built on first use and handed out by reference, so a change made through one page would be seen
// by those that run later.
Models& Shared() {
    static Models m;
    return m;
}

// The layer is in the tree and has its size before it is returned, so a window added to it can be
// laid out at once.
WindowLayer* Layer(kitgallery::Context& ctx) {
    auto* layer = new WindowLayer();
    layer->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    ctx.Root->AddChild(layer);
    layer->SetSize(ctx.Root->Size());
    layer->SetFocus(Rect2(Vector2(0, 0), ctx.Root->Size()));
    return layer;
}

} // namespace

SCREEN_GALLERY_PAGE(WinShop, "win-shop", 900, 720) {
    static Core::CommerceModel shop;
    P::CommerceStart start;
    start.Merchant = "Tobías el herrero";
    // Each entry pairs an item with a second number separate from the item's own value: the red
    // potion has 12 as its value and 15 beside it.
    start.Slots = {{Item("Poción roja", 506, 500, 12, 11), 15},   {Item("Poción azul", 507, 500, 15, 11), 20},
                   {Item("Poción verde", 508, 200, 30, 11), 45},  {Item("Daga", 500, 10, 120, 2), 180},
                   {Item("Hacha", 501, 6, 300, 2), 420},          {Item("Maza", 502, 4, 380, 2), 560},
                   {Item("Arco", 503, 5, 400, 2), 640},           {Item("Flechas", 505, 1000, 1, 2), 2},
                   {Item("Escudo de roble", 4860, 3, 450, 3), 700}, {Item("Yelmo", 559, 2, 900, 3), 1350}};
    shop.Load(start);
    auto* window = new CommerceWindow(shop, Shared().Inv, Shared().Purse, ctx.Gfx);
    Layer(ctx)->AddChild(window);
    window->OpenFor("Tobías el herrero");
    // The window and its grid are told separately, so both calls must carry the same index, here
    // 6, the bow.
    window->Pick(true, 6);
    window->ShopForTests()->Select(6);
}

SCREEN_GALLERY_PAGE(WinTrade, "win-trade", 1040, 780) {
    static Core::UserTradeModel trade;
    // Clears what an earlier run left in the static model before a new trade starts.
    trade.Reset();
    trade.Start(P::TradeStart{"Lucía"});
    // The offer stays within the shared bag by hand, not by a check: 10 of its 35 red potions and
    // 20 of its 40 ingots.
    std::vector<P::ItemSlot> own = {Item("Poción roja", 506, 10, 12, 11), Item("Lingote de hierro", 525, 20, 25, 9)};
    std::vector<P::ItemSlot> theirs = {Item("Gema", 529, 2, 800, 7), Item("Botas", 539, 1, 300, 3), Item("Libro", 531, 1, 150, 6)};
    own.resize(20);
    theirs.resize(20);
    trade.Take(P::TradeOffers{own, 1500, theirs, 4000});
    trade.Take(P::TradeFlags{true, false, true, false, false});
    // Lines with an empty first field are announcements; the others start with the speaker's name.
    trade.Take(P::TradeChat{"", "Comenzó el comercio con Lucía."});
    trade.Take(P::TradeChat{"Lucía", "Te doy las gemas por los lingotes y algo de oro."});
    trade.Take(P::TradeChat{"Gerardo", "Dale, sumo diez pociones [rojas]."});
    trade.Take(P::TradeChat{"", "Lucía confirmó su oferta."});
    auto* window = new UserTradeWindow(trade, Shared().Inv, Shared().Purse, ctx.Gfx);
    Layer(ctx)->AddChild(window);
    window->OpenFor("Lucía");
    // The offers and the chat are refreshed by separate calls, so both are needed to show what the
    // model was given.
    window->Refresh();
    window->RefreshChat();
    // Slot 1 of the bag is the blue potion, which is not yet part of the own offer.
    window->Pick(true, 1);
    window->BagForTests()->Select(1);
}

SCREEN_GALLERY_PAGE(WinVault, "win-vault", 900, 760) {
    static Core::VaultModel vault;
    P::VaultOpen open;
    open.Slots = {Item("Lingote de hierro", 525, 320, 25, 9), Item("Mineral de oro", 524, 45, 40, 9), Item("Gema", 529, 6, 800, 7),
                  Item("Cota de malla", 538, 1, 1500, 3),     Item("Túnica", 536, 1, 400, 3),        Item("Libro", 531, 4, 150, 6),
                  Item("Llave", 530, 1, 10, 6),               Item("Pergamino", 609, 9, 60, 24)};
    open.Gold = 250000;
    open.VaultId = 3;
    vault.Load(open);
    auto* window = new VaultWindow(vault, Shared().Inv, Shared().Purse, ctx.Gfx);
    Layer(ctx)->AddChild(window);
    window->OpenVault();
    // Index 1 is the gold ore in the vault's list, given to the window and to the grid alike.
    window->Pick(true, 1);
    window->VaultForTests()->Select(1);
}

SCREEN_GALLERY_PAGE(WinTransfer, "win-transfer", 640, 640) {
    static Core::GoldTransferModel model;
    model.Load(P::GoldTransferInfo{250000});
    auto* window = new GoldTransferWindow(model, [] { return std::string("Gerardo"); });
    Layer(ctx)->AddChild(window);
    window->OpenTransfer();
    // The amount goes in as text with a dot between thousands: ten thousand, well below the 250000
    // loaded.
    window->Prefill("Lucía", "10.000");
    // Set after the form is filled, so the picture holds both the entry and the refusal.
    window->ShowStatus(false, "Lucía no tiene bóveda en este banco.");
}

SCREEN_GALLERY_PAGE(WinAmount, "win-amount", 560, 320) {
    auto* dialog = new AmountDialog();
    Layer(ctx)->AddChild(dialog);
    // The limit of 35 matches the stack of red potions in the bag; the handler drops the chosen
    // amount.
    dialog->Ask("Vender", "¿Cuántos «Poción roja» vendés?", "Vender", 35, [](int32_t) {});
}

SCREEN_GALLERY_PAGE(WinWorkshop, "win-workshop", 1000, 720) {
    static Core::Data::WorkCatalog work;
    work.Categories = {{1, "Armas"}, {3, "Defensa"}, {4, "Herramientas"}};
    static Core::WorkshopModel model;
    auto mat = [](const char* name, int32_t gfx, uint16_t need) { return P::RecipeMaterial{name, gfx, uint16_t(gfx), need}; };
    auto recipe = [](const char* name, int32_t gfx, uint8_t cat, uint8_t skill, std::vector<P::RecipeMaterial> mats) {
        P::WorkRecipe r;
        r.Name = name;
        r.Graphic = gfx;
        // Recipe ids are the graphic plus 1000, so the dagger's 500 gives 1500, while item and
        // material ids equal the graphic.
        r.Id = uint16_t(gfx + 1000);
        r.Category = cat;
        r.Skill = skill;
        r.Materials = std::move(mats);
        return r;
    };
    P::Workshop msg;
    // The recipes differ in what stands in their way: the long sword has skill 30 against the 20
    // set below, and the helmet needs 50 ingots where the bag has 40.
    msg.Recipes = {recipe("Daga", 500, 1, 0, {mat("Lingote de hierro", 525, 2)}),
                   recipe("Hacha", 501, 1, 12, {mat("Lingote de hierro", 525, 4), mat("Madera", 522, 2)}),
                   recipe("Espada larga", 504, 1, 30, {mat("Lingote de hierro", 525, 8), mat("Madera", 522, 1)}),
                   recipe("Escudo de roble", 4860, 3, 8, {mat("Madera", 522, 12), mat("Lingote de hierro", 525, 2)}),
                   recipe("Yelmo", 559, 3, 18, {mat("Lingote de hierro", 525, 50)}),
                   recipe("Pico", 517, 4, 5, {mat("Lingote de hierro", 525, 3), mat("Madera", 522, 2)}),
                   recipe("Martillo", 520, 4, 5, {mat("Lingote de hierro", 525, 2), mat("Madera", 522, 1)})};
    msg.WorkSkill = 20;
    msg.SafeZone = true;
    // These ids must match the catalogue's entries above, which hold the names.
    msg.Categories = {1, 3, 4};
    model.Load(msg);
    auto* window = new WorkshopWindow(model, Shared().Inv, ctx.Gfx, work);
    Layer(ctx)->AddChild(window);
    window->Present();
    window->RebuildTabs();
    window->Refresh();
    // Uses the same sum as the recipe helper: 5860 is the oak shield. It comes last, once tabs and
    // contents have been rebuilt.
    window->Select(uint16_t(4860 + 1000));
}

SCREEN_GALLERY_PAGE(WinTrainer, "win-trainer", 560, 460) {
    static Core::TrainerModel model;
    // Loaded before the window is built, so the list is there when it is presented.
    model.Copy(P::TrainerList{"Maese Orlo", {{"Lobo gris", 1}, {"Araña gigante", 2}, {"Oso pardo", 3}, {"Esqueleto", 4}}});
    auto* window = new TrainerWindow(model);
    Layer(ctx)->AddChild(window);
    window->Present();
}
