/*
 * Checks what a duel hall map draws and writes for a small hand-made battle configuration and a
 * two-map layout. The window asks a callback for the player's map and tile, so a test moves the
 * player by assigning where and running frames. Drawing is checked through the commands recorded
 * on the canvas, whose order the tests rely on, and the text through labels.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/SocialTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;
using Pal = MorvekTheme::Palette;

namespace {

class BattleMapWindowTest : public ::testing::Test {
protected:
    BattleMapWindowTest() {
        battle.HallMap = 200;
        battle.FreeArena = {41, 41, 60, 60};
        battle.Cubicles = {{1, {5, 5, 14, 14}}, {2, {86, 5, 95, 14}}};
        // The position in the array gives the team size, counted from one: one room for 1 vs 1,
        // three for 2 vs 2, none for sizes 3 and 4, one for 5 vs 5.
        battle.DuelRooms = {{{201}, {202, 203, 204}, {}, {}, {205}}};
        auto parsed = Core::Data::WorldLayout::Parse(
            R"({"chunk_size": 32, "maps": [{"number": 200, "file": "mapa200.map", "name": "Sala de duelos", "x": 0, "y": 0},
                                           {"number": 201, "file": "mapa201.map", "name": "Duelo 1", "x": 200, "y": 0}]})");
        EXPECT_TRUE(parsed.Ok());
        layout = parsed.Value();
        window = stage.Add(new BattleMapWindow(battle, layout, [this] { return where; }));
        // A null picture for every map leaves the window with only its outlines to draw.
        window->SetPictures([](uint16_t) { return Ref<Texture2D>(); });
        window->Open();
        stage.Frames();
    }
    std::vector<const CanvasCommand*> Rects() { return kittest::Commands(*window->CanvasForTests(), CanvasCommandType::Rect); }

    Core::Data::BattleConfig battle;
    Core::Data::WorldLayout layout;
    // Declared before the stage, so it outlives the stage when the members are destroyed in
    // reverse order.
    std::tuple<uint16_t, int32_t, int32_t> where{200, 50, 51};
    Stage stage;
    BattleMapWindow* window;
};

TEST_F(BattleMapWindowTest, HallWithoutPictureShowsOutlinesAndThePlayersTileScaledToTheCanvas) {
    EXPECT_EQ(window->CanvasForTests()->Size().X, 420.0f);
    auto rects = Rects();
    ASSERT_EQ(rects.size(), 5u);  // background, arena, two cubicles, marker
    EXPECT_TRUE(kittest::Near(rects[0]->Colors.at(0), Pal::OakDark));
    EXPECT_TRUE(rects[0]->Filled);
    // 420 pixels over 100 tiles. Tiles count from 1 and both corners are included: the arena from
    // 41 to 60 starts at 40 * 4.2 = 168 and is 20 * 4.2 = 84 wide.
    const float k = 4.2f;
    EXPECT_NEAR(rects[1]->Rect.Position.X, 40 * k, 1e-3);
    EXPECT_NEAR(rects[1]->Rect.Size.X, 20 * k, 1e-3);
    EXPECT_FALSE(rects[1]->Filled);
    EXPECT_NEAR(rects[3]->Rect.Position.X, 85 * k, 1e-3);
    // The marker covers the player's tile plus 2 pixels on each side: tile 50 starts at 205.8, so
    // the marker starts at 203.8 and is 8.2 wide.
    EXPECT_NEAR(rects[4]->Rect.Position.X, 49 * k - 2, 1e-3);
    EXPECT_NEAR(rects[4]->Rect.Position.Y, 50 * k - 2, 1e-3);
    EXPECT_NEAR(rects[4]->Rect.Size.X, k + 4, 1e-3);
    EXPECT_TRUE(kittest::Near(rects[4]->Colors.at(0), Pal::WaxHi));
    EXPECT_EQ(kittest::Texts(*window->CanvasForTests()), (std::vector<std::string>{"Arena libre", "1 vs 1", "2 vs 2"}));
    EXPECT_TRUE(kittest::Commands(*window->CanvasForTests(), CanvasCommandType::TextureRect).empty());
    EXPECT_EQ(window->WhereForTests()->Text(), "Sala de duelos · X: 50 Y: 51");
}

TEST_F(BattleMapWindowTest, OutsideTheHallNoMarkerAndUnknownMapsByNumber) {
    where = {201, 7, 8};
    stage.Frames();
    EXPECT_EQ(Rects().size(), 4u);
    EXPECT_EQ(window->WhereForTests()->Text(), "Duelo 1 · X: 7 Y: 8");
    where = {777, 1, 2};
    stage.Frames();
    // Map 777 is not in the layout, so its number stands in for the name.
    EXPECT_EQ(window->WhereForTests()->Text(), "Mapa 777 · X: 1 Y: 2");
}

TEST_F(BattleMapWindowTest, OneLinePerDuelSizeWithARoomCountingItsRooms) {
    auto texts = Texts(window->RoomsForTests());
    EXPECT_EQ(texts, (std::vector<std::string>{"1 vs 1", "1 sala", "2 vs 2", "3 salas", "5 vs 5", "1 sala"}));
}

} // namespace
