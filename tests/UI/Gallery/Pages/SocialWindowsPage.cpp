// The social windows with the contents of a running game: party, friends, faction, clan window pages, clan
// feed and battle map. The models are page statics, emptied first: a page may be built more than once in a run.
#include "Core/Data/BattleConfig.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Models/ClanFeedModel.h"
#include "Core/Models/FactionModel.h"
#include "Core/Models/FriendsModel.h"
#include "Core/Models/GuildModel.h"
#include "Core/Models/PartyModel.h"
#include "Core/Models/StatsModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/ClanFeedView.h"
#include "UI/Windows/FactionWindow.h"
#include "UI/Windows/FriendsWindow.h"
#include "UI/Windows/GuildWindow.h"
#include "UI/Windows/PartyWindow.h"
#include "UI/Windows/StatsWindow.h"
#include "engine/scene/gui/ColorRect.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Core::Protocol;

namespace {

// Fills a model with fixed messages, builds a window on that model, adds it to a window layer and
// then opens it, so the window has its contents from the first moment. The clan feed differs: its
// view goes straight onto the root and needs no opening. The battle map takes a configuration and
// a layout in place of a model. Small builders make the party members and the clans, and the three
// clan pages share one function that differs by tab.
P::PartyMember Mate(const std::string& name, uint8_t level, uint8_t hp, uint8_t mana, bool vitals = true, bool connected = true,
                    uint16_t head = 1) {
    P::PartyMember m;
    m.Name = name;
    m.Body = 1;
    m.Head = head;
    m.HealthPercent = hp;
    m.ManaPercent = mana;
    m.ClassId = 1;
    m.Map = 1;
    m.X = 50;
    m.Y = 50;
    m.VitalsKnown = vitals;
    m.Connected = connected;
    m.Level = level;
    m.ExperiencePercent = 40;
    return m;
}

// The viewer's own clan, with Leads set. One applicant has a message and the other an empty one,
// so both forms of the entry appear.
P::ClanInfo Lobos() {
    P::ClanInfo c;
    c.Name = "Lobos del Norte";
    c.Founder = "Ana";
    c.Leader = "Ana";
    c.Description = "Guardianes del paso de Corvessa desde el invierno largo.";
    c.News = "Reunión el sábado en la plaza. Traigan pociones rojas.";
    c.Members = {{"Ana", true}, {"Bruno", true}, {"Ciro", false}, {"Dana", true}, {"Elías", false}};
    c.Applicants = {{"Fermín", "Soy arquero, nivel 30."}, {"Gala", ""}};
    c.Election = 0;
    c.Alignment = 1;
    c.Leads = true;
    return c;
}
} // namespace

SCREEN_GALLERY_PAGE(WinParty, "win-party", 760, 780) {
    static Core::PartyModel model;
    model = Core::PartyModel{};
    // Ana leads and is also the viewer, by the callback below. Bruno has known vitals, Ciro is
    // connected with vitals unknown, and Dana is disconnected; the zeros of the last two are
    // therefore not readings.
    model.Take(P::PartyState{"Ana",
                             {Mate("Ana", 32, 90, 70), Mate("Bruno", 30, 45, 100, true, true, 4),
                              Mate("Ciro", 29, 0, 0, false, true, 13), Mate("Dana", 31, 0, 0, false, false, 7)},
                             {"Elías"},
                             184250});
    // The graphics and character tables go in by address and must outlive the window; PackChars
    // returns a function static, so its address stays good. The class callback ignores its
    // argument and names one class for everybody.
    auto* window = new PartyWindow(model, [] { return std::string("Ana"); }, &ctx.Gfx, &kitgallery::PackChars(),
                                   [](uint8_t) { return std::optional<std::string>("Guerrero"); });
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
}

