// The staff panel's list and world pages: the creature catalogue with summoning, the bots, the bosses and the
// state of the world. Each page shows the model as it stands and asks the server again on the frame's timers.
#include "UI/Gm/GmPanelWindow.h"

#include "UI/Gm/GmPanelParts.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/Stepper.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::GmPanelModel;
using P = MorvekTheme::Palette;
namespace Pr = Core::Protocol;

using GmParts::Caps;
using GmParts::Row;

namespace {
Control* Gap(float height) {
    auto* c = new Control();
    c->SetCustomMinimumSize({0, height});
    return c;
}

// With horizontal scrolling off the list takes the width of the container, and its rows are laid
// out to fit. The minimum of 140 pixels keeps almost three of the 50-pixel rows in view in a low
// window.
void ListScroll(ScrollContainer* scroll, GmListView* list) {
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    scroll->SetCustomMinimumSize({0, 140});
    scroll->SetSizeFlagsVertical(Control::SizeFlags::ExpandFill);
    scroll->AddChild(list);
}

void Sized(engine::Button* b, float w, float h, bool focus = false) {
    b->SetCustomMinimumSize({w, h});
    // Without focus, a click on the button leaves the keyboard where it was, for instance in the
    // search field.
    if (!focus) b->SetFocusMode(Control::FocusModeEnum::None);
}

// Hands back the label it was given, so that a call can stand inside AddChild or be chained.
engine::Label* Wrapped(engine::Label* l, bool fill) {
    l->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    if (fill) l->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    return l;
}

// A titled block of the world page: a gap, the title, a divider, then whatever the caller adds.
void Heading(VBoxContainer* box, const std::string& title, bool gap) {
    if (gap) box->AddChild(Gap(8));
    box->AddChild(Caps(title));
    box->AddChild(MorvekTheme::Divider());
}

// Milliseconds passed since a tick count. The subtraction is unsigned, so a count ahead of the
// clock would wrap round to a huge age; it answers 0 instead. With now at 9000, a then of 5000
// gives 4000 and a then of 9010 gives 0.
uint64_t Since(uint64_t then) {
    const uint64_t now = Time::GetTicksMsec();
    return now > then ? now - then : 0;
}

// With nothing filtered out the text is the total and its noun, as in "40 bots"; otherwise it is
// both numbers without the noun, as in "12 de 40".
std::string Counted(size_t k, size_t n, const std::string& things) {
    return k == n ? std::to_string(n) + " " + things : std::to_string(k) + " de " + std::to_string(n);
}
} // namespace

// ---- Creatures ----

void GmPanelWindow::BuildNpcPage() {
    // The controls exist already and are only styled, placed and connected here. It must run once:
    // a second call would add the same controls and connect the same handlers again.
    _npcPage->AddThemeConstantOverride("separation", 6);
    _npcPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _search->SetPlaceholderText("Buscar NPC por nombre o número…");
    _search->SetThemeTypeVariation("LineEditDark");
    _search->SetClearButtonEnabled(true);
    _search->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _count->SetHorizontalAlignment(HorizontalAlignment::Right);
    _count->SetThemeTypeVariation("LabelMuted");
    _count->SetCustomMinimumSize({96, 0});
    auto* search = Row(8);
    search->AddChild(_search);
    search->AddChild(_count);
    _npcPage->AddChild(search);
    _npcPage->AddChild(ColumnHeads("NPC"));
    _npcPage->AddChild(MorvekTheme::Divider());
    ListScroll(_scroll, _list);
    _npcPage->AddChild(_scroll);
    _list->ActionRequested.Connect([this](int32_t i) {
        // The list reports a row number, which stands for the same position in _npcRows because
        // Refilter fills both in one pass. The check drops a number that does not fit the current
        // rows.
        if (i >= 0 && size_t(i) < _npcRows.size()) AskSummon(_npcRows[size_t(i)]);
    }, this);
    _search->TextChanged.Connect([this](const std::string&) { Refilter(); }, this);
}

