// The whole heads-up display in play: the frame with side panel, inventory, minimap, console, party and pets over
// a stand-in ground, at two window sizes; its item and character menus, the spell page and the pending notice.
#include "App/GameData.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PlayGround.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/SidePanel.h"
#include "UI/Kit/FacePortrait.h"
#include "engine/scene/gui/PopupMenu.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Morvek::Core::Protocol;

namespace {

const std::shared_ptr<App::GameData>& Pack() {
    static std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : std::make_shared<App::GameData>();
    }();
    return data;
}

P::ItemSlot Item(const std::string& name, int32_t gfx, uint16_t id, uint16_t amount, uint8_t kind, bool equipped = false) {
    P::ItemSlot s;
    s.Name = name;
    s.Graphic = gfx;
    s.ItemId = id;
    s.Amount = amount;
    s.Kind = kind;
    s.Equipped = equipped;
    return s;
}

// A display in play, filled with what a player sees after a while in the world.
Hud* Playing(kitgallery::Context& ctx) {
    auto* ground = new kitgallery::PlayGround();
    ctx.Root->AddChild(ground);
    ground->SetSize(ctx.Root->Size());
    HudSetup setup;
    setup.Data = Pack();
    setup.Enter = P::EnterWorld{7, "Eva", 1, 1, P::Pos::Make(1, 50, 50), P::Facing{3}, false};
    auto* hud = new Hud(std::move(setup));
    ctx.Root->AddChild(hud);

    P::Inventory inv;
    inv.Slots.resize(20);
    // The item graphics of the pack's kit pages.
    const struct {
        const char* name;
        int32_t gfx;
        uint16_t amount;
        uint8_t kind;
        bool worn;
    } items[] = {{"Espada larga", 504, 1, 2, true}, {"Escudo de roble", 526, 1, 16, true}, {"Yelmo", 559, 1, 17, false},
                 {"Pergamino", 609, 12, 11, false}, {"Bastón", 715, 1, 2, false}, {"Armadura", 4860, 1, 3, false},
                 {"Amuleto", 50042, 1, 18, false}, {"Monedas", 511, 250, 11, false}};
    for (size_t i = 0; i < std::size(items); ++i)
        inv.Slots[i] = Item(items[i].name, items[i].gfx, uint16_t(10 + i), items[i].amount, items[i].kind, items[i].worn);
    hud->Take(inv);
    hud->Take(P::Gold{12500});
    P::Stats s;
    s.Level = 14;
    s.Experience = 3200;
    s.ExperienceNext = 5000;
    s.Hp = 180, s.MaxHp = 240, s.Mana = 90, s.MaxMana = 300, s.Stamina = 70, s.MaxStamina = 100;
    s.Hunger = 80, s.Thirst = 65;
    hud->Take(s);
    P::SpellList spells;
    spells.Count = 4;
    for (const char* n : {"Dardo mágico", "Curar heridas", "Proyectil", "Invisibilidad"}) {
        P::SpellSlot slot;
        slot.Name = n;
        slot.Spell = uint16_t(spells.Slots.size() + 1);
        spells.Slots.push_back(slot);
    }
    hud->Take(spells);
    hud->System("Bienvenido a Morvek.");
    hud->Chat("Ana", "¿Alguien para ir a la cueva?", 0);
    hud->Chat("Bruno", "Voy, esperame en el puente.", 0);
    hud->System("Ganaste 120 puntos de experiencia.");
    P::PartyState party;
    party.Leader = "Eva";
    party.Members = {P::PartyMember{"Eva", 1, 1, 90, 60, 1, 1, 50, 50, true},
                     P::PartyMember{"Ana", 1, 2, 100, 80, 2, 1, 52, 49, true}};
    hud->Take(party);
    hud->SetOnline(37);
    hud->Side()->Face()->SetHead(1);
    hud->LoadingForTests()->Hide(); // the area is ready: no controller here to say so
    return hud;
}

} // namespace

SCREEN_GALLERY_PAGE(HudPlay1280, "hud-play-1280", 1280, 720) { Playing(ctx); }

SCREEN_GALLERY_PAGE(HudPlay1920, "hud-play-1920", 1920, 1080) { Playing(ctx); }

SCREEN_GALLERY_PAGE(HudPlayItemMenu, "hud-play-item-menu", 1280, 720) {
    auto* hud = Playing(ctx);
    hud->OpenItemMenu(4, {760, 300});
}

SCREEN_GALLERY_PAGE(HudPlayCharacterMenu, "hud-play-character-menu", 1280, 720) {
    auto* hud = Playing(ctx);
    hud->OpenPlayerMenu({420, 260}, "Bruno", [] {});
}

SCREEN_GALLERY_PAGE(HudPlaySpells, "hud-play-spells", 1280, 720) {
    auto* hud = Playing(ctx);
    hud->Side()->ShowTab(true);
}

SCREEN_GALLERY_PAGE(HudPlayPending, "hud-play-pending", 1280, 720) {
    auto* hud = Playing(ctx);
    hud->Pending("Mantenimiento", "El servidor se reinicia en 5 minutos. Guardá lo que estés haciendo.");
}

// A player trade in the 1280 x 720 play area: both offers and their decisions in sight without scrolling.
SCREEN_GALLERY_PAGE(HudPlayTrade, "hud-play-trade", 1280, 720) {
    auto* hud = Playing(ctx);
    hud->Take(P::TradeStart{"Lucía"});
    std::vector<P::ItemSlot> own = {Item("Pergamino", 609, 20, 4, 11), Item("Amuleto", 50042, 21, 1, 18)};
    std::vector<P::ItemSlot> theirs = {Item("Yelmo", 559, 30, 1, 17), Item("Escudo de roble", 526, 31, 1, 16)};
    own.resize(20);
    theirs.resize(20);
    hud->Take(P::TradeOffers{own, 1500, theirs, 4000});
    hud->Take(P::TradeFlags{true, false, true, false, false});
    hud->Take(P::TradeChat{"", "Comenzó el comercio con Lucía."});
    hud->Take(P::TradeChat{"Lucía", "Te cambio el yelmo y el escudo por el amuleto."});
}