SCREEN_GALLERY_PAGE(WinFriends, "win-friends", 640, 720) {
    static Core::FriendsModel model;
    model = Core::FriendsModel{};
    model.Take(P::FriendsData{{{"Bruno", true, 0, 30}, {"Ciro", false, 0, 0}, {"Dana", true, 0, 41}, {"Elías", false, 1, 0},
                               {"Fermín", false, 2, 0}},
                              2});
    model.Record({"Bruno", "Bruno", "¿Vamos a las minas?"}, "Ana");
    // Filed under Bruno like the line before, but with an empty second name. The line to Dana's
    // entry adds a word in square brackets.
    model.Record({"Bruno", "", "Dale, en cinco minutos."}, "Ana");
    model.Record({"Dana", "Dana", "Vendo [espada] de plata, 12.000 monedas."}, "Ana");
    auto* window = new FriendsWindow(model);
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
}

SCREEN_GALLERY_PAGE(WinFaction, "win-faction", 640, 460) {
    static Core::FactionModel model;
    model = Core::FactionModel{};
    P::FactionStatus s;
    s.RankName = "Caballero de la Guardia";
    // The 66 is part of the sentence and is not worked out from the counts below.
    s.NextStep = "Matá 66 criminales más para ascender a Capitán.";
    s.Enemies = 1234;
    s.Neutrals = 87;
    s.UsersKilled = 15;
    s.ColourKey = 1;
    s.HasRealm = true;
    s.Realm = 1;
    s.Enlisted = true;
    model.Take(s);
    auto* window = new FactionWindow(model);
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
}

namespace {
// Needs a model that outlives the call, which is why the callers pass statics. The tab is chosen
// after opening, and the window is returned so that a page can go on to act on it.
GuildWindow* Guild(kitgallery::Context& ctx, int tab, Core::GuildModel& model) {
    model.Take(P::GuildList{{{"Lobos del Norte", 5, 1, 0, 0},
                             {"Cuervos", 12, 2, 1, 1},
                             {"Orden del Alba", 8, 1, 2, 0},
                             {"Los Errantes", 3, 0, 0, 0}},
                            3});
    P::ClanInfo cuervos;
    cuervos.Name = "Cuervos";
    cuervos.Founder = "Morgana";
    cuervos.Leader = "Tobías";
    cuervos.Description = "Hijos de Duskhal. Ningún paso queda sin vigilar.";
    cuervos.Members = {{"Tobías", true}, {"Morgana", false}, {"Lía", true}};
    cuervos.ProposalMessage = "Basta de sangre en el puente.";
    cuervos.Alignment = 2;
    cuervos.Relation = 1;
    cuervos.Proposal = 1;
    // The founding page is for a player without a clan, so it gets the list alone. Otherwise the
    // own name must match the name in Lobos(), and the details pair the clan looked at with the
    // viewer's own.
    if (tab != GuildWindow::TabFound) {
        model.SetOwnClanName("Lobos del Norte");
        model.Take(P::GuildDetails{cuervos, Lobos()});
    }
    auto* window = new GuildWindow(model);
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
    window->ShowTab(tab);
    return window;
}
} // namespace

SCREEN_GALLERY_PAGE(WinGuildMine, "win-guild-mine", 760, 680) {
    static Core::GuildModel model;
    model = Core::GuildModel{};
    Guild(ctx, GuildWindow::TabMine, model);
}

SCREEN_GALLERY_PAGE(WinGuildList, "win-guild-list", 760, 680) {
    static Core::GuildModel model;
    model = Core::GuildModel{};
    Guild(ctx, GuildWindow::TabList, model);
}

SCREEN_GALLERY_PAGE(WinGuildFound, "win-guild-found", 760, 620) {
    static Core::GuildModel model;
    model = Core::GuildModel{};
    GuildWindow* window = Guild(ctx, GuildWindow::TabFound, model);
    window->NameForTests()->SetText("Lo");
    // Emitted by hand so that the handlers for typing run whatever SetText does by itself. The two
    // letters also begin two listed names, "Lobos del Norte" and "Los Errantes".
    window->NameForTests()->TextChanged.Emit("Lo");
}