void GmPanelWindow::ShowNpcs() {
    // CatalogRequest decides whether there is anything to ask for. It comes before the loaded
    // test, so the first visit sends the request and then shows the loading text until the
    // catalogue is in.
    if (auto request = _model.CatalogRequest()) SendIf(*request);
    if (!_model.NpcsLoaded()) {
        ShowStatus("Cargando los NPCs…");
        return;
    }
    ShowOnly(_npcPage);
    Refilter();
}

// Rebuilds the creature rows from the search text. _npcRows and the list's rows must change
// together and keep the same order, since the summon handler finds its creature by row number.
void GmPanelWindow::Refilter() {
    _npcRows = _model.FilterNpcs(_search->Text());
    _count->SetText(Counted(_npcRows.size(), _model.Npcs().size(), "NPCs"));
    std::vector<GmListView::Row> rows;
    rows.reserve(_npcRows.size());
    for (const auto& e : _npcRows) {
        const std::string number = std::to_string(e.Number);
        GmListView::Row row;
        row.Body = e.Body;
        row.Head = e.Head;
        row.Name = e.Name;
        row.NameColor = e.Hostile ? P::Blood : P::Ink;
        row.Tag = "#" + number;
        row.TagColor = P::InkSoft;
        row.Action = "Invocar";
        row.Tip = e.Name + " · NPC n.º " + number + (e.Hostile ? " · hostil" : "");
        row.ActionTip = "Invocar «" + e.Name + "» a tu alrededor (sin respawn)";
        rows.push_back(std::move(row));
    }
    _list->SetRows(std::move(rows));
    // A new search starts at the top, where its first matches are. The bot and boss lists, which
    // are also rebuilt while someone is reading them, put their position back instead.
    _scroll->SetScrollVertical(0);
}

void GmPanelWindow::AskSummon(const Pr::NpcEntry& entry) {
    static constexpr int32_t MaxSummon = 100;
    // Copied because the entry refers into _npcRows, which a new search replaces while the amount
    // dialog may still be open.
    const uint16_t number = entry.Number;
    // With no amount dialog connected, a press summons a single creature.
    if (!AskAmount) {
        SendIf(Pr::SummonNpcRequest{number, 1});
        return;
    }
    // MaxSummon goes into both the question and the dialog's limit, so the two cannot disagree.
    AskAmount("Invocar", "¿Cuántos «" + entry.Name + "» querés invocar? (máx " + std::to_string(MaxSummon) + ")",
              "Invocar", MaxSummon, [this, number](int32_t n) { SendIf(Pr::SummonNpcRequest{number, n}); });
}

// ---- Bots ----

