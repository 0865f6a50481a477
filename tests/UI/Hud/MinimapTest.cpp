/*
 * Checks the store of minimap pictures and the minimap control that draws them. The store is
 * static and shared by all tests, so the tests that touch it reset it to keep pictures and the
 * installed look-up from carrying over. The control asks callbacks for the position, the zone and
 * the right to warp, and reports clicks and warps as signals. The fixture's tests therefore change
 * plain members and run a frame, or push an event through the root, and then look at the draw
 * commands, the texts or the recorded signals.
 */
#include <gtest/gtest.h>

#include "App/GameData.h"
#include "UI/Hud/Minimap.h"
#include "UI/Hud/MinimapTextures.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/SocialTestUtil.h"
#include "gui/GuiTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

TEST(MinimapTextures, PicturesAreNamedByDesignWithFourDigitsAtLeast) {
    EXPECT_EQ(MinimapTextures::PathOf(7), "res://assets/minimap/map_0007.png");
    EXPECT_EQ(MinimapTextures::PathOf(37), "res://assets/minimap/map_0037.png");
    EXPECT_EQ(MinimapTextures::PathOf(12345), "res://assets/minimap/map_12345.png");
    EXPECT_EQ(MinimapTextures::PathOf(0), "res://assets/minimap/map_0000.png");
}

TEST(MinimapTextures, EachMapIsLookedUpOnceMissesIncludedAndSharesItsDesignsPicture) {
    kittest::UseResources();
    MinimapTextures::ResetForTests();
    std::vector<uint16_t> asked;
    // Maps 3 and 7 lead to the same design, 7, and map 900 to a design without a picture. The
    // function refers to the local list asked, so the reset further down must drop it before the
    // test ends.
    MinimapTextures::SetDesignOf([&](uint16_t map) -> uint32_t {
        asked.push_back(map);
        return map == 3 ? 7 : map == 900 ? 9999 : map;
    });
    Ref<Texture2D> three = MinimapTextures::Get(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three, MinimapTextures::Get(7));  // the same picture, loaded once
    EXPECT_EQ(MinimapTextures::Get(900), nullptr);
    EXPECT_EQ(MinimapTextures::Get(900), nullptr);
    EXPECT_EQ(MinimapTextures::Get(3), three);
    EXPECT_EQ(asked, (std::vector<uint16_t>{3, 7, 900}));
    // The count is by map and includes the miss: 3, 7 and 900 are three entries, although only one
    // picture was loaded.
    EXPECT_EQ(MinimapTextures::CachedForTests(), 3u);

    MinimapTextures::ResetForTests();  // unset: a map uses its own number
    Ref<Texture2D> own = MinimapTextures::Get(3);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, three);
    MinimapTextures::ResetForTests();
}

TEST(MinimapTextures, LoadingTheGameDataInstallsTheDesignLookUp) {
    kittest::UseResources();
    // Starts with no look-up installed, so the one found after loading must come from the game
    // data.
    MinimapTextures::ResetForTests();
    auto data = App::GameData::Load();
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    ASSERT_TRUE(bool(MinimapTextures::DesignOf()));
    const auto& maps = data.Value()->Layout().Maps();
    ASSERT_FALSE(maps.empty());
    for (const auto& m : maps) EXPECT_EQ(MinimapTextures::DesignOf()(m.Number), data.Value()->DesignOf(m.Number)) << m.Number;
    EXPECT_EQ(MinimapTextures::DesignOf()(65000), 65000u);  // no record: its own number
    MinimapTextures::ResetForTests();
}

TEST(MinimapTextures, TheBattleHallWindowDrawsTheSharedPictures) {
    MinimapTextures::ResetForTests();
    socialtest::Stage stage;
    Core::Data::BattleConfig battle;
    battle.HallMap = 7;
    Core::Data::WorldLayout layout;
    auto* window = stage.Add(new BattleMapWindow(battle, layout, [] { return std::tuple<uint16_t, int32_t, int32_t>{7, 50, 50}; }));
    window->Open();
    stage.Frames();
    // Fetched after the window has drawn. The command only matches if the window used this very
    // texture object and not a copy of its own.
    Ref<Texture2D> hall = MinimapTextures::Get(7);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(kittest::OnTexture(*window->CanvasForTests(), hall).size(), 1u);
    MinimapTextures::ResetForTests();
}

// The radius is 7.5 percent of the width, held between 6 and 11. 140 gives 10.5, 200 would give 15
// and is cut to 11, and 60 would give 4.5 and is raised to 6.
TEST(MinimapDiscs, RadiusFollowsTheWidthWithinBounds) {
    struct Case {
        float width, radius;
    } cases[] = {{100, 7.5f}, {200, 11}, {140, 10.5f}, {60, 6}, {80, 6}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Minimap::DiscRadius(c.width), c.radius) << c.width;
}

