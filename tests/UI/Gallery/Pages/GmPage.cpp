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

using namespace Morvek;
using namespace Morvek::UI;
namespace Pr = Core::Protocol;

namespace {

const std::shared_ptr<App::GameData>& Pack() {
    static std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

WindowLayer* Layer(Control* root) {
    auto* layer = new WindowLayer();
    root->AddChild(layer);
    layer->SetSize(root->Size());
    return layer;
}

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
    s.Skills = {62, 40, 15, 80, 33, 5, 0, 47, 71, 20, 18, 9, 55, 30, 12, 64, 8, 25, 3, 90};
    s.Penalty = true;
    s.JailTime = 0;
    s.Sections = {
        {"General", {{"Género", "Mujer"}, {"Experiencia", "84.120 / 120.000"}, {"Exp. pendiente", "2.500"}, {"Creado", "12/03/2026"}}},
        {"Estado", {{"Salud", "312/340"}, {"Maná", "120/410"}, {"Energía", "88/120"}, {"Hambre", "70/100"}, {"Sed", "45/100"}}},
        {"Atributos", {{"Fuerza", "18"}, {"Agilidad", "16"}, {"Inteligencia", "21"}, {"Carisma", "12"}, {"Constitución", "19"}}},
        {"Facción", {{"Facción", ""}, {"Criminales matados", "4"}, {"Usuarios matados", "11"}}},
        {"Habilidades", {{"Libres", "7"}}},
        {"Inventario", {{"Casilla 1", "Espada larga × 1 · equipado"}, {"Casilla 2", "Poción roja × 35"}, {"Casilla 3", "Manzana × 1.200"}}},
        {"Penas", {{"Cárcel", "No"}, {"Silenciado", "Sí, 20 min"}, {"Pena 1", "20 min de silencio: insultos en el canal general (Admin)"}}}};
    s.Experience = 84120;
    s.ExperienceNext = 120000;
    return s;
}

struct Panel {
    Core::GmPanelModel model;
    GmPanelWindow* window = nullptr;
};

Panel* OpenPanel(Control* root, const std::vector<std::string>& sections) {
    static std::vector<std::unique_ptr<Panel>> kept;  // each model outlives its window
    auto& panel = *kept.emplace_back(std::make_unique<Panel>());
    panel.window = new GmPanelWindow(panel.model, Pack()->Gfx(), Pack()->Chars());
    panel.window->Balance = &Pack()->Balance();
    Layer(root)->AddChild(panel.window);
    panel.window->Present();
    panel.model.Take(Pr::GmRank{true, "Administrador", sections, true, true, true});
    return &panel;
}

void Search(Panel& p) {
    Pr::CharacterSearchPage page;
    page.Rows = {Found("Lucía", "lucia@morvek.ar", 23, true, 0), Found("Bruno", "bruno@morvek.ar", 8, false, 0),
                 Found("Carmela", "carme@morvek.ar", 41, true, 12), Found("Dalmiro", "dal@morvek.ar", 15, false, 0)};
    page.Total = 4;
    page.Pages = 1;
    p.model.Take(page);
}

void Sheet(Panel& p, const std::string& tab) {
    Search(p);
    p.model.Take(LuciaSheet());
    p.window->Rebuild();
    p.window->ShowSheetTab(tab, false);
}

} // namespace

SCREEN_GALLERY_PAGE(GmChars, "gm-chars", 1100, 700) {
    Panel* p = OpenPanel(ctx.Root, {"personajes", "items"});
    Search(*p);
    p->window->Rebuild();
}

SCREEN_GALLERY_PAGE(GmItems, "gm-items", 1100, 700) {
    Panel* p = OpenPanel(ctx.Root, {"personajes", "items"});
    p->window->ShowSection("items");
    Pr::ItemSearchPage page;
    for (auto [n, name, pick] : {std::tuple{1, "Manzana roja", true}, {2, "Poción roja", true}, {3, "Espada larga", true},
                                 {4, "Árbol de pino", false}}) {
        Pr::ItemEntry e;
        e.Number = uint16_t(n);
        e.Name = name;
        e.Pickable = pick;
        e.Graphic = n;
        page.Items.push_back(e);
    }
    page.Total = 4;
    page.Pages = 1;
    p->model.Take(page);
    p->window->Rebuild();
}

SCREEN_GALLERY_PAGE(GmSheet, "gm-sheet", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Resumen"); }
SCREEN_GALLERY_PAGE(GmSheetSkills, "gm-sheet-skills", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Habilidades"); }
SCREEN_GALLERY_PAGE(GmSheetExp, "gm-sheet-exp", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Experiencia"); }
SCREEN_GALLERY_PAGE(GmSheetGold, "gm-sheet-gold", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Oro"); }
SCREEN_GALLERY_PAGE(GmSheetBag, "gm-sheet-bag", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Inventario"); }
SCREEN_GALLERY_PAGE(GmSheetPenalties, "gm-sheet-penalties", 1100, 760) { Sheet(*OpenPanel(ctx.Root, {"personajes"}), "Penas"); }

SCREEN_GALLERY_PAGE(GmJail, "gm-jail", 640, 400) {
    auto* dialog = new GmJailDialog();
    Layer(ctx.Root)->AddChild(dialog);
    dialog->Ask("Carmela", false, [](int32_t, const std::string&) {});
}