void GmPanelWindow::BuildBotPage() {
    _botPage->AddThemeConstantOverride("separation", 6);
    _botPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    auto* filters = Row(14);
    for (CycleSelector* c : {_botClass, _botRace, _botWhere}) {
        c->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        filters->AddChild(c);
    }
    // These options are fixed and are set once here. Those of class and race depend on the bots
    // received, so ShowBots fills them.
    _botWhere->SetOptions(GmPanelModel::BotStateOptions());
    _botPage->AddChild(filters);
    auto* levels = Row(6);
    auto* level = Caps("Nivel");
    level->SetCustomMinimumSize({46, 0});
    levels->AddChild(level);
    levels->AddChild(_botMin);
    auto* a = new engine::Label("a");
    a->SetThemeTypeVariation("LabelMuted");
    levels->AddChild(a);
    levels->AddChild(_botMax);
    _botCount->SetHorizontalAlignment(HorizontalAlignment::Right);
    _botCount->SetThemeTypeVariation("LabelMuted");
    _botCount->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    levels->AddChild(_botCount);
    _botPage->AddChild(levels);
    _botPage->AddChild(ColumnHeads("Bot"));
    _botPage->AddChild(MorvekTheme::Divider());
    ListScroll(_botScroll, _botList);
    _botPage->AddChild(_botScroll);
    auto* buttons = Row(8);
    _botOnline->SetThemeTypeVariation("LabelMuted");
    _botOnline->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    buttons->AddChild(_botOnline);
    _withdrawAll->SetThemeTypeVariation("ButtonDanger");
    _withdrawAll->SetCustomMinimumSize({150, 34});
    _withdrawAll->SetTooltipText("Saca del mundo a todos los bots invocados");
    _resetBots->SetThemeTypeVariation("ButtonDanger");
    _resetBots->SetCustomMinimumSize({150, 34});
    _resetBots->SetTooltipText("Vuelve a todos los bots a recién nacidos (nivel 1)");
    Sized(_battlePlay, 190, 34);
    buttons->AddChild(_withdrawAll);
    buttons->AddChild(_resetBots);
    buttons->AddChild(_battlePlay);
    _botPage->AddChild(buttons);

    _botList->ActionRequested.Connect([this](int32_t i) {
        // As with the creatures, the row number is a position in _botRows, which RefilterBots
        // fills in the order of the list.
        if (i >= 0 && size_t(i) < _botRows.size()) ToggleBot(_botRows[size_t(i)]);
    }, this);
    _botList->RowClicked.Connect([this](int32_t i) {
        // Only a bot that exists has a sheet to open, so a click on one not yet created does
        // nothing.
        if (i >= 0 && size_t(i) < _botRows.size() && _botRows[size_t(i)].Exists) OpenBotSheet(_botRows[size_t(i)].Name);
    }, this);
    // Sent without asking, unlike the reset below, which cannot be undone.
    _withdrawAll->Pressed.Connect([this] { SendIf(Pr::GmCommandRequest{GmPanelModel::OpWithdrawBots}); }, this);
    _resetBots->Pressed.Connect([this] {
        // Without a confirmation dialog the reset does nothing at all, where withdrawing a boss or
        // restricting the server would go ahead unasked.
        if (!Confirm) return;
        Confirm("Resetear bots",
                "Todos los bots vuelven a nacer: nivel 1, kit de newbie, sin oro ganado, sin rango de facción ni "
                "misiones. Los que están en el mundo salen y vuelven a entrar recién nacidos. No se toca nada de los "
                "jugadores. No se puede deshacer.",
                "Resetear", [this] { SendIf(Pr::GmCommandRequest{GmPanelModel::OpResetBots}); });
    }, this);
    // Asks for the opposite of the mode the model holds at the time of the press, not of the one
    // it held when the page was built.
    _battlePlay->Pressed.Connect([this] { SendIf(Pr::BotBattlePlayRequest{!_model.BattlePlay()}); }, this);
    for (CycleSelector* c : {_botClass, _botRace, _botWhere}) c->Changed.Connect([this] { RefilterBots(); }, this);
    // The two handlers keep the minimum from passing the maximum by dragging the other bound
    // along. With 10 to 20 chosen, raising the minimum to 25 gives 25 to 25, and lowering the
    // maximum to 5 gives 5 to 5.
    _botMin->Changed.Connect([this](int32_t v) {
        if (_botMax->Value() < v) _botMax->Set(v, false);
        RefilterBots();
    }, this);
    _botMax->Changed.Connect([this](int32_t v) {
        if (v < _botMin->Value()) _botMin->Set(v, false);
        RefilterBots();
    }, this);
}

Core::BotFilter GmPanelWindow::BotFilterNow() const {
    // The values are matched to the fields of BotFilter by position, so their order here must
    // follow the order there. Swapping the two levels, for example, would still compile and would
    // filter wrongly.
    return {_botClass->Value(), _botRace->Value(), _botMin->Value(), _botMax->Value(), _botWhere->Value()};
}

