/*
 * Lets the player browse surface and dungeon sheets, search for maps or creatures, and read what
 * lives on a map. Requests to show a map end in Select, which fills the map texts and creature
 * rows and then calls ShowNpc for the detail block. ShowSurface and ShowDungeon swap the sheet
 * first, because a new sheet fits the view and Focus has to zoom after that. The atlas must
 * outlive the window and may be null, in which case just a message is built. _selected, _rows and
 * _shownNpc carry state between these steps.
 */
#include "UI/Windows/WorldMapWindow.h"

#include <algorithm>
#include <numeric>

#include "Core/Models/GameTexts.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Kit/SeeThroughHole.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/CreatureRow.h"
#include "engine/servers/text/TextTypes.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using Core::Data::AtlasSheet;

namespace {
engine::Label* Muted(const std::string& text = "") {
    auto* label = new engine::Label(text);
    label->SetThemeTypeVariation("LabelMuted");
    return label;
}
} // namespace

WorldMapWindow::WorldMapWindow(const Core::Data::WorldMapAtlas* atlas, const Core::Data::WorldLayout& layout,
                               const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                               WorldMapCanvas::MyPosFn myPos)
    : ParchmentWindow("Mapa del mundo"),
      _atlas(atlas),
      _layout(layout),
      _gfx(gfx),
      _chars(chars),
      _myPos(std::move(myPos)),
      _view(new CycleSelector("Vista")),
      _search(new LineEdit()),
      _searchBtn(new Button()),
      _resultsBox(new PanelContainer()),
      _results(new ItemList()),
      _dungeonList(new ItemList()),
      _title(new engine::Label()),
      _sub(Muted()),
      _status(new engine::Label()),
      _entrances(Muted()),
      _creatures(new VBoxContainer()),
      _noCreatures(Muted("No hay criaturas en este mapa.")),
      _portrait(new CharacterPreview(gfx, chars)),
      _picture(new TextureRect()),
      _noPortrait(Muted("Sin retrato todavía")),
      _npcName(new engine::Label()),
      _hp(new StatChip("stat_hp", "Vida")),
      _hit(new StatChip("stat_hit", "Golpe mínimo / máximo")),
      _exp(new StatChip("stat_exp", "Experiencia")),
      _gold(new StatChip("coin", "Oro")) {
    SetFillView(true);
    // Has to be set before the canvas is built, since the canvas takes it in its constructor;
    // RefreshResults passes the same function to the search.
    _open = [this](uint16_t map) { return IsOpen(map); };
    _canvas = new WorldMapCanvas(atlas, _open, _myPos);
    _canvas->SetCustomMinimumSize({CanvasW, CanvasH});
    _canvas->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _canvas->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _portrait->Zoom = 1.15f;
    _portrait->Plate = false;  // the portrait box draws the slot

    _search->SetPlaceholderText("Buscar mapa o criatura…");
    _search->SetThemeTypeVariation("LineEditDark");
    _search->SetCustomMinimumSize({250, 0});
    _search->SetClearButtonEnabled(true);
    _searchBtn->SetThemeTypeVariation("ButtonCompact");
    _searchBtn->SetTooltipText("Buscar");
    _searchBtn->SetFocusMode(FocusModeEnum::None);
    _searchBtn->SetExpandIcon(true);
    _searchBtn->SetCustomMinimumSize({38, 34});
    _searchBtn->SetTextureFilter(TextureFilterEnum::LinearWithMipmaps);
    _resultsBox->SetVisible(false);
    // Top level takes the box out of its parent's placement, so RefreshResults can put it at a
    // global position over the other controls.
    _resultsBox->SetTopLevel(true);
    _resultsBox->SetZIndex(50);
    _results->SetCustomMinimumSize({300, 0});
    _results->SetAutoHeight(true);
    _results->SetFocusMode(FocusModeEnum::None);
    _dungeonList->SetCustomMinimumSize({ListW, 0});
    _dungeonList->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _dungeonList->SetFocusMode(FocusModeEnum::None);
    _title->SetClipText(true);
    _title->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _title->SetCustomMinimumSize({InfoWidth, 0});
    _status->SetClipText(true);
    _status->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _entrances->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // Long entrance lists are cut after two lines; Select puts the full text in the tooltip, and
    // the Pass filter below lets the label notice the mouse for it.
    _entrances->SetMaxLinesVisible(2);
    _entrances->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _entrances->SetVisible(false);
    _entrances->SetCustomMinimumSize({InfoWidth, 0});
    _entrances->SetMouseFilter(MouseFilterEnum::Pass);
    _noCreatures->SetVisible(false);
    _picture->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _picture->SetTextureFilter(TextureFilterEnum::Linear);
    _picture->SetMouseFilter(MouseFilterEnum::Ignore);
    _noPortrait->SetHorizontalAlignment(HorizontalAlignment::Center);
    _noPortrait->SetVerticalAlignment(VerticalAlignment::Center);
    _npcName->SetClipText(true);
}

