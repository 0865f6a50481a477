/*
 * Declares the window's controls, the timers that _Process counts down, and the rows, page numbers
 * and versions remembered for its pages. Present and Toggle are the way in, Rebuild and
 * ShowSection choose the page, and each section has a Show method of its own. Requests leave
 * through hooks that the owner sets, and answers come back through the model. The controls are raw
 * pointers that belong to the scene tree once _Ready has placed them, so from then on the window
 * must not delete them in its destructor.
 */
#pragma once
// The staff panel: one window holding every staff page, with one tab per section the server allows the staff
// member's rank. It shows the panel model and re-shows the current section when the model's version changes;
// every action leaves as a request through Send. Ranks checked here only decide what is shown: the server checks
// every staff request again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/Balance.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/GmPanelModel.h"
#include "Morvek.h"
#include "UI/Gm/GmListView.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/WindowParts.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

// Declared only, since the class just holds pointers to them. Code that calls methods on one
// through a probe must include its header itself.
class CycleSelector;
class GmPortrait;
class SheetDot;
class SkillMeter;
class StatBar;
class Stepper;

class GmPanelWindow : public ParchmentWindow {
public:
    // Seconds between requests while the page is visible. BotRefreshS times both the bot list and
    // a sheet opened from it; the boss page has its 3 s written in _Process.
    static constexpr double BotRefreshS = 3, WorldRefreshS = 5, CharRefreshS = 8;
    // Waits in seconds, for timers that fire once they drop below zero.
    static constexpr double TypeDebounceS = 0.35, PickDebounceS = 0.05;
    // Taken from the model, so a change of limit there reaches this window without a second edit.
    static constexpr int64_t ExpCap = Core::GmPanelModel::MaxExperienceGift, GoldCap = Core::GmPanelModel::MaxGold;
    static constexpr int32_t ItemMax = 10000;
    // "Sin oro" is a marker, not an amount: it empties the purse and is never added to anything.
    static constexpr int64_t NoGold = INT64_MIN;
    // Label is a borrowed pointer and must point to text that outlives the entry, such as a string
    // literal. Check a gold Amount for NoGold before doing arithmetic: INT64_MIN plus any negative
    // number overflows.
    struct Quick {
        const char* Label;
        int64_t Amount;
    };
    static const std::vector<Quick>& ExpQuick();
    static const std::vector<Quick>& GoldQuick();

    using AskAmountFn = std::function<void(const std::string& title, const std::string& question,
                                           const std::string& verb, int32_t max, std::function<void(int32_t)> ok)>;
    using AskJailFn = std::function<void(const std::string& name, bool online,
                                         std::function<void(int32_t minutes, const std::string& reason)> ok)>;

    // The model and both tables are kept as references, so they must outlive the window.
    GmPanelWindow(Core::GmPanelModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);
    ~GmPanelWindow() override;

    // May stay empty: SendIf then drops the request without notice and the window goes on showing
    // what the model holds.
    WindowParts::SendFn Send;
    WindowParts::ConfirmFn Confirm;
    // The amount comes back through ok and not as a return value, possibly after the caller has
    // returned, so ok should capture what it needs by value.
    AskAmountFn AskAmount;
    // Answers through ok as well, with the minutes and the reason together.
    AskJailFn AskJail;
    // Borrowed, and null until the owner sets it, so check it before use.
    const Core::Data::Balance* Balance = nullptr;

    // Calling it on a window that is already open asks for the rank again and shows the current
    // section afresh.
    void Present();
    void Toggle();
    // Can be called repeatedly: while the allowed sections stay the same it keeps the tab buttons
    // and only shows the section again.
    void Rebuild();
    // Takes the key as given, without looking it up in the model's sections. Rebuild and the tabs
    // pass only allowed keys; any other caller has to see to that itself.
    void ShowSection(const std::string& key);
    void ShowStatus(const std::string& text);
    // The last key given to ShowSection, empty before the first. ShowStatus does not clear it, so
    // it can name a section that is not on screen or that the rank no longer has.
    const std::string& Section() const { return _section; }
    // Returns a row without a parent; the caller must add it to a container, which then owns it.
    // The title takes the width that the actions heading leaves free.
    static HBoxContainer* ColumnHeads(const std::string& title);
    static std::string FormatExp(int64_t amount);