// Settles in turn whether to ask for the list, whether to show the loading text, whether a sheet
// opened from this page takes its place, and only then draws the list. Asking comes first so that
// the bots are kept fresh while a sheet covers them.
void GmPanelWindow::ShowBots() {
    // Shown afresh, ask at once; while shown, the frame's timer asks. Asking on every model change would answer
    // each list with another request.
    if (_fresh || _botRefresh <= 0)
        if (auto request = _model.BotListRequest()) {
            SendIf(*request);
            // The countdown restarts only when a request was really sent. If the model had none to
            // give, the next call tries again.
            _botRefresh = BotRefreshS;
        }
    if (!_model.BotsLoaded()) {
        ShowStatus("Cargando los bots…");
        return;
    }
    // A sheet opened from a bot row is shown in place of the list for as long as the model keeps
    // it open.
    if (_sheetFromBots && _model.OpenSheet()) {
        ShowSheet(_model.OpenSheet());
        return;
    }
    ShowOnly(_botPage);
    // The selectors are refilled only when the model's version differs from the one last shown, so
    // showing the same data again leaves them alone. A negative _botsShown stands for a page not
    // shown before.
    if (_botsShown != int32_t(_model.Version())) {
        auto options = [this](const std::vector<int>& ids, bool classes) {
            // The first option has the value 0 and stands for no restriction. The others carry the
            // id, labelled with its name from Balance when there is one and otherwise with its
            // number, as in "Clase 3".
            std::vector<CycleSelector::Option> out{{"Todas", 0}};
            for (int id : ids) {
                std::string label = (classes ? "Clase " : "Raza ") + std::to_string(id);
                if (Balance) {
                    if (classes) {
                        if (const auto* c = Balance->Class(id)) label = c->Name;
                    } else if (const auto* r = Balance->Race(id)) {
                        label = r->Name;
                    }
                }
                out.emplace_back(label, id);
            }
            return out;
        };
        // The choices are read before the options are replaced and set again afterwards, so that
        // fresh data does not reset the filter someone has picked.
        const int32_t cls = _botClass->Value(), race = _botRace->Value();
        _botClass->SetOptions(options(_model.ClassIds(), true));
        _botRace->SetOptions(options(_model.RaceIds(), false));
        _botClass->SetValue(cls);
        _botRace->SetValue(race);
        const auto range = _model.Levels();
        auto r = range;
        // On the first showing the bounds take the whole range of levels. Later on they are
        // derived from the range before, the new one and the current picks.
        if (_botsShown >= 0) r = GmPanelModel::DeriveLevels(_botLevels, range, _botMin->Value(), _botMax->Value());
        _botMin->Set(r.first, false);
        _botMax->Set(r.second, false);
        // Stored only after DeriveLevels has run, which needs the previous range to compare with
        // the new one.
        _botLevels = range;
    }
    _botsShown = int32_t(_model.Version());
    // Runs even when the version has not changed, since the list and its counts are drawn from
    // here.
    RefilterBots();
}

