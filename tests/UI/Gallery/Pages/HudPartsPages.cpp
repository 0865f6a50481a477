// The heads-up display's own pieces, each on its own: the side panel on both pages, the console with lines of
// every kind, the minimap with the party, the quest tracker, the pending notice and the transfer veil.
#include "Core/Models/PartyModel.h"
#include "Core/Models/QuestTrackerModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Hud/GameConsole.h"
#include "UI/Hud/Minimap.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Hud/SidePanel.h"
#include "UI/Hud/TransferVeil.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/PartyMates.h"
#include "UI/MorvekTheme.h"
#include "Core/Models/HudLayout.h"
#include "engine/scene/Image.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/TextureRect.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Core::Protocol;

namespace {

// Shows pieces of the display without a running game, fed with made-up models and protocol
// messages. Item and FilledPanel supply the side panel's contents, and the other pages fill their
// pieces in place. Models that widgets refer to are static, because the tree still holds those
// widgets after the page function has returned; each is assigned a fresh value before filling, so
// a rebuilt page doesn't begin with old data. Item leaves the slot fields it doesn't name at their
// defaults.
P::ItemSlot Item(uint16_t id, const char* name, int32_t gfx, uint16_t amount, bool equipped = false) {
    P::ItemSlot s;
    s.ItemId = id;
    s.Name = name;
    s.Graphic = gfx;
    s.Amount = amount;
    s.Equipped = equipped;
    return s;
}

// Puts a panel into the tree, sizes it and then fills it part by part, through the same Take calls
// that receive protocol messages. The tree holds the panel; the returned pointer only lets the
// page go on with it, for example to change its tab. The height is used twice, for the panel
// itself and for where its pages end.
SidePanel* FilledPanel(kitgallery::Context& ctx, Vector2 at, float height) {
    auto* panel = new SidePanel(ctx.Gfx, kitgallery::PackChars());
    ctx.Root->AddChild(panel);
    panel->SetPosition(at);
    panel->SetSize({SidePanel::Width, height});
    panel->CharName()->SetText("Aldana");
    panel->Face()->SetHead(1);

    P::Inventory inv;
    // Seven of the 20 places get an item. Places 4 and 7 to 9 stay empty between filled ones, so
    // gaps inside the grid are seen as well as the empty end.
    inv.Slots.resize(20);
    inv.Slots[0] = Item(1, "Espada", 504, 1, true);
    inv.Slots[1] = Item(2, "Arco", 503, 1);
    inv.Slots[2] = Item(3, "Poción roja", 506, 25);
    inv.Slots[3] = Item(4, "Poción azul", 507, 1250);
    inv.Slots[5] = Item(5, "Manzana", 513, 8);
    inv.Slots[6] = Item(6, "Armadura de cuero", 537, 1, true);
    inv.Slots[10] = Item(7, "Pergamino", 609, 3);
    panel->Inventory().Take(inv);
    // Place 3 holds the stack of 1250, so the longest amount is drawn together with the selection
    // mark.
    panel->Inventory().Select(3);

    P::Stats s;
    s.Level = 14, s.Experience = 4200, s.ExperienceNext = 9000;
    s.Hp = 164, s.MaxHp = 210, s.Mana = 88, s.MaxMana = 340, s.Stamina = 70, s.MaxStamina = 90;
    s.Hunger = 62, s.Thirst = 85;
    panel->Stats().Take(s);
    P::StatsBoost boost;
    // Strength stands 3 above its base (21 against 18) and agility exactly on it, which puts a
    // raised and an unraised value in the same picture.
    boost.Strength = 21, boost.StrengthBase = 18, boost.Agility = 18, boost.AgilityBase = 18;
    panel->Stats().Take(boost, 0);
    P::Gold gold;
    gold.OnHand = 15230;
    panel->Purse().Take(gold);

    P::SpellList spells;
    spells.Count = 5;
    // The list has 35 places but only the first five are filled. Places count from 0 and spell
    // numbers from 1, so place 1 holds spell 2.
    spells.Slots.resize(35);
    const char* names[] = {"Dardo mágico", "Curar heridas leves", "Flecha eléctrica", "Invisibilidad", "Tormenta de fuego"};
    for (int i = 0; i < 5; ++i) {
        spells.Slots[size_t(i)].Name = names[i];
        spells.Slots[size_t(i)].Spell = uint16_t(i + 1);
    }
    // Only this place gets an icon; the other four named spells keep the default, so both cases
    // are drawn.
    spells.Slots[1].Icon = 506;
    panel->Spells().Take(spells);
    panel->ShowSafety(true);
    panel->SetPagesBottom(height - Core::HudLayout::BelowPages);  // as the Hud's layout gives it
    return panel;
}

} // namespace

