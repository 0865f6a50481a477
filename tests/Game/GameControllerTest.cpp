/*
 * Drives the game controller in a small test world: the tests feed it server messages, held or
 * tapped actions, clicks and frames. They then read the requests it sent, the calls recorded by
 * its character views and the lines its display received. The own character starts at map position
 * (5, 5), which is world tile (4, 4), because map positions count from 1 and tiles from 0. Enter
 * builds the game, so data or settings that it reads on entry must be set first. Later fixtures
 * use drawn views and the engine's own input instead of the recording ones.
 */
#include "Game/GameTestUtil.h"

#include "App/ClientSettings.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Models/GameTexts.h"
#include "Core/Models/Picker.h"
#include "Game/ControlledView.h"
#include "Gfx/GfxSprite.h"
#include "World/BattleSpots.h"
#include "App/InputSetup.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputMap.h"
#include "engine/servers/RenderingServer.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace gametest {
namespace {

// Enters the world before the test body, so the game and the own character exist from its first
// line.
class Controller : public GameWorld {
protected:
    void SetUp() override { Enter(); }
};

// Does not enter by itself, because the test has to read the clear colour before the game changes
// it.
class Beyond : public GameWorld {};

// Where no map lies (the world's edge, around a dungeon) nothing is drawn, so the clear colour shows there: dark
// while the game lives, the screens' own again once it has gone.
TEST_F(Beyond, WhereNoMapLiesTheViewIsDarkWhileTheGameLives) {
    const engine::Color screens = engine::RenderingServer::DefaultClearColor();
    Enter();
    const engine::Color c = engine::RenderingServer::DefaultClearColor();
    EXPECT_LT(std::max({c.R, c.G, c.B}), 0.05f) << "not the engine's grey slab";
    // Map loads read the world data, so they are left to finish before the game is freed.
    FramesUntil([&] { return game->Stream().MapsLoading() == 0; });
    game->Free();
    // The freed game must not stay reachable through the fixture.
    game = nullptr;
    EXPECT_EQ(engine::RenderingServer::DefaultClearColor(), screens);
}

TEST_F(Controller, AHeldKeyWalksStepAfterStepAndStopsWhenReleased) {
    held = {"move_right"};
    game->Frame(1.0 / 60);
    auto steps = Sent<StepRequest>();
    ASSERT_EQ(steps.size(), 1u);
    // Heading 2 is right. The own tile changes together with the request, without waiting for an
    // answer from the server.
    EXPECT_EQ(steps[0].Heading.Value, 2);
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{5, 4}));
    game->Frame(1.0 / 60);
    EXPECT_EQ(Sent<StepRequest>().size(), 1u) << "no new step inside a step";
    // Finish ends the step of the recording view. The following request goes out from inside that
    // call, with no frame between the two steps.
    Me().Finish(); // the next step starts in the frame the last one ends
    EXPECT_EQ(Sent<StepRequest>().size(), 2u);
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{6, 4}));
    // The key is let go before the step ends, so the end of the step finds nothing held and the
    // walk stops there.
    held.clear();
    Me().Finish();
    game->Frame(1.0 / 60);
    EXPECT_EQ(Sent<StepRequest>().size(), 2u);
}

TEST_F(Controller, ATapBetweenFramesStepsOnceAlsoWhenItComesInsideAStep) {
    // Pressed and let go before the frame: never held, still one step.
    tapped = {"move_right"};
    game->Frame(1.0 / 30);
    tapped.clear();
    ASSERT_EQ(Sent<StepRequest>().size(), 1u);
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{5, 4}));
    game->Frame(1.0 / 30);
    EXPECT_EQ(Sent<StepRequest>().size(), 1u) << "one tap, one step";
    // A tap while the step is under way is kept for the step's end.
    tapped = {"move_down"};
    game->Frame(1.0 / 30);
    tapped.clear();
    // The second tap is remembered but not sent, so the count stays at 1 until Finish ends the
    // running step.
    EXPECT_EQ(Sent<StepRequest>().size(), 1u);
    Me().Finish();
    ASSERT_EQ(Sent<StepRequest>().size(), 2u);
    // Heading 3 is down.
    EXPECT_EQ(Sent<StepRequest>()[1].Heading.Value, 3);
    Me().Finish();
    game->Frame(1.0 / 30);
    EXPECT_EQ(Sent<StepRequest>().size(), 2u);
    // A tap typed into the chat line does not walk afterwards.
    hud->chatFocused = true;
    tapped = {"move_left"};
    // The frame runs while the chat line has the focus, so the tap must be dropped and not kept.
    // The next frame, with the focus gone, would send it otherwise.
    game->Frame(1.0 / 30);
    tapped.clear();
    hud->chatFocused = false;
    game->Frame(1.0 / 30);
    EXPECT_EQ(Sent<StepRequest>().size(), 2u);
}

TEST_F(Controller, ARefusedStepTurnsOnceAndACorrectionSnapsBack) {
    // Map position (6, 5) is tile (5, 4), directly right of the own tile (4, 4).
    Appear(20, 2, 6, 5); // an NPC right of the own character blocks the tile
    held = {"move_right"};
    game->Frame(1.0 / 60);
    EXPECT_TRUE(Sent<StepRequest>().empty());
    // A blocked step becomes a turn toward the obstacle, so the figure still looks the way the key
    // points.
    ASSERT_EQ(Sent<TurnRequest>().size(), 1u);
    Me().Finish();
    game->Frame(1.0 / 60);
    EXPECT_EQ(Sent<TurnRequest>().size(), 1u) << "already facing the wall: nothing more is sent";

    held = {"move_down"};
    game->Frame(1.0 / 60);
    ASSERT_EQ(Sent<StepRequest>().size(), 1u);
    const auto seq = Sent<StepRequest>()[0].Sequence;
    // The correction names the sequence number of the step it refuses and the place where the
    // character really is.
    game->OnMessage(PositionCorrection{seq, Pos::Make(1, 5, 5), Facing{1}});
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{4, 4}));
    EXPECT_TRUE(Me().Called("snap"));
    // The view and the tile that the controller keeps for itself both have to go back, or the next
    // step would start from the wrong place.
    EXPECT_EQ(game->MyWorldTile(), (engine::Vector2i{4, 4}));
}

TEST_F(Controller, FrozenOrTransferringOnlyTurnsOrWaits) {
    game->SetBattleFrozen(true);
    held = {"move_left"};
    game->Frame(1.0 / 60);
    EXPECT_TRUE(Sent<StepRequest>().empty());
    // While frozen the key still turns the character, here to heading 4, left, but takes no step.
    EXPECT_EQ(Sent<TurnRequest>().size(), 1u);
    EXPECT_EQ(Me().Heading(), 4);
}

TEST_F(Controller, PickingTakesTheFrontCharacterAndTheTileBelowCounts) {
    // The two creatures share a column, on tiles (7, 7) and (7, 8), and a figure is taller than
    // its tile, so they overlap.
    Appear(20, 2, 8, 8, "Lobo");
    Appear(21, 2, 8, 9, "Oso"); // one row lower: drawn in front
    Appear(22, 1, 10, 10, "Ana");
    // A point inside both figures: the upper half of Oso's tile above its own.
    const engine::Vector2 both = Gfx::Px::Tile(7, 7) + engine::Vector2(10, 10);
    EXPECT_EQ(game->CharUnderMouse(both), 21);
    // The second argument limits the pick to one kind. Kind 1 is players and both figures here are
    // creatures, so nothing is found.
    EXPECT_EQ(game->CharUnderMouse(both, 1), std::nullopt);
    EXPECT_EQ(game->NpcAtClick({7, 7})->Id(), 20);
    EXPECT_EQ(game->NpcAtClick({7, 6})->Id(), 20) << "the tile below counts";
    EXPECT_EQ(game->NpcAtClick({7, 5}), nullptr) << "two tiles above does not";
    // The player stands on (9, 9), so the tile above it counts for players as well.
    EXPECT_EQ(game->PlayerAtClick({9, 8})->Id(), 22);
    // (4, 3) is right above the own tile and would count for another player.
    EXPECT_EQ(game->PlayerAtClick({4, 3}), nullptr) << "never the own character";
    // Measured from the own tile (4, 4), (7, 7) is nearer than (7, 8).
    EXPECT_EQ(*game->NearestNpcTile(), (engine::Vector2i{7, 7}));
}