    // Creatures.
    void ShowNpcs();
    void Refilter();
    void AskSummon(const Core::Protocol::NpcEntry& entry);
    // Bots.
    Core::BotFilter BotFilterNow() const;
    // Runs when the tab is chosen and again whenever Rebuild shows the section for new data, as do
    // the Show methods of the other sections. It must therefore bear repeated calls; _fresh tells
    // the two cases apart.
    void ShowBots();
    void RefilterBots();
    void ToggleBot(const Core::Protocol::BotEntry& entry);
    void OpenBotSheet(const std::string& name);
    // Bosses and world.
    void ShowBosses();
    // Called every second while the boss page is visible, whether or not an answer has arrived, so
    // it should stay cheap.
    void RefreshBosses();
    void ToggleBoss(const Core::Protocol::BossEntry& entry);
    void ShowWorld();
    // Has the same one-second rhythm as RefreshBosses, next to the world request that goes out
    // every five seconds.
    void RefreshWorld();

    // Character search.
    Core::CharacterSearchFilter CharFilterNow() const;
    // Pages count from 0. _Process calls this with the current page when a refresh is due, but for
    // a changed filter it calls SendCharSearch(0) directly.
    void AskChars(int page);
    void ShowChars();
    // Items.
    void AskItems(int page);
    void ShowItems();
    // The sheet.
    void ShowSheet(const std::shared_ptr<const Core::Protocol::CharacterSheet>& sheet);
    void ShowSheetTab(const std::string& tab, bool keepScroll);
    void FitGrids();
    void AskJailNow();