SCREEN_GALLERY_PAGE(HudPartSidePanel, "hud-part-side-panel", 640, 880) {
    FilledPanel(ctx, {12, 0}, 880);
    SidePanel* spells = FilledPanel(ctx, {332, 0}, 880);
    // The panel on the left keeps the tab it was built with, so the two show both sides of the
    // same contents.
    spells->ShowTab(true);
    spells->ClickSpellForTests(2);
}

SCREEN_GALLERY_PAGE(HudPartConsole, "hud-part-console", 620, 200) {
    auto* console = new GameConsole();
    ctx.Root->AddChild(console);
    console->SetPosition({10, 10});
    console->SetSize({600, 180});
    Core::ConsoleModel& m = console->Model();
    m.Add(Core::ConsoleModel::KindSystem, "Bienvenido a Morvek. Escribí /ayuda para ver los comandos.");
    // The bracket tags are part of the player's text, to show what the console makes of markup
    // that arrives in a chat line.
    m.Add(Core::ConsoleModel::KindChat, "Aldana: ¿alguien vende pociones azules? [b]pago bien[/b]");
    m.Add(Core::ConsoleModel::KindFriend, "Bruno te susurra: te espero en el muelle");
    // Of the same kind as the chat line above, but with red, green and blue given, so the kind
    // alone doesn't settle the colour.
    m.Add(Core::ConsoleModel::KindChat, "Tu golpe le quita 42 puntos de vida al lobo.", 0xff, 0x6a, 0x5a);
    Core::ConsoleLine bold;
    bold.Text = "¡Subiste al nivel 15!";
    bold.Red = 0xff, bold.Green = 0xd8, bold.Blue = 0x6a;
    bold.Bold = true;
    // Add is told a kind, while AddTo names the tab itself and takes a whole line, which is how
    // the bold flag gets in. The party line below goes to a different tab in the same way.
    m.AddTo(Core::ConsoleModel::TabGeneral, bold);
    Core::ConsoleLine party;
    party.Text = "Carla: vamos al norte";
    m.AddTo(Core::ConsoleModel::TabParty, party);
}

SCREEN_GALLERY_PAGE(HudPartMinimap, "hud-part-minimap", 300, 200) {
    static Core::PartyModel party;
    party = Core::PartyModel();
    P::PartyState state;
    state.Leader = "Aldana";
    P::PartyMember near = kittest::Mate("Bruno", 2, 0);
    // This mate is on map 1, the map of the position given to the first minimap, while the other
    // is on map 5, so a mate at hand and one elsewhere are both covered.
    near.Map = 1, near.X = 70, near.Y = 30;
    P::PartyMember far = kittest::Mate("Carla", 3, 0);
    far.Map = 5, far.X = 50, far.Y = 50;
    // The own character is in the member list too, under the name that MyName answers, as the map
    // has to tell it from the mates.
    state.Members = {kittest::Mate("Aldana", 1, 0), near, far};
    party.Take(state);

    auto* map = new Minimap([] { return Minimap::Position{46, 58, 1}; });
    map->MapName = [](uint16_t) { return std::string("Ullathorpe"); };
    map->Party = &party;
    map->MyName = [] { return std::string("Aldana"); };
    map->Gfx = &ctx.Gfx;
    map->Chars = &kitgallery::PackChars();
    // Gives the same direction for whichever mate is asked about, more sideways (1) than down
    // (0.4).
    map->MateToward = [](const P::PartyMember&) { return std::optional<Vector2>(Vector2(1, 0.4f)); };
    ctx.Root->AddChild(map);
    map->SetPosition({20, 20});
    auto* unsafe = new Minimap([] { return Minimap::Position{12, 88, 3}; });
    // The first map leaves IsSafe unset; this one answers false and has no party, so the two
    // differ in more than their position.
    unsafe->IsSafe = [] { return false; };
    ctx.Root->AddChild(unsafe);
    unsafe->SetPosition({160, 20});
}