class MinimapTest : public ::testing::Test {
protected:
    MinimapTest() {
        MinimapTextures::ResetForTests();
        // The control gets a function and not a value, so a change to pos shows after the next
        // frame without any call to the map.
        map = new Minimap([this] { return pos; });
        map->MapName = [](uint16_t m) { return m == 1 ? std::string("Ullathorpe") : std::string(); };
        map->IsSafe = [this] { return safe; };
        map->CanWarp = [this] { return staff; };
        map->Clicked.Connect([this] { ++clicks; });
        map->WarpRequested.Connect([this](uint16_t m, int32_t x, int32_t y) { warps.push_back({m, x, y}); });
        stage.tree.Root()->AddChild(map);
        map->SetPosition({300, 200});
        stage.Frames();
    }
    ~MinimapTest() override { MinimapTextures::ResetForTests(); }
    Control* Canvas() { return map->CanvasForTests(); }
    Ref<InputEvent> Press(Vector2 at, bool shift) {
        auto e = guitest::Click(at, true);
        e->SetShiftPressed(shift);
        return e;
    }
    void Push(const Ref<InputEvent>& e) {
        stage.tree.Root()->PushInput(e);
        stage.Frames(1);
    }

    socialtest::Stage stage;
    Minimap* map;
    // The order is x, y, map, whereas a recorded warp puts the map first.
    Minimap::Position pos{50, 50, 1};
    bool safe = true, staff = false;
    int clicks = 0;
    std::vector<std::tuple<uint16_t, int32_t, int32_t>> warps;
};

TEST_F(MinimapTest, TheCanvasIs100SquareInsideItsMargins) {
    // The canvas is as many pixels wide as the map has tiles, which gives one pixel per tile in
    // the numbers below. The margins add 18 to the width.
    EXPECT_EQ(Canvas()->Size(), Vector2(100, 100));
    EXPECT_FLOAT_EQ(map->Size().X, 118);
}

TEST_F(MinimapTest, TheViewBoxAndThePlayersTileAreDrawnOnTheWidthsScale) {
    auto rects = kittest::Commands(*Canvas(), CanvasCommandType::Rect);
    // Guards the indexing below. The backdrop comes first and the view box and the player's mark
    // come last; other rectangles may lie between them.
    ASSERT_GE(rects.size(), 3u);
    EXPECT_EQ(rects[0]->Rect, Rect2(0, 0, 100, 100));
    EXPECT_TRUE(kittest::Near(rects[0]->Colors[0], MorvekTheme::Palette::OakDark));
    const auto* box = rects[rects.size() - 2];
    // Tiles count from 1, so tile 50 covers 49 to 50 and its middle is 49.5. The box of 23 by 17
    // tiles and the mark of 4 by 4 are both centred there: 38 + 11.5, 41 + 8.5 and 47.5 + 2.
    EXPECT_EQ(box->Rect, Rect2(38, 41, 23, 17));
    EXPECT_FALSE(box->Filled);
    const auto* mark = rects.back();
    EXPECT_EQ(mark->Rect, Rect2(47.5f, 47.5f, 4, 4));
    EXPECT_TRUE(kittest::Near(mark->Colors[0], MorvekTheme::Palette::WaxHi));
    // The map's picture lies under the marks.
    EXPECT_EQ(kittest::OnTexture(*Canvas(), MinimapTextures::Get(1)).size(), 1u);
}

TEST_F(MinimapTest, ThePositionLineAndTheZoneFollowThePlayer) {
    EXPECT_EQ(map->TooltipText(), "Ullathorpe");  // named on the first frame, even on map 1
    std::string first = map->PositionText();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(map->NameForTests()->TooltipText(), "Zona segura");
    EXPECT_TRUE(kittest::Near(map->NameForTests()->LabelSettings()->FontColor(), Minimap::SafeColor));

    safe = false;
    pos = {51, 50, 4};
    stage.Frames(1);
    EXPECT_EQ(map->NameForTests()->TooltipText(), "Zona insegura");
    EXPECT_TRUE(kittest::Near(map->NameForTests()->LabelSettings()->FontColor(), Minimap::UnsafeColor));
    EXPECT_EQ(map->TooltipText(), "Mapa 4");  // no name for it
    EXPECT_NE(map->PositionText(), first);
    // One tile to the east moves the mark by one pixel, from 47.5 to 48.5.
    EXPECT_EQ(kittest::Commands(*Canvas(), CanvasCommandType::Rect).back()->Rect, Rect2(48.5f, 47.5f, 4, 4));
}

TEST_F(MinimapTest, ClicksOpenTheMapAndOnlyStaffShiftClicksWarp) {
    Vector2 onPicture = Canvas()->GlobalPosition() + Vector2(25.5f, 70.5f);
    Push(Press(onPicture, false));
    EXPECT_EQ(clicks, 1);
    staff = true;
    Push(Press(onPicture, false));  // a plain click by staff
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(warps.empty());
    Push(Press(onPicture, true));
    // A warp takes the place of the click, so the count stays at 2.
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(warps.size(), 1u);
    // The point is 25.5, 70.5 on the canvas; rounding down and adding 1 gives tile 26, 71. The map
    // number is that of the player's position.
    EXPECT_EQ(warps[0], std::make_tuple(uint16_t(1), int32_t(26), int32_t(71)));
    staff = false;
    Push(Press(onPicture, true));  // not staff: a plain click
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(warps.size(), 1u);
}

TEST_F(MinimapTest, AShiftClickOnTheLineBelowThePictureIsAPlainClick) {
    staff = true;
    Vector2 onLine = map->NameForTests()->GlobalPosition() + map->NameForTests()->Size() / 2;
    // The right to warp is granted here, so only the point, which is off the picture, makes WarpAt
    // answer false. The press below must then still count as a click.
    EXPECT_FALSE(map->WarpAt(onLine));
    Push(Press(onLine, true));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(warps.empty());
}

} // namespace