// A map counts as open when the layout knows it; the veil, the search colours and the status text
// go by this.
bool WorldMapWindow::IsOpen(uint16_t map) const { return _layout.Known(map); }

// Gives 0 without a position function, which the rest of the window treats as no map.
uint16_t WorldMapWindow::OwnMap() const { return _myPos ? std::get<0>(_myPos()) : 0; }

// The party is kept as a bare pointer and read by the canvas while it draws, so it has to stay
// alive until another is passed. Without the two tables handed over here the canvas draws no party
// mates.
void WorldMapWindow::ShowParty(const Core::PartyModel* party, std::function<std::string()> myName) {
    _canvas->Party = party;
    _canvas->MyName = std::move(myName);
    _canvas->Gfx = &_gfx;
    _canvas->Chars = &_chars;
}

StatChip* WorldMapWindow::ChipForTests(int i) const {
    StatChip* chips[] = {_hp, _hit, _exp, _gold};
    return i >= 0 && i < 4 ? chips[i] : nullptr;
}

// ---- Layout ----

void WorldMapWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A second _Ready must not add the controls or connect the handlers again.
    if (_built) return;
    _built = true;
    CloseRequested.Connect([this] { Close(); }, this);
    // Without an atlas nothing below is built, so Present and Focus test for it before they touch
    // sheets.
    if (!_atlas) {
        Body()->AddChild(Muted(MissingText));
        return;
    }
    auto* top = new HBoxContainer();
    top->AddThemeConstantOverride("separation", 6);
    _view->SetOptions({{"Exterior", ViewSurface}, {"Dungeons", ViewDungeons}});
    top->AddChild(_view);
    auto* spacer = new Control();
    spacer->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    top->AddChild(spacer);
    top->AddChild(_search);
    _searchBtn->SetIcon(MorvekTheme::Tex("icon_search"));
    top->AddChild(_searchBtn);
    Body()->AddChild(top);

    _view->Changed.Connect([this] {
        if (_view->Value() == ViewDungeons) ShowDungeon(CurrentDungeonIndex(), 0);
        else ShowSurface(false);
    }, this);
    _search->TextChanged.Connect([this](const std::string&) { RefreshResults(); }, this);
    _search->TextSubmitted.Connect([this](const std::string&) { PickResult(0); }, this);
    _searchBtn->Pressed.Connect([this] {
        // PickResult reads _hits, so the list is brought up to date with the text first.
        RefreshResults();
        PickResult(0);
    }, this);
    _search->FocusExited.Connect([this] {
        // Deferred so that the new focus owner is settled before the list is asked whether it has
        // the focus.
        CallDeferred([this] {
            if (!_results->HasFocus()) _resultsBox->SetVisible(false);
        });
    }, this);

    _resultsBox->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("note", 6, 6));
    _resultsBox->AddChild(_results);
    AddChild(_resultsBox);
    _results->ItemClicked.Connect([this](int i, Vector2, int) { PickResult(i); }, this);

    auto* main = new HBoxContainer();
    main->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    main->AddThemeConstantOverride("separation", 12);
    _dungeonList->SetVisible(false);
    _dungeonList->ItemSelected.Connect([this](int row) { ShowDungeon(int(_dungeonList->GetItemMetadata(row).AsInt()), 0); },
                                       this);
    main->AddChild(_dungeonList);
    _mapFrame = new PanelContainer();
    _mapFrame->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _mapFrame->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("slot", 4, 4));
    _mapFrame->AddChild(_canvas);
    main->AddChild(_mapFrame);
    main->AddChild(BuildInfoPanel());
    Body()->AddChild(main);

    // These prepare the holes; _Process then keeps them in place each frame while the window is
    // visible.
    SeeThroughHole::Apply(FramePanel());
    SeeThroughHole::Apply(_mapFrame);

    _canvas->MapClicked.Connect([this](uint16_t map) { Select(map); }, this);
    _canvas->MapShiftClicked.Connect([this](uint16_t map, int32_t x, int32_t y) {
        if (CanWarp && CanWarp()) WarpRequested.Emit(map, x, y);
        else Select(map);
    }, this);
    FillDungeonList();
}