    // Probes.
    HBoxContainer* TabsForTests() const { return _tabs; }
    // The probes from here to SheetScrollForTests return controls made in the constructor, so they
    // are not null even before _Ready. The caller must not delete them.
    engine::Label* StatusForTests() const { return _status; }
    VBoxContainer* CharPageForTests() const { return _charPage; }
    VBoxContainer* NpcPageForTests() const { return _npcPage; }
    LineEdit* NpcSearchForTests() const { return _search; }
    engine::Label* NpcCountForTests() const { return _count; }
    GmListView* NpcListForTests() const { return _list; }
    ScrollContainer* NpcScrollForTests() const { return _scroll; }
    VBoxContainer* BotPageForTests() const { return _botPage; }
    CycleSelector* BotClassForTests() const { return _botClass; }
    CycleSelector* BotRaceForTests() const { return _botRace; }
    CycleSelector* BotWhereForTests() const { return _botWhere; }
    Stepper* BotMinForTests() const { return _botMin; }
    Stepper* BotMaxForTests() const { return _botMax; }
    engine::Label* BotCountForTests() const { return _botCount; }
    engine::Label* BotOnlineForTests() const { return _botOnline; }
    engine::Button* WithdrawAllForTests() const { return _withdrawAll; }
    engine::Button* ResetBotsForTests() const { return _resetBots; }
    engine::Button* BattlePlayForTests() const { return _battlePlay; }
    GmListView* BotListForTests() const { return _botList; }
    ScrollContainer* BotScrollForTests() const { return _botScroll; }
    VBoxContainer* BossPageForTests() const { return _bossPage; }
    GmListView* BossListForTests() const { return _bossList; }
    ScrollContainer* BossScrollForTests() const { return _bossScroll; }
    VBoxContainer* WorldPageForTests() const { return _worldPage; }
    ScrollContainer* WorldScrollForTests() const { return _worldScroll; }
    engine::Label* WorldStateForTests() const { return _worldState; }
    engine::Label* WorldOnlineForTests() const { return _worldOnline; }
    engine::Label* RainStateForTests() const { return _rainState; }
    engine::Label* RestrictStateForTests() const { return _restrictState; }
    engine::Label* BattleStateForTests() const { return _battleState; }
    engine::Button* SaveNowForTests() const { return _saveNow; }
    engine::Button* RainForTests() const { return _rain; }
    engine::Button* AutoSpectateForTests() const { return _autoSpectateBtn; }
    engine::Button* RestrictForTests() const { return _restrict; }
    engine::Button* BattleOpenForTests() const { return _battleOpen; }
    VBoxContainer* AutoSpectateBoxForTests() const { return _autoSpectate; }
    VBoxContainer* RestrictBoxForTests() const { return _restrictBox; }
    VBoxContainer* BattleBoxForTests() const { return _battleBox; }
    VBoxContainer* ItemPageForTests() const { return _itemPage; }
    VBoxContainer* SheetPageForTests() const { return _sheetPage; }
    LineEdit* CharNameForTests() const { return _charName; }
    LineEdit* CharAccountForTests() const { return _charAccount; }
    CycleSelector* CharClassForTests() const { return _charClass; }
    CycleSelector* CharRaceForTests() const { return _charRace; }
    Stepper* CharMinForTests() const { return _charMin; }
    Stepper* CharMaxForTests() const { return _charMax; }
    engine::Label* CharCountForTests() const { return _charCount; }
    GmListView* CharListForTests() const { return _charList; }
    ScrollContainer* CharScrollForTests() const { return _charScroll; }
    engine::Button* PrevForTests() const { return _prev; }
    engine::Button* NextForTests() const { return _next; }
    engine::Label* PageLabelForTests() const { return _pageLabel; }
    LineEdit* ItemNameForTests() const { return _itemName; }
    CycleSelector* ItemTypeForTests() const { return _itemType; }
    engine::Label* ItemCountForTests() const { return _itemCount; }
    GmListView* ItemListForTests() const { return _itemList; }
    engine::Button* ItemPrevForTests() const { return _itemPrev; }
    engine::Button* ItemNextForTests() const { return _itemNext; }
    engine::Label* SheetNameForTests() const { return _sheetName; }
    engine::Label* SheetSubForTests() const { return _sheetSub; }
    engine::Label* SheetMetaForTests() const { return _sheetMeta; }
    engine::Label* SheetStateForTests() const { return _sheetState; }
    SheetDot* SheetDotForTests() const { return _sheetDot; }
    StatBar* SheetExpForTests() const { return _sheetExp; }
    engine::Button* SpectateForTests() const { return _spectateBtn; }
    engine::Button* GotoForTests() const { return _gotoBtn; }
    engine::Button* BringForTests() const { return _bringBtn; }
    engine::Button* JailForTests() const { return _jailBtn; }
    engine::Button* BackForTests() const { return _backBtn; }
    HBoxContainer* SheetTabsForTests() const { return _sheetTabs; }
    ScrollContainer* SheetScrollForTests() const { return _sheetScroll; }
    const std::string& SheetTabForTests() const { return _sheetTab; }
    Control* SheetPageOf(const std::string& tab) const;
    const std::vector<GridContainer*> GridsForTests() const;
    // The editor controls are not made in the constructor. This probe and the other editor probes
    // give null until a sheet page has built its editor.
    LineEdit* ExpEditForTests() const { return _expEdit; }
    engine::Button* GiveExpForTests() const { return _giveExp; }
    LineEdit* GoldEditForTests() const { return _goldEdit; }
    engine::Button* SaveGoldForTests() const { return _saveGold; }
    const std::vector<Stepper*>& SkillStepsForTests() const { return _skillSteps; }
    engine::Button* SaveSkillsForTests() const { return _saveSkills; }
    engine::Button* UndoSkillsForTests() const { return _undoSkills; }
    engine::Label* SkillDirtyForTests() const { return _skillDirty; }
    // The tile list starts empty, so even index 0 gives null until skill tiles exist. The two
    // probes below keep to the same rule.
    PanelContainer* SkillTileForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Panel : nullptr; }
    SkillMeter* SkillMeterForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Meter : nullptr; }
    engine::Label* SkillNameForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Name : nullptr; }
    engine::Button* QuickButtonForTests(const std::string& tab, const std::string& label) const;

protected:
    void _Ready() override;
    // Returns at once while the window is hidden, so no requests go out then; model changes made
    // meanwhile are picked up by the Rebuild in Present.
    void _Process(double delta) override;