// Rebuilds the rows, the counts and the buttons from the model and the current filter. It is
// called for each filter change and each time the list is shown, so it keeps nothing of its
// previous result except the scroll position.
void GmPanelWindow::RefilterBots() {
    // Remembered before the rows are replaced and set again at the end; otherwise each refresh
    // could throw the reader back to another place in the list.
    const int scroll = _botScroll->ScrollVertical();
    _botRows = _model.FilterBots(BotFilterNow());
    const size_t n = _model.Bots().size();
    const int created = _model.CreatedCount();
    std::string count = Counted(_botRows.size(), n, "bots");
    // Added only while some bots are still to be created: of 40 bots with 25 created it reads "40
    // bots · 25 creados". The test for a negative count must come first, because the cast would
    // turn it into a huge number.
    if (created >= 0 && size_t(created) < n) count += " · " + std::to_string(created) + " creados";
    _botCount->SetText(count);
    const int m = _model.InWorldCount();
    _botOnline->SetText(m == 0 ? "Ningún bot en el mundo"
                        : m == 1 ? "1 bot en el mundo"
                                 : std::to_string(m) + " bots en el mundo");
    _withdrawAll->SetDisabled(m == 0);
    const auto [caption, tip] = GmPanelModel::BattlePlayCaption(_model.BattlePlay());
    _battlePlay->SetText(caption);
    _battlePlay->SetTooltipText(tip);
    _battlePlay->SetThemeTypeVariation(_model.BattlePlay() ? "ButtonPrimary" : "");
    std::vector<GmListView::Row> rows;
    rows.reserve(_botRows.size());
    for (const auto& b : _botRows) {
        const auto side = GmPanelModel::SideColour(b.Side);
        GmListView::Row row;
        row.Body = b.Body;
        row.Head = b.Head;
        row.Name = b.Name;
        // The full description is built with the help of Balance, so without it the line falls
        // back to the level alone.
        row.Sub = Balance ? GmPanelModel::BotDescription(b, Balance) : "Nivel " + std::to_string(b.Level);
        row.NameColor = Color8(side[0], side[1], side[2]);
        // The battle is tested first, so a bot marked both as in battle and as in the world shows
        // the battle. One that exists but is in neither gets no tag.
        row.Tag = b.InBattle ? "En el Battle" : b.InWorld ? "En el mundo" : b.Exists ? "" : "Sin crear";
        row.TagColor = b.Exists ? P::GoldHi : P::InkSoft;
        row.Action = GmPanelModel::BotActionCaption(b);
        row.Hot = b.InWorld;
        row.Tip = b.Name + " · " + GmPanelModel::SideName(b.Side) + " · bot n.º " + std::to_string(b.Number) +
                  (b.Exists ? " · click: su ficha (estadísticas, inventario, ir a su posición)" : " · todavía no existe");
        // The same states as the button's caption must cover, told in full: a bot not yet created
        // comes before all others, and the last branch is the bot that exists but is nowhere.
        if (!b.Exists)
            row.ActionTip = "Crear a " + b.Name + ": existe desde ahora (se guarda en el mundo) y aparece a tu lado";
        else if (b.InBattle)
            row.ActionTip = "Sacar a " + b.Name + " del Battle Server (no se guarda nada)";
        else if (b.InWorld)
            row.ActionTip = "Sacar a " + b.Name + " del mundo (se guarda)";
        else
            row.ActionTip = "Invocar a " + b.Name +
                            " a tu lado: vive solo como un jugador (caza, compra, muere y vuelve; pelea con el otro "
                            "bando). Si estás en el Battle Server entra al battle: al máximo, toma spots y pelea duelos";
        rows.push_back(std::move(row));
    }
    _botList->SetRows(std::move(rows));
    _botScroll->SetScrollVertical(scroll);
}

// The state in the entry decides which request BotAction builds, and it leaves at once, without a
// question.
void GmPanelWindow::ToggleBot(const Pr::BotEntry& entry) { SendIf(GmPanelModel::BotAction(entry)); }

void GmPanelWindow::OpenBotSheet(const std::string& name) {
    // Set before the sheet is asked for, so that when the answer arrives ShowBots shows it instead
    // of the list. The countdown starts afresh along with it, because this request already brings
    // the newest sheet.
    _sheetFromBots = true;
    _botSheetRefresh = BotRefreshS;
    SendIf(Pr::CharacterSheetRequest{name});
}

// ---- Bosses ----

