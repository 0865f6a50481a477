/*
 * Checks what the controller does with the camera, the own figure, name plates, trees, exits and
 * screen effects. Each test starts from default settings and an entered world, sends a message or
 * changes a model or option, usually runs a frame, and reads the result from the doubles or the
 * controller. Pixel positions count from the own tile, with 64 pixels to a tile. Some changes show
 * at once and others only after the next Frame, so the place of the Frame calls is part of what is
 * tested.
 */
#include "Game/GameTestUtil.h"

#include "App/ClientSettings.h"
#include "Core/Data/ExitIndex.h"
#include "Game/Fx/DayNightFx.h"
#include "Game/Fx/RainFx.h"
#include "Gfx/GfxSprite.h"
#include "UI/Kit/TargetCursor.h"

namespace gametest {
namespace {

class GameView : public GameWorld {
protected:
    void SetUp() override {
        // The settings are static and outlive a test. They are reset before Enter, so that the
        // controller starts from the defaults, and again in TearDown, so that a switched-off
        // option does not leak into the next test.
        App::ClientSettings::ResetForTests();
        Enter();
    }
    void TearDown() override { App::ClientSettings::ResetForTests(); }
    engine::Camera2D& Cam() { return game->Camera(); }
};

TEST_F(GameView, CinemaEasesTowardTheNearbyPlayersOnly) {
    struct Case {
        const char* name;
        std::vector<std::tuple<uint8_t, int32_t, int32_t>> others; // kind, tiles right and down of the own one
        engine::Vector2 target;
    };
    // The target is the centre of the box around the nearby players, without the own character:
    // one player at (12, 2) gives 12 * 64 = 768 and 2 * 64 = 128, not half of that. Players at
    // (-4, 0) and (4, 4) give x 0 and y 2 * 64 = 128. At (15, 10) x would be 960 and is held at
    // 896, 14 tiles, while y keeps its full 640.
    const std::vector<Case> cases = {
        {"nobody: the camera stays", {}, {0, 0}},
        {"a player 2048 px away is ignored", {{1, 32, 0}}, {0, 0}},
        {"one player", {{1, 12, 2}}, {768, 128}},
        {"the box of two players", {{1, -4, 0}, {1, 4, 4}}, {0, 128}},
        {"a creature does not pull", {{2, 12, 2}}, {0, 0}},
        {"the target is clamped", {{1, 15, 10}}, {896, 640}},
    };
    // Runs on across the cases, so no id comes back for another character.
    int32_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ids;
        for (auto [kind, dx, dy] : c.others) {
            game->OnMessage(CharacterAppear{id, kind, "X", Pos::Make(1, uint8_t(5 + dx), uint8_t(5 + dy)), Facing{3}, 5, 1});
            ids.push_back(id++);
        }
        game->SetCinema(true);
        game->Frame(1000); // long enough to arrive
        EXPECT_NEAR(Cam().Position().X, c.target.X, 0.5);
        EXPECT_NEAR(Cam().Position().Y, c.target.Y, 0.5);
        game->SetCinema(false);
        // Leaving cinema puts the camera back in the same call, without easing and without a
        // frame.
        EXPECT_EQ(Cam().Position(), engine::Vector2());
        EXPECT_EQ(Cam().GetParent(), Me().Visual());
        // The others leave before the next case, or they would still count in its box.
        for (int32_t gone : ids) game->OnMessage(CharacterRemove{gone});
    }
}

TEST_F(GameView, CinemaHidesTheOwnFigureAndTakesTheWholeViewportAtItsZoom) {
    hud->viewRect = engine::Rect2(100, 0, 800, 600);
    game->UpdateCameraOffset({1280, 720});
    // Read after an offset update with the same viewport size as below, so that the later
    // comparison sees the change of mode and nothing else.
    const float normal = Cam().Zoom().X;
    game->SetCinema(true);
    game->SetCinemaZoom(2);
    game->UpdateCameraOffset({1280, 720});
    // The display's rectangle is centred on x 500, not on the viewport's 640, and would shift the
    // camera sideways. In cinema it is left out, and 32, half a tile, remains.
    EXPECT_FLOAT_EQ(Cam().Offset().X, 32) << "the whole viewport is the view";
    EXPECT_NE(Cam().Zoom().X, normal);
    EXPECT_FLOAT_EQ(Me().Modulate().A, 0);
    game->SetCinema(false);
    game->UpdateCameraOffset({1280, 720});
    EXPECT_FLOAT_EQ(Cam().Zoom().X, normal);
    EXPECT_FLOAT_EQ(Me().Modulate().A, 1);
}

TEST_F(GameView, APanMovesTheCameraHidesNamesAndTheCharacterWalksAfterIt) {
    Appear(20, 1, 8, 5, "Ana");
    game->Frame(1.0 / 60);
    ASSERT_TRUE(views.at(20)->overlay);
    game->SetCinema(true);
    game->CinemaPan(5, 5, 9, 5, 0.05f); // a pan shorter than the least runs the least, 0.1 s
    // During a pan the camera hangs on the stream instead of the own figure, so the steps of the
    // character walking after it do not move it too.
    EXPECT_EQ(Cam().GetParent(), &game->Stream());
    EXPECT_FALSE(views.at(20)->overlay) << "names hide during a pan";
    game->Frame(0.05);
    EXPECT_TRUE(game->CinemaPanning());
    EXPECT_NEAR(Cam().Position().X, 2 * 64.0f, 0.5) << "halfway (pixels from the own tile, the origin)";
    ASSERT_FALSE(Sent<StepRequest>().empty()) << "the own character follows the camera";
    // Heading 2 is to the right, the way from cell 5 to cell 9.
    EXPECT_EQ(Sent<StepRequest>().back().Heading.Value, 2);
    // The double never ends a step by itself, so the test does it before the second half of the
    // pan.
    Me().Finish();
    // 0.05 + 0.05 reaches the 0.1 s of the pan, four tiles from the start.
    game->Frame(0.05);
    EXPECT_FALSE(game->CinemaPanning());
    EXPECT_NEAR(Cam().Position().X, 4 * 64.0f, 0.5);
    game->SetCinema(false);
    EXPECT_EQ(Cam().GetParent(), Me().Visual());
    EXPECT_TRUE(views.at(20)->overlay) << "names come back with the normal camera";
}

// The two states use different alphas: hidden sets SelfModulate, spectating sets Modulate. Ending
// the spectating therefore brings Modulate back to 1 while the figure is still hidden, and the
// hidden look ends on its own message.
TEST_F(GameView, TheOwnFigureIsSeeThroughWhileHiddenAndGoneWhileSpectating) {
    game->OnMessage(UserState{0x01}); // hidden
    EXPECT_FLOAT_EQ(Me().SelfModulate().A, GameController::HiddenAlpha);
    Appear(30, 1, 7, 7, "Bo");
    game->OnMessage(SpectateState{30});
    EXPECT_FLOAT_EQ(Me().Modulate().A, 0);
    game->OnMessage(SpectateState{0});
    EXPECT_FLOAT_EQ(Me().Modulate().A, 1);
    game->OnMessage(UserState{});
    EXPECT_FLOAT_EQ(Me().SelfModulate().A, 1);
}

TEST_F(GameView, NamePlatesHideUnderAShownRoof) {
    // Roofs arrive some frames after the map; before that there would be no roof to hide a plate.
    ASSERT_TRUE(FramesUntil([&] { return game->Stream().Roofs(1) != nullptr; }));
    Appear(40, 1, 3, 7, "Inside"); // building 5 under its roof
    Appear(41, 1, 8, 8, "Outside");
    game->Frame(1.0 / 60);
    EXPECT_TRUE(game->UnderRoof(*views.at(40)));
    EXPECT_FALSE(views.at(40)->overlay);
    EXPECT_TRUE(views.at(41)->overlay);
    EXPECT_FALSE(game->UnderRoof(Me())) << "the own plate never hides";
}

TEST_F(GameView, TreesInFrontFadeAndComeBackWhenTheOptionIsOff) {
    auto* tree = new Gfx::GfxSprite(data->Gfx(), worldtest::Tree, Gfx::Px::Tile(4, 4), 0);
    game->Stream().Entities()->AddChild(tree);
    game->Stream().Occluders().Add({nullptr, 4, 4, 64, 96}, tree); // stands on the own tile
    auto* far = new Gfx::GfxSprite(data->Gfx(), worldtest::Tree, Gfx::Px::Tile(10, 10), 0);
    game->Stream().Entities()->AddChild(far);
    game->Stream().Occluders().Add({nullptr, 10, 10, 64, 96}, far);
    game->Frame(1.0 / 60);
    EXPECT_EQ(game->FadedTreeCount(), 1u);
    // The tree counts as faded from the first pass on, but its alpha sinks over several frames.
    ASSERT_TRUE(FramesUntil([&] { return tree->Modulate().A <= GameController::TreeFadeAlpha + 0.001f; }));
    EXPECT_FLOAT_EQ(far->Modulate().A, 1);
    App::ClientSettings::Set("tree_fade", false); // the options event asks for a new pass
    game->Frame(1.0 / 60);
    // The count falls with the pass itself; the alpha climbs back over the frames that follow.
    EXPECT_EQ(game->FadedTreeCount(), 0u);
    EXPECT_TRUE(FramesUntil([&] { return tree->Modulate().A >= 0.999f; }));
}

TEST_F(GameView, AFreedTreeIsForgottenAtTheNextPass) {
    auto* tree = new Gfx::GfxSprite(data->Gfx(), worldtest::Tree, Gfx::Px::Tile(4, 4), 0);
    game->Stream().Entities()->AddChild(tree);
    game->Stream().Occluders().Add({nullptr, 4, 4, 64, 96}, tree);
    game->Frame(1.0 / 60);
    ASSERT_EQ(game->FadedTreeCount(), 1u);
    // Taken out of the occluders before it is freed, because that list keeps the bare pointer. The
    // controller still has the tree among its faded ones and must drop it in the next pass.
    game->Stream().Occluders().Remove(4, 4, tree);
    tree->Free();
    game->Frame(1.0 / 60);
    EXPECT_EQ(game->FadedTreeCount(), 0u);
}

TEST_F(GameView, OptionsApplyToEveryViewAtOnce) {
    Appear(20, 1, 8, 5, "Ana");
    game->Frame(1.0 / 60);
    App::ClientSettings::Set("names", false);
    // No frame runs between the change and these checks: the option reaches the views inside Set.
    EXPECT_FALSE(views.at(20)->overlay);
    EXPECT_TRUE(Me().overlay);
    EXPECT_EQ(views.at(20)->fxOptions, 1) << "a looping effect may switch its form";
    EXPECT_EQ(Me().fxOptions, 1);
}

TEST_F(GameView, TheExitsNearThePlaceQueueTheirAreasOncePerPlace) {
    auto exits = std::make_shared<Core::Data::ExitIndex>();
    exits->Add({{1, 6, 5}, {2, 8, 8}});   // one step away
    exits->Add({{1, 15, 15}, {3, 4, 4}}); // too far
    data->SetExits(exits);
    // The exit at (6, 5) is one cell away and the one at (15, 15) ten, so one area is queued.
    game->PrefetchExits(1, 5, 5);
    EXPECT_EQ(game->Stream().PrefetchPending(), 1);
    game->PrefetchExits(1, 5, 5);
    EXPECT_EQ(game->Stream().PrefetchPending(), 1) << "the same place queues nothing again";
    game->OnMessage(MapTransfer{0, Facing{3}, Pos::Make(1, 9, 9)});
    // Asks from a new place on purpose. At (5, 5) the rule about the same place would keep the
    // count at 1 even without the transfer.
    game->PrefetchExits(1, 6, 6);
    EXPECT_EQ(game->Stream().PrefetchPending(), 1) << "nothing while transferring";
}

TEST_F(GameView, TheBoostWarningPulsesTheOwnFigureUntilTheBoostEnds) {
    stats.Take(StatsBoost{20, 18, 20, 18, 3000}, now);
    game->Frame(1.0 / 60);
    EXPECT_GE(Me().pulse, 0);
    game->OnMessage(UserState{0x20}); // dead: the first series stops
    game->Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Me().pulse, -1);
    game->OnMessage(UserState{});
    // The boost was taken at 100000 and lasts 3000, so 104000 is past its end. The character is
    // alive again by now, which leaves the end of the boost as the reason for no pulse.
    now += 4000;
    game->Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Me().pulse, -1) << "the boost is over";
}