SCREEN_GALLERY_PAGE(HudPartTracker, "hud-part-tracker", 640, 320) {
    // A stretch of the world behind, as the tracker stands over the play area.
    auto* ground = new TextureRect();
    ground->SetTexture(ResourceLoader::Load<Texture2D>("res://assets/minimap/map_0001.png"));
    // The picture's own size no longer sets a minimum for the control, and covering fills 640 by
    // 320 without distortion by cutting off what hangs over.
    ground->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    ground->SetStretchMode(StretchModeEnum::KeepAspectCovered);
    ground->SetSize({640, 320});
    ctx.Root->AddChild(ground);

    // Folding is kept in the model, so each view needs its own; with a shared one, SetFolded below
    // would fold both.
    static Core::QuestTrackerModel open, folded;
    open = Core::QuestTrackerModel();
    folded = Core::QuestTrackerModel();
    P::QuestList list;
    P::TrackedQuest wolves;
    wolves.Title = "Los lobos del bosque";
    wolves.Objectives = {{"Cazar lobos", "3/5", false}, {"Juntar pieles", "5/5", true}};
    P::TrackedQuest letter;
    letter.Title = "Una carta para el herrero";
    letter.Ready = true;
    letter.Objectives = {{"Llevar la carta", "1/1", true}};
    list.Tracked = {wolves, letter};
    P::QuestEntry extra;
    extra.Title = "El puente roto";
    // Three entries against two tracked quests: the last one is known to the player but not
    // followed.
    list.Entries = {P::QuestEntry{wolves.Title, 1, false, ""}, P::QuestEntry{letter.Title, 2, true, ""}, extra};
    for (auto* model : {&open, &folded}) model->Apply(list, 0);

    auto* a = new QuestTrackerView(open);
    ctx.Root->AddChild(a);
    a->SetPosition({10, 10});
    a->SetSize({QuestTrackerView::Width, 300});
    auto* b = new QuestTrackerView(folded);
    folded.SetFolded(true);  // after the view read the saved state
    ctx.Root->AddChild(b);
    b->SetPosition({330, 10});
    b->SetSize({QuestTrackerView::Width, 300});
}

SCREEN_GALLERY_PAGE(HudPartPending, "hud-part-pending", 640, 360) {
    UI::WindowLayer* layer = kitgallery::AddWindowLayer(ctx);
    auto* window = new PendingSystemWindow();
    layer->AddChild(window);
    window->Present("Aviso del servidor",
                    "El servidor se reinicia en 5 minutos para una actualización. Guardá lo que estés haciendo y "
                    "volvé a entrar en unos instantes.");
}

SCREEN_GALLERY_PAGE(HudPartVeil, "hud-part-veil", 480, 300) {
    // The frozen frame: the world as it was drawn before the transfer.
    Ref<Image> world = Image::LoadFromFile("res://assets/minimap/map_0002.png");
    auto* veil = new TransferVeil();
    ctx.Root->AddChild(veil);
    // The lambda holds its own reference to the image, so it stays alive after this function
    // returns. It is set before Begin, together with the answer about the area, so both are in
    // place when the transfer starts.
    veil->CaptureForTests = [world] { return world; };
    veil->SetAreaReady([] { return false; });  // still streaming: the frame holds, dimmed
    veil->Begin();
    // The heads-up display stays live over the veil.
    auto* map = new Minimap([] { return Minimap::Position{30, 70, 2}; });
    ctx.Root->AddChild(map);
    map->SetPosition({352, 152});
}