void GmPanelWindow::BuildBossPage() {
    _bossPage->AddThemeConstantOverride("separation", 6);
    _bossPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _bossHint->SetThemeTypeVariation("LabelMuted");
    Wrapped(_bossHint, false);
    _bossPage->AddChild(_bossHint);
    _bossPage->AddChild(ColumnHeads("Boss"));
    _bossPage->AddChild(MorvekTheme::Divider());
    ListScroll(_bossScroll, _bossList);
    _bossPage->AddChild(_bossScroll);
    _bossList->ActionRequested.Connect([this](int32_t i) {
        // The row number is a position in _bossRows, replaced by RefreshBosses together with the
        // rows of the list.
        if (i >= 0 && size_t(i) < _bossRows.size()) ToggleBoss(_bossRows[size_t(i)]);
    }, this);
}

void GmPanelWindow::ShowBosses() {
    // With the bosses loaded this only draws them, and no request leaves from here.
    if (_model.BossesLoaded()) {
        ShowOnly(_bossPage);
        RefreshBosses();
        return;
    }
    if (_bossRefresh <= 0 || !_bossPage->Visible()) {
        SendIf(Pr::GmCommandRequest{GmPanelModel::OpBosses});
        _bossRefresh = 3;
    }
    ShowStatus("Cargando los bosses…");
}

// Draws the boss rows from the last answer and the time passed since it came, so calling it again
// moves the state lines on without a new answer from the server.
void GmPanelWindow::RefreshBosses() {
    const int scroll = _bossScroll->ScrollVertical();
    _bossRows = _model.Bosses();
    // One age for all the rows: they came in the same answer, so an answer received 4 seconds ago
    // gives each of them 4000.
    const uint64_t e = Since(_model.BossesReceivedMs());
    std::vector<GmListView::Row> rows;
    rows.reserve(_bossRows.size());
    for (const auto& b : _bossRows) {
        GmListView::Row row;
        row.Body = b.Body;
        row.Head = b.Head;
        row.Name = b.Name;
        row.Sub = GmPanelModel::BossStateLine(b, e);
        row.NameColor = b.InWorld ? P::Blood : P::Ink;
        row.Tag = b.InWorld ? "En el mundo" : "";
        row.TagColor = P::GoldHi;
        row.Action = b.InWorld ? "Retirar" : "Aparecer";
        row.Hot = b.InWorld;
        // Boss indices start at 0 and are shown from 1, so index 0 reads "boss n.º 1". The
        // requests carry the index as it is.
        row.Tip = b.Name + " · boss n.º " + std::to_string(b.Index + 1) + " · NPC n.º " + std::to_string(b.Creature);
        row.ActionTip = b.InWorld ? "Sacar a " + b.Name + " y su escolta del mundo (vuelve en su próximo ciclo)"
                                  : "Hacer aparecer a " + b.Name + " ya, en su lugar y con su escolta (se avisa a todos)";
        rows.push_back(std::move(row));
    }
    _bossList->SetRows(std::move(rows));
    // Back to where the reader was, since these rows are rebuilt while the page is open.
    _bossScroll->SetScrollVertical(scroll);
}

// Spawning goes out at once, while withdrawing asks first when a confirmation dialog is connected
// and goes ahead without one when it is not.
void GmPanelWindow::ToggleBoss(const Pr::BossEntry& entry) {
    // Copied because the entry refers into _bossRows, which a refresh replaces while the
    // confirmation may still be open.
    const uint16_t index = entry.Index;
    if (!entry.InWorld) {
        SendIf(Pr::BossSpawnRequest{index});
        return;
    }
    if (!Confirm) {
        SendIf(Pr::BossWithdrawRequest{index});
        return;
    }
    Confirm("Retirar boss",
            entry.Name + " y su escolta salen del mundo sin dejar nada (se avisa a todos por consola) y vuelven a "
                         "aparecer en su próximo ciclo.",
            "Retirar", [this, index] { SendIf(Pr::BossWithdrawRequest{index}); });
}

// ---- World ----

