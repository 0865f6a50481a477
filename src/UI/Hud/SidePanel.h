#pragma once
// The tall column at the right of the in-game screen: face, name, level medallion and experience; the menu
// button; the inventory and spell pages with their tabs; the macro toggles; attribute potions and purse; the
// vital bars; the resurrection-safety and full-screen toggles. It owns the inventory, spell-list, purse and stats
// models, rebuilds only what changed (by the models' versions) and never sends anything: every request leaves
// through an event.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Core/Data/Balance.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/MacrosModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/SpellListModel.h"
#include "Core/Models/StatsModel.h"
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class AttrPotion;
class CaptionedBar;
class CastSweep;
class FacePortrait;
class FullscreenButton;
class IconButton;
class InventoryGrid;
class LevelMedallion;
class MacroButton;
class StatBar;
class StateIconButton;

class SidePanel : public PanelContainer {
public:
    static constexpr float Width = 296;
    static constexpr int NameSize = 19;
    static constexpr int NameSizeSmall = 15;
    static constexpr int ColumnSeparation = 5;
    static constexpr float LanzarClearance = 14;  // divider under the pages, pixels
    static constexpr int32_t GfxGold = 511;
    static constexpr int32_t GfxSword = 504;
    static constexpr int32_t GfxStaff = 715;
    static constexpr Color GoldText = Rgb(0xf3d98c);
    static constexpr const char* SafeToggleText = "/seguroresu";

    // Spell page.
    static constexpr int SpellIcon = 21;
    static constexpr float SpellSlot = 23;
    static constexpr int SpellRowGap = 2;
    static constexpr float CastIconSize = 24;
    static constexpr float CastIconGap = 6;
    static constexpr int32_t GfxScroll = 609;
    static constexpr int SpellRows = Core::SpellListModel::SlotCount;

    using WaitFn = std::function<float()>;
    using WaitSecondsFn = std::function<int32_t()>;

    SidePanel(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);
    ~SidePanel() override;

    Core::InventoryModel& Inventory() { return _inventory; }
    Core::SpellListModel& Spells() { return _spells; }
    Core::PurseModel& Purse() { return _purse; }
    Core::StatsModel& Stats() { return _stats; }

    const Core::Data::Balance* Balance() const { return _balance; }
    void SetBalance(const Core::Data::Balance* balance) { _balance = balance; }
    Core::MacrosModel* Macros() const { return _macros; }
    void SetMacros(Core::MacrosModel* macros) { _macros = macros; }
    const WaitFn& CastWait() const { return _castWait; }
    void SetCastWait(WaitFn fn) { _castWait = std::move(fn); }
    const WaitSecondsFn& CastWaitSeconds() const { return _castWaitSeconds; }
    void SetCastWaitSeconds(WaitSecondsFn fn) { _castWaitSeconds = std::move(fn); }
    // y, in the panel's own space, down to which the visible page reaches.
    float PagesBottom() const { return _pagesBottom; }
    void SetPagesBottom(float y) { _pagesBottom = y; }
    // The column the panel is placed in: when the pages shrink (a smaller window, a larger interface scale),
    // the panel takes this size again instead of keeping the height the taller pages forced on it.
    Vector2 ColumnSize() const { return _columnSize; }
    void SetColumnSize(Vector2 size);

    // True shows the spell page, false the inventory.
    void ShowTab(bool spells);
    bool SpellsShown() const;
    void ShowSafety(bool on);

    // The selected spell slot 1..35, 0 for none.
    int SelectedSpell() const;
    // At the end of the frame: selects slot 35, scrolls to it and raises SpellSelected (35).
    void ScrollSpellsToEnd();
    void MoveSpell(bool up);

    engine::Label* CharName() const { return _charName; }
    FacePortrait* Face() const { return _face; }
    LevelMedallion* Medallion() const { return _medallion; }
    IconButton* MenuButton() const { return _menuButton; }
    InventoryGrid* Grid() const { return _grid; }
    StateIconButton* InvLockButton() const { return _invLock; }
    StateIconButton* ResuButton() const { return _resu; }
    MacroButton* AutoHit() const { return _autoHit; }
    MacroButton* AutoSpell() const { return _autoSpell; }
    FullscreenButton* Fullscreen() const { return _fullscreen; }