TEST_F(Controller, ThePointerHoversCreaturesAndPickableObjectsOnly) {
    Appear(20, 2, 8, 8, "Lobo");
    Appear(21, 2, 11, 8, "Oso");
    Appear(22, 1, 10, 10, "Ana");
    // The two objects differ in the number before the last: 1 can be picked up, 0 cannot. They lie
    // on tiles (2, 2) and (3, 2).
    game->OnMessage(FloorObject{Pos::Make(1, 3, 3), 1, 600, 1, 5});
    game->OnMessage(FloorObject{Pos::Make(1, 4, 3), 1, 600, 0, 5});
    game->UpdateHover(Gfx::Px::Tile(7, 6) + engine::Vector2(30, 30)); // a figure rises above its tile
    EXPECT_TRUE(views[20]->hovered);
    game->UpdateHover(Gfx::Px::Tile(10, 6) + engine::Vector2(30, 30));
    EXPECT_FALSE(views[20]->hovered) << "the one left behind is no longer hovered";
    EXPECT_TRUE(views[21]->hovered);
    // The creature is removed while it is the hovered one, so the next update must cope with an id
    // that no longer has a view.
    game->OnMessage(CharacterRemove{21});
    game->UpdateHover(Gfx::Px::Tile(9, 8) + engine::Vector2(30, 30));
    EXPECT_EQ(game->HoveredId(), std::nullopt) << "a player is not hovered; a gone creature is skipped";
    EXPECT_FALSE(views[22]->hovered);
    game->UpdateHover(Gfx::Px::Tile(2, 2) + engine::Vector2(30, 30));
    EXPECT_TRUE(game->FloorObjectAt({2, 2})->Hovered());
    game->UpdateHover(Gfx::Px::Tile(3, 2) + engine::Vector2(30, 30));
    EXPECT_FALSE(game->FloorObjectAt({2, 2})->Hovered());
    EXPECT_FALSE(game->FloorObjectAt({3, 2})->Hovered()) << "not pickable";
    game->UpdateHover(Gfx::Px::Tile(2, 2) + engine::Vector2(30, 30));
    game->UpdateHover(std::nullopt);
    EXPECT_FALSE(game->FloorObjectAt({2, 2})->Hovered()) << "over a control nothing is hovered";
}

TEST_F(Controller, ClicksLookInteractWarpAndOpenMenus) {
    Appear(22, 1, 10, 10, "Ana");
    // The pixel falls in tile (2, 2), which is sent as map position (3, 3) on map 1.
    game->LeftClick(Gfx::Px::Tile(2, 2) + engine::Vector2(5, 5), false, false);
    ASSERT_EQ(Sent<LookRequest>().size(), 1u);
    EXPECT_EQ(Sent<LookRequest>()[0].Place, Pos::Make(1, 3, 3));
    // With the last argument set the click becomes an interaction and sends no look.
    game->LeftClick(Gfx::Px::Tile(2, 2) + engine::Vector2(5, 5), false, true);
    EXPECT_EQ(Sent<InteractRequest>().size(), 1u);
    game->LeftClick(Gfx::Px::Tile(2, 2), true, false);
    EXPECT_TRUE(Sent<WarpRequest>().empty()) << "shift-click by a player is a look";
    EXPECT_TRUE(game->RightClick(Gfx::Px::Tile(9, 9) + engine::Vector2(5, 5), {}));
    EXPECT_EQ(hud->playerMenu, "Ana");
    // The menu is given a trade action bound to the clicked player. Calling it sends that player's
    // id, 22.
    hud->playerTrade();
    ASSERT_EQ(Sent<TradeRequest>().size(), 1u);
    EXPECT_EQ(Sent<TradeRequest>()[0].CharacterId, 22);
    EXPECT_FALSE(game->RightClick(Gfx::Px::Tile(1, 1), {})) << "an empty tile leaves the click alone";
    game->LeftClick(Gfx::Px::Tile(100, 100), false, false);
    // The two looks are the plain click and the shift-click. The interaction and the click outside
    // the maps add none.
    EXPECT_EQ(Sent<LookRequest>().size(), 2u) << "a tile in no map sends nothing";
}

TEST_F(Controller, StaffShiftClickWarpsAndTheMapWarpClamps) {
    // The last number is the character's status, and with 5 the own character counts as staff.
    game->OnMessage(CharacterAppear{OwnId, 1, "Eva", Pos::Make(1, 5, 5), Facing{3}, 1, 1, 0, 0, 0, 5});
    game->LeftClick(Gfx::Px::Tile(2, 2), true, false);
    ASSERT_EQ(Sent<WarpRequest>().size(), 1u);
    game->WarpTo(1, 250, 0);
    // Map positions run from 1 to 100, so 250 becomes 100 and 0 becomes 1.
    EXPECT_EQ(Sent<WarpRequest>().back().Place, Pos::Make(1, 100, 1));
}

TEST_F(Controller, EachArmModeTakesTheNextClick) {
    // A trap: armed, fired by a click, then gone.
    game->ArmTrap(3, 55);
    // Arming sends nothing; it tells the player what the next click will do.
    EXPECT_TRUE(hud->Has("Haz click en el piso, donde quieras poner la trampa."));
    game->LeftClick(Gfx::Px::Tile(6, 6), false, false);
    EXPECT_EQ(Sent<TrapRequest>().size(), 1u);
    EXPECT_TRUE(Sent<LookRequest>().empty()) << "the armed click does not also look";
    // A shot: a ranged weapon arms it; the click shoots and swings.
    hud->ranged = true;
    game->KeyAction("attack");
    // With a ranged weapon the attack key sends no attack. It arms a shot, which needs a target
    // tile from the click.
    EXPECT_TRUE(Sent<AttackRequest>().empty());
    game->LeftClick(Gfx::Px::Tile(6, 6), false, false);
    EXPECT_EQ(Sent<ShotRequest>().size(), 1u);
    EXPECT_TRUE(Me().Called("swing"));
    // A work skill says what the click does and is disarmed by a right click.
    game->ArmWork(2);
    EXPECT_TRUE(hud->Has(Core::GameTexts::WorkSkillLine(2)));
    // The right click returns true because it was used up by disarming, so it opens no menu.
    EXPECT_TRUE(game->RightClick(Gfx::Px::Tile(6, 6), {}));
    EXPECT_FALSE(game->Cast().HasArmed());
    // Armed, then a click in no map: dropped, nothing sent.
    game->ArmWork(2);
    EXPECT_FALSE(game->CastAt({500, 500}));
    EXPECT_FALSE(game->Cast().HasArmed());
    EXPECT_TRUE(Sent<WorkRequest>().empty());
    // Melee attacks wait for the attack timer.
    hud->ranged = false;
    game->Attack();
    // The clock has not moved since the call before, so the attack timer holds this one back.
    game->Attack();
    EXPECT_EQ(Sent<AttackRequest>().size(), 1u);
    // The test clock counts milliseconds; after one second the timer lets the attack through.
    now += 1000;
    game->Attack();
    EXPECT_EQ(Sent<AttackRequest>().size(), 2u);
}

TEST_F(Controller, ADeadCharacterArmsNothing) {
    // The bit 0x20 in the user state marks the character as dead.
    game->OnMessage(UserState{0x20, 0, 0});
    game->ArmTrap(3, 55);
    game->ArmWork(2);
    game->HideSkill();
    // Three refused actions give the line three times, one for each call above.
    EXPECT_EQ(std::count(hud->lines.begin(), hud->lines.end(), "¡¡Estás muerto!!"), 3);
    EXPECT_FALSE(game->Cast().HasArmed());
}

