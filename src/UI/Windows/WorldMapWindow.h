/*
 * Declares a window that keeps its data sources as read-only pointers and references and its own
 * state in a few private fields. The selected map, the current sheet, the search hits and the
 * shown creature are separate fields, so a change to one has to bring the others and the widgets
 * in line. Callers drive it through ShowParty, Present and Focus, and it reaches outward through
 * one event and one optional callback.
 */
#pragma once
// The in-game world map: the surface or one dungeon as a zoomable sheet, the selected map's name, state,
// entrances and creatures, one creature's information, and a search over maps and creatures. All its data
// is static; the only request it causes, the staff warp, leaves through WarpRequested.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include "Core/Models/PartyModel.h"
#include "Morvek.h"
#include "UI/Kit/CharacterPreview.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/StatChip.h"
#include "UI/Windows/WorldMapCanvas.h"
#include "engine/core/Event.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class WorldMapWindow : public ParchmentWindow {
public:
    static constexpr int32_t ViewSurface = 0, ViewDungeons = 1;
    static constexpr float InfoWidth = 280;
    // Only the canvas gets both measures here, 300 by 240 or 5 to 4; the info panel and list
    // constants give widths alone.
    static constexpr float CanvasW = 300, CanvasH = 240;
    static constexpr float ListW = 190;
    static constexpr size_t SearchLimit = 12;
    static constexpr const char* MissingText = "El mapa del mundo no está generado (morvek-pack worldmap).";

    // The layout, graphics and character tables are held by reference and the atlas by pointer, so
    // all four must outlive the window. Only the atlas can be passed as null.
    WorldMapWindow(const Core::Data::WorldMapAtlas* atlas, const Core::Data::WorldLayout& layout,
                   const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, WorldMapCanvas::MyPosFn myPos);

    Event<uint16_t, int32_t, int32_t> WarpRequested;
    // Empty until the owner assigns it. Calling an empty std::function throws
    // std::bad_function_call, so it has to be tested before a call.
    std::function<bool()> CanWarp;

    void ShowParty(const Core::PartyModel* party, std::function<std::string()> myName);
    void Present();
    void Focus(uint16_t map);

    uint16_t SelectedMap() const { return _selected; }
    bool IsOpen(uint16_t map) const;

    // Probes.
    WorldMapCanvas* CanvasForTests() const { return _canvas; }
    CycleSelector* ViewForTests() const { return _view; }
    LineEdit* SearchForTests() const { return _search; }
    Button* SearchButtonForTests() const { return _searchBtn; }
    PanelContainer* ResultsBoxForTests() const { return _resultsBox; }
    ItemList* ResultsForTests() const { return _results; }
    ItemList* DungeonListForTests() const { return _dungeonList; }
    engine::Label* TitleForTests() const { return _title; }
    engine::Label* SubForTests() const { return _sub; }
    engine::Label* StatusForTests() const { return _status; }
    engine::Label* EntrancesForTests() const { return _entrances; }
    VBoxContainer* CreaturesForTests() const { return _creatures; }
    engine::Label* NoCreaturesForTests() const { return _noCreatures; }
    VBoxContainer* InfoBlockForTests() const { return _infoBlock; }
    engine::Label* NpcNameForTests() const { return _npcName; }
    engine::Label* NoPortraitForTests() const { return _noPortrait; }
    CharacterPreview* PortraitForTests() const { return _portrait; }
    TextureRect* PictureForTests() const { return _picture; }
    StatChip* ChipForTests(int i) const;
    // Reaches the private method directly, so a test can pick a result without raising a widget
    // event.
    void PickResultForTests(int i) { PickResult(i); }
    void RefreshResultsForTests() { RefreshResults(); }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    VBoxContainer* BuildInfoPanel();
    void ShowSurface(bool keepSelection);
    void ShowDungeon(int index, uint16_t keep);
    int CurrentDungeonIndex() const;
    int DungeonIndexOf(const Core::Data::AtlasSheet* sheet) const;
    void SetSheet(const Core::Data::AtlasSheet* sheet);
    void FillDungeonList();
    void Select(uint16_t map);
    void ShowNpc(int32_t creature);
    void ShowPortrait(const Core::Data::AtlasNpc& npc, const Ref<Texture2D>& tex);
    int IndexOfNpc(int32_t creature) const;
    void RefreshResults();
    void PickResult(int i);
    uint16_t OwnMap() const;

    const Core::Data::WorldMapAtlas* _atlas;
    const Core::Data::WorldLayout& _layout;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    WorldMapCanvas::MyPosFn _myPos;
    std::function<bool(uint16_t)> _open;

    // The widget pointers without an initialiser hold no defined value until they are assigned, so
    // nothing may read them earlier, the test accessors included.
    CycleSelector* _view;
    LineEdit* _search;
    Button* _searchBtn;
    PanelContainer* _resultsBox;
    ItemList* _results;
    ItemList* _dungeonList;
    WorldMapCanvas* _canvas;
    PanelContainer* _mapFrame = nullptr;
    engine::Label* _title;
    engine::Label* _sub;
    engine::Label* _status;
    engine::Label* _entrances;
    VBoxContainer* _creatures;
    engine::Label* _noCreatures;
    CharacterPreview* _portrait;
    TextureRect* _picture;
    engine::Label* _noPortrait;
    engine::Label* _npcName;
    StatChip* _hp;
    StatChip* _hit;
    StatChip* _exp;
    StatChip* _gold;
    VBoxContainer* _infoBlock = nullptr;
    // Plain pointers that own nothing: when row nodes are freed their entries must go too, or the
    // next pass over the list touches deleted controls.
    std::vector<Control*> _rows;  // the creature rows of the current selection
    uint16_t _selected = 0;
    // Null until a sheet is set. It owns nothing, so it is valid only as long as the sheet it
    // points to.
    const Core::Data::AtlasSheet* _sheet = nullptr;
    std::vector<Core::Data::AtlasHit> _hits;
    int32_t _shownNpc = 0;
    // Has to change together with _shownNpc: if creature 7 were chosen while the path for creature
    // 5 stayed here, the finished load would show the wrong picture.
    std::string _picturePath;  // a creature picture being loaded for _shownNpc
    bool _built = false;
};

} // namespace Morvek::UI
