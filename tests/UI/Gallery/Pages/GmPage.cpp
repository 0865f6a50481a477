// The staff panel: the character search, a character's sheet with its pages and editors, the item search, and
// the jail dialog.
#include <memory>
#include <tuple>
#include <vector>

#include "App/GameData.h"
#include "Core/Models/GmPanelModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gm/GmJailDialog.h"
#include "UI/Gm/GmPanelWindow.h"
#include "UI/Kit/WindowLayer.h"
#include "engine/core/Time.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace Pr = Core::Protocol;

namespace {

// The static initializer runs on the first call only, so the pack is loaded once and its pages
// share one copy. A failed load is kept as null and not tried again.
const std::shared_ptr<App::GameData>& Pack() {
    static std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

// Builds one row of the search list. Only the name, account, level, online state and jail time
// vary; the place, look, class and race are the same in each row.
Pr::CharacterSearchRow Found(const std::string& name, const std::string& account, uint8_t level, bool online, int32_t jail) {
    Pr::CharacterSearchRow r;
    r.Name = name;
    r.Account = account;
    r.Level = level;
    r.Online = online;
    r.JailTime = jail;
    r.Map = 1;
    r.X = 52;
    r.Y = 41;
    r.Body = 1;
    r.Head = 1;
    r.ClassId = 1;
    r.RaceId = 1;
    return r;
}

// A full sheet for the sheet pages. It carries the same facts twice, as typed fields and as
// ready-made text in Sections, so a changed number has to be changed in both.
Pr::CharacterSheet LuciaSheet() {
    Pr::CharacterSheet s;
    s.Name = "Lucía";
    s.Account = "lucia@morvek.ar";
    s.Online = true;
    s.Level = 23;
    s.Map = 1;
    s.X = 52;
    s.Y = 41;
    s.Body = 1;
    s.Head = 1;
    s.ClassId = 1;
    s.RaceId = 1;
    s.Gold = 48250;
    // Twenty values told apart only by position, running from 0 to 90 so that both low and high
    // skills show.
    s.Skills = {62, 40, 15, 80, 33, 5, 0, 47, 71, 20, 18, 9, 55, 30, 12, 64, 8, 25, 3, 90};
    s.Penalty = true;
    s.JailTime = 0;
    // Titled groups of label and value pairs. The values are already formatted text, with the
    // thousands dots and units written in.
    s.Sections = {
        {"General", {{"Género", "Mujer"}, {"Experiencia", "84.120 / 120.000"}, {"Exp. pendiente", "2.500"}, {"Creado", "12/03/2026"}}},
        {"Estado", {{"Salud", "312/340"}, {"Maná", "120/410"}, {"Energía", "88/120"}, {"Hambre", "70/100"}, {"Sed", "45/100"}}},
        {"Atributos", {{"Fuerza", "18"}, {"Agilidad", "16"}, {"Inteligencia", "21"}, {"Carisma", "12"}, {"Constitución", "19"}}},
        {"Facción", {{"Facción", ""}, {"Criminales matados", "4"}, {"Usuarios matados", "11"}}},
        {"Habilidades", {{"Libres", "7"}}},
        {"Inventario", {{"Casilla 1", "Espada larga × 1 · equipado"}, {"Casilla 2", "Poción roja × 35"}, {"Casilla 3", "Manzana × 1.200"}}},
        {"Penas", {{"Cárcel", "No"}, {"Silenciado", "Sí, 20 min"}, {"Pena 1", "20 min de silencio: insultos en el canal general (Admin)"}}}};
    // The same pair as the "84.120 / 120.000" text under General, here as plain numbers.
    s.Experience = 84120;
    s.ExperienceNext = 120000;
    return s;
}

// Ties a window to the model it was built on. The model is held by value; the window is a bare
// pointer, as it is handed to the window layer as a child node.
struct GmPanel {
    Core::GmPanelModel model;
    GmPanelWindow* window = nullptr;
};

// Opens a panel for a rank holding the given sections and returns it for the page to feed. The
// list holds pointers, so when it grows for a later page the earlier models stay at the address
// their windows were given.
GmPanel* OpenPanel(kitgallery::Context& ctx, const std::vector<std::string>& sections) {
    static std::vector<std::unique_ptr<GmPanel>> kept;  // each model outlives its window
    auto& panel = *kept.emplace_back(std::make_unique<GmPanel>());
    panel.window = new GmPanelWindow(panel.model, Pack()->Gfx(), Pack()->Chars());
    // Points into the pack, which Pack() holds for the whole run, so it outlasts the window.
    panel.window->Balance = &Pack()->Balance();
    kitgallery::AddWindowLayer(ctx)->AddChild(panel.window);
    panel.window->Present();
    panel.model.Take(Pr::GmRank{true, "Administrador", sections, true, true, true});
    return &panel;
}

// Feeds the model four results that fit on one page; Total and Pages are set by hand and must
// follow the rows. It does not rebuild the window, so the caller does that.
void Search(GmPanel& p) {
    Pr::CharacterSearchPage page;
    page.Rows = {Found("Lucía", "lucia@morvek.ar", 23, true, 0), Found("Bruno", "bruno@morvek.ar", 8, false, 0),
                 Found("Carmela", "carme@morvek.ar", 41, true, 12), Found("Dalmiro", "dal@morvek.ar", 15, false, 0)};
    page.Total = 4;
    page.Pages = 1;
    p.model.Take(page);
}

// The search comes first so the list behind the sheet is filled. The tab is chosen last, once
// Rebuild has run with the sheet in the model.
void Sheet(GmPanel& p, const std::string& tab) {
    Search(p);
    p.model.Take(LuciaSheet());
    p.window->Rebuild();
    p.window->ShowSheetTab(tab, false);
}

} // namespace

SCREEN_GALLERY_PAGE(GmChars, "gm-chars", 1100, 700) {
    GmPanel* p = OpenPanel(ctx, {"personajes", "items"});
    Search(*p);
    p->window->Rebuild();
}

// Unlike the bot, boss and world pages, this one picks its section before the data arrives, so it
// needs the Rebuild at the end.
SCREEN_GALLERY_PAGE(GmItems, "gm-items", 1100, 700) {
    GmPanel* p = OpenPanel(ctx, {"personajes", "items"});
    p->window->ShowSection("items");
    Pr::ItemSearchPage page;
    // The pack's own pictures of these items, as the server's answer names them.
    for (auto [n, gfx, name, pick] : {std::tuple{1, 513, "Manzana roja", true}, {2, 506, "Poción roja", true},
                                      {3, 504, "Espada larga", true}, {4, 304, "Árbol de pino", false}}) {
        // At least one entry of the loop's list must spell out std::tuple, since the bare braces
        // beside it take their type from it.
        Pr::ItemEntry e;
        e.Number = uint16_t(n);
        e.Name = name;
        e.Pickable = pick;
        e.Graphic = gfx;
        page.Items.push_back(e);
    }
    page.Total = 4;
    page.Pages = 1;
    p->model.Take(page);
    p->window->Rebuild();
}

// The six sheet pages differ only in the tab they open. Tab names are not the sheet's section
// titles: "Oro" and "Experiencia" have no section of that name, while "Penas" has one.
SCREEN_GALLERY_PAGE(GmSheet, "gm-sheet", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Resumen"); }
SCREEN_GALLERY_PAGE(GmSheetSkills, "gm-sheet-skills", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Habilidades"); }
SCREEN_GALLERY_PAGE(GmSheetExp, "gm-sheet-exp", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Experiencia"); }
SCREEN_GALLERY_PAGE(GmSheetGold, "gm-sheet-gold", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Oro"); }
SCREEN_GALLERY_PAGE(GmSheetBag, "gm-sheet-bag", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Inventario"); }
SCREEN_GALLERY_PAGE(GmSheetPenalties, "gm-sheet-penalties", 1100, 760) { Sheet(*OpenPanel(ctx, {"personajes"}), "Penas"); }

// The dialog stands alone, with no panel or model behind it, and its answer goes to an empty
// callback.
SCREEN_GALLERY_PAGE(GmJail, "gm-jail", 640, 400) {
    auto* dialog = new GmJailDialog();
    kitgallery::AddWindowLayer(ctx)->AddChild(dialog);
    dialog->Ask("Carmela", false, [](int32_t, const std::string&) {});
}

namespace {

// Stamped an hour ahead, so the time-dependent lines read as just received however long the page takes.
uint64_t Fresh() { return Time::GetTicksMsec() + 3600 * 1000; }

Pr::BotEntry GalleryBot(const char* name, uint16_t number, uint8_t level, uint8_t side, uint8_t cls, uint8_t race,
                        bool exists, bool inWorld, bool inBattle = false) {
    Pr::BotEntry b;
    b.Name = name;
    b.Number = number;
    // The look follows from the number, so a bot is drawn alike on each run. Bodies stay within 1
    // to 12 and heads within 1 to 24: number 7 gives body 8 and head 1 + 35 % 24 = 12.
    b.Body = uint16_t(1 + number % 12);
    b.Head = uint16_t(1 + (number * 5) % 24);
    b.Level = level;
    b.Side = side;
    b.ClassId = cls;
    b.RaceId = race;
    b.Exists = exists;
    b.InWorld = inWorld;
    b.InBattle = inBattle;
    return b;
}

} // namespace

// No section is chosen here; the rebuilt window shows the one it is already on.
SCREEN_GALLERY_PAGE(GmNpcs, "gm-npcs", 1100, 700) {
    GmPanel* p = OpenPanel(ctx, {"npcs", "bots", "bosses", "mundo", "items", "personajes"});
    Pr::GmNpcCatalog catalog;
    catalog.Npcs = {{"Esqueleto", 1, 20, 0, true},    {"Goblin", 2, 21, 0, true},        {"Orco", 3, 22, 0, true},
                    {"Lobo", 4, 23, 0, true},         {"Araña gigante", 5, 24, 0, true}, {"Rata gigante", 6, 25, 0, false},
                    {"Murciélago", 7, 26, 0, false},  {"Alma en pena", 8, 27, 0, true},  {"Lobo gris", 9, 23, 0, false}};
    p->model.Take(catalog);
    p->window->Rebuild();
}

SCREEN_GALLERY_PAGE(GmBots, "gm-bots", 1100, 700) {
    GmPanel* p = OpenPanel(ctx, {"npcs", "bots", "bosses", "mundo", "items", "personajes"});
    Pr::GmBots bots;
    bots.Bots = {GalleryBot("Aldo", 1, 34, 1, 3, 1, true, true),      GalleryBot("Berta", 2, 27, 2, 1, 2, true, true),
                 GalleryBot("Ciro", 3, 18, 1, 4, 3, true, false),     GalleryBot("Dora", 4, 40, 2, 2, 1, true, false, true),
                 GalleryBot("Elio", 5, 9, 1, 5, 4, true, false),      GalleryBot("Fina", 6, 1, 2, 6, 2, false, false),
                 GalleryBot("Gael", 7, 1, 1, 7, 1, false, false)};
    // Counted by hand from the list above: five bots exist and two of them are in the world. Dora
    // is in battle, not in the world, so she adds to the first count only.
    bots.Created = 5;
    bots.InWorld = 2;
    bots.BattlePlay = true;
    p->model.Take(bots);
    p->window->ShowSection("bots");
}

SCREEN_GALLERY_PAGE(GmBosses, "gm-bosses", 1100, 700) {
    GmPanel* p = OpenPanel(ctx, {"npcs", "bots", "bosses", "mundo", "items", "personajes"});
    Pr::GmBosses list;
    // One boss for each case: alive, dead with 25 minutes left (1,500,000 ms), and dead with no
    // time left.
    list.Bosses = {{"Rey Esqueleto", 0, 11, 20, 0, true, 0},
                   {"Reina Araña", 1, 12, 24, 0, false, 25 * 60 * 1000},
                   {"Jefe orco", 2, 13, 22, 0, false, 0}};
    p->model.Take(list, Fresh());
    p->window->ShowSection("bosses");
}

SCREEN_GALLERY_PAGE(GmWorld, "gm-world", 1100, 760) {
    GmPanel* p = OpenPanel(ctx, {"npcs", "bots", "bosses", "mundo", "items", "personajes"});
    Pr::WorldStatus w;
    w.PlayersOnline = 37;
    w.Raining = true;
    w.BattleServer = w.BattleOpen = true;
    // The two times add up to 900 seconds: the last save was 5 min 12 s ago and the next is due in
    // 9 min 48 s.
    w.LastSaveAgoSeconds = 312;
    w.NextSaveInSeconds = 588;
    p->model.Take(w, Fresh());
    p->window->ShowSection("mundo");
}