// A world with one tool kind and one resource of that kind, and an inventory with an axe in slot 1
// and bread in slot 2. Slots are numbered from 1 in the calls and from 0 in the vector.
class Gathering : public Controller {
protected:
    static constexpr uint16_t Axe = 700, Bread = 701;
    void SetUp() override {
        Controller::SetUp();
        // The catalog is copied, changed and then set as a whole, so the shared one that the game
        // already holds is not altered under it.
        auto work = std::make_shared<Core::Data::WorkCatalog>(*data->Work());
        // The axe gets kind 1, and the resources of kind 1 are in list 0.
        work->Tools[Axe] = 1;
        work->Resources[0] = {1}; // the decor at cell (4, 4)
        data->SetWork(work);
        // Decor arrives with the streamed map. Until then a search for the resource would find
        // nothing and the tests would aim at the wrong tile.
        ASSERT_TRUE(FramesUntil([&] { return game->Stream().DecorAt(1, 4, 4) == 1; }));
        Inventory inv;
        inv.Slots.resize(2);
        inv.Slots[0].ItemId = Axe, inv.Slots[0].Amount = 1;
        inv.Slots[1].ItemId = Bread, inv.Slots[1].Amount = 1;
        inventory.Take(inv);
        // Requests sent while the map loaded are dropped, so the tests count from zero.
        sent.clear();
    }
};

TEST_F(Gathering, AToolArmsTheClickWhichTargetsTheResourceBelowIt) {
    game->ArmGather(2); // not a tool
    EXPECT_EQ(gather.WaitingKind(), 0);
    game->ArmGather(1);
    ASSERT_EQ(Sent<GatherToolRequest>().size(), 1u) << "the tool is taken in hand first";
    EXPECT_EQ(Sent<GatherToolRequest>()[0].ObjectNumber, Axe);
    EXPECT_EQ(gather.WaitingKind(), 1);
    EXPECT_TRUE(hud->Has(Core::GameTexts::GatherKindLine(1)));
    // The resource at map cell (4, 4) is tile (3, 3), so the click on row 1 has to search two rows
    // down.
    EXPECT_TRUE(game->LeftClick(Gfx::Px::Tile(3, 1), false, false)); // two cells above the resource
    ASSERT_EQ(Sent<GatherRequest>().size(), 1u);
    EXPECT_EQ(Sent<GatherRequest>()[0].Place, Pos::Make(1, 4, 4));
    // The click is used up by the gathering and does not look at the tile as well.
    EXPECT_TRUE(Sent<LookRequest>().empty());
    // The wait ends with one click; a second resource needs the tool to be armed again.
    EXPECT_EQ(gather.WaitingKind(), 0);
    // Nothing there: the clicked tile itself.
    game->ArmGather(1);
    game->LeftClick(Gfx::Px::Tile(9, 9), false, false);
    EXPECT_EQ(Sent<GatherRequest>().back().Place, Pos::Make(1, 10, 10));
}

TEST_F(Gathering, AnEquippedToolOnlyTakesWhatItGathers) {
    Inventory inv;
    inv.Slots.resize(1);
    inv.Slots[0].ItemId = Axe, inv.Slots[0].Amount = 1, inv.Slots[0].Equipped = true;
    inventory.Take(inv);
    game->ArmGather(1);
    EXPECT_TRUE(Sent<GatherToolRequest>().empty()) << "already in hand";
    // The tile given here is the resource's own, so it is found without searching downward.
    game->GatherAt({3, 3});
    EXPECT_EQ(Sent<GatherRequest>().back().Place, Pos::Make(1, 4, 4));
}

TEST_F(Gathering, RightClickOrEscCancelsAndEscStopsWorkUnderWay) {
    game->ArmGather(1);
    EXPECT_TRUE(game->RightClick(Gfx::Px::Tile(3, 3), {}));
    EXPECT_EQ(gather.WaitingKind(), 0);
    game->ArmGather(1);
    // Esc undoes one thing at a time: first a waiting click, then work under way, and with neither
    // of them it opens the quit choice. Each step returns before the next, so the quit toggle is
    // missing until the end.
    EXPECT_TRUE(game->KeyAction("ui_cancel"));
    EXPECT_EQ(gather.WaitingKind(), 0);
    EXPECT_FALSE(hud->Has("quit toggle"));
    // A first value of 1 says that work is running and 0 that it has ended. The game stops the
    // work by a request and leaves the state to the server's message.
    gather.Take(Working{1, 0, 0, 0});
    EXPECT_TRUE(game->KeyAction("ui_cancel"));
    EXPECT_EQ(Sent<StopGatheringRequest>().size(), 1u);
    EXPECT_FALSE(hud->Has("quit toggle"));
    gather.Take(Working{0, 0, 0, 0});
    game->KeyAction("ui_cancel");
    EXPECT_TRUE(hud->Has("quit toggle"));
}

TEST_F(Gathering, DeadOrSpectatingArmsNothing) {
    game->OnMessage(UserState{0x20, 0, 0});
    game->ArmGather(1);
    EXPECT_TRUE(hud->Has("¡¡Estás muerto!!"));
    EXPECT_EQ(gather.WaitingKind(), 0);
    // A default state has no dead bit, so the character lives again and the tool can be armed for
    // the next check.
    game->OnMessage(UserState{});
    game->ArmGather(1);
    Appear(30, 1, 7, 7, "Bo");
    game->OnMessage(SpectateState{30});
    EXPECT_EQ(gather.WaitingKind(), 0) << "spectating drops the waiting click";
}

TEST_F(Controller, ChatWordsAndTyping) {
    // Spaces around the word and upper case do not matter.
    game->SendChat("  /SALIR ");
    EXPECT_TRUE(hud->Has("quit choice"));
    // With a further word it is no longer the command and goes to the chat unchanged.
    game->SendChat("/salir ya");
    ASSERT_EQ(Sent<ChatRequest>().size(), 1u);
    EXPECT_EQ(Sent<ChatRequest>()[0].Text, "/salir ya");
    game->SendChat("/comerciar");
    EXPECT_TRUE(hud->Has("Primero hacé click izquierdo sobre el personaje con el que querés comerciar."));
    Appear(22, 1, 10, 10, "Ana");
    // The tile above the player counts, and the look is remembered as the partner for the trade
    // word.
    game->LookAtWorld({9, 8});
    game->SendChat("/comerciar");
    EXPECT_EQ(Sent<TradeRequest>().size(), 1u);
    game->SetTyping(true);
    // Repeating the same typing state sends nothing new.
    game->SetTyping(true);
    EXPECT_EQ(Sent<TypingRequest>().size(), 1u);
}

TEST_F(Controller, PingGoesOnTheFirstFrameThenEveryTwoSeconds) {
    game->Frame(0.5);
    // The first frame sends a ping whatever its length, and that starts the two seconds.
    EXPECT_EQ(Sent<Ping>().size(), 1u);
    game->Frame(1.0);
    EXPECT_EQ(Sent<Ping>().size(), 1u);
    game->Frame(1.0);
    // 1.0 + 1.0 s have passed since the first ping.
    EXPECT_EQ(Sent<Ping>().size(), 2u);
    // The answer carries back the time at which the ping was sent, so the delay is now minus that:
    // 40 ms.
    game->OnMessage(Pong{uint32_t(now - 40)});
    EXPECT_EQ(game->PingMs(), 40);
}

TEST_F(Controller, TheCameraCentresTheFreeArea) {
    game->UpdateCameraOffset({800, 600});
    // Half a 64 px tile to the right and up moves the view from the tile's bottom left corner to
    // its middle.
    EXPECT_EQ(game->Camera().Offset(), engine::Vector2(32, -32)) << "no frame: the whole viewport";
    hud->viewRect = engine::Rect2(200, 0, 800, 600);
    game->UpdateCameraOffset({800, 600});
    const float zoom = game->Camera().Zoom().X;
    // The free area starts at x = 200 and is 800 wide, so its centre is at 600, while the
    // viewport's is at 400. The camera moves 200 screen pixels the other way, divided by the zoom
    // to get world units.
    EXPECT_FLOAT_EQ(game->Camera().Offset().X, -200 / zoom + 32);
}

