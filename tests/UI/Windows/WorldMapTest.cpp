/*
 * Checks the world map from the drawing canvas up to the whole window, with creature rows and stat
 * chips in between. One small atlas says which maps are drawn and where, and one layout says which
 * of them are open; most expectations come from comparing the two. Canvas tests push mouse events
 * through the scene root and read zoom, pan, signals and recorded draw commands. Window tests
 * choose the player's position before Present, then read the labels, rows and lists that follow
 * from the selected map. Frames must run before anything drawn or loaded can be checked.
 */
#include <gtest/gtest.h>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PartyMates.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/CreatureRow.h"
#include "UI/Windows/StatChip.h"
#include "UI/Windows/WorldMapCanvas.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace Morvek::Core::Data;
using P = MorvekTheme::Palette;
using kittest::Commands;
using kittest::Near;

namespace {

// A surface of 3 x 2 cells (maps 1, 2 and 5, one empty cell) and two dungeons; the layout opens 1, 2, 5 and 20.
WorldMapAtlas TestAtlas() {
    WorldMapAtlas a;
    // Cells of 100 x 100 make positions easy to read: the middle of the cell in column 1, row 0 is
    // (150, 50) on the sheet.
    a.CellPixelWidth = 100;
    a.CellPixelHeight = 100;
    a.SurfaceSheet = {"Tierras", "", 3, 2, {{1, {0, 0}}, {2, {1, 0}}, {5, {2, 1}}}, {}, 0};
    // The dungeon with no open map is stored first on purpose of order: the window's list is
    // expected to put the other one ahead of it.
    a.DungeonSheets.push_back({"Zócalo hundido", "", 1, 1, {{30, {0, 0}}}, {5}, 1});
    // The map numbers do not follow the columns, with 21 at the left and 20 in the middle, so
    // picking by number and picking by position give different results. Maps 1 and 2 are its
    // entrances.
    a.DungeonSheets.push_back({"Cripta", "", 3, 1, {{21, {0, 0}}, {20, {1, 0}}, {22, {2, 0}}}, {1, 2}, 1});
    a.MapEntries[1] = {"Villa Alta", "Ciudad", {{100, 3}, {999, 2}, {101, 1000}}, false};
    a.MapEntries[2] = {"Bosque", "", {{101, 5}}, false};
    a.MapEntries[5] = {"Costa", "", {}, false};
    a.MapEntries[20] = {"Cripta baja", "Mazmorra", {{100, 2}}, true};
    a.MapEntries[21] = {"Cripta alta", "Mazmorra", {}, true};
    a.MapEntries[30] = {"Zócalo", "Mazmorra", {}, true};
    a.MapEntries[22] = {"Osario", "Mazmorra", {{999, 4}}, true};  // its only creature has no record
    // The 40, the pair 2 and 6, and the 1200 are what the three chips show later, and the closing
    // flag adds "(hostil)" to the name. The second record has zeros for the pair, which gives the
    // dash.
    a.NpcRecords[100] = {"Lobo", std::nullopt, 0, 0, 40, 2, 6, 1200, 15, true};
    a.NpcRecords[101] = {"Ciervo", std::nullopt, 0, 0, 20, 0, 0, 80, 0, false};
    return a;
}

WorldLayout TestLayout() {
    WorldLayout l;
    // Maps 21, 22 and 30 are in the atlas but left out here, which makes them drawn but closed.
    for (uint16_t m : {1, 2, 5, 20}) {
        LayoutMap map;
        map.Number = m;
        map.File = "map" + std::to_string(m) + ".map";
        l.AddMap(map);
    }
    return l;
}

// Local and global position are the same, since the events are pushed at the root.
Ref<InputEventMouseButton> Button(MouseButton b, bool down, Vector2 at, bool shift = false) {
    auto e = MakeRef<InputEventMouseButton>();
    e->SetButtonIndex(b);
    e->SetPressed(down);
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    e->SetShiftPressed(shift);
    return e;
}

Ref<InputEventMouseMotion> Motion(Vector2 at, Vector2 by) {
    auto e = MakeRef<InputEventMouseMotion>();
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    // The relative step is passed separately and has to agree with the position, as Click does by
    // moving to `at + moveBy` by `moveBy`.
    e->SetRelative(by);
    return e;
}

class WorldMapCanvasTest : public ::testing::Test {
protected:
    WorldMapCanvasTest() {
        kittest::UseResources();
        // The view has the size of the surface sheet, 3 x 100 by 2 x 100, so that the fitted scale
        // stays close to 1.
        tree.Root()->SetSize({300, 200});
        // Both callbacks read the fixture's members when called, so a test can change them after
        // the canvas is built.
        canvas = new WorldMapCanvas(&atlas, [this](uint16_t m) { return layout.Known(m); },
                                    [this] { return own; });
        tree.Root()->AddChild(canvas);
        canvas->SetSize({300, 200});
        canvas->SetSheet(&atlas.SurfaceSheet);
        canvas->MapClicked.Connect([this](uint16_t m) { clicks.push_back(m); });
        kittest::Settle(tree);
    }
    // Presses at one point and releases at another, with one motion between them if they differ.
    // Whether that counts as a click or a drag is left to the canvas. Shift is set on both button
    // events.
    void Click(Vector2 at, Vector2 moveBy = {}, bool shift = false) {
        tree.Root()->PushInput(Button(MouseButton::Left, true, at, shift));
        if (moveBy != Vector2()) tree.Root()->PushInput(Motion(at + moveBy, moveBy));
        tree.Root()->PushInput(Button(MouseButton::Left, false, at + moveBy, shift));
    }