VBoxContainer* WorldMapWindow::BuildInfoPanel() {
    auto* info = new VBoxContainer();
    info->SetCustomMinimumSize({InfoWidth, 0});
    info->AddThemeConstantOverride("separation", 2);
    _title->SetLabelSettings(
        MorvekTheme::Label(MorvekTheme::Fonts::Heading(), 18, P::GoldHi, 3, Color(0, 0, 0, 0.7f)));
    info->AddChild(_title);
    info->AddChild(_sub);
    // Select recolours these settings through the label, so they have to be in place before the
    // first selection.
    _status->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Italic(), 14, P::BoneMuted));
    info->AddChild(_status);
    info->AddChild(_entrances);
    info->AddChild(MorvekTheme::Section("Criaturas"));
    auto* header = new HBoxContainer();
    engine::Label* nameHead = Muted("Nombre");
    nameHead->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    header->AddChild(nameHead);
    header->AddChild(Muted("Cantidad"));
    info->AddChild(header);
    auto* listFrame = new PanelContainer();
    listFrame->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    listFrame->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", 6, 6));
    auto* scroll = new ScrollContainer();
    scroll->SetCustomMinimumSize({0, 64});
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    auto* holder = new VBoxContainer();
    holder->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _creatures->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _creatures->AddThemeConstantOverride("separation", 0);
    holder->AddChild(_creatures);
    holder->AddChild(_noCreatures);
    scroll->AddChild(holder);
    listFrame->AddChild(scroll);
    info->AddChild(listFrame);

    _infoBlock = new VBoxContainer();
    _infoBlock->AddThemeConstantOverride("separation", 2);
    _infoBlock->AddChild(MorvekTheme::Section("Información"));
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 8);
    auto* portraitBox = new PanelContainer();
    portraitBox->SetCustomMinimumSize({110, 118});
    portraitBox->AddThemeStyleboxOverride("panel", MorvekTheme::Box("slot"));
    // Picture, drawn figure and text share one clipped box; ShowPortrait shows one of them at a
    // time.
    auto* clip = new Control();
    clip->SetClipContents(true);
    clip->AddChild(_picture);
    _portrait->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _portrait->SetMouseFilter(MouseFilterEnum::Ignore);
    clip->AddChild(_portrait);
    _noPortrait->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _noPortrait->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    clip->AddChild(_noPortrait);
    portraitBox->AddChild(clip);
    row->AddChild(portraitBox);
    auto* values = new VBoxContainer();
    values->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    values->AddThemeConstantOverride("separation", 3);
    _npcName->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), 15, P::GoldHi, 2));
    _npcName->SetHorizontalAlignment(HorizontalAlignment::Left);
    values->AddChild(_npcName);
    for (StatChip* chip : {_hp, _hit, _exp, _gold}) values->AddChild(chip);
    row->AddChild(values);
    _infoBlock->AddChild(row);
    info->AddChild(_infoBlock);
    return info;
}

// ---- Views ----

void WorldMapWindow::SetSheet(const AtlasSheet* sheet) {
    // Setting the same sheet again would fit the view and lose the user's zoom and pan.
    if (sheet == _sheet) return;
    _sheet = sheet;
    _canvas->SetSheet(sheet);
}

int WorldMapWindow::DungeonIndexOf(const AtlasSheet* sheet) const {
    if (!_atlas || !sheet) return -1;
    // Matches by address or by equality, so a copy of a sheet is found too; -1 means it is not a
    // dungeon sheet of this atlas.
    for (size_t i = 0; i < _atlas->DungeonSheets.size(); ++i)
        if (&_atlas->DungeonSheets[i] == sheet || _atlas->DungeonSheets[i] == *sheet) return int(i);
    return -1;
}