void GmPanelWindow::BuildWorldPage() {
    // Blocks appear in the order in which they are added here. Texts and captions that depend on
    // the server's state are left to RefreshWorld, which has to run before the page means
    // anything.
    _worldPage->AddThemeConstantOverride("separation", 10);
    Heading(_worldPage, "Guardado del mundo", false);
    _worldState->SetThemeTypeVariation("LabelCaps");
    _worldNext->SetThemeTypeVariation("LabelMuted");
    _worldOnline->SetThemeTypeVariation("LabelMuted");
    for (engine::Label* l : {_worldState, _worldLast, _worldNext}) _worldPage->AddChild(Wrapped(l, false));
    _worldPage->AddChild(_worldOnline);
    _saveNow->SetThemeTypeVariation("ButtonPrimary");
    Sized(_saveNow, 190, 40);
    _saveNow->SetTooltipText("Guarda personajes, clanes y bóvedas en segundo plano (el juego no se detiene)");
    // Inside a row of its own the button keeps its 190 pixels; added straight to the vertical box
    // it would be stretched to the full width.
    auto* save = new HBoxContainer();
    save->AddChild(_saveNow);
    _worldPage->AddChild(save);

    Heading(_worldPage, "Clima", true);
    auto* rain = Row(12);
    rain->AddChild(Wrapped(_rainState, true));
    Sized(_rain, 190, 40);
    rain->AddChild(_rain);
    _worldPage->AddChild(rain);

    auto box = [this](VBoxContainer* b, const std::string& title, engine::Label* text, engine::Button* button,
                      float width) {
        // These blocks start hidden, and RefreshWorld shows each one once the model says that the
        // user has the right to it.
        b->SetVisible(false);
        Heading(b, title, true);
        auto* row = Row(12);
        Wrapped(text, true)->SetVerticalAlignment(VerticalAlignment::Center);
        row->AddChild(text);
        Sized(button, width, 34);
        row->AddChild(button);
        b->AddChild(row);
        _worldPage->AddChild(b);
    };
    box(_autoSpectate, "Espectar",
        new engine::Label("Va mostrando al azar a los personajes y bots en línea, de a uno, entre 25 y 30 segundos "
                          "cada uno. Escape para volver."),
        _autoSpectateBtn, 220);
    box(_restrictBox, "Acceso", _restrictState, _restrict, 220);
    box(_battleBox, "Battle Server", _battleState, _battleOpen, 240);

    _saveNow->Pressed.Connect([this] {
        SendIf(Pr::GmCommandRequest{GmPanelModel::OpSave});
        _saveWait = _model.WorldReceivedMs();
        // Disabled in the handler itself, not at the next refresh, so a second quick press cannot
        // send another save.
        _saveNow->SetDisabled(true);
    }, this);
    _rain->Pressed.Connect([this] { SendIf(Pr::GmCommandRequest{GmPanelModel::OpRain}); }, this);
    _autoSpectateBtn->Pressed.Connect([this] { SendIf(Pr::GmCommandRequest{GmPanelModel::OpAutoSpectate}); }, this);
    _restrict->Pressed.Connect([this] {
        // Opening the server takes effect at once. Restricting it throws out the connected
        // players, so that direction asks first when it can.
        if (_model.World() && _model.World()->Restricted) {
            SendIf(Pr::RestrictServerRequest{false});
            return;
        }
        if (!Confirm) {
            SendIf(Pr::RestrictServerRequest{true});
            return;
        }
        Confirm("Restringir servidor",
                "Solo el staff va a poder jugar: se echa ya a todos los usuarios conectados y se retiran los bots del "
                "mundo. Nadie más puede entrar ni vuelven los bots hasta que lo abras.",
                "Restringir", [this] { SendIf(Pr::RestrictServerRequest{true}); });
    }, this);
    _battleOpen->Pressed.Connect([this] {
        const auto& w = _model.World();
        // The button closes or opens depending on the current state, so without a known state
        // there is no direction to choose.
        if (!w) return;
        if (!w->BattleServer) {
            SendIf(Pr::BattleServerRequest{true});
            return;
        }
        // The model gives a text only when disabling calls for a question. With no text, or with
        // no dialog to show it, the request goes out directly.
        const auto text = GmPanelModel::DisableBattleConfirm(*w);
        if (text && Confirm) {
            Confirm("Deshabilitar Battle Server", *text, "Deshabilitar",
                    [this] { SendIf(Pr::BattleServerRequest{false}); });
            return;
        }
        SendIf(Pr::BattleServerRequest{false});
    }, this);
}

