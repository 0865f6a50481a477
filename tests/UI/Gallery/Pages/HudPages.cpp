// The whole heads-up display in play over the pack's town as the controller streams it, the own character
// standing in the street, at two window sizes; its item and character menus, the spell page and the pending notice.
#include "App/GameData.h"
#include "Game/GameController.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/TownStreet.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/SidePanel.h"
#include "engine/scene/SceneTree.h"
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

// The game in play: the real controller on a street of the town with the real display, filled with what a player
// sees after a while in the world.
Hud* Playing(kitgallery::Context& ctx) {
    constexpr uint64_t Now = 600000;    // the controller's clock, standing still
    constexpr uint32_t RoundTrip = 38;  // the last ping's answer came back after this many milliseconds
    const Core::Data::MapPlace at = kitgallery::Street(*Pack());
    const P::EnterWorld enter{7, "Eva", 7, 1, P::Pos::Make(1, uint8_t(at.X), uint8_t(at.Y)), P::Facing{3}, false};
    Game::GameSetup setup;
    setup.Data = Pack();
    setup.Send = [](const P::ClientMessage&) {};
    setup.MakeView = Game::MakeViewOf(Pack());
    setup.MakeHud = [enter]() -> std::unique_ptr<Game::GameHud> {
        HudSetup hud;
        hud.Data = Pack();
        hud.Enter = enter;
        return std::make_unique<Hud>(std::move(hud));
    };
    setup.ActionPressed = [](std::string_view) { return false; };
    setup.Now = [] { return Now; };
    auto* game = new Game::GameController(std::move(setup), enter);
    Game::BindRealHudModels(*game);
    game->Stream().LoadRadius = 1;
    game->Stream().UnloadRadius = 2;
    ctx.Root->AddChild(game);
    game->Stream().BoostUntilReady();
    auto* hud = static_cast<Hud*>(&game->Hud());
    game->OnMessage(P::LookChange{enter.Id, 7, 1, 4, 3, 0, false});
    game->OnMessage(P::Pong{uint32_t(Now - RoundTrip)});
    Engine::SetFramesPerSecondInternal(60); // the host measures it; here no host runs the frames

    P::Inventory inv;
    inv.Slots.resize(20);
    // The item graphics of the pack's kit pages.
    const struct {
        const char* name;
        int32_t gfx;
        uint16_t amount;
        uint8_t kind;
        bool worn;
    } items[] = {{"Espada larga", 504, 1, 2, true}, {"Escudo de roble", 4860, 1, 16, true}, {"Yelmo", 559, 1, 17, false},
                 {"Pergamino", 609, 12, 11, false}, {"Bastón", 715, 1, 2, false}, {"Armadura", 526, 1, 3, false},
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
    spells.Count = 5;
    // The spell book of the development server, each spell with its icon in the pack.
    for (const char* n : {"Dardo mágico", "Curar heridas", "Bola de fuego", "Descarga eléctrica", "Resucitar"}) {
        P::SpellSlot slot;
        slot.Name = n;
        slot.Spell = uint16_t(spells.Slots.size() + 1);
        slot.Icon = 569u + slot.Spell;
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
    kitgallery::Settle(ctx, game);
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