void WorldMapWindow::ShowSurface(bool keepSelection) {
    _view->SetValue(ViewSurface);
    _dungeonList->SetVisible(false);
    _canvas->SetCustomMinimumSize({CanvasW, CanvasH});
    SetSheet(&_atlas->SurfaceSheet);
    if (keepSelection) return;
    const uint16_t own = OwnMap();
    const auto& cells = _atlas->SurfaceSheet.Cells;
    // Takes the own map if it is on the surface, else map 1 if the sheet has it, else 0 for open
    // sea.
    Select(cells.count(own) ? own : cells.count(1) ? 1 : 0);
}

void WorldMapWindow::ShowDungeon(int index, uint16_t keep) {
    _view->SetValue(ViewDungeons);
    _dungeonList->SetVisible(true);
    // The list takes ListW and the row's separation of 12 from the canvas, so the window keeps its
    // width; a change to that separation belongs here too.
    _canvas->SetCustomMinimumSize({CanvasW - ListW - 12, CanvasH});
    // An invalid index, such as -1 for no dungeons, still switches the view but leaves sheet and
    // selection alone.
    if (index < 0 || index >= int(_atlas->DungeonSheets.size())) return;
    for (int row = 0; row < _dungeonList->ItemCount(); ++row) {
        if (_dungeonList->GetItemMetadata(row).AsInt() != index) continue;
        _dungeonList->Select(row);
        _dungeonList->EnsureCurrentIsVisible();
    }
    const AtlasSheet& sheet = _atlas->DungeonSheets[size_t(index)];
    SetSheet(&sheet);
    uint16_t pick = keep;
    if (pick == 0) {
        // Cells are ordered by map number: the first open map, else the lowest.
        for (const auto& [map, cell] : sheet.Cells)
            if (IsOpen(map)) {
                pick = map;
                break;
            }
        if (pick == 0 && !sheet.Cells.empty()) pick = sheet.Cells.begin()->first;
    }
    Select(pick);
}

int WorldMapWindow::CurrentDungeonIndex() const {
    // Tried in order: the dungeon the player stands in, the selected row, the first row, and -1
    // when the list is empty.
    const uint16_t own = OwnMap();
    for (size_t i = 0; i < _atlas->DungeonSheets.size(); ++i)
        if (_atlas->DungeonSheets[i].Cells.count(own)) return int(i);
    const std::vector<int> selected = _dungeonList->GetSelectedItems();
    if (!selected.empty()) return int(_dungeonList->GetItemMetadata(selected.front()).AsInt());
    if (_dungeonList->ItemCount() > 0) return int(_dungeonList->GetItemMetadata(0).AsInt());
    return -1;
}

void WorldMapWindow::FillDungeonList() {
    _dungeonList->Clear();
    const auto& sheets = _atlas->DungeonSheets;
    auto anyOpen = [this](const AtlasSheet& s) {
        return std::any_of(s.Cells.begin(), s.Cells.end(), [this](const auto& c) { return IsOpen(c.first); });
    };
    // Sorts indexes instead of sheets, so each row can keep in its metadata the atlas index that
    // ShowDungeon expects.
    std::vector<size_t> order(sheets.size());
    std::iota(order.begin(), order.end(), 0);
    // Open dungeons come first, then titles without regard to case: with open cueva and Abismo and
    // closed Bosque the order is Abismo, cueva, Bosque. Equal titles keep their atlas order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool oa = anyOpen(sheets[a]), ob = anyOpen(sheets[b]);
        if (oa != ob) return oa;
        return Str::ToLower(sheets[a].SheetTitle) < Str::ToLower(sheets[b].SheetTitle);
    });
    for (size_t i : order) {
        const AtlasSheet& s = sheets[i];
        const int row = _dungeonList->AddItem(s.SheetTitle);
        _dungeonList->SetItemMetadata(row, Variant(int(i)));
        std::string tip = std::to_string(s.Cells.size()) + (s.Cells.size() == 1 ? " mapa" : " mapas");
        if (!anyOpen(s)) {
            tip += " · todavía no habilitado";
            _dungeonList->SetItemCustomFgColor(row, P::InkFaded);
        }
        _dungeonList->SetItemTooltip(row, tip);
    }
}