TEST_F(GameView, SafetyAndRank) {
    EXPECT_FALSE(game->IsSafeHere());
    // The trigger sits above the low byte of the flags: 4 << 8 is 1024.
    game->OnMessage(CellChange{Pos::Make(1, 5, 5), 4 << 8}); // a safe trigger on the own cell
    EXPECT_TRUE(game->IsSafeHere());
    // Status 6 is there for the edge: the admin rank begins above it.
    for (auto [status, admin] : {std::pair{0, false}, {6, false}, {7, true}}) {
        game->OnMessage(CharacterStatus{OwnId, uint8_t(status)});
        EXPECT_EQ(game->IsAdmin(), admin) << status;
    }
}

TEST_F(GameView, TheOwnHomingShowsTheHomeCaption) {
    game->OnMessage(GoingHome{OwnId, 10, 0});
    home.Take(10, 0); // the display's model took the message
    // The caption comes from the bound model, which the first message found empty. The message is
    // repeated after Take so that the view gets the filled caption.
    game->OnMessage(GoingHome{OwnId, 10, 0});
    EXPECT_EQ(Me().homeText, home.Caption());
    EXPECT_FALSE(Me().homeText.empty());
    Appear(20, 1, 8, 5, "Ana");
    game->OnMessage(GoingHome{20, 10, 0});
    EXPECT_EQ(views.at(20)->homeText, "");
}

TEST_F(GameView, WeatherClockAndCampfiresReachTheirEffects) {
    game->OnMessage(Weather{200});
    game->Frame(1.0 / 60);
    EXPECT_GT(game->Rain().State().Target(), 0);
    // The campfire is laid and taken away on the same cell, so both paths run; the check itself
    // asks only for the particles to exist.
    game->OnMessage(FloorObject{Pos::Make(1, 6, 6), GameController::CampfireObj, 5, 0, 1});
    game->OnMessage(FloorObjectRemove{Pos::Make(1, 6, 6)});
    EXPECT_NE(game->Particles(), nullptr);
}

TEST_F(GameView, TheTargetCursorShowsWhileAClickIsArmed) {
    game->Frame(1.0 / 60);
    EXPECT_FALSE(UI::TargetCursor::On());
    gather.Wait(1);
    game->Frame(1.0 / 60);
    EXPECT_TRUE(UI::TargetCursor::On());
    // The cursor's state is static, so the last part also leaves it off for the tests that follow.
    gather.Cancel();
    game->Frame(1.0 / 60);
    EXPECT_FALSE(UI::TargetCursor::On());
}

} // namespace
} // namespace gametest