TEST_F(Controller, SpectatingFollowsTheWatchedCharacterAndLeavingReturnsTheCamera) {
    Appear(22, 1, 10, 10, "Ana");
    Appear(23, 1, 12, 10, "Bea");
    // An armed skill and an automatic walk are set first, so the test can show that both end when
    // watching starts.
    game->ArmWork(2);
    game->SetAutoWalk(2);
    game->OnMessage(SpectateState{22, "Ana"});
    // The camera becomes a child of the watched figure and moves with it without being updated in
    // each frame.
    EXPECT_EQ(game->Camera().GetParent(), views[22]->Visual());
    EXPECT_FALSE(game->Cast().HasArmed()) << "entering drops the armed action";
    EXPECT_EQ(game->AutoWalk(), std::nullopt);
    EXPECT_FALSE(game->TryStep(2)) << "no steps while watching";
    EXPECT_FLOAT_EQ(Me().Modulate().A, 0) << "the own figure is hidden";
    // The watched one changes: the next frame follows; when it leaves view the camera stays where it was.
    game->OnMessage(SpectateState{23, "Bea"});
    game->Frame(1.0 / 60);
    EXPECT_EQ(game->Camera().GetParent(), views[23]->Visual());
    game->OnMessage(CharacterRemove{23});
    // The camera is moved to the stream when the watched view goes, because it would be lost
    // together with the node it hangs on.
    EXPECT_EQ(game->Camera().GetParent(), &game->Stream());
    // An id of 0 ends the watching.
    game->OnMessage(SpectateState{0, ""});
    EXPECT_EQ(game->Camera().GetParent(), Me().Visual());
    // The position is set back to zero too, so the camera does not keep the place it had on the
    // stream as an offset from the own figure.
    EXPECT_EQ(game->Camera().Position(), engine::Vector2());
    EXPECT_FLOAT_EQ(Me().Modulate().A, 1);
}

TEST_F(Controller, EscWhileSpectatingAsksToStop) {
    Appear(22, 1, 10, 10, "Ana");
    const SpectateState watching{22, "Ana"};
    game->OnMessage(watching);
    spectate.Take(watching); // the display's model, as the display hands it the message
    sent.clear();
    // A real input event goes through the unhandled input handler, so this covers the way from the
    // event to the key action as well.
    auto esc = engine::MakeRef<engine::InputEventAction>();
    esc->SetAction("ui_cancel");
    esc->SetPressed(true);
    game->_UnhandledInput(esc);
    EXPECT_EQ(Sent<SpectateStopRequest>().size(), 1u);
    EXPECT_EQ(game->Camera().GetParent(), views[22]->Visual()) << "the camera stays until the server answers";
}

TEST_F(Controller, PlacesConvertBothWays) {
    ASSERT_TRUE(FramesUntil([&] { return game->Stream().MapsLoading() == 0; })); // loads read the layout
    // The layout is rebuilt map by map, since the name has to be set before a map is added.
    Core::Data::WorldLayout named;
    named.SetChunkSize(data->Layout().ChunkSize());
    for (auto m : data->Layout().Maps()) {
        if (m.Number == 1) m.Name = "Villa";
        named.AddMap(m);
    }
    data->SetLayout(std::move(named));
    // The packed number holds the map in its low 16 bits, then x = 0x32 = 50 and y = 0x1E = 30.
    // Minus one each, on a map at the world's origin, this is tile (49, 29).
    EXPECT_EQ(game->W(Pos{0x1E32'0001}), (engine::Vector2i{49, 29}));
    EXPECT_EQ(game->ToMapPos(game->W(Pos::Make(1, 12, 3))), Pos::Make(1, 12, 3)) << "and back, in the small town";
    EXPECT_EQ(game->ToMapPos({-5, 3}), std::nullopt) << "a tile in no map";
    EXPECT_EQ(game->MapName(1), "Villa");
    EXPECT_EQ(game->MapName(3), "Mapa 3") << "a map without a name";
    EXPECT_EQ(game->MapName(77), "Mapa 77");
}

// ---- Dispatch ----

TEST_F(Controller, CharactersAppearMoveTurnAndLeave) {
    Appear(20, 2, 8, 8);
    auto& world = game->Stream().World();
    // The last argument is the kind of occupant: 0 for an ordinary character, 1 for a ghost, 2 for
    // a pet. Step checks depend on these counts, so a move has to clear the old tile and fill the
    // new one.
    EXPECT_EQ(world.Occupants({7, 7}, 0), 1);
    game->OnMessage(CharacterMove{20, Pos::Make(1, 9, 8), Facing{2}});
    EXPECT_EQ(world.Occupants({7, 7}, 0), 0);
    EXPECT_EQ(world.Occupants({8, 7}, 0), 1);
    EXPECT_TRUE(views[20]->Called("move catch-up"));
    EXPECT_NEAR(views[20]->stepSec, 0.4028, 1e-9) << "an NPC steps at the NPC pace";
    game->OnMessage(CharacterTurn{20, Facing{4}});
    EXPECT_EQ(views[20]->Heading(), 4);
    // The server's move for the own character is ignored. The steps are already shown ahead of it,
    // and refusals come as corrections.
    game->OnMessage(CharacterMove{OwnId, Pos::Make(1, 9, 9), Facing{2}});
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{4, 4})) << "the own character is the predictor's";
    // A second appearance replaces the view and its occupancy.
    Appear(20, 2, 3, 3);
    // The replaced view stood on (8, 7). Without releasing that tile it would stay blocked with
    // nobody on it.
    EXPECT_EQ(world.Occupants({8, 7}, 0), 0);
    EXPECT_EQ(world.Occupants({2, 2}, 0), 1);
    game->OnMessage(CharacterRemove{20});
    EXPECT_EQ(world.Occupants({2, 2}, 0), 0);
    // The one view left is the own character's.
    EXPECT_EQ(game->ViewCount(), 1u);
    // The own appearance only takes status and clan.
    game->OnMessage(CharacterAppear{OwnId, 1, "Eva", Pos::Make(1, 2, 2), Facing{3}, 1, 1, 0, 0, 0, 4, "Lobos"});
    EXPECT_EQ(Me().clan, "Lobos");
    EXPECT_TRUE(game->IsStaff());
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{4, 4}));
}

TEST_F(Controller, OthersShowTheirNamesOnlyWithTheNamesSetting) {
    // Settings are shared by the whole process, so they are reset before and after, to keep other
    // tests independent of this one.
    App::ClientSettings::ResetForTests();
    Appear(20, 2, 8, 8);
    EXPECT_EQ(views[20]->overlay, App::ClientSettings::ShowNames());
    App::ClientSettings::Set("names", false);
    Appear(21, 1, 9, 8, "Ana");
    // Changing the setting does not touch views that already exist. This move makes the older view
    // read it again.
    game->OnMessage(CharacterMove{20, Pos::Make(1, 9, 9), Facing{3}});
    EXPECT_FALSE(views[21]->overlay);
    EXPECT_FALSE(views[20]->overlay) << "a move refreshes it";
    App::ClientSettings::ResetForTests();
}

TEST_F(Controller, GhostsAndPetsChangeTheirOccupancyKind) {
    Appear(20, 2, 8, 8);
    auto& world = game->Stream().World();
    // The last value makes the character a ghost, which moves its occupancy from kind 0 to kind 1
    // on the same tile.
    game->OnMessage(LookChange{20, 5, 1, 0, 0, 0, true});
    EXPECT_EQ(world.Occupants({7, 7}, 1), 1);
    EXPECT_EQ(world.Occupants({7, 7}, 0), 0);
    game->OnMessage(LookChange{20, 5, 1, 0, 0, 0, false});
    EXPECT_EQ(world.Occupants({7, 7}, 0), 1);
    Pets pets;
    // The message carries the whole list of pets. A character missing from a later list, as in the
    // empty one below, goes back to the ordinary kind.
    pets.Entries.push_back(PetEntry{20});
    game->OnMessage(pets);
    EXPECT_EQ(world.Occupants({7, 7}, 2), 1);
    game->OnMessage(Pets{});
    EXPECT_EQ(world.Occupants({7, 7}, 0), 1);
}

// One row sends a message and names the view that must receive it and the call that view records.
struct ViewCase {
    const char* name;
    ServerMessage message;
    int32_t id;
    const char* call;
};