// ---- Selection ----

void WorldMapWindow::Select(uint16_t map) {
    // Set before ShowNpc runs below, because IndexOfNpc looks up the creatures of _selected.
    _selected = map;
    _canvas->SetSelected(map);
    // QueueFree frees the rows later, so the vector is emptied at once; ShowNpc would otherwise
    // mark rows that are on their way out.
    for (Control* row : _rows) row->QueueFree();
    _rows.clear();
    auto entry = map != 0 ? _atlas->MapEntries.find(map) : _atlas->MapEntries.end();
    // Both 0 and a number without an entry count as open sea, and ShowNpc(0) hides the detail
    // block.
    if (entry == _atlas->MapEntries.end()) {
        _title->SetText("Mar abierto");
        _title->SetTooltipText("Mar abierto");
        _sub->SetText("");
        _status->SetText("Elegí un mapa para ver sus criaturas.");
        _status->SetVisible(true);
        _entrances->SetVisible(false);
        _noCreatures->SetVisible(false);
        ShowNpc(0);
        return;
    }
    const Core::Data::AtlasMap& m = entry->second;
    _title->SetText(m.Title);
    _title->SetTooltipText(m.Title);
    _sub->SetText(m.Subtitle);
    const bool own = map == OwnMap();
    // The own map wins over the open test, so the player is told where they are even on a map that
    // is not open.
    const std::string status = own ? "Estás aquí." : IsOpen(map) ? "" : "Todavía no está habilitado en el reino.";
    _status->SetText(status);
    _status->SetTooltipText(status);
    _status->LabelSettings()->SetFontColor(own ? P::Forest : P::Amber);
    _status->SetVisible(!status.empty());

    const AtlasSheet* sheet = _atlas->SheetOf(map);
    if (sheet && sheet->IsDungeon != 0 && !sheet->Entrances.empty()) {
        std::string text = sheet->Entrances.size() == 1 ? "Entrada: " : "Entradas: ";
        bool first = true;
        for (uint16_t e : sheet->Entrances) {
            auto found = _atlas->MapEntries.find(e);
            if (found == _atlas->MapEntries.end()) continue;
            // Entrances without an entry are skipped, so the comma depends on what has been
            // written and not on the position in the list.
            if (!first) text += ", ";
            text += found->second.Title;
            first = false;
        }
        _entrances->SetText(text);
        _entrances->SetTooltipText(text);
        _entrances->SetVisible(true);
    } else {
        _entrances->SetVisible(false);
    }

    _noCreatures->SetVisible(m.Creatures.empty());
    for (const Core::Data::AtlasCreatureCount& c : m.Creatures) {
        auto record = _atlas->NpcRecords.find(c.Creature);
        // A creature without a record gets no row; IndexOfNpc skips the same ones, and the two
        // have to agree.
        if (record == _atlas->NpcRecords.end()) continue;
        auto* row = new CreatureRow(record->second.Name, c.Count, record->second.Hostile);
        const int32_t creature = c.Creature;
        row->Pressed.Connect([this, creature] { ShowNpc(creature); }, this);
        _creatures->AddChild(row);
        _rows.push_back(row);
    }
    // The first creature opens by itself; an empty list passes 0 and hides the block.
    ShowNpc(m.Creatures.empty() ? 0 : m.Creatures.front().Creature);
}

int WorldMapWindow::IndexOfNpc(int32_t creature) const {
    auto entry = _atlas->MapEntries.find(_selected);
    if (_selected == 0 || entry == _atlas->MapEntries.end()) return -1;
    // Counts rows, not creatures: for 5, 7 and 9 where 7 has no record, 9 gives 1, not 2.
    int i = 0;
    for (const Core::Data::AtlasCreatureCount& c : entry->second.Creatures) {
        if (!_atlas->NpcRecords.count(c.Creature)) continue;
        if (c.Creature == creature) return i;
        ++i;
    }
    return -1;
}

