/*
 * Checks the arena markers a BattleSpots node draws: coloured squares on the team spots and a
 * floating title for each arena. The fixture prepares layout, config, pixel origin and clock, and
 * Make gives the node two callbacks, one for the current map and one for whether a cell is
 * occupied. Tests then change the fixture's map and occupied fields and call Frame, which lets the
 * node react. Changes to the config or the shader folder come before Make. The pixel origin and
 * the test clock are static state, so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "Gfx/GfxTestUtil.h"
#include "Gfx/Px.h"
#include "UI/MorvekTheme.h"
#include "World/BattleSpots.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

using namespace gfxtest;
using Morvek::Core::Data::Arena;
using Morvek::Core::Data::BattleConfig;
using Morvek::Core::Data::CellXY;
using Morvek::Core::Data::LayoutMap;
using Morvek::Core::Data::WorldLayout;
using Morvek::Core::Data::WorldTile;
using Morvek::Gfx::Px;
using Morvek::World::BattleSpots;

namespace {

// The red list becomes Spots[0] and the blue list Spots[1], the order in which the first test
// expects the squares. The team size is given apart from the lists, so the two need not agree.
Arena MakeArena(uint16_t map, int32_t teamSize, std::vector<CellXY> red, std::vector<CellXY> blue, double titleX, double titleY) {
    Arena a;
    a.Map = map;
    a.TeamSize = teamSize;
    a.Spots = {std::move(red), std::move(blue)};
    a.TitleX = titleX;
    a.TitleY = titleY;
    return a;
}

// Two arenas on map 7 (cell (1, 1) at world tile (101, 201)) and one on map 9, seen from origin (100, 200).
class BattleSpotsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so folder already exists when the symlink is made.
    // The old origin has to be read before SetOrigin replaces it.
    BattleSpotsTest() {
        savedOrigin = Px::Origin();
        Px::SetOrigin({100, 200});
        Time::SetTicksUsecForTests(10'000'000);
        fs::create_directory_symlink(fs::path(MORVEK_PACK_DIR) / "assets" / "shaders", ProjectSettings::GlobalizePath("res://assets/shaders"));

        // A map's origin is the world tile of its cell (1, 1), so cell (x, y) lies at (OriginX + x
        // - 1, OriginY + y - 1): cell (2, 2) of map 9 is (502, 202).
        for (auto [number, x] : {std::pair<uint16_t, int32_t>{7, 101}, {9, 501}}) {
            LayoutMap m;
            m.Number = number;
            m.OriginX = x;
            m.OriginY = 201;
            layout.AddMap(m);
        }
        // Count is separate from the number of arenas listed: it is 2 here, yet the tests expect
        // three titles. With a Count of 0 the node is expected to stay hidden.
        config.Count = 2;
        config.Arenas = {MakeArena(7, 3, {{3, 4}, {5, 4}}, {{3, 8}}, 5.5, 6.25), MakeArena(7, 1, {{12, 12}}, {{14, 12}}, 10, 10),
                         MakeArena(9, 2, {{2, 2}}, {{4, 2}}, 0, 0)};
    }
    ~BattleSpotsTest() override {
        Px::SetOrigin(savedOrigin);
        Time::ClearTicksOverrideForTests();
    }

    // The callbacks capture the fixture, so a test can change map or occupied after this call and
    // the node sees it when it next asks. AddChild puts the node in the tree that Frame steps.
    BattleSpots* Make() {
        auto* spots = new BattleSpots(
            config, layout, [this] { return map; },
            [this](uint16_t m, int32_t x, int32_t y) {
                ++takenCalls;
                return occupied.count({m, x, y}) != 0;
            });
        tree.Root()->AddChild(spots);
        return spots;
    }
    // The delta is in seconds and drives the fade of the squares. The titles' bob follows the test
    // clock instead, which a test sets separately.
    void Frame(double delta = 1.0 / 60) { tree.ProcessFrame(delta); }

    PageFolder folder;
    WorldTile savedOrigin;
    WorldLayout layout;
    BattleConfig config;
    uint16_t map = 7;
    std::set<std::tuple<uint16_t, int32_t, int32_t>> occupied;
    int takenCalls = 0;
    // Declared last and so destroyed first, while the fields that the node's callbacks read still
    // exist.
    SceneTree tree;
};

} // namespace

TEST_F(BattleSpotsTest, BuildsEverySpotInTeamOrderAndATitlePerArena) {
    BattleSpots* spots = Make();
    EXPECT_EQ(spots->Name(), "BattleSpots");
    EXPECT_EQ(spots->ZIndex(), 1);

    struct Expect {
        uint16_t map;
        int32_t x, y;
        Color color;
    };
    // Arena by arena, red before blue, across both maps. The index in this list also fixes the
    // phase: spot 5, the first on map 9, has 5 * 0.37 = 1.85.
    const Expect expected[] = {{7, 3, 4, BattleSpots::Red},  {7, 5, 4, BattleSpots::Red},  {7, 3, 8, BattleSpots::Blue}, {7, 12, 12, BattleSpots::Red},
                               {7, 14, 12, BattleSpots::Blue}, {9, 2, 2, BattleSpots::Red}, {9, 4, 2, BattleSpots::Blue}};
    const auto& built = spots->SpotsForTests();
    ASSERT_EQ(built.size(), std::size(expected));
    for (size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& s = built[i];
        EXPECT_EQ(std::tie(s.Map, s.X, s.Y), std::tie(expected[i].map, expected[i].x, expected[i].y));
        EXPECT_EQ(s.Square->Size(), Vector2(134.4f, 134.4f));
        EXPECT_EQ(s.Square->MouseFilter(), Control::MouseFilterEnum::Ignore);
        EXPECT_EQ(s.Square->Color(), expected[i].color);
        ASSERT_TRUE(s.Material);
        EXPECT_EQ(s.Square->Material(), s.Material);
        EXPECT_EQ(s.Material->Shader()->ResourcePath(), BattleSpots::SpotShaderPath);
        EXPECT_EQ(s.Material->GetShaderParameter("team_color").AsColor(), expected[i].color);
        EXPECT_NEAR(s.Material->GetShaderParameter("phase").AsFloat(), 0.37 * double(i), 1e-5) << "one count over every arena";
        EXPECT_EQ(s.Lit, 0);
    }

    const auto& titles = spots->TitlesForTests();
    ASSERT_EQ(titles.size(), 3u);
    // The text comes from TeamSize, not from the spots: the first arena has two red spots and one
    // blue but says 3 VS 3.
    const char* texts[] = {"3 VS 3", "1 VS 1", "2 VS 2"};
    const double phases[] = {3 * 0.9, 5 * 0.9, 7 * 0.9};  // the spot count after each arena's spots
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(i);
        Label* label = titles[i].Text;
        EXPECT_EQ(label->Text(), texts[i]);
        EXPECT_EQ(label->Size(), Vector2(320, 102.4f));
        EXPECT_EQ(label->HorizontalAlignment(), HorizontalAlignment::Center);
        EXPECT_EQ(label->VerticalAlignment(), VerticalAlignment::Center);
        EXPECT_EQ(label->MouseFilter(), Control::MouseFilterEnum::Ignore);
        const Ref<LabelSettings>& look = label->LabelSettings();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->Font(), Morvek::UI::MorvekTheme::Fonts::Title());
        EXPECT_EQ(look->FontSize(), 64);
        EXPECT_EQ(look->FontColor(), Morvek::UI::MorvekTheme::Palette::GoldHi);
        EXPECT_EQ(look->OutlineSize(), 16);
        EXPECT_EQ(look->ShadowSize(), 22);
        EXPECT_EQ(look->ShadowOffset(), Vector2(0, 0));
        auto material = std::dynamic_pointer_cast<ShaderMaterial>(label->Material());
        ASSERT_TRUE(material);
        EXPECT_EQ(material->Shader()->ResourcePath(), BattleSpots::LabelShaderPath);
        EXPECT_NEAR(material->GetShaderParameter("width").AsFloat(), 320, 1e-5);
        EXPECT_NEAR(material->GetShaderParameter("phase").AsFloat(), phases[i], 1e-5);
    }
}

TEST_F(BattleSpotsTest, WithoutShaderFilesSpotsAreTranslucentSquares) {
    // Removes the link, not the shaders it points to. It has to happen before Make, so that the
    // node finds no shader files when it is built.
    fs::remove(ProjectSettings::GlobalizePath("res://assets/shaders"));
    BattleSpots* spots = Make();
    for (const auto& s : spots->SpotsForTests()) {
        EXPECT_FALSE(s.Material);
        EXPECT_FALSE(s.Square->Material());
        const Color team = s.Square->Color();
        EXPECT_FLOAT_EQ(team.A, 0.35f);
        EXPECT_TRUE(Color(team, 1) == BattleSpots::Red || Color(team, 1) == BattleSpots::Blue);
    }
    for (const auto& t : spots->TitlesForTests()) EXPECT_FALSE(t.Text->Material());
    occupied.insert({7, 3, 4});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(spots->SpotsForTests()[0].Lit, 0) << "lights up all the same";
}

TEST_F(BattleSpotsTest, HiddenAndIdleAwayFromTheArenas) {
    struct Case {
        uint16_t count;
        uint16_t map;
    };
    // Maps 8 and 0 have no arena; the last case is on a map with arenas but has Count 0.
    for (Case c : {Case{2, 8}, Case{2, 0}, Case{0, 7}}) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", map " << c.map);
        config.Count = c.count;
        map = c.map;
        takenCalls = 0;
        BattleSpots* spots = Make();
        Frame();
        Frame();
        EXPECT_FALSE(spots->Visible());
        EXPECT_EQ(takenCalls, 0) << "no time spent on spots";
        // Still at the default position, so the squares were not placed. On a shown map the first
        // would be at (156.8, 220.8).
        for (const auto& s : spots->SpotsForTests()) EXPECT_EQ(s.Square->Position(), Vector2(0, 0));
        spots->QueueFree();
        Frame();
    }
}

TEST_F(BattleSpotsTest, ShowsOnlyTheCurrentMapsSpotsCentredOnTheirTiles) {
    BattleSpots* spots = Make();
    Frame();
    EXPECT_TRUE(spots->Visible());
    const auto& built = spots->SpotsForTests();
    // Cell (3, 4) of map 7 is world tile (103, 204): pixel (192, 256) from the origin; the square's centre is the tile's.
    EXPECT_EQ(built[0].Square->Position(), Vector2(192 + 32 - 67.2f, 256 + 32 - 67.2f));
    for (const auto& s : built) EXPECT_EQ(s.Square->Visible(), s.Map == 7) << s.X << ", " << s.Y;
    const auto& titles = spots->TitlesForTests();
    EXPECT_TRUE(titles[0].Text->Visible());
    EXPECT_TRUE(titles[1].Text->Visible());
    EXPECT_FALSE(titles[2].Text->Visible());

    // The same node follows the change through its callback. The origin stays at (100, 200), so
    // map 9's tile 502 lands 402 tiles to the right.
    map = 9;
    Frame();
    for (const auto& s : built) EXPECT_EQ(s.Square->Visible(), s.Map == 9);
    // Cell (2, 2) of map 9 is world tile (502, 202).
    EXPECT_EQ(built[5].Square->Position(), Vector2(402 * 64 + 32 - 67.2f, 2 * 64 + 32 - 67.2f));
    EXPECT_TRUE(titles[2].Text->Visible());
    EXPECT_FALSE(titles[0].Text->Visible());
}

TEST_F(BattleSpotsTest, SpotLightsUpWhileOccupiedAndFadesWhenLeft) {
    BattleSpots* spots = Make();
    const auto& spot = spots->SpotsForTests()[2];  // (3, 8), blue
    occupied.insert({7, 3, 8});
    Frame(1.0 / 60);
    EXPECT_NEAR(spot.Lit, 0.1, 1e-5) << "delta x 6 of the way in one frame at 60 frames a second";
    EXPECT_NEAR(spot.Material->GetShaderParameter("taken").AsFloat(), spot.Lit, 1e-6);
    EXPECT_EQ(spots->SpotsForTests()[0].Lit, 0) << "a free spot stays dark";
    for (int i = 0; i < 120; ++i) Frame(1.0 / 60);
    EXPECT_GT(spot.Lit, 0.999);
    // 0.5 * 6 = 3 would overshoot the target, so the step has to be capped at 1 for the exact
    // comparison below to hold.
    Frame(0.5);
    EXPECT_EQ(spot.Lit, 1) << "a long frame goes the whole way, never past it";

    occupied.clear();
    Frame(1.0 / 60);
    EXPECT_NEAR(spot.Lit, 0.9, 1e-5);
    for (int i = 0; i < 120; ++i) Frame(1.0 / 60);
    EXPECT_LT(spot.Lit, 0.001);
}

TEST_F(BattleSpotsTest, TitlesFloatOverTheirPointAndBobOutOfStep) {
    BattleSpots* spots = Make();
    const auto& titles = spots->TitlesForTests();
    for (double seconds : {10.0, 10.4, 13.0}) {
        SCOPED_TRACE(seconds);
        Time::SetTicksUsecForTests(uint64_t(seconds * 1e6));
        Frame();
        // Title (5.5, 6.25) of map 7: tile (105, 206) at pixel (320, 384), the point a quarter tile down and half across;
        // the label's centre is that point plus (32, 32).
        const Vector2 first(320 + 32 + 32 - 160, 384 + 16 + 32 - 51.2f);
        // Title (10, 10): tile (110, 210) at pixel (640, 640).
        const Vector2 second(640 + 32 - 160, 640 + 32 - 51.2f);
        const Vector2 at0 = titles[0].Text->Position(), at1 = titles[1].Text->Position();
        EXPECT_FLOAT_EQ(at0.X, first.X);
        EXPECT_FLOAT_EQ(at1.X, second.X);
        // The bob is 3 pixels either way and moves Y alone. At 10 seconds the first title is off
        // by 3 * sin(16), about -0.86, and the second by 3 * sin(17), about -2.88.
        EXPECT_NEAR(at0.Y - first.Y, 3 * std::sin(seconds * 1.6), 1e-3);
        EXPECT_NEAR(at1.Y - second.Y, 3 * std::sin(seconds * 1.6 + 1), 1e-3) << "one radian later";
    }
}
