/*
 * Declares a window that reads two models and two data tables and sends its requests out through a
 * function handed to it later. All four are held as const references, so the window cannot change
 * them and they must outlive it. Between refreshes it keeps the chosen tab, the chosen recipe id,
 * the row widgets and a mark for each of the two models.
 */
#pragma once
// The workbench: recipe categories as tabs, a search with a "can make" filter, the recipe list and the chosen
// recipe's detail with its materials, what blocks it, an amount and the make buttons. The server decides; its
// answers come back as new model and inventory versions.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/WorkshopModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/FlowContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

// Pointers to these types are enough here, so the header stays free of their includes; code that
// builds or calls them needs the full definitions.
class AmountField;
class ItemIconBox;
class RecipeRow;
class TextTab;

class WorkshopWindow : public ParchmentWindow {
public:
    using WarnFn = std::function<void(const std::string& title, const std::string& text)>;
    static constexpr Vector2 ListSize{372, 368};
    static constexpr Vector2 PaneSize{340, 368};
    static constexpr Vector2 MakeSize{124, 38};
    static constexpr Vector2 MakeAllSize{150, 38};
    static constexpr float DimAlpha = 0.45f;
    static constexpr int TabFont = 12;
    static constexpr int ScrollDelayFrames = 2;

    WorkshopWindow(const Core::WorkshopModel& model, const Core::InventoryModel& inv, const Core::Data::GfxTable& gfx,
                   const Core::Data::WorkCatalog& work);
    ~WorkshopWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    // Starts empty, and calling an empty std::function throws std::bad_function_call, so it has to
    // be set or tested before it is called.
    WarnFn Warn;

    void Present();
    // The result is a pointer, so a caller has to allow for null before reading the recipe.
    const Core::Protocol::WorkRecipe* Current() const;
    int Have(uint16_t itemId) const;
    void Make(int64_t amount);
    void RebuildTabs();
    void Refresh();
    void Select(uint16_t id);
    void ShowDetail();

    // Probes.
    const std::vector<RecipeRow*>& RowsForTests() const { return _rows; }
    // Returns a vector by value, while the rows above come back as a reference to the live member
    // and change with it.
    std::vector<TextTab*> TabsForTests() const;
    LineEdit* SearchForTests() const { return _search; }
    CheckBox* OnlyCanForTests() const { return _onlyCan; }
    engine::Label* UnsafeForTests() const { return _unsafe; }
    engine::Label* EmptyForTests() const { return _empty; }
    engine::Label* PlaceholderForTests() const { return _placeholder; }
    VBoxContainer* BodyPaneForTests() const { return _body; }
    engine::Label* NameForTests() const { return _name; }
    engine::Label* KindForTests() const { return _kind; }
    engine::Label* NeedsForTests() const { return _needs; }
    VBoxContainer* MaterialsForTests() const { return _mats; }
    VBoxContainer* WhyForTests() const { return _why; }
    ItemIconBox* IconForTests() const { return _icon; }
    AmountField* AmountForTests() const { return _amount; }
    engine::Button* MakeForTests() const { return _make; }
    engine::Button* MakeAllForTests() const { return _makeAll; }
    int Tab() const { return _tab; }
    uint16_t SelectedId() const { return _selected; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Core::WorkshopModel::HeldFn HeldFn() const;
    std::string CategoryName(int category) const;
    void AddTab(int id, const std::string& text);

    const Core::WorkshopModel& _model;
    const Core::InventoryModel& _inv;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::WorkCatalog& _work;
    SendFn _send;
    // Separate marks for the model and the inventory, since either can change without the other.
    int64_t _shown = -1;
    int64_t _invShown = -1;
    int _tab = 0;
    uint16_t _selected = 0;
    // A bare pointer that does not keep its row alive: it has to be cleared before the rows are
    // freed or it dangles.
    RecipeRow* _scrollTo = nullptr;
    int _scrollFrames = 0;
    std::vector<RecipeRow*> _rows;
    // From here to _body the pointers have no initial value, so the constructor has to set each of
    // them before anything reads it.
    HFlowContainer* _tabs;
    LineEdit* _search;
    CheckBox* _onlyCan;
    engine::Label* _unsafe;
    VBoxContainer* _list;
    ScrollContainer* _scroll;
    engine::Label* _empty;
    PanelContainer* _pane;
    VBoxContainer* _detail;
    engine::Label* _placeholder;
    ItemIconBox* _icon;
    engine::Label* _name;
    engine::Label* _kind;
    engine::Label* _needs;
    VBoxContainer* _mats;
    VBoxContainer* _why;
    AmountField* _amount;
    engine::Button* _make;
    engine::Button* _makeAll;
    VBoxContainer* _body;
    bool _ready = false;
};

} // namespace Morvek::UI