void WorldMapWindow::ShowNpc(int32_t creature) {
    const int index = IndexOfNpc(creature);
    // An index of -1 matches no row and clears the marks. The cast holds because Select puts
    // nothing but CreatureRow objects in _rows.
    for (size_t i = 0; i < _rows.size(); ++i) static_cast<CreatureRow*>(_rows[i])->SetSelected(int(i) == index);
    auto record = _atlas->NpcRecords.find(creature);
    // A number without a record hides the block rather than showing the previous creature.
    _infoBlock->SetVisible(creature != 0 && record != _atlas->NpcRecords.end());
    if (!_infoBlock->Visible()) return;
    const Core::Data::AtlasNpc& npc = record->second;
    _npcName->SetText(npc.Name);

    // A picture not loaded yet is read on a loader thread; the figure stands in until _Process takes it.
    Ref<Texture2D> tex;
    // Forgets the picture still awaited for the previous creature, so _Process cannot put it on
    // this one.
    _picturePath.clear();
    if (npc.Picture && !npc.Picture->empty()) {
        const std::string path = "res://assets/" + *npc.Picture;
        if (ResourceLoader::Exists(path)) {
            // A cached picture can be shown at once; otherwise the path is kept only if the
            // request was accepted, since _Process polls whatever is stored.
            if (ResourceLoader::HasCached(path)) tex = ResourceLoader::Load<Texture2D>(path);
            else if (ResourceLoader::LoadThreadedRequest(path) == Error::Ok) _picturePath = path;
        }
    }
    _shownNpc = creature;
    ShowPortrait(npc, tex);

    _hp->Set(Core::GameTexts::NumberText(npc.HitPoints));
    _exp->Set(Core::GameTexts::NumberText(npc.Experience));
    _gold->Set(Core::GameTexts::NumberText(npc.Gold));
    _hit->Set(npc.MaxHit > 0 ? std::to_string(npc.MinHit) + "/" + std::to_string(npc.MaxHit) : "—");
}

void WorldMapWindow::ShowPortrait(const Core::Data::AtlasNpc& npc, const Ref<Texture2D>& tex) {
    _picture->SetVisible(tex != nullptr);
    bool figure = false;
    if (tex) {
        _picture->SetTexture(tex);
        _picture->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
        const float w = float(tex->GetWidth()), h = float(tex->GetHeight());
        // Fits the picture into 104 by 124 and enlarges it at most 1.5 times: 208 by 124 gets 0.5
        // and becomes 104 by 62, while 40 by 40 becomes 60 by 60.
        const float s = std::min({104 / w, 124 / h, 1.5f});
        _picture->SetAnchorsPreset(LayoutPreset::Center);
        _picture->SetOffsetLeft(-w * s / 2);
        _picture->SetOffsetRight(w * s / 2);
        _picture->SetOffsetTop(-h * s / 2);
        _picture->SetOffsetBottom(h * s / 2);
    } else {
        const Core::Data::BodyRecord* body = _chars.Body(npc.Body);
        const Core::Data::GfxRecord* g = body ? _gfx.Get(body->Walk[2]) : nullptr;
        if (g) {
            // An animated record is measured by its first frame, and a missing or zero size falls
            // back to 64.
            const Core::Data::GfxRecord* frame = g->Animated() ? _gfx.Get(g->Frames[0]) : g;
            const float w = frame && frame->Width > 0 ? float(frame->Width) : 64;
            const float h = frame && frame->Height > 0 ? float(frame->Height) : 64;
            // A separate head needs 24 more pixels of height. For a width of 50 and a height of 64
            // that makes 88, and min(1.15, 2, 1.34) leaves 1.15; a body 200 wide is brought down
            // to 0.5 or less.
            const float H = npc.Head != 0 ? h + 24 : h;
            const float zoom = std::min({1.15f, 100 / std::max(w, 1.0f), 118 / std::max(H, 1.0f)});
            _portrait->Zoom = zoom;
            _portrait->Set(uint32_t(npc.Body), uint32_t(npc.Head), 0, 0, 0);
            _portrait->QueueRedraw();
            figure = true;
        }
    }
    _portrait->SetVisible(figure);
    _noPortrait->SetVisible(!tex && !figure);
}

// ---- Search ----