private:
    // Groups the controls of one tile. The pointers are borrowed from the scene tree and start as
    // null, so a tile that is only partly filled can still be tested.
    struct Tile {
        PanelContainer* Panel = nullptr;
        engine::Label* Name = nullptr;
        SkillMeter* Meter = nullptr;
        HBoxContainer* Row = nullptr;
    };
    // The fields have no defaults, so give all three when making one. Inside this struct the name
    // Control means the field and hides the class.
    struct Grid {
        GridContainer* Control;
        float MinWidth;
        int MaxColumns;
    };

    void ClearTabs();
    // _Process chooses its timers by which page is visible, so this call also decides which
    // periodic requests run.
    void ShowOnly(Control* page);
    std::string CurrentOr(const std::string& fallback) const;
    // The one check for a missing hook. Use it in place of Send, since calling an empty
    // std::function throws.
    void SendIf(const Core::Protocol::ClientMessage& m) const {
        if (Send) Send(m);
    }

    // _Ready calls this and the other page builders once each, just before the page joins the
    // column. They fill containers that already exist and must not be called again.
    void BuildNpcPage();
    void BuildBotPage();
    void BuildBossPage();
    void BuildWorldPage();

    void BuildCharPage();
    void BuildSheetPage();
    void BuildItemPage();
    void OpenSheet(const Core::Protocol::CharacterSearchRow& row);
    // Sends without touching the bookkeeping in _Process, which sets the page number, the refresh
    // timer and _charsAsked before the call.
    void SendCharSearch(int page);
    void AskCreate(const Core::Protocol::ItemEntry& entry);
    // Takes no page, unlike SendCharSearch, so _itemPageNo has to be set before the call.
    void SendItemSearch();

    // Sheet pages.
    GridContainer* FlowGrid(float minWidth, int maxColumns);
    static Control* Spacer(float height);
    std::pair<PanelContainer*, VBoxContainer*> Card(const std::string& title, const std::optional<std::string>& note);
    static HBoxContainer* KeyValue(const std::string& key, const std::string& value, std::optional<Color> tint = {});
    static VBoxContainer* KeyBlock(const std::string& key, const std::string& value, std::optional<Color> colour = {});
    Tile SkillTile(const std::string& name);
    Control* BuildSummary(const Core::Protocol::CharacterSheet& s);
    Control* BuildInventory(const Core::Protocol::CharacterSheet& s);
    Control* BuildPenalties(const Core::Protocol::CharacterSheet& s);
    Control* BuildSkillsReadOnly(const Core::Protocol::CharacterSheet& s);
    void AddSheetPage(const std::string& tab, Control* page);
    std::string ExperienceText(const Core::Protocol::CharacterSheet& s) const;

    // Editors.
    Control* BuildExpEditor(const Core::Protocol::CharacterSheet& s);
    Control* BuildGoldEditor(const Core::Protocol::CharacterSheet& s);
    Control* BuildSkillEditor(const Core::Protocol::CharacterSheet& s);
    void RefreshExpButton();
    void GiveExpNow();
    void RefreshGoldButton();
    void SaveGoldNow();
    void RefreshSkillButtons();
    void SaveSkills();
    void ForgetEditors();

    Core::GmPanelModel& _model;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    bool _laidOut = false;

    // Model version at the last Rebuild. The -1 stands for none yet.
    int32_t _shown = -1;
    HBoxContainer* _tabs;
    PanelContainer* _page;
    engine::Label* _status;
    // _tabsFor is the fingerprint of the sections that the tab buttons were made for. It is
    // separate from _section, which changes with each switch while the buttons stay.
    std::string _section, _tabsFor;
    VBoxContainer *_npcPage, *_botPage, *_bossPage, *_worldPage, *_charPage, *_sheetPage, *_itemPage;
    // Parent of _worldPage. Both must be shown and hidden together, which ShowOnly does.
    ScrollContainer* _worldScroll;
    // Seconds left until each is due. Starting at 0 makes a timer due on the first frame its page
    // is visible, unless something sets it earlier.
    double _botRefresh = 0, _botSheetRefresh = 0, _bossRefresh = 0, _bossTick = 0, _worldRefresh = 0, _worldTick = 0;
    // The debounces start at -1, which is idle. A start at 0 would count as armed and send a
    // search nobody asked for.
    double _charDebounce = -1, _charRefresh = 0, _itemDebounce = -1;
    // True while the open sheet was reached from the bots. It keeps that sheet refreshing and
    // makes a switch to another section forget it.
    bool _sheetFromBots = false;
    bool _opening = false, _fresh = false;  // the section shown now is shown afresh (a switch or an opening)


    // Character search.
    LineEdit *_charName, *_charAccount;
    CycleSelector *_charClass, *_charRace;
    Stepper *_charMin, *_charMax;
    engine::Label* _charCount;
    ScrollContainer* _charScroll;
    GmListView* _charList;
    engine::Button *_prev, *_next;
    engine::Label* _pageLabel;
    // Held by value, like the rows of the other lists, so they do not change when the model
    // replaces its own.
    std::vector<Core::Protocol::CharacterSearchRow> _charRows;
    int _charPageNo = 0;
    // _charsAsked is raised before the search is sent, so it already holds if an answer is handled
    // during the send.
    bool _charsAsked = false, _charsReady = false;
    int32_t _charsShown = -1;

    // Items.
    LineEdit* _itemName;
    CycleSelector* _itemType;
    engine::Label* _itemCount;
    ScrollContainer* _itemScroll;
    GmListView* _itemList;
    engine::Button *_itemPrev, *_itemNext;
    engine::Label* _itemPageLabel;
    std::vector<Core::Protocol::ItemEntry> _itemRows;
    int _itemPageNo = 0;
    bool _itemsAsked = false, _itemsReady = false;
    int32_t _itemsShown = -1;

    // The sheet.
    GmPortrait* _portrait = nullptr;
    engine::Label *_sheetName, *_sheetSub, *_sheetMeta, *_sheetState;
    SheetDot* _sheetDot;
    StatBar* _sheetExp;
    engine::Button *_jailBtn, *_gotoBtn, *_bringBtn, *_spectateBtn, *_backBtn;
    HBoxContainer* _sheetTabs;
    std::string _sheetTab = "Resumen";
    ScrollContainer* _sheetScroll;
    VBoxContainer* _sheetBody;
    // Borrowed pointers, as in _flowGrids and _quick: an entry that stays after its control is
    // freed would dangle, so clear them together.
    std::map<std::string, Control*> _sheetPages;
    std::vector<Grid> _flowGrids;
    // Shares ownership, so the sheet stays readable after the model has dropped it. ShowSection
    // resets it together with ForgetSheet.
    std::shared_ptr<const Core::Protocol::CharacterSheet> _rendered;

    // Editors.
    LineEdit* _expEdit = nullptr;
    // Null whenever no editor is built, so code that refreshes an editor has to test these
    // pointers first.
    engine::Button* _giveExp = nullptr;
    LineEdit* _goldEdit = nullptr;
    engine::Button* _saveGold = nullptr;
    std::vector<Stepper*> _skillSteps;
    std::vector<Tile> _skillTiles;
    engine::Button *_saveSkills = nullptr, *_undoSkills = nullptr;
    engine::Label* _skillDirty = nullptr;
    std::vector<int> _skillsBefore;
    std::map<std::string, std::vector<engine::Button*>> _quick;

    // Creatures.
    LineEdit* _search;
    engine::Label* _count;
    ScrollContainer* _scroll;
    GmListView* _list;
    std::vector<Core::Protocol::NpcEntry> _npcRows;

    // Bots.
    CycleSelector *_botClass, *_botRace, *_botWhere;
    Stepper *_botMin, *_botMax;
    engine::Label *_botCount, *_botOnline;
    engine::Button *_withdrawAll, *_resetBots, *_battlePlay;
    ScrollContainer* _botScroll;
    GmListView* _botList;
    std::vector<Core::Protocol::BotEntry> _botRows;
    int32_t _botsShown = -1;
    Core::GmPanelModel::LevelRange _botLevels{1, 1};

    // Bosses.
    engine::Label* _bossHint;
    ScrollContainer* _bossScroll;
    GmListView* _bossList;
    std::vector<Core::Protocol::BossEntry> _bossRows;

    // World.
    engine::Label *_worldState, *_worldLast, *_worldNext, *_worldOnline, *_rainState, *_restrictState, *_battleState;
    engine::Button *_saveNow, *_rain, *_autoSpectateBtn, *_restrict, *_battleOpen;
    VBoxContainer *_autoSpectate, *_restrictBox, *_battleBox;
    // Being optional, it can tell no save awaited from a stored status of 0.
    std::optional<uint64_t> _saveWait;  // the status on screen when "Guardar ahora" was pressed
};

} // namespace Morvek::UI
