// The game menu with each options page, the quest window on an offer and the world map, as the player
// meets them over the play area.
#include "App/ClientSettings.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include "Core/Models/AccountState.h"
#include "Core/Models/QuestModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/GameMenuWindow.h"
#include "UI/Windows/OptionsPanel.h"
#include "UI/Windows/QuestPanel.h"
#include "UI/Windows/QuestWindow.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/core/FileAccess.h"
#include "engine/scene/gui/Control.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace Proto = Core::Protocol;

namespace {


// Opens the menu, the quest offer and the world map inside a window layer, fed with made-up
// messages and the map data from the resources. Menu is the common path of the first six pages,
// which differ only in the tab and options page they ask for. The models and tables are static
// because the windows stay in the tree after the page function returns. Quests builds its model on
// the first call and gives the same one to each later menu, while the offer page has its own, so
// its offer doesn't reach the journal.
Core::QuestModel& Quests() {
    static Core::QuestModel model = [] {
        Core::QuestModel m;
        m.Take(Proto::QuestList{{{"Lobos del paso", 1, false, ""}, {"Cartas perdidas", 2, true, ""}}, {}});
        return m;
    }();
    return model;
}

// The menu with the quest journal and the options embedded, as the display builds it, open on one tab.
void Menu(kitgallery::Context& ctx, const std::string& tab, const std::string& page = "") {
    // Comes before the options panel is made, so that settings changed by an earlier page don't
    // show up in this one.
    App::ClientSettings::ResetForTests();
    static Core::AccountState account = [] {
        Core::AccountState a;
        a.Take(Proto::AccountInfo{"aldana@correo.ar", "", false});
        return a;
    }();
    WindowLayer* layer = kitgallery::AddWindowLayer(ctx);
    auto* menu = new GameMenuWindow();
    auto* journal = new QuestPanel(Quests(), ctx.Gfx);
    journal->SetJournal(true);
    auto* options = new OptionsPanel(account);
    options->CharName = [] { return std::string("Aldana"); };
    // The name given here is the one Show takes later, so the tab strings of the pages below must
    // match it.
    menu->Embed("misiones", journal);
    menu->Embed("opciones", options);
    layer->AddChild(menu);
    menu->Open();
    menu->Show(tab, true);
    // The options page is chosen after its tab is up. With an empty name the panel stays on the
    // page it opens with.
    if (!page.empty()) options->Show(page);
}

} // namespace

// Menu embeds nothing under this tab name, so the picture shows the menu's own contents for it.
SCREEN_GALLERY_PAGE(WinGameMenu, "win-game-menu", 900, 560) { Menu(ctx, "grupo"); }
SCREEN_GALLERY_PAGE(WinOptionsInterface, "win-options-interface", 900, 640) { Menu(ctx, "opciones", "interfaz"); }
SCREEN_GALLERY_PAGE(WinOptionsSound, "win-options-sound", 900, 640) { Menu(ctx, "opciones", "sonido"); }
SCREEN_GALLERY_PAGE(WinOptionsKeys, "win-options-keys", 900, 640) { Menu(ctx, "opciones", "teclas"); }
SCREEN_GALLERY_PAGE(WinOptionsAccount, "win-options-account", 900, 640) { Menu(ctx, "opciones", "cuenta"); }
SCREEN_GALLERY_PAGE(WinQuestJournal, "win-quest-journal", 1000, 640) { Menu(ctx, "misiones"); }

SCREEN_GALLERY_PAGE(WinQuestOffer, "win-quest-offer", 1000, 640) {
    static Core::QuestModel model;
    Proto::QuestDetails d;
    d.Title = "Lobos del paso";
    d.Description = "Los lobos bajan del paso y atacan a los viajeros. Espantalos antes de que caiga la noche.";
    d.Objectives = {{"Lobo", 0, 5, 0, false}, {"Lobo gris", 0, 2, 0, false}};
    d.Rewards = {{"Espada corta", 504, 1, 0, false}, {"Pergamino de runas", 609, 3, 0, false}};
    d.Npc = 7;
    d.Gold = 1500;
    d.Experience = 300;
    d.Id = 1;
    d.Offer = true;
    // The list holds a different quest from the one in the details, so the offered quest is not
    // yet among the player's own.
    model.Take(Proto::QuestList{{{"Cartas perdidas", 2, true, ""}}, {}});
    model.Take(d);
    WindowLayer* layer = kitgallery::AddWindowLayer(ctx);
    auto* window = new QuestWindow(model, ctx.Gfx);
    // Answers the same name whatever number it is asked about, so the 7 in the details needs no
    // such character in a world.
    window->Panel()->NameOf = [](int32_t) { return std::string("Tobías"); };
    layer->AddChild(window);
    window->ShowOffer();
}

SCREEN_GALLERY_PAGE(WinWorldMap, "win-world-map", 1100, 680) {
    // Read once and kept. A failed parse leaves this empty and the window gets a null pointer,
    // whereas the layout and character tables below fall back to default-built objects, because
    // they are passed without a pointer.
    static const std::optional<Core::Data::WorldMapAtlas> atlas = [] {
        auto parsed = Core::Data::WorldMapAtlas::Parse(FileAccess::GetFileAsString("res://data/worldmap.json"));
        return parsed ? std::optional(std::move(parsed).Value()) : std::nullopt;
    }();
    static const Core::Data::WorldLayout layout = [] {
        auto parsed = Core::Data::WorldLayout::Parse(FileAccess::GetFileAsString("res://data/world.json"));
        return parsed ? std::move(parsed).Value() : Core::Data::WorldLayout();
    }();
    static const Core::Data::CharTables chars = [] {
        auto parsed = Core::Data::CharTables::Parse(FileAccess::GetFileAsString("res://data/chars.json"));
        return parsed ? std::move(parsed).Value() : Core::Data::CharTables();
    }();
    WindowLayer* layer = kitgallery::AddWindowLayer(ctx);
    auto* window = new WorldMapWindow(atlas ? &*atlas : nullptr, layout, ctx.Gfx, chars,
                                      [] { return std::tuple<uint16_t, int32_t, int32_t>{1, 50, 50}; });
    layer->AddChild(window);
    window->Present();
}
