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

class CycleSelector;
class GmPortrait;
class SheetDot;
class SkillMeter;
class StatBar;
class Stepper;

class GmPanelWindow : public ParchmentWindow {
public:
    static constexpr double BotRefreshS = 3, WorldRefreshS = 5, CharRefreshS = 8;
    static constexpr double TypeDebounceS = 0.35, PickDebounceS = 0.05;
    static constexpr int64_t ExpCap = 2000000000, GoldCap = 200000000;
    static constexpr int32_t ItemMax = 10000;
    // "Sin oro" is a marker, not an amount: it empties the purse and is never added to anything.
    static constexpr int64_t NoGold = INT64_MIN;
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

    GmPanelWindow(Core::GmPanelModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);
    ~GmPanelWindow() override;

    WindowParts::SendFn Send;
    WindowParts::ConfirmFn Confirm;
    AskAmountFn AskAmount;
    AskJailFn AskJail;
    const Core::Data::Balance* Balance = nullptr;

    void Present();
    void Toggle();
    void Rebuild();
    void ShowSection(const std::string& key);
    void ShowStatus(const std::string& text);
    const std::string& Section() const { return _section; }
    static HBoxContainer* ColumnHeads(const std::string& title);
    static std::string FormatExp(int64_t amount);

    // Character search.
    Core::CharacterSearchFilter CharFilterNow() const;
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
    engine::Label* StatusForTests() const { return _status; }
    VBoxContainer* CharPageForTests() const { return _charPage; }
    VBoxContainer* ItemPageForTests() const { return _itemPage; }
    VBoxContainer* SheetPageForTests() const { return _sheetPage; }
    LineEdit* CharNameForTests() const { return _charName; }
    LineEdit* CharAccountForTests() const { return _charAccount; }
    CycleSelector* CharClassForTests() const { return _charClass; }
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
    LineEdit* ExpEditForTests() const { return _expEdit; }
    engine::Button* GiveExpForTests() const { return _giveExp; }
    LineEdit* GoldEditForTests() const { return _goldEdit; }
    engine::Button* SaveGoldForTests() const { return _saveGold; }
    const std::vector<Stepper*>& SkillStepsForTests() const { return _skillSteps; }
    engine::Button* SaveSkillsForTests() const { return _saveSkills; }
    engine::Button* UndoSkillsForTests() const { return _undoSkills; }
    engine::Label* SkillDirtyForTests() const { return _skillDirty; }
    PanelContainer* SkillTileForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Panel : nullptr; }
    SkillMeter* SkillMeterForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Meter : nullptr; }
    engine::Label* SkillNameForTests(size_t i) const { return i < _skillTiles.size() ? _skillTiles[i].Name : nullptr; }
    engine::Button* QuickButtonForTests(const std::string& tab, const std::string& label) const;

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    struct Tile {
        PanelContainer* Panel = nullptr;
        engine::Label* Name = nullptr;
        SkillMeter* Meter = nullptr;
        HBoxContainer* Row = nullptr;
    };
    struct Grid {
        GridContainer* Control;
        float MinWidth;
        int MaxColumns;
    };

    void ClearTabs();
    void ShowOnly(Control* page);
    std::string CurrentOr(const std::string& fallback) const;
    void SendIf(const Core::Protocol::ClientMessage& m) const {
        if (Send) Send(m);
    }
    void ShowUnbuilt(const std::string& key);

    void BuildCharPage();
    void BuildSheetPage();
    void BuildItemPage();
    void OpenSheet(const Core::Protocol::CharacterSearchRow& row);
    void SendCharSearch(int page);
    void AskCreate(const Core::Protocol::ItemEntry& entry);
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

    int32_t _shown = -1;
    HBoxContainer* _tabs;
    PanelContainer* _page;
    engine::Label* _status;
    std::string _section, _tabsFor;
    VBoxContainer *_npcPage, *_botPage, *_bossPage, *_worldPage, *_charPage, *_sheetPage, *_itemPage;
    ScrollContainer* _worldScroll;
    double _botRefresh = 0, _botSheetRefresh = 0, _bossRefresh = 0, _bossTick = 0, _worldRefresh = 0, _worldTick = 0;
    double _charDebounce = -1, _charRefresh = 0, _itemDebounce = -1;
    bool _sheetFromBots = false;
    std::vector<std::string> _unbuiltLogged;

    // Character search.
    LineEdit *_charName, *_charAccount;
    CycleSelector *_charClass, *_charRace;
    Stepper *_charMin, *_charMax;
    engine::Label* _charCount;
    ScrollContainer* _charScroll;
    GmListView* _charList;
    engine::Button *_prev, *_next;
    engine::Label* _pageLabel;
    std::vector<Core::Protocol::CharacterSearchRow> _charRows;
    int _charPageNo = 0;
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
    std::map<std::string, Control*> _sheetPages;
    std::vector<Grid> _flowGrids;
    std::shared_ptr<const Core::Protocol::CharacterSheet> _rendered;

    // Editors.
    LineEdit* _expEdit = nullptr;
    engine::Button* _giveExp = nullptr;
    LineEdit* _goldEdit = nullptr;
    engine::Button* _saveGold = nullptr;
    std::vector<Stepper*> _skillSteps;
    std::vector<Tile> _skillTiles;
    engine::Button *_saveSkills = nullptr, *_undoSkills = nullptr;
    engine::Label* _skillDirty = nullptr;
    std::vector<int> _skillsBefore;
    std::map<std::string, std::vector<engine::Button*>> _quick;
};

} // namespace Morvek::UI