SCREEN_GALLERY_PAGE(WinClanFeed, "win-clan-feed", 520, 240) {
    // A stretch of play area behind the lines.
    auto* ground = new ColorRect(Rgb(0x4a5a3a));
    ground->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    ctx.Root->AddChild(ground);
    static Core::ClanFeedModel model;
    model = Core::ClanFeedModel{};
    // One reading of the view's own clock serves all three lines, so their ages are exactly 5, 2
    // and 0 seconds, added oldest first.
    const double now = ClanFeedView::Now();
    model.Add("Ana", "Nos juntamos en la puerta norte.", now - 5);
    model.Add("Bruno", "Voy, llevo pociones.", now - 2);
    model.Add("Dana", "Cuidado con los [Cuervos] en el puente, son cinco y vienen con un mago que pega fuerte.", now);
    auto* view = new ClanFeedView(model);
    view->SetPosition({10, 8});
    view->SetSize({460, 200});
    ctx.Root->AddChild(view);
}

SCREEN_GALLERY_PAGE(WinBattleMap, "win-battle-map", 820, 600) {
    static Core::Data::BattleConfig battle;
    // Each field is assigned whole, so building the page again gives the same configuration
    // without a reset. The hall's number must agree with the layout's map and the position
    // callback, both 200.
    battle.HallMap = 200;
    battle.FreeArena = {36, 36, 65, 65};
    battle.Cubicles = {{1, {6, 6, 20, 20}}, {2, {80, 6, 94, 20}}, {3, {6, 80, 20, 94}}, {5, {80, 80, 94, 94}}};
    // The fourth list is empty, in step with the cubicles, which skip number 4; the second holds
    // two rooms.
    battle.DuelRooms = {{{201}, {202, 206}, {203}, {}, {205}}};
    // Parsed once, and the value is taken without a check, so the text must stay valid for the
    // parser.
    static Core::Data::WorldLayout layout = Core::Data::WorldLayout::Parse(
        R"({"chunk_size": 32, "maps": [{"number": 200, "file": "mapa200.map", "name": "Sala de duelos", "x": 0, "y": 0}]})")
                                                .Value();
    auto* window = new BattleMapWindow(battle, layout, [] { return std::tuple<uint16_t, int32_t, int32_t>{200, 50, 70}; });
    // Answers an empty texture for every map, so the window has no pictures to draw.
    window->SetPictures([](uint16_t) { return Ref<Texture2D>(); });
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
}

SCREEN_GALLERY_PAGE(WinStats, "win-stats", 1060, 800) {
    static Core::StatsModel model;
    model = Core::StatsModel{};
    model.Take(P::Stats{31, 1843200, 2500000, 212, 260, 540, 610, 88, 120, 72, 55});
    model.Take(P::StatsDetail{2, true, 3, 2, 10, {18, 21, 23, 14, 17}});
    std::vector<uint8_t> skills{35, 60, 12, 0, 44, 70, 8, 20, 100, 5, 0, 30, 15, 0, 9, 52, 40, 3, 0, 25};
    model.Take(P::StatsSkills{skills, {P::DefenceRange{12, 18}, {4, 6}, {0, 0}, {8, 15}, {2, 5}}});
    static Core::Data::Balance balance;
    // Without this reset a second build would append the class and the race again.
    balance = Core::Data::Balance{};
    Core::Data::ClassRecord mage;
    // The ids 2 and 3 given to the class and the race also stand in the StatsDetail message above;
    // change them together.
    mage.Id = 2;
    mage.Name = "Mago";
    mage.MagicResist = 15;
    balance.Classes.push_back(mage);
    Core::Data::RaceRecord elf;
    elf.Id = 3;
    elf.Name = "Elfo";
    balance.Races.push_back(elf);
    // The callback keeps a reference, which stays valid because the looks are a namespace-level
    // array and not a local.
    const kitgallery::Look& ilsa = kitgallery::ClassLooks[0];
    auto* window = new StatsWindow(model, "Ana", balance, ctx.Gfx, kitgallery::PackChars(), [&ilsa] {
        return std::optional(StatsWindow::Look{ilsa.Body, ilsa.Head, ilsa.Helmet, ilsa.Weapon, ilsa.Shield});
    });
    kitgallery::AddWindowLayer(ctx)->AddChild(window);
    window->Open();
}