void WorldMapWindow::RefreshResults() {
    // Row i of the list belongs to _hits[i], so both are refilled together and in the same order.
    _hits = _atlas->FindHits(_search->Text(), SearchLimit, _open);
    _results->Clear();
    for (const Core::Data::AtlasHit& hit : _hits) {
        const int row = _results->AddItem(hit.Creature ? hit.Label + " · " + *hit.Creature : hit.Label);
        if (!IsOpen(hit.Map)) _results->SetItemCustomFgColor(row, P::InkFaded);
    }
    const bool blank = Str::Trim(_search->Text()).empty();
    if (_hits.empty() && !blank) {
        // This row has no hit behind it; PickResult rejects its index because _hits is empty.
        const int row = _results->AddItem("Sin resultados");
        _results->SetItemDisabled(row, true);
        _results->SetItemSelectable(row, false);
    }
    _resultsBox->SetVisible(!blank);
    if (blank) return;
    // The box has to shrink or grow to its new rows before its width is used below.
    _resultsBox->ResetSize();
    const Rect2 field = _search->GetGlobalRect();
    // Lines up the right edges of box and button: with the field at 500 and 250 wide, a button of
    // 38 and a box of 312, x is 482 and both end at 794. The 6 is the separation of the top row.
    const float x = field.Position.X + field.Size.X + 6 + _searchBtn->Size().X - _resultsBox->Size().X;
    _resultsBox->SetGlobalPosition({x, field.Position.Y + field.Size.Y + 4});
}

void WorldMapWindow::PickResult(int i) {
    if (i < 0 || i >= int(_hits.size())) return;
    const Core::Data::AtlasHit hit = _hits[size_t(i)];
    Focus(hit.Map);
    // Focus has already selected the map and shown its first creature, so the creature that was
    // found is looked up by name afterwards; the first match is taken.
    if (hit.Creature) {
        auto entry = _atlas->MapEntries.find(hit.Map);
        if (entry != _atlas->MapEntries.end())
            for (const Core::Data::AtlasCreatureCount& c : entry->second.Creatures) {
                auto record = _atlas->NpcRecords.find(c.Creature);
                if (record != _atlas->NpcRecords.end() && record->second.Name == *hit.Creature) {
                    ShowNpc(c.Creature);
                    break;
                }
            }
    }
    _resultsBox->SetVisible(false);
    _search->ReleaseFocus();
}

// ---- Opening ----

void WorldMapWindow::Present() {
    // Opens before the atlas test, so the message is shown when there is no atlas.
    Open();
    if (!_atlas) return;
    const uint16_t own = OwnMap();
    const AtlasSheet* sheet = _atlas->SheetOf(own);
    if (sheet && sheet->IsDungeon != 0) ShowDungeon(DungeonIndexOf(sheet), own);
    else ShowSurface(false);
    // Overrides the choice of ShowSurface: a player on no sheet sees open sea instead of map 1.
    Select(sheet ? own : 0);
    _search->SetText("");
    _resultsBox->SetVisible(false);
}

void WorldMapWindow::Focus(uint16_t map) {
    if (!_atlas) return;
    const AtlasSheet* sheet = _atlas->SheetOf(map);
    if (!sheet) return;
    if (sheet->IsDungeon != 0) ShowDungeon(DungeonIndexOf(sheet), map);
    else ShowSurface(true);
    Select(map);
    // Comes last, since it needs the sheet already set and its zoom would be lost to the fit of a
    // new one.
    _canvas->FocusOn(map);
}

void WorldMapWindow::_Process(double) {
    // Each status but InProgress ends the wait, so a failed load is not polled forever. This runs
    // for a hidden window too.
    if (!_picturePath.empty() &&
        ResourceLoader::LoadThreadedGetStatus(_picturePath) != ResourceLoader::ThreadLoadStatus::InProgress) {
        auto tex = std::dynamic_pointer_cast<Texture2D>(ResourceLoader::LoadThreadedGet(_picturePath));
        _picturePath.clear();
        auto record = _atlas->NpcRecords.find(_shownNpc);
        // A missing or broken picture leaves the figure in its place.
        if (tex && record != _atlas->NpcRecords.end()) ShowPortrait(record->second, tex);
    }
    if (!Visible() || !_mapFrame) return;
    // The outer panel's hole follows the map frame and the frame's hole follows the canvas, so
    // both move with the layout.
    SeeThroughHole::Follow(FramePanel(), _mapFrame);
    SeeThroughHole::Follow(_mapFrame, _canvas);
}

} // namespace Morvek::UI