TEST_F(Controller, EachCharacterBranchReachesItsView) {
    Appear(20, 2, 8, 8);
    Appear(22, 1, 10, 10, "Ana");
    const ViewCase cases[] = {
        {"speech of an NPC types", Speech{20, "hola"}, 20, "typed hola"},
        {"speech of a player says", Speech{22, "hola"}, 22, "say hola"},
        {"chat with a colour", ChatLine{22, "buenas", 2}, 22, "say buenas coloured"},
        {"typing", Typing{22, true}, 22, "typing on"},
        {"going home", GoingHome{22, 5, 0}, 22, "homing on"},
        {"dizzy", Dizzy{22, 1000}, 22, "dizzy 1000"},
        {"petrified", Petrified{22, 0}, 22, "stone 0"},
        {"power", Power{22, 1, 3000}, 22, "power 1 3000"},
        {"held", Held{22, 2, 4000}, 22, "held 2 4000"},
        {"level up", CharacterAction{22, 3}, 22, "level up"},
        {"revived", CharacterAction{22, 5}, 22, "revived"},
        {"another action swings", CharacterAction{20, 1}, 20, "swing"},
        {"effect", CharacterEffect{20, 12, 2}, 20, "fx 12 2"},
        {"floating words", FloatingWords{20, "¡Ay!", Pos::Make(1, 8, 8)}, 20, "words ¡Ay!"},
        {"damage", Damage{20, 35, 0}, 20, "damage 35"},
        {"gain shows the graphic and the amount", Gain{22, 10, 300, 1}, 22, "gain 300 10"},
    };
    for (const auto& c : cases) {
        game->OnMessage(c.message);
        // Calls add up in the view, so a row asks whether its call is among them and not whether
        // it was the last.
        EXPECT_TRUE(views[c.id]->Called(c.call)) << c.name;
    }
    game->OnMessage(CharacterStatus{22, 1});
    game->OnMessage(CharacterHp{22, 40});
    game->OnMessage(ClanName{22, "Osos"});
    EXPECT_EQ(views[22]->status, 1);
    EXPECT_EQ(views[22]->hp, 40);
    EXPECT_EQ(views[22]->clan, "Osos");
    // A chat line goes to the bubble and also to the log, with the speaker's name before it; an
    // unknown speaker is written as a question mark.
    EXPECT_TRUE(hud->Has("Ana> buenas"));
    game->OnMessage(ChatLine{99, "¿quién?", 0});
    EXPECT_TRUE(hud->Has("?> ¿quién?"));
    // The calls are counted before and after, because entering the world may already have left
    // some.
    const size_t ownCalls = Me().calls.size();
    game->OnMessage(Typing{OwnId, true});
    game->OnMessage(CharacterTurn{OwnId, Facing{1}});
    EXPECT_EQ(Me().calls.size(), ownCalls) << "typing and turns of the own character are local";
}

TEST_F(Controller, DisplayBranchesShowWhatTheClientDecides) {
    game->OnMessage(Toast{7, "Aviso", "texto"});
    // The toast's kind 7 reaches the display as 0.
    EXPECT_TRUE(hud->Has("toast 0 Aviso"));
    game->OnMessage(ArenaState{3, "¡Pelea!", "", 2, ""});
    EXPECT_EQ(hud->bannerColour, engine::Color::FromHtml("14dcaa"));
    // State 3 shows its banner for 0.75 s and state 1 for 1.8 s, each in its own colour.
    EXPECT_DOUBLE_EQ(hud->bannerSecs, 0.75);
    game->OnMessage(ArenaState{1, "Espera", "", 9, "Ronda 1"});
    EXPECT_EQ(hud->bannerColour, engine::Color::FromHtml("f4ead2"));
    EXPECT_DOUBLE_EQ(hud->bannerSecs, 1.8);
    EXPECT_TRUE(hud->Has("Ronda 1"));
    game->OnMessage(SystemLine{"Guardando"});
    EXPECT_TRUE(hud->Has("Guardando"));
    game->OnMessage(JailTime{30});
    game->OnMessage(OnlineCount{12});
    EXPECT_EQ(hud->jail, 30);
    EXPECT_EQ(hud->online, 12);
    // Handed whole to the display's models.
    for (const ServerMessage& m : std::vector<ServerMessage>{Inventory{}, Gold{5}, Stats{}, CommerceEnd{}, VaultClosed{},
                                                             TradeEnd{}, PartyInvitation{"Ana"}, QuestList{}, Safety{true}})
        game->OnMessage(m);
    // These are the numbers of the nine messages above in the order they were sent. A message
    // handed over twice, left out or out of order would change the list.
    EXPECT_EQ(hud->taken, (std::vector<int>{30, 46, 47, 33, 39, 45, 72, 87, 95}));
}

TEST_F(Controller, LeavingTheWorldIsTwoStepAndADisconnectGoesToLogin) {
    game->OnMessage(CharacterList{});
    EXPECT_EQ(left, "") << "a character list alone does nothing";
    // State 3 is what makes the following character list mean that the player goes back to the
    // character choice.
    game->OnMessage(QuitStatus{3, 0});
    game->OnMessage(CharacterList{});
    EXPECT_EQ(left, "characters");
    game->OnMessage(KickNotice{"x"});
    EXPECT_EQ(left, "login: Desconectado: x");
    game->OnMessage(QuitStatus{4, 0});
    // State 4 leaves the program at once, without waiting for another message.
    EXPECT_EQ(left, "quit");
}

TEST_F(Controller, FloorObjectsChangeInPlaceAndGo) {
    game->OnMessage(FloorObject{Pos::Make(1, 3, 3), 1, 600, 1, 5});
    // A second object on the same tile replaces the first, so the count stays at 1.
    game->OnMessage(FloorObject{Pos::Make(1, 3, 3), 1, 601, 0, 1});
    EXPECT_EQ(game->FloorObjectCount(), 1u);
    game->OnMessage(FloorObjectRemove{Pos::Make(1, 3, 3)});
    EXPECT_EQ(game->FloorObjectCount(), 0u);
}

TEST_F(Controller, TrapsAreRebuiltFromTheModel) {
    Core::Protocol::Traps traps;
    traps.Entries = {TrapEntry{1, 1, 3, 3, 600}, TrapEntry{2, 1, 4, 3, 600}};
    game->OnMessage(traps);
    EXPECT_EQ(game->TrapSpriteCount(), 2u);
    // The message lists the traps that still exist, so a trap is removed by sending the list
    // without it.
    traps.Entries.pop_back();
    game->OnMessage(traps);
    EXPECT_EQ(game->TrapSpriteCount(), 1u);
}

TEST_F(Controller, AMapTransferClearsTheOldAreaAndHoldsTheOwnEffect) {
    Core::Data::CharTables chars;
    // The effect must exist in the tables, otherwise the tile effects below would have nothing to
    // play.
    chars.Fxs[9] = Core::Data::FxRecord{};
    data->SetChars(std::move(chars));
    Appear(20, 2, 8, 8);
    game->OnMessage(FloorObject{Pos::Make(1, 3, 3), 1, 600, 1, 5});
    game->OnMessage(TileEffect{Pos::Make(1, 6, 6), 9, -1}); // endless
    game->OnMessage(TileEffect{Pos::Make(1, 7, 6), 9, 70000});
    EXPECT_EQ(game->TileEffectCount(), 2u);
    game->OnMessage(MapTransfer{65400, Facing{2}, Pos::Make(1, 2, 2)});
    // The creature is gone and the own character's view is kept.
    EXPECT_EQ(game->ViewCount(), 1u);
    EXPECT_EQ(game->FloorObjectCount(), 0u);
    EXPECT_EQ(game->TileEffectCount(), 0u) << "endless tile effects do not pile up across maps";
    EXPECT_EQ(hud->veils, 1);
    EXPECT_TRUE(game->Transferring());
    // The number runs on from the one in the message and wraps at 16 bits: 119 is 65400 + 255 -
    // 65536.
    EXPECT_EQ(game->Predictor().Sequence(), 119);
    EXPECT_EQ(Me().Tile(), (engine::Vector2i{1, 1}));
    // The effect arrives during the transfer, so it is stored and played once the area is there;
    // the last check of this test looks for it.
    game->OnMessage(CharacterEffect{OwnId, 12, 0});
    EXPECT_FALSE(Me().Called("fx 12 0")) << "held while the area streams in";
    held = {"move_down"};
    game->Frame(1.0 / 60);
    EXPECT_TRUE(Sent<StepRequest>().empty()) << "no step while transferring";
    ASSERT_TRUE(FramesUntil([&] {
        // More map parts are built in each frame, so the transfer ends within the frames that the
        // helper allows.
        game->Stream().BuildsPerFrame = 8;
        game->Frame(1.0 / 60);
        return !game->Transferring();
    }));
    EXPECT_TRUE(Me().Called("fx 12 0"));
}