void GmPanelWindow::ShowWorld() {
    // Once a status is known the page is drawn from it and nothing is asked for here.
    if (_model.World()) {
        ShowOnly(_worldPage);
        RefreshWorld();
        return;
    }
    if (_worldRefresh <= 0 || !_worldPage->Visible()) {
        SendIf(Pr::GmCommandRequest{GmPanelModel::OpWorld});
        _worldRefresh = WorldRefreshS;
    }
    ShowStatus("Consultando el estado del mundo…");
}

// Brings the whole page in line with the model. Each caption and look is set for both of its
// states, because the same controls are reused and would otherwise keep the look of the state
// before.
void GmPanelWindow::RefreshWorld() {
    // The rights are applied before the test for a status, so the blocks follow them even while no
    // status has arrived.
    _autoSpectate->SetVisible(_model.CanSpectate());
    _restrictBox->SetVisible(_model.CanControlAccess());
    _battleBox->SetVisible(_model.CanControlAccess());
    const auto& w = _model.World();
    if (!w) return;
    _restrictState->SetText(w->Restricted
                                ? "Servidor restringido: solo el staff puede jugar; los bots no vuelven al mundo."
                                : "Servidor abierto para todos (usuarios y bots).");
    _restrict->SetText(w->Restricted ? "Abrir servidor" : "Restringir servidor");
    // An empty variation gives the button back its plain look.
    _restrict->SetThemeTypeVariation(w->Restricted ? "" : "ButtonDanger");
    _battleState->SetText(GmPanelModel::BattleStateText(*w));
    _battleOpen->SetText(GmPanelModel::BattleOpenCaption(*w));
    _battleOpen->SetThemeTypeVariation(w->BattleServer ? "ButtonDanger" : "");
    // Milliseconds since the status arrived. The three lines below take it into account, so their
    // times can move on between two answers from the server.
    const uint64_t e = Since(_model.WorldReceivedMs());
    _worldState->SetText(GmPanelModel::WorldStateLine(*w, e));
    _worldLast->SetText(GmPanelModel::LastSaveLine(*w, e));
    _worldNext->SetText(GmPanelModel::NextSaveLine(*w, e));
    // White leaves the label's own colour as it is, which undoes the golden tint once the save has
    // ended.
    _worldState->SetModulate(w->Saving ? P::GoldHi : Color::White());
    _worldOnline->SetText(w->PlayersOnline == 1 ? "1 jugador conectado."
                                                : std::to_string(w->PlayersOnline) + " jugadores conectados.");
    // After a press the button waits for a status newer than the one on screen then.
    if (_saveWait && *_saveWait != _model.WorldReceivedMs()) _saveWait.reset();
    // Two separate reasons to hold the button: the server reports a save under way, or a press
    // here has not been followed by a newer status yet.
    _saveNow->SetDisabled(w->Saving || _saveWait.has_value());
    _saveNow->SetText(w->Saving ? "Guardando…" : "Guardar ahora");
    _rainState->SetText(w->Raining ? "Está lloviendo en todo el mundo (no en dungeons ni bajo techo). Afuera no se "
                                     "regenera vida ni energía."
                                   : "No llueve. Llueve sola cada 65 minutos, hasta 5 minutos.");
    _rain->SetText(w->Raining ? "Parar la lluvia" : "Hacer llover");
    _rain->SetThemeTypeVariation(w->Raining ? "ButtonDanger" : "");
}

} // namespace Morvek::UI