    // An empty control that expands vertically and ignores the mouse.
    static Control* Spacer(float height);

    Event<std::string> SafeToggleRequested;
    Event<int> SpellInfoRequested;
    Event<int, bool> SpellMoveRequested;
    Event<int> SpellCastRequested;
    Event<int> SpellSelected;
    Event<> MenuRequested;
    Event<> StatsRequested;
    Event<> DropGoldRequested;
    Event<> AutoHitToggled;
    Event<> AutoSpellToggled;

    // Probes.
    std::pair<float, float> AttrGaugesForTests() const;
    AttrPotion* StrengthPotionForTests() const { return _str; }
    AttrPotion* AgilityPotionForTests() const { return _agi; }
    std::string GoldTextForTests() const;
    void ClickSpellForTests(int slot);
    void DragOverSpellForTests(int slot);
    int CastIconSlotForTests() const { return _castHasIcon ? _castIconSlot : 0; }
    int SpellRowsDrawnForTests() const { return _spellRowsDrawn; }
    ItemList* SpellListForTests() const { return _spellList; }
    Button* CastForTests() const { return _cast; }
    Control* SpellIconsForTests() const { return _spellIcons; }
    StatBar* XpForTests() const;
    engine::Label* XpPctForTests() const { return _xpPct; }
    CaptionedBar* BarForTests(const std::string& kind) const;
    VBoxContainer* InvPageForTests() const { return _invPage; }
    VBoxContainer* SpellPageForTests() const { return _spellPage; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    // Spell page (SidePanelSpells.cpp).
    void BuildSpellPage();
    void OnSpellListInput(const Ref<InputEvent>& event);
    void PlaceSpellIcons();
    void DrawSpellIcons();
    bool DrawSpellIcon(CanvasItem* canvas, int slot, Rect2 rect);
    void DrawSpellSlot(Rect2 rect, bool selected);
    void SyncCastIcon();
    void DrawCastIcon();
    void ProcessSpellPage();
    void SelectSpellRow(int slot);  // without a signal

    void ProcessStats();
    void FitPages();
    void OnMacroToggled(bool autoHit);

    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    Core::InventoryModel _inventory;
    Core::SpellListModel _spells;
    Core::PurseModel _purse;
    Core::StatsModel _stats;

    const Core::Data::Balance* _balance = nullptr;
    Core::MacrosModel* _macros = nullptr;
    WaitFn _castWait;
    WaitSecondsFn _castWaitSeconds;
    float _pagesBottom = 0;
    Vector2 _columnSize;

    engine::Label* _charName;
    FacePortrait* _face;
    LevelMedallion* _medallion;
    StatBar* _xp;
    engine::Label* _xpPct;
    IconButton* _menuButton;
    Button* _tabInv;
    Button* _tabSpells;
    StateIconButton* _invLock;
    StateIconButton* _resu;
    InventoryGrid* _grid;
    VBoxContainer* _invPage;
    VBoxContainer* _spellPage;
    MacroButton* _autoHit;
    MacroButton* _autoSpell;
    AttrPotion* _str;
    AttrPotion* _agi;
    engine::Label* _gold;
    CaptionedBar* _hp;
    CaptionedBar* _man;
    CaptionedBar* _sta;
    CaptionedBar* _ham;
    CaptionedBar* _agu;
    FullscreenButton* _fullscreen;

    ItemList* _spellList = nullptr;
    Control* _spellIcons = nullptr;
    Button* _cast = nullptr;
    Control* _castIcon = nullptr;
    CastSweep* _castSweep = nullptr;

    std::string _nameShown;
    double _goldDrawn = -1.0;
    int64_t _goldShown = -1, _statsShown = -1, _macrosShown = -1;
    int64_t _spellsShown = -1;
    float _spellScrollSeen = -1;
    int _spellSelSeen = -1;
    bool _iconsPending = false;
    int _castIconSlot = -1;
    int _castIconSpell = -1;
    bool _castHasIcon = false;
    bool _castIconPending = false;
    int _spellRowsDrawn = 0;
};

} // namespace Morvek::UI