TEST_F(Controller, UserStateSetsWalkingAndDropsTheCastWhenDead) {
    game->ArmWork(2);
    // The bit 0x20 is death and the last value, 2, is the walking mode handed to the world.
    game->OnMessage(UserState{0x20, 0, 2});
    EXPECT_EQ(game->Stream().World().WalkingMode(), 2);
    EXPECT_FALSE(game->Cast().HasArmed());
    // A dead character does not block, so the others can walk through its tile.
    EXPECT_FALSE(game->Stream().World().Blocking());
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// ---- Macros and the auto-spell ----

class Macros : public GameWorld {
protected:
    void SetUp() override {
        Enter();
        SpellList list;
        list.Count = 2;
        // The list has 35 slots with spells in the first two. The last field of the second marks
        // it as cast on oneself; the other slots stay empty for the tests that need one.
        list.Slots.resize(35);
        list.Slots[0] = SpellSlot{"Dardo", 1, 5};
        list.Slots[1] = SpellSlot{"Curar", 2, 6, 0, 0, 0, true};
        hud->spells.Take(list);
        Appear(20, 2, 8, 8, "Lobo");
        Appear(22, 1, 10, 10, "Ana");
    }
    // Counts how often a line was shown, which also tells a message that is repeated from one that
    // is shown once.
    size_t Lines(const std::string& line) const { return std::count(hud->lines.begin(), hud->lines.end(), line); }
};

TEST_F(Macros, AimingTakesTheNextClickBeforeAnArmedCastAndOnlyACreature) {
    // Both the work skill and the aiming wait for a click here, which shows which of them gets it
    // first.
    game->ArmWork(2);
    ASSERT_TRUE(game->Macros().ToggleAutoSpell(1));
    EXPECT_TRUE(game->LeftClick(Gfx::Px::Tile(9, 9), false, false)) << "a player is no target";
    EXPECT_EQ(Lines("Haz click sobre una criatura."), 1u);
    // A wrong target keeps the aiming alive, so the player can click again.
    EXPECT_TRUE(game->Macros().Aiming());
    EXPECT_TRUE(Sent<WorkRequest>().empty()) << "the aiming took the click, not the armed work";
    EXPECT_TRUE(game->LeftClick(Gfx::Px::Tile(7, 6), false, false)) << "the tile above a creature counts";
    EXPECT_FALSE(game->Macros().Aiming());
    EXPECT_EQ(game->Macros().Target(), 20);
    // Esc and a right click stop a new aiming; a trap being armed stops it too.
    for (int way = 0; way < 3; ++way) {
        game->Macros().StopAll();
        game->Macros().ToggleAutoSpell(1);
        // The way picks how the aiming is interrupted: 0 is Esc, 1 a right click on an empty tile
        // and 2 arming a trap, which returns nothing and so counts as handled.
        const bool handled = way == 0   ? game->KeyAction("ui_cancel")
                             : way == 1 ? game->RightClick(Gfx::Px::Tile(1, 1), {})
                                        : (game->ArmTrap(3, 55), true);
        EXPECT_TRUE(handled) << way;
        EXPECT_FALSE(game->Macros().Aiming()) << way;
    }
    EXPECT_FALSE(hud->Has("quit toggle")) << "Esc only stopped the aiming";
}

TEST_F(Macros, TheAutoSpellCastsOnItsCreatureAndStopsWhenItIsGone) {
    game->Macros().ToggleAutoSpell(1);
    game->Macros().AimAt(20);
    game->RunMacros();
    // The request goes out from RunMacros and not from AimAt, so the order of these calls matters.
    ASSERT_EQ(Sent<AutoSpellRequest>().size(), 1u);
    game->OnMessage(CharacterRemove{20});
    // The loss of the creature is noticed on the next run, which stops the spell and says so.
    game->RunMacros();
    EXPECT_FALSE(game->Macros().AutoSpell());
    EXPECT_EQ(Lines("Automagia: la criatura ya no está."), 1u);
    // A slot that lost its spell stops the auto-spell without a word.
    game->Macros().ToggleAutoSpell(3);
    game->RunMacros();
    EXPECT_FALSE(game->Macros().AutoSpell());
}

TEST_F(Macros, AutoHitAttacksOnTheTimerAndStopsForARangedWeaponDeathOrAStep) {
    game->Macros().ToggleAutoHit();
    game->RunMacros();
    // The clock stands still between the two runs.
    game->RunMacros();
    EXPECT_EQ(Sent<AttackRequest>().size(), 1u) << "the attack timer holds the second";
    EXPECT_TRUE(Me().Called("swing"));
    hud->ranged = true;
    // Each condition is restored before the next toggle, so the macro is stopped by one cause at a
    // time.
    game->RunMacros();
    EXPECT_FALSE(game->Macros().AutoHit());
    hud->ranged = false;
    game->Macros().ToggleAutoHit();
    game->OnMessage(UserState{0x20, 0, 0});
    game->RunMacros();
    EXPECT_FALSE(game->Macros().AutoHit()) << "dead";
    game->OnMessage(UserState{0, 0, 0});
    game->Macros().ToggleAutoHit();
    // The step has to succeed for this check; a step by the player ends the macros.
    EXPECT_TRUE(game->TryStep(2));
    EXPECT_FALSE(game->Macros().AutoHit()) << "a step stops the macros";
    game->Macros().ToggleAutoHit();
    game->OnMessage(UserState{64, 0, 0});
    // This one stops in the message itself, without a run of the macros.
    EXPECT_FALSE(game->Macros().AutoHit()) << "the server's stop flag";
}

TEST_F(Macros, CastResultsReachTheCastTimingAndTheAutoSpell) {
    game->Macros().ToggleAutoSpell(1);
    game->Macros().AimAt(20);
    game->OnMessage(CastResult{1});
    // Result 1 leaves the auto-spell running, as does 2, while 3 ends it with the line about the
    // missing mana.
    EXPECT_TRUE(game->Macros().AutoSpell());
    game->OnMessage(CastResult{2});
    EXPECT_TRUE(game->Macros().AutoSpell()) << "too early is the cast timing's";
    game->OnMessage(CastResult{3});
    EXPECT_FALSE(game->Macros().AutoSpell());
    EXPECT_EQ(Lines("Automagia: te quedaste sin maná."), 1u);
    game->OnMessage(CastResult{3});
    EXPECT_EQ(Lines("Automagia: te quedaste sin maná."), 1u) << "without an auto-spell nothing is said";
}

TEST_F(Macros, ASpellOnCooldownOnlySaysSoAndASelfSpellCastsAtOnce) {
    // The first number is the spell's id, 5 for the spell in slot 1. The others are the
    // milliseconds left and the whole cooldown.
    SpellCooldown cd{5, 1500, 3000};
    game->OnMessage(Cooldowns{{cd}});
    game->BeginCast(1);
    EXPECT_FALSE(game->Cast().HasArmed());
    EXPECT_EQ(hud->lines.back(), Core::GameTexts::CooldownLine("Dardo", 1500));
    // 2000 ms is past the 1500 left, so the spell can be armed.
    now += 2000;
    game->BeginCast(1);
    EXPECT_TRUE(game->Cast().HasArmed());
    EXPECT_TRUE(Sent<SpellRequest>().empty());
    game->DisarmCast();
    // The second slot's spell needs no target, so it is sent at once for the own tile (4, 4),
    // which is map position (5, 5).
    game->BeginCast(2);
    ASSERT_EQ(Sent<SpellRequest>().size(), 1u) << "a self-targeted spell goes at the own tile";
    EXPECT_EQ(Sent<SpellRequest>()[0].Place, Pos::Make(1, 5, 5));
    game->BeginCast(9);
    EXPECT_FALSE(game->Cast().HasArmed()) << "an empty slot arms nothing";
}

TEST_F(Macros, TheTrapZoneFollowsThePointerWhileATrapIsArmed) {
    game->AimTrapZone(engine::Vector2i{6, 3});
    EXPECT_FALSE(Me().trapZone);
    game->ArmTrap(3, 55);
    game->AimTrapZone(engine::Vector2i{6, 3});
    EXPECT_TRUE(Me().trapZone);
    // The view gets the pointer as an offset from the own tile: (6, 3) - (4, 4) = (2, -1).
    EXPECT_EQ(Me().trapHover, (engine::Vector2i{2, -1}));
    game->AimTrapZone(std::nullopt);
    EXPECT_EQ(Me().trapHover, std::nullopt) << "over a control no cell is marked";
    game->DisarmCast();
    // Once the trap is disarmed the same call hides the zone, so it is enough to call it with the
    // current tile again and again.
    game->AimTrapZone(engine::Vector2i{6, 3});
    EXPECT_FALSE(Me().trapZone);
}

// ---- Entering the world ----

class Entering : public GameWorld {};

TEST_F(Entering, TheKeySheetPinnedToTheCharacterTakesOver) {
    App::ClientSettings::ResetForTests();
    auto& sheets = App::ClientSettings::Sheets();
    const std::string first = sheets.ActiveName();
    ASSERT_FALSE(sheets.Create("Arquera", App::ClientSettings::Keys()).has_value());
    // The first sheet is made active again after the new one was created, so the sheet found at
    // the end was chosen by entering and not by the creation.
    sheets.Use(first, App::ClientSettings::Keys());
    sheets.Pin("Eva", "Arquera");
    Enter();
    EXPECT_EQ(App::ClientSettings::Sheets().ActiveName(), "Arquera");
    App::ClientSettings::ResetForTests();
}

// An arena on the town: one spot per team and its title.
std::shared_ptr<Core::Data::BattleConfig> Arenas(uint16_t count) {
    // The count is kept apart from the list, which always holds one arena. A count of 0 therefore
    // means that the arenas exist but are not in use.
    auto config = std::make_shared<Core::Data::BattleConfig>();
    config->Count = count;
    Core::Data::Arena arena;
    arena.Map = 1;
    arena.TeamSize = 1;
    arena.Spots = {std::vector<Core::Data::CellXY>{{6, 6}}, std::vector<Core::Data::CellXY>{{8, 6}}};
    arena.TitleX = 7, arena.TitleY = 4;
    config->Arenas = {arena};
    return config;
}

// One row sets both arena counts and the kind of server, and names the node that must appear among
// the decals.
struct SpotsCase {
    const char* name;
    bool battleServer;
    uint16_t battleCount, challengeCount;
    const char* node; // "" for none
};

TEST_F(Entering, ArenaSpotsComeFromTheServersOwnArenasWhenInUse) {
    const SpotsCase cases[] = {
        {"battle server", true, 2, 3, "BattleSpots"},
        {"battle server, arenas not in use", true, 0, 3, ""},
        {"other server", false, 2, 3, "RetoSpots"},
        {"other server, challenges not in use", false, 2, 0, ""},
    };
    for (const SpotsCase& c : cases) {
        data->SetBattle(Arenas(c.battleCount));
        data->SetRetos(Arenas(c.challengeCount));
        // Entering reads the arenas to build the spots, so both configurations are set before it.
        Enter(0, false, c.battleServer);
        std::vector<std::string> names;
        // Other decals may be there as well, so the nodes are filtered by type and then compared
        // by name.
        for (engine::Node* n : game->Stream().Decals()->GetChildren())
            if (dynamic_cast<World::BattleSpots*>(n)) names.push_back(n->Name());
        if (*c.node) EXPECT_EQ(names, std::vector<std::string>{c.node}) << c.name;
        else EXPECT_TRUE(names.empty()) << c.name;
        FramesUntil([&] { return game->Stream().MapsLoading() == 0; });
        game->Free();
        game = nullptr;
        // The views belonged to the freed game, and the next round enters a new one.
        views.clear();
    }
}

TEST_F(Entering, ASpotLightsUnderSomeoneWhoIsNotAGhost) {
    data->SetRetos(Arenas(1));
    Enter();
    Appear(20, 1, 6, 6, "Ana");
    Appear(21, 1, 8, 6, "Bruno");
    game->OnMessage(LookChange{20, 1, 1, 0, 0, 0, true}); // Ana is a ghost
    // The own character stands on map position (5, 5). This function takes map positions, not
    // tiles.
    EXPECT_TRUE(game->SomeoneOn(1, 5, 5)) << "the own character";
    EXPECT_FALSE(game->SomeoneOn(1, 6, 6));
    EXPECT_TRUE(game->SomeoneOn(1, 8, 6));
    EXPECT_FALSE(game->SomeoneOn(1, 9, 9));
    World::BattleSpots* spots = nullptr;
    for (engine::Node* n : game->Stream().Decals()->GetChildren())
        if (auto* b = dynamic_cast<World::BattleSpots*>(n)) spots = b;
    ASSERT_NE(spots, nullptr);
    // The light grows over time, so some frames are needed before it passes one half.
    for (int i = 0; i < 10; ++i) tree.ProcessFrame(1.0 / 60);
    EXPECT_TRUE(spots->Visible()) << "the own map is the arena";
    const auto& s = spots->SpotsForTests();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].Lit, 0) << "a ghost lights nothing";
    EXPECT_GT(s[1].Lit, 0.5f);
}