    SceneTree tree;
    WorldMapAtlas atlas = TestAtlas();
    WorldLayout layout = TestLayout();
    std::tuple<uint16_t, int32_t, int32_t> own{2, 50, 50};
    WorldMapCanvas* canvas;
    std::vector<uint16_t> clicks;
};

TEST_F(WorldMapCanvasTest, TheWheelZoomsAboutTheMouseBetweenItsLimits) {
    EXPECT_FLOAT_EQ(canvas->FitScale(), 0.98f);  // a 300 x 200 sheet in a 300 x 200 canvas
    EXPECT_FLOAT_EQ(canvas->Zoom(), canvas->FitScale());
    EXPECT_FALSE(canvas->UserView());
    const Vector2 mouse{60, 50};
    // The sheet point under the mouse is kept from before the zoom; zooming about the mouse means
    // it is still there afterwards.
    const Vector2 under = canvas->ToSheet(mouse);
    tree.Root()->PushInput(Button(MouseButton::WheelUp, true, mouse));
    // One wheel step multiplies the zoom by 1.25.
    EXPECT_FLOAT_EQ(canvas->Zoom(), canvas->FitScale() * 1.25f);
    EXPECT_NEAR(canvas->ToSheet(mouse).X, under.X, 1e-3);
    EXPECT_NEAR(canvas->ToSheet(mouse).Y, under.Y, 1e-3);
    EXPECT_TRUE(canvas->UserView());
    // Thirty steps are far more than needed, so the zoom must come to rest on its lower limit,
    // 0.98 x 0.9 = 0.882.
    for (int i = 0; i < 30; ++i) tree.Root()->PushInput(Button(MouseButton::WheelDown, true, mouse));
    EXPECT_FLOAT_EQ(canvas->Zoom(), canvas->FitScale() * 0.9f);
    EXPECT_FLOAT_EQ(canvas->MinZoom(), canvas->FitScale() * 0.9f);
    for (int i = 0; i < 30; ++i) tree.Root()->PushInput(Button(MouseButton::WheelUp, true, mouse));
    EXPECT_FLOAT_EQ(canvas->Zoom(), WorldMapCanvas::MaxZoom);
    // The pan never leaves the sheet.
    EXPECT_GE(canvas->Pan().X, 0);
    EXPECT_LE(canvas->Pan().X, 300);
}

TEST_F(WorldMapCanvasTest, AClickReportsTheMapUnderItAndADragReportsNothing) {
    // ToView turns a sheet point into a view point, so the clicks hit the intended cells at
    // whatever scale is in use. The first is the middle of map 2, the second lies in a cell
    // without a map.
    const Vector2 inMap2 = canvas->ToView({150, 50});
    const Vector2 empty = canvas->ToView({50, 150});
    Click(inMap2);
    Click(empty);
    // A slip of 3 pixels still counts as a click, while the 5 pixels below make a drag. The click
    // on the empty cell is reported as map 0.
    Click(inMap2, {3, 0});
    EXPECT_EQ(clicks, (std::vector<uint16_t>{2, 0, 2}));
    const Vector2 pan = canvas->Pan();
    Click(inMap2, {5, 0});
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_TRUE(canvas->UserView());
    // The sheet follows the mouse, so a drag to the right lowers the pan. The 5 view pixels are
    // divided by the zoom: at 0.98 that is about 5.1 sheet pixels.
    EXPECT_NEAR(canvas->Pan().X, pan.X - 5 / canvas->Zoom(), 1e-3);
    // Other buttons do nothing.
    tree.Root()->PushInput(Button(MouseButton::Right, true, inMap2));
    tree.Root()->PushInput(Button(MouseButton::Right, false, inMap2));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(WorldMapCanvasTest, AShiftClickReportsTheTileWhenSomeoneListensAndFindsOne) {
    const Vector2 inMap2 = canvas->ToView({150, 50});
    // Without a listener for tiles, a shift click is reported as an ordinary click on the map.
    Click(inMap2, {}, true);
    EXPECT_EQ(clicks, std::vector<uint16_t>{2});  // nobody listens to the tile yet
    std::vector<std::tuple<uint16_t, int32_t, int32_t>> tiles;
    canvas->MapShiftClicked.Connect([&](uint16_t m, int32_t x, int32_t y) { tiles.emplace_back(m, x, y); });
    Click(inMap2, {}, true);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(std::get<0>(tiles[0]), 2);
    // The click is in the middle of the cell, so the tile is about halfway along both axes; the
    // tolerance of 1 absorbs rounding.
    EXPECT_NEAR(std::get<1>(tiles[0]), 51, 1);
    EXPECT_NEAR(std::get<2>(tiles[0]), 51, 1);
    // The tile report replaces the plain click, so the count does not grow.
    EXPECT_EQ(clicks.size(), 1u);
    // An empty cell has no tile to report, so even with a listener this ends as a plain click on
    // map 0.
    Click(canvas->ToView({50, 150}), {}, true);
    EXPECT_EQ(clicks, (std::vector<uint16_t>{2, 0}));
}

TEST_F(WorldMapCanvasTest, FocusZoomsInOnTheCellAndKeepsTheViewThroughAResize) {
    canvas->FocusOn(5);
    EXPECT_FLOAT_EQ(canvas->Zoom(), canvas->FitScale() * WorldMapCanvas::FocusZoom);
    // Map 5 is in column 2, row 1, whose middle is (250, 150); the pan is the sheet point at the
    // centre of the view.
    EXPECT_EQ(canvas->Pan(), Vector2(250, 150));
    EXPECT_TRUE(canvas->UserView());
    const float zoom = canvas->Zoom();
    // A view set by focus or by hand keeps its zoom when the size changes, instead of being fitted
    // again.
    canvas->SetSize({400, 200});
    EXPECT_FLOAT_EQ(canvas->Zoom(), zoom);
    // A new sheet goes back to the fitted view.
    canvas->SetSheet(&atlas.DungeonSheets[1]);
    EXPECT_FALSE(canvas->UserView());
    // The middle of a sheet of 3 x 1 cells.
    EXPECT_EQ(canvas->Pan(), Vector2(150, 50));
    canvas->FocusOn(1);  // not on this sheet
    EXPECT_FALSE(canvas->UserView());
}

TEST_F(WorldMapCanvasTest, TheOverlayFramesTheSelectionMarksTheOwnTileAndLabelsTheHover) {
    canvas->SetSelected(2);
    // The hover follows motion events, so one is sent over map 1 while map 2 is the selected one;
    // the two frames can then be told apart.
    tree.Root()->PushInput(Motion(canvas->ToView({50, 50}), {1, 0}));
    EXPECT_EQ(canvas->HoverMap(), 1);
    kittest::Settle(tree, 1);
    Control* over = canvas->OverlayForTests();
    auto rects = Commands(*over, CanvasCommandType::Rect);
    // The checks go by drawing order: the hover frame comes first and the selection later, at
    // index 2. A new rectangle drawn before them would shift these indexes.
    ASSERT_GE(rects.size(), 3u);
    EXPECT_TRUE(Near(rects[0]->Colors[0], Color(P::Bone, 0.8f)));  // hover
    EXPECT_TRUE(Near(rects[2]->Colors[0], P::GoldHi));              // selection
    auto circles = Commands(*over, CanvasCommandType::Circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_TRUE(Near(circles[1]->Colors[0], P::WaxHi));
    // The player stands at 50, 50 on map 2, close to the middle of that cell, hence the tolerance
    // of 1.5 pixels.
    const Vector2 own = canvas->ToView({150, 50});
    EXPECT_NEAR(circles[1]->Points[0].X, own.X, 1.5);
    EXPECT_EQ(kittest::Texts(*over), std::vector<std::string>{"Villa Alta"});

    // A closed map says so.
    canvas->SetSheet(&atlas.DungeonSheets[1]);
    // The first cell of this sheet is map 21, which the layout does not know.
    tree.Root()->PushInput(Motion(canvas->ToView({50, 50}), {1, 0}));
    kittest::Settle(tree, 1);
    EXPECT_EQ(kittest::Texts(*over), std::vector<std::string>{"Cripta alta · no habilitado"});
    // Dungeon sheets outline every cell.
    EXPECT_GE(Commands(*over, CanvasCommandType::Rect).size(), 2u);
}

TEST_F(WorldMapCanvasTest, TheVeilMasksHoldOneTexelPerCell) {
    // Surface: maps 1 and 2 open in the top row, map 5 open at (2, 1), the cell (0, 1) empty.
    auto open = canvas->VeilForTests()->GetShaderTexture("open_cells")->GetImage();
    auto maps = canvas->VeilForTests()->GetShaderTexture("map_cells")->GetImage();
    ASSERT_EQ(open->GetSize(), Vector2i(3, 2));
    struct Case {
        int x, y;
        bool open, map;
    };
    // Cells with a map and cells without one are both listed, so a mask that is filled throughout
    // or has its rows swapped would fail.
    for (const Case c : {Case{0, 0, true, true}, Case{1, 0, true, true}, Case{2, 0, false, false}, Case{0, 1, false, false},
                         Case{2, 1, true, true}}) {
        EXPECT_EQ(open->GetPixel(c.x, c.y).R > 0.5f, c.open) << c.x << "," << c.y;
        EXPECT_EQ(maps->GetPixel(c.x, c.y).R > 0.5f, c.map) << c.x << "," << c.y;
    }
    // The crypt: map 21 and 22 are drawn but closed.
    canvas->SetSheet(&atlas.DungeonSheets[1]);
    open = canvas->VeilForTests()->GetShaderTexture("open_cells")->GetImage();
    maps = canvas->VeilForTests()->GetShaderTexture("map_cells")->GetImage();
    // Columns 0 and 1 hold the closed map 21 and the open map 20: the map mask marks the first as
    // drawn, while the open mask leaves it out.
    EXPECT_LT(open->GetPixel(0, 0).R, 0.5f);
    EXPECT_GT(open->GetPixel(1, 0).R, 0.5f);
    EXPECT_GT(maps->GetPixel(0, 0).R, 0.5f);
    // A sheet whose image is missing still answers clicks from the atlas.
    EXPECT_EQ(canvas->TextureForTests(), nullptr);
    Click(canvas->ToView({150, 50}));
    EXPECT_EQ(clicks, std::vector<uint16_t>{20});
}

TEST_F(WorldMapCanvasTest, ThePulseStopsWhileHidden) {
    tree.ProcessFrame(0.5);
    // The value is read instead of assumed, because the frames run by the fixture may have moved
    // the clock already.
    const double t = canvas->Clock();
    EXPECT_GT(t, 0);
    canvas->SetVisible(false);
    tree.ProcessFrame(0.5);
    EXPECT_DOUBLE_EQ(canvas->Clock(), t);
    canvas->SetVisible(true);
    tree.ProcessFrame(0.25);
    // The clock goes on from where it stopped: the half second spent hidden is not added later.
    EXPECT_DOUBLE_EQ(canvas->Clock(), t + 0.25);
}

TEST_F(WorldMapCanvasTest, MatesOffTheSheetOrWithoutAMapAreNotDrawn) {
    kittest::FigureData data;
    Core::PartyModel party;
    Core::Protocol::PartyState state;
    state.Leader = "bruna";  // the leader's name is matched ignoring case
    Core::Protocol::PartyMember me = kittest::Mate("Aldana", kittest::FigureData::Head, 0),
                                bruna = kittest::Mate("Bruna", kittest::FigureData::Head, 0, 60),
                                lost = kittest::Mate("Ciro", kittest::FigureData::Head, 0),
                                far = kittest::Mate("Dora", kittest::FigureData::Head, 0);
    // Each member tests one rule. Aldana is the player and gets no mark of her own, Bruna is on
    // the sheet, Ciro is given no map, and Dora is on map 20, which this sheet does not have. Just
    // Bruna is left to draw.
    me.Map = 1;
    bruna.Map = 1;
    bruna.X = 10;
    bruna.Y = 10;
    far.Map = 20;
    state.Members = {me, bruna, lost, far};
    party.Take(state);
    canvas->Party = &party;
    canvas->MyName = [] { return std::string("Aldana"); };
    canvas->Gfx = &data.Gfx;
    canvas->Chars = &data.Chars;
    // Graphics arrive over several frames: a round loads pages and then runs a frame, which lets
    // later drawing use what earlier rounds brought in.
    for (int i = 0; i < 5; ++i) {
        gfxtest::PageFolder::LoadAll();
        kittest::Settle(tree, 1);
    }
    const Control& over = *canvas->OverlayForTests();
    EXPECT_EQ(kittest::Texts(over), std::vector<std::string>{"Bruna"});
    // Counts just the outlines in the colour for 0.6 health, so other polylines on the overlay do
    // not disturb the result.
    size_t rings = 0;
    for (const auto* c : kittest::Commands(over, CanvasCommandType::Polyline))
        rings += kittest::Near(c->GetColor(), PartyMarks::Health(0.6f));
    EXPECT_EQ(rings, 1u) << "only Bruna's disc";
    // The face may be drawn from its page or as a whole texture, so both kinds are added up and
    // together must give one.
    EXPECT_EQ(kittest::OnTexture(over, Gfx::TextureStore::Get(kittest::FigureData::PartsPage)).size() +
                  kittest::CountOf(over, CanvasCommandType::TextureRect),
              1u)
        << "her face";
    EXPECT_FALSE(kittest::Commands(over, CanvasCommandType::Polygon).empty()) << "the leader's crown";
}

// ---- Rows and chips ----

struct CreatureRowTest : ::testing::Test {
    CreatureRowTest() { kittest::UseResources(); }
    SceneTree tree;
};

TEST_F(CreatureRowTest, TheCountIsPlainDigitsAndTheNameStopsShortOfIt) {
    // The name is far too long for a row 200 wide, so it has to be cut before it reaches the
    // count.
    auto* row = new CreatureRow("Lobo gris de las montañas heladas del norte", 1000, true);
    tree.Root()->AddChild(row);
    row->SetSize({200, 22});
    // Selected and hovered at once: the single rectangle expected below shows that the selection's
    // fill is drawn alone, without a second one for the hover.
    row->SetSelected(true);
    row->MouseEntered.Emit();
    kittest::Settle(tree);
    EXPECT_EQ(row->TooltipText(), "Lobo gris de las montañas heladas del norte (hostil)");
    auto texts = Commands(*row, CanvasCommandType::String);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->Text, "1000");
    // Measures the count with the font and size expected in the row. The count then starts at 200
    // - cw - 6, which leaves 6 pixels to the right edge, and the name's width stops at 200 - cw -
    // 20.
    const float cw = MorvekTheme::Fonts::Body()->GetStringSize("1000", HorizontalAlignment::Left, -1, 15).X;
    EXPECT_FLOAT_EQ(texts[0]->TextWidth, 200 - cw - 20);
    EXPECT_FLOAT_EQ(texts[1]->Points[0].X, 200 - cw - 6);
    EXPECT_TRUE(Near(texts[0]->Colors[0], P::GoldHi));
    auto rects = Commands(*row, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(Near(rects[0]->Colors[0], Color(P::Gold, 0.35f)));
    auto dots = Commands(*row, CanvasCommandType::Circle);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(Near(dots[0]->Colors[0], P::Blood));

    int pressed = 0;
    row->Pressed.Connect([&] { ++pressed; });
    // Other buttons and a left release go first, so the total must still be 0 before the one press
    // that counts.
    for (MouseButton b : {MouseButton::Right, MouseButton::WheelUp}) tree.Root()->PushInput(Button(b, true, {20, 10}));
    tree.Root()->PushInput(Button(MouseButton::Left, false, {20, 10}));
    EXPECT_EQ(pressed, 0);
    tree.Root()->PushInput(Button(MouseButton::Left, true, {20, 10}));
    EXPECT_EQ(pressed, 1);

    // An empty name leaves just the suffix with its leading space. This row is not added to the
    // tree, so the test has to delete it itself.
    auto* peaceful = new CreatureRow("", 3, true);
    EXPECT_EQ(peaceful->TooltipText(), " (hostil)");
    delete peaceful;
}

TEST_F(CreatureRowTest, AChipNeverSetShowsOnlyItsIcon) {
    auto* chip = new StatChip("stat_hp", "Vida");
    tree.Root()->AddChild(chip);
    kittest::Settle(tree);
    EXPECT_EQ(chip->TooltipText(), "Vida");
    // Before the first Set the value label is there but empty, so a chip without a value shows no
    // stray number.
    EXPECT_EQ(chip->ValueLabel()->Text(), "");
    chip->Set("1.200");
    EXPECT_EQ(chip->ValueLabel()->Text(), "1.200");
}

// ---- The window ----

class WorldMapWindowTest : public ::testing::Test {
protected:
    WorldMapWindowTest() {
        layer = wintest::ThemedLayer(tree);
    }
    // Builds a window over the given atlas, which may be null, and runs frames without presenting
    // it. The position is read through a callback, so tests set `own` first and call Present
    // afterwards. Warp requests are collected for the last tests.
    WorldMapWindow* Add(const WorldMapAtlas* a) {
        auto* w = new WorldMapWindow(a, layout, gfx, chars, [this] { return own; });
        w->WarpRequested.Connect([this](uint16_t m, int32_t x, int32_t y) { warps.emplace_back(m, x, y); });
        layer->AddChild(w);
        kittest::Settle(tree);
        return w;
    }
    // Gives the tooltips of the rows, so the hostile suffix is checked along with the name.
    // Replaced rows can remain as children until they are deleted, so those queued for deletion
    // are skipped.
    std::vector<std::string> RowNames(WorldMapWindow* w) {
        std::vector<std::string> out;
        for (Node* n : w->CreaturesForTests()->GetChildren())
            if (!n->IsQueuedForDeletion()) out.push_back(static_cast<Control*>(n)->TooltipText());
        return out;
    }
    // The cast is unchecked: it holds as long as the list has creature rows as its sole children.
    std::vector<bool> RowSelection(WorldMapWindow* w) {
        std::vector<bool> out;
        for (Node* n : w->CreaturesForTests()->GetChildren())
            if (!n->IsQueuedForDeletion()) out.push_back(static_cast<CreatureRow*>(n)->Selected());
        return out;
    }

    SceneTree tree;
    WindowLayer* layer;
    WorldMapAtlas atlas = TestAtlas();
    WorldLayout layout = TestLayout();
    GfxTable gfx;
    CharTables chars;
    std::tuple<uint16_t, int32_t, int32_t> own{1, 50, 50};
    std::vector<std::tuple<uint16_t, int32_t, int32_t>> warps;
};

TEST_F(WorldMapWindowTest, PresentShowsTheOwnMapWithItsCreatures) {
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    kittest::Settle(tree);
    EXPECT_EQ(w->ViewForTests()->Value(), WorldMapWindow::ViewSurface);
    EXPECT_EQ(w->SelectedMap(), 1);
    EXPECT_EQ(w->TitleForTests()->Text(), "Villa Alta");
    EXPECT_EQ(w->SubForTests()->Text(), "Ciudad");
    EXPECT_EQ(w->StatusForTests()->Text(), "Estás aquí.");
    EXPECT_TRUE(Near(w->StatusForTests()->LabelSettings()->FontColor(), P::Forest));
    // The creature without a record gets no row.
    EXPECT_EQ(RowNames(w), (std::vector<std::string>{"Lobo (hostil)", "Ciervo"}));
    EXPECT_EQ(RowSelection(w), (std::vector<bool>{true, false}));
    EXPECT_TRUE(w->InfoBlockForTests()->Visible());
    EXPECT_EQ(w->NpcNameForTests()->Text(), "Lobo");
    EXPECT_EQ(w->ChipForTests(0)->ValueLabel()->Text(), "40");
    // The lowest and highest hit share one chip.
    EXPECT_EQ(w->ChipForTests(1)->ValueLabel()->Text(), "2/6");
    EXPECT_EQ(w->ChipForTests(2)->ValueLabel()->Text(), "1.200");
    EXPECT_TRUE(w->NoPortraitForTests()->Visible());

    // A creature whose top hit is 0 shows the dash.
    static_cast<CreatureRow*>(w->CreaturesForTests()->GetChild(1))->Pressed.Emit();
    EXPECT_EQ(w->ChipForTests(1)->ValueLabel()->Text(), "—");
    EXPECT_EQ(RowSelection(w), (std::vector<bool>{false, true}));

    // Another map highlights its first creature at once.
    w->Focus(2);
    EXPECT_EQ(RowSelection(w), std::vector<bool>{true});
    EXPECT_EQ(w->StatusForTests()->Text(), "");
    EXPECT_FALSE(w->StatusForTests()->Visible());
}

TEST_F(WorldMapWindowTest, AMapWithoutEntryIsTheOpenSeaAndNoCreaturesHideTheInformation) {
    // Map 77 is in neither the atlas nor the layout, so there is nothing to select and the view
    // falls back to the surface.
    own = {77, 1, 1};
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    EXPECT_EQ(w->ViewForTests()->Value(), WorldMapWindow::ViewSurface);
    EXPECT_EQ(w->SelectedMap(), 0);
    EXPECT_EQ(w->TitleForTests()->Text(), "Mar abierto");
    EXPECT_EQ(w->StatusForTests()->Text(), "Elegí un mapa para ver sus criaturas.");
    EXPECT_FALSE(w->InfoBlockForTests()->Visible());
    // Map 5 has an entry with an empty creature list, which brings up the note.
    w->Focus(5);
    EXPECT_TRUE(w->NoCreaturesForTests()->Visible());
    EXPECT_FALSE(w->InfoBlockForTests()->Visible());

    // A creature number without a record hides the block instead of showing the creature seen before.
    w->Focus(1);
    EXPECT_TRUE(w->InfoBlockForTests()->Visible());
    w->Focus(22);
    EXPECT_TRUE(RowNames(w).empty());
    // The map does list a creature, so the note about having none stays hidden even though no row
    // can be shown.
    EXPECT_FALSE(w->NoCreaturesForTests()->Visible());
    EXPECT_FALSE(w->InfoBlockForTests()->Visible());
}

TEST_F(WorldMapWindowTest, ADungeonMapOpensTheDungeonViewWithItsEntrances) {
    own = {20, 5, 5};
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    kittest::Settle(tree);
    EXPECT_EQ(w->ViewForTests()->Value(), WorldMapWindow::ViewDungeons);
    EXPECT_TRUE(w->DungeonListForTests()->Visible());
    ItemList* list = w->DungeonListForTests();
    // The order is the reverse of the atlas, where the closed dungeon is stored first.
    ASSERT_EQ(list->ItemCount(), 2);
    // Dungeons with an open map first; the closed one is faded and says so.
    EXPECT_EQ(list->GetItemText(0), "Cripta");
    EXPECT_EQ(list->GetItemText(1), "Zócalo hundido");
    // The tooltip counts the maps on the sheet, closed ones included, and switches to the singular
    // for 1.
    EXPECT_EQ(list->GetItemTooltip(0), "3 mapas");
    EXPECT_EQ(list->GetItemTooltip(1), "1 mapa · todavía no habilitado");
    EXPECT_TRUE(list->IsSelected(0));
    EXPECT_EQ(w->SelectedMap(), 20);
    EXPECT_EQ(w->StatusForTests()->Text(), "Estás aquí.");
    // The entrances are named through their map entries, 1 and 2, and the word changes to the
    // singular when there is one.
    EXPECT_EQ(w->EntrancesForTests()->Text(), "Entradas: Villa Alta, Bosque");
    EXPECT_TRUE(w->EntrancesForTests()->Visible());

    // The closed dungeon opens on its lowest map.
    list->ItemSelected.Emit(1);
    EXPECT_EQ(w->SelectedMap(), 30);
    EXPECT_EQ(w->StatusForTests()->Text(), "Todavía no está habilitado en el reino.");
    EXPECT_TRUE(Near(w->StatusForTests()->LabelSettings()->FontColor(), P::Amber));
    EXPECT_EQ(w->EntrancesForTests()->Text(), "Entrada: Costa");

    // Back to the surface and to the dungeons again: the own dungeon comes first.
    w->ViewForTests()->SetValue(WorldMapWindow::ViewSurface);
    w->ViewForTests()->Changed.Emit();
    EXPECT_FALSE(w->DungeonListForTests()->Visible());
    // The surface starts on map 1, not on map 5, the entrance of the dungeon just looked at.
    EXPECT_EQ(w->SelectedMap(), 1);
    w->ViewForTests()->SetValue(WorldMapWindow::ViewDungeons);
    w->ViewForTests()->Changed.Emit();
    // The dungeon looked at last was the closed one with map 30; the player's own map 20 wins over
    // it.
    EXPECT_EQ(w->SelectedMap(), 20);
}

TEST_F(WorldMapWindowTest, SearchShowsHitsOrSaysThereAreNoneAndPicksWithEnter) {
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    kittest::Settle(tree);
    // Spaces alone count as no search, so the results box stays shut instead of saying that
    // nothing was found.
    w->SearchForTests()->SetText("   ");
    // Results are refreshed by a direct call, so the test does not wait for the search box's own
    // signal.
    w->RefreshResultsForTests();
    EXPECT_FALSE(w->ResultsBoxForTests()->Visible());
    w->SearchForTests()->SetText("zzz");
    w->RefreshResultsForTests();
    EXPECT_TRUE(w->ResultsBoxForTests()->Visible());
    ASSERT_EQ(w->ResultsForTests()->ItemCount(), 1);
    EXPECT_EQ(w->ResultsForTests()->GetItemText(0), "Sin resultados");
    EXPECT_TRUE(w->ResultsForTests()->IsItemDisabled(0));
    // Enter with nothing but the disabled message must pick nothing and leave the box open.
    w->SearchForTests()->TextSubmitted.Emit("zzz");
    EXPECT_TRUE(w->ResultsBoxForTests()->Visible());

    w->SearchForTests()->SetText("ciervo");
    w->RefreshResultsForTests();
    ASSERT_GE(w->ResultsForTests()->ItemCount(), 1);
    // Enter takes a hit without a click on the list. The box closes and the creature is shown, but
    // the typed text stays.
    w->SearchForTests()->TextSubmitted.Emit("ciervo");
    EXPECT_FALSE(w->ResultsBoxForTests()->Visible());
    EXPECT_EQ(w->NpcNameForTests()->Text(), "Ciervo");
    EXPECT_EQ(w->SearchForTests()->Text(), "ciervo");
}

TEST_F(WorldMapWindowTest, SearchNamesACreatureOnceAndFadesMapsNotYetOpen) {
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    kittest::Settle(tree);
    // Runs one search and returns each result's text with whether it has the faded colour, so that
    // order, wording and fading are compared together.
    auto rows = [&](const char* text) {
        w->SearchForTests()->SetText(text);
        w->RefreshResultsForTests();
        std::vector<std::pair<std::string, bool>> out; // text, faded
        ItemList* list = w->ResultsForTests();
        for (int i = 0; i < list->ItemCount(); ++i)
            out.emplace_back(list->GetItemText(i), Near(list->GetItemCustomFgColor(i), P::InkFaded));
        return out;
    };
    using Rows = std::vector<std::pair<std::string, bool>>;
    // The wolf lives on maps 1 and 20, which gives one row for each map, with the map's name in
    // front.
    EXPECT_EQ(rows("lobo"), (Rows{{"Villa Alta · Lobo", false}, {"Cripta baja · Lobo", false}}));
    // Maps the realm has not opened yet still answer, after the open ones and faded.
    EXPECT_EQ(rows("cripta"), (Rows{{"Cripta baja", false}, {"Cripta alta", true}}));
    EXPECT_EQ(rows("zócalo"), (Rows{{"Zócalo", true}}));
    // A faded result can still be picked: it selects closed map 30, and the status explains why it
    // is closed.
    w->SearchForTests()->TextSubmitted.Emit("zócalo");
    EXPECT_EQ(w->SelectedMap(), 30);
    EXPECT_EQ(w->StatusForTests()->Text(), "Todavía no está habilitado en el reino.");
}

TEST_F(WorldMapWindowTest, ACreatureWithoutAPictureStandsAsItsFigureZoomedIntoTheBox) {
    using kittest::FigureData;
    FigureData data;
    // A tall body: its height with the head decides the zoom.
    data.Gfx.Set(FigureData::BodyFrame(3, 1), gfxtest::Still(FigureData::BodyPage, 64, 128, 0, 0));
    // The record is changed before the window is built. The window is made by hand here because
    // Add would pass the fixture's own graphics tables instead of the ones in `data`.
    atlas.NpcRecords[100].Body = FigureData::Body;
    atlas.NpcRecords[100].Head = FigureData::Head;
    auto* w = new WorldMapWindow(&atlas, layout, data.Gfx, data.Chars, [this] { return own; });
    layer->AddChild(w);
    w->Present();
    // Loading and drawing take turns, so that the parts of the figure are there before the
    // commands are read.
    for (int i = 0; i < 10; ++i) {
        gfxtest::PageFolder::LoadAll();
        kittest::Settle(tree, 1);
    }
    CharacterPreview* figure = w->PortraitForTests();
    EXPECT_TRUE(figure->Visible());
    EXPECT_FALSE(w->NoPortraitForTests()->Visible());
    EXPECT_FALSE(figure->Plate) << "the portrait box draws the slot";
    // The body is 128 high and the head adds 24, so fitting 152 into 118 gives a zoom of about
    // 0.78.
    EXPECT_FLOAT_EQ(figure->Zoom, 118.0f / (128 + 24));
    std::vector<int32_t> parts;
    // Maps the drawn regions back to graphic numbers in drawing order: the body first, then the
    // head over it.
    for (const auto* c : kittest::Commands(*figure, CanvasCommandType::TextureRectRegion)) parts.push_back(data.GfxOf(*c));
    EXPECT_EQ(parts, (std::vector<int32_t>{FigureData::BodyFrame(3, 1), FigureData::PartGfx(2, 3)})) << "body and head only";

    // A creature whose body has no graphic falls back to the note.
    static_cast<CreatureRow*>(w->CreaturesForTests()->GetChild(1))->Pressed.Emit();
    kittest::Settle(tree);
    EXPECT_FALSE(figure->Visible());
    EXPECT_TRUE(w->NoPortraitForTests()->Visible());
}

TEST_F(WorldMapWindowTest, APictureIsReadOffTheMainThreadAndAMissingOneLeavesTheNote) {
    atlas.NpcRecords[100].Picture = "worldmap/npc/1.png";
    atlas.NpcRecords[101].Picture = "worldmap/npc/no-such-creature.png";
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    // The load finishes on a loader thread; frames take it as soon as it is there.
    for (int i = 0; i < 200 && !w->PictureForTests()->Visible(); ++i) {
        ResourceLoader::WaitForAllInternal();
        kittest::Settle(tree, 1);
    }
    EXPECT_TRUE(w->PictureForTests()->Visible());
    EXPECT_FALSE(w->NoPortraitForTests()->Visible());
    // The width comes from the offsets and must stay within 104; the extra 0.01 allows for float
    // rounding.
    EXPECT_LE(w->PictureForTests()->OffsetRight() - w->PictureForTests()->OffsetLeft(), 104.01f);

    // The second creature names a picture that does not exist, so the first one's picture has to
    // go and the note must come back.
    static_cast<CreatureRow*>(w->CreaturesForTests()->GetChild(1))->Pressed.Emit();
    kittest::Settle(tree);
    EXPECT_FALSE(w->PictureForTests()->Visible());
    EXPECT_TRUE(w->NoPortraitForTests()->Visible());
}

TEST_F(WorldMapWindowTest, OnlyStaffShiftClicksAskForAWarp) {
    WorldMapWindow* w = Add(&atlas);
    w->Present();
    kittest::Settle(tree);
    bool staff = false;
    // Captures the flag by reference, so changing it later changes the answer without setting the
    // callback again.
    w->CanWarp = [&] { return staff; };
    w->CanvasForTests()->MapShiftClicked.Emit(2, 10, 20);
    EXPECT_TRUE(warps.empty());
    // Without the permission a shift click acts as a plain one and selects the map.
    EXPECT_EQ(w->SelectedMap(), 2);
    staff = true;
    w->CanvasForTests()->MapShiftClicked.Emit(5, 30, 40);
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0], std::make_tuple(uint16_t(5), 30, 40));
    // With the permission the click asks for a warp and leaves the selection on map 2.
    EXPECT_EQ(w->SelectedMap(), 2);
}

TEST_F(WorldMapWindowTest, WithoutAnAtlasOnlyTheMessageShows) {
    WorldMapWindow* w = Add(nullptr);
    w->Present();
    kittest::Settle(tree);
    // Has to be an ASSERT, because the next line takes the first child and casts it to a label.
    ASSERT_EQ(w->Body()->GetChildCount(), 1);
    EXPECT_EQ(static_cast<engine::Label*>(w->Body()->GetChild(0))->Text(), WorldMapWindow::MissingText);
    // Focus must cope with the missing atlas: it selects nothing and the window stays open.
    w->Focus(1);
    EXPECT_EQ(w->SelectedMap(), 0);
    EXPECT_TRUE(w->Visible());
}

} // namespace