// ---- The drawn views ----

class DrawnViews : public GameWorld {
protected:
    void SetUp() override { Enter(0, true); }
};

TEST_F(DrawnViews, AHeldKeyChainsDrawnStepsThroughTheirEnd) {
    held = {"move_right"};
    tree.ProcessFrame(1.0 / 60);
    ASSERT_EQ(Sent<StepRequest>().size(), 1u);
    // Frames of the walk time: each step ends in a frame that already starts the next one.
    for (int i = 0; i < 24; ++i) tree.ProcessFrame(1.0 / 60);
    const size_t steps = Sent<StepRequest>().size();
    EXPECT_GE(steps, 2u);
    EXPECT_LT(game->Me()->StepProgress(), 1) << "still inside a step: no idle frame between steps";
    held.clear();
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(1.0 / 60);
    EXPECT_EQ(game->Me()->StepProgress(), 1);
    EXPECT_EQ(game->Me()->Tile(), game->MyWorldTile());
    // One more step is allowed, since the exact frame in which a step ends is not fixed by the
    // test.
    EXPECT_LE(Sent<StepRequest>().size(), steps + 1) << "the step under way finishes, no new one";
}

// Takes its keys from the engine's input system instead of the fixture's held and tapped sets, so
// the key bindings and the engine's handling of presses are part of the test.
class EngineInput : public GameWorld {
protected:
    void SetUp() override {
        engineInput = true;
        // The actions have to exist in the input map before the game asks for them.
        App::InputSetup::Apply(Core::KeyBindings{});
        engine::Input::ReleaseAll();
        Enter(0, true);
    }
    void TearDown() override {
        // Input state and input map are shared by the process, so pressed keys and the changed
        // bindings must not reach the next test.
        engine::Input::ReleaseAll();
        engine::InputMap::LoadDefaults();
    }
};

TEST_F(EngineInput, QuickTapsOfTheWalkingKeyAtThirtyFramesEachStepOnce) {
    const auto key = [](bool down) {
        auto k = engine::MakeRef<engine::InputEventKey>();
        k->SetPhysicalKeycode(engine::Key(Core::KeyBindings{}.KeyOf("move_right")));
        k->SetKeycode(k->PhysicalKeycode());
        k->SetPressed(down);
        return k;
    };
    // Four taps, each pressed and let go between two frames, eight frames apart: one step each.
    for (int tap = 0; tap < 4; ++tap) {
        engine::Input::ParseInputEvent(key(true));
        // Press and release both arrive before the frame, so the key is already up when the game
        // looks at it.
        engine::Input::ParseInputEvent(key(false));
        for (int f = 0; f < 8; ++f) tree.ProcessFrame(1.0 / 30);
    }
    // One more second, so that taps kept during a running step can still be walked.
    for (int f = 0; f < 30; ++f) tree.ProcessFrame(1.0 / 30);
    const auto steps = Sent<StepRequest>();
    ASSERT_EQ(steps.size(), 4u);
    for (const auto& s : steps) EXPECT_EQ(s.Heading.Value, 2);
    // Four steps to the right from (4, 4).
    EXPECT_EQ(game->MyWorldTile(), (engine::Vector2i{8, 4}));
}

TEST_F(DrawnViews, TheHooksReachTheDrawnView) {
    // The 80 is the health and the last value marks the character as hidden, which is drawn at
    // 0.45 opacity.
    game->OnMessage(CharacterAppear{20, 2, "Lobo", Pos::Make(1, 8, 8), Facing{3}, 5, 1, 0, 0, 0, 0, "", 80, 0, false, true});
    auto* v = dynamic_cast<Game::ControlledView*>(game->View(20));
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->SelfModulate().A, 0.45f) << "hidden";
    EXPECT_EQ(v->Hp, 80);
    game->OnMessage(Dizzy{20, 1500});
    game->OnMessage(Petrified{20, 800});
    EXPECT_TRUE(v->Dizzy());
    EXPECT_TRUE(v->Petrified());
    // A time of 0 ends the state at once instead of waiting for the 1500 ms.
    game->OnMessage(Dizzy{20, 0});
    EXPECT_FALSE(v->Dizzy());
    game->OnMessage(Gain{20, 3, 600, 1});
    EXPECT_EQ(v->GainShown, 1);
    game->OnMessage(CharacterTurn{20, Facing{1}});
    // The base class is named because the hook method of the same name would be found first.
    EXPECT_EQ(v->CharacterView::Heading, 1);
    game->OnMessage(CharacterMove{20, Pos::Make(1, 9, 8), Facing{2}});
    EXPECT_TRUE(v->Moving());
    EXPECT_EQ(v->CharacterView::Tile, (engine::Vector2i{8, 7}));
    game->OnMessage(LookChange{20, 5, 1, 0, 0, 0, true});
    EXPECT_TRUE(v->CharacterView::Ghost);
    game->OnMessage(ChatLine{20, "auu", 2});
    EXPECT_TRUE(v->Bubble()->Visible());
}

// The pick looks only at the views drawn near the point: over crowds that come, walk (mid-step, in bursts that
// leave the figure behind its tile, in jumps) and go, it answers what a pick over every view answers.
TEST_F(DrawnViews, PickingNearThePointAnswersWhatTheWholeCrowdAnswers) {
    // A fixed seed repeats the same crowd, so a failing round can be run again.
    std::mt19937 rng(3);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::set<int32_t> ids{OwnId};
    // The reference answer: it offers the picker every view that exists. Kind 0 takes both kinds,
    // and the drawn position is used because a walking figure is not yet on its tile.
    auto whole = [&](engine::Vector2 point, uint8_t kind) {
        std::vector<Core::PickCandidate> all;
        for (int32_t id : ids) {
            const CharacterViewHooks* v = game->View(id);
            if (!v || (kind != 0 && v->Kind() != kind)) continue;
            all.push_back({id, v->DrawnPos().X, v->DrawnPos().Y, v->Tile().X, v->Tile().Y});
        }
        return Core::Picker::Pick(all, point);
    };
    // The own character is not in here, so it is never removed or moved by the messages below.
    std::map<int32_t, engine::Vector2i> cells; // map cells 1..16 of the ones shown
    int hits = 0, walking = 0, checked = 0;
    for (int round = 0; round < 120; ++round) {
        for (int op = pick(1, 8); op > 0; --op) {
            const int32_t id = pick(20, 60);
            const int what = pick(0, 9);
            // An id that is not shown appears. One that is shown appears again in one case out of
            // ten, which replaces its view.
            if (!cells.count(id) || what == 0) {
                cells[id] = {pick(1, 16), pick(1, 16)};
                game->OnMessage(CharacterAppear{id, uint8_t(pick(1, 2)), "Orco", Pos::Make(1, uint8_t(cells[id].X), uint8_t(cells[id].Y)),
                                                Facing{3}, 5, 1});
                ids.insert(id);
            } else if (what == 1) {
                game->OnMessage(CharacterRemove{id});
                cells.erase(id);
                ids.erase(id);
            } else {
                // One step, a burst of steps in one frame, or a jump.
                const int steps = what == 2 ? 0 : what < 5 ? pick(2, 4) : 1;
                // A jump is marked by 0 steps but still needs one pass through the loop.
                for (int i = 0; i < std::max(steps, 1); ++i) {
                    engine::Vector2i& c = cells[id];
                    if (steps == 0) c = {pick(1, 16), pick(1, 16)};
                    else if (pick(0, 1)) c.X = std::clamp(c.X + (pick(0, 1) ? 1 : -1), 1, 16);
                    else c.Y = std::clamp(c.Y + (pick(0, 1) ? 1 : -1), 1, 16);
                    // The steps of a burst are sent without a frame between them, so the figure is
                    // drawn well behind its tile. A search by tile alone would miss it.
                    game->OnMessage(CharacterMove{id, Pos::Make(1, uint8_t(c.X), uint8_t(c.Y)), Facing{uint8_t(pick(1, 4))}});
                }
            }
        }
        held.clear();
        // In about one round of four the own character walks as well.
        if (pick(0, 3) == 0) held = {std::array<const char*, 4>{"move_up", "move_down", "move_left", "move_right"}[size_t(pick(0, 3))]};
        for (int f = pick(0, 5); f > 0; --f) tree.ProcessFrame(1.0 / 60);
        for (int32_t id : ids) walking += game->View(id)->StepProgress() < 1;
        for (int p = 0; p < 60; ++p) {
            engine::Vector2 point = Gfx::Px::Tile(pick(-2, 17), pick(-2, 17)) +
                                    engine::Vector2(float(pick(0, 128)) * 0.5f, float(pick(0, 128)) * 0.5f);
            if (pick(0, 1)) {
                // On and just inside the edges of a figure's reach.
                const auto* v = game->View(*std::next(ids.begin(), pick(0, int(ids.size()) - 1)));
                // A figure reaches 64 px to the right and 128 px up from its drawn position. The
                // values lie on both edges and a quarter pixel inside them, where a different
                // comparison would show.
                const float dx = std::array<float, 4>{0, 0.25f, 63.75f, 64}[size_t(pick(0, 3))];
                const float dy = std::array<float, 5>{0, 0.25f, 64, 127.75f, 128}[size_t(pick(0, 4))];
                // Y runs downward, so the height is subtracted.
                point = v->DrawnPos() + engine::Vector2(dx, -dy);
            }
            for (uint8_t kind : {0, 1, 2}) {
                const auto expected = whole(point, kind);
                ASSERT_EQ(game->CharUnderMouse(point, kind), expected) << "round " << round << " at " << point.X << "," << point.Y
                                                                        << " kind " << int(kind);
                hits += expected.has_value();
                ++checked;
            }
            game->UpdateHover(point);
            // Hovering is for creatures, so it must agree with the pick for kind 2.
            ASSERT_EQ(game->HoveredId(), whole(point, 2));
        }
    }
    // Guards the comparison itself, as two empty answers would agree too: 120 * 60 * 3 = 21600
    // picks need more than 4320 hits.
    EXPECT_GT(hits, checked / 5) << "most points meet a figure";
    EXPECT_GT(walking, 100) << "many are picked mid-step";
}

TEST_F(DrawnViews, WordsOverAnUnknownCharacterStillShowOnTheirTile) {
    const size_t before = game->Entities()->GetChildCount();
    // No view has this id, so the words are placed by the position in the message.
    game->OnMessage(FloatingWords{99, "¡Ay!", Pos::Make(1, 8, 8)});
    game->OnMessage(FloatingWords{99, "nada", Pos::Make(77, 8, 8)});
    EXPECT_EQ(game->Entities()->GetChildCount(), before + 1) << "a map the layout does not know shows nothing";
    game->OnMessage(CharacterAppear{20, 2, "Lobo", Pos::Make(1, 8, 8), Facing{3}, 5, 1});
    game->OnMessage(Projectile{OwnId, 20, 600});
    // The projectile needs both of its ends; the unknown one adds no node.
    game->OnMessage(Projectile{OwnId, 99, 600});
    // The three are the words, the creature's view and the projectile toward it.
    EXPECT_EQ(game->Entities()->GetChildCount(), before + 3) << "the view, one projectile between known ends";
}

} // namespace
} // namespace gametest
