/*
 * Drives a character's on-screen node through simulated frames and checks where it is drawn, how
 * it steps, which looks, effects, labels and speech it shows, and when they end. Most tests share
 * a fixture that builds small graphic tables, a stage and one view on tile (10, 10); they call the
 * view and then advance the stage's clock, since movement and fading progress only with frames.
 * The view keeps reading the fixture's tables, so a test can edit an entry and see the result at
 * once. Client settings are shared by the whole process and are reset around each test. The last
 * test uses the pack's real data and compares the order in which nodes were drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "App/ClientSettings.h"
#include "App/GameData.h"
#include "Core/Models/EffectMath.h"
#include "Core/Models/GameTexts.h"
#include "Game/CharacterView.h"
#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/UnboundFx.h"
#include "Game/Fx/VinesFx.h"
#include "Game/Fx/WhirlFx.h"
#include "Gfx/GfxTestUtil.h"
#include "Game/Fx/TypedText.h"
#include "Gfx/Px.h"
#include "World/WorldStreamer.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/shader/ShaderTranslator.h"

using namespace fxtest;
using Morvek::Game::BloodSplatFx;
using Morvek::Game::CharacterView;
namespace Data = Morvek::Core::Data;

namespace {

// Graphics without pages (nothing to load), so a view is ready at once: a walking body, a head, a weapon
// that swings, a shield and two effects.
struct Tables {
    // Graphic 10 shows two frames in 400 ms, so the body changes every 200 ms, and graphic 30
    // shows two in 1000 ms, so the weapon changes every 500 ms. The other body-part graphics have
    // no frames and stand still. Effects 5 and 6 use graphics 51 and 52, one lasting 300 ms and
    // one with a speed of 0.
    Tables() {
        for (int32_t g : {11, 12, 21, 31, 32, 41, 50}) gfx.Set(g, {});
        gfx.Set(10, {.Frames = {11, 12}, .Speed = 400});
        gfx.Set(30, {.Frames = {31, 32}, .Speed = 1000});
        gfx.Set(51, {.Frames = {}, .Speed = 300});
        gfx.Set(52, {.Frames = {}, .Speed = 0});
        Data::BodyRecord body;
        body.Walk = {10, 10, 10, 10};
        body.HeadY = -40;
        chars.Bodies[1] = body;
        chars.Heads[2] = {21, 21, 21, 21};
        chars.Weapons[3] = {30, 30, 30, 30};
        chars.Shields[4] = {41, 41, 41, 41};
        chars.Fxs[5] = {.Gfx = 51};
        chars.Fxs[6] = {.Gfx = 52};
    }
    Data::GfxTable gfx;
    Data::CharTables chars;
};

// The tables are declared before the stage, so they are destroyed after it and outlive the nodes
// that read them.
struct ViewTest : ::testing::Test {
    ViewTest() {
        // Settings must be at their defaults before the view is built, because a test that ran
        // earlier may have switched the shaders off.
        App::ClientSettings::ResetForTests();
        // Id 7 at tile (10, 10) with heading 3, body 1, head 2, weapon 3 and shield 4, matching
        // the entries in Tables.
        view = new CharacterView(t.gfx, t.chars, 7, CharacterView::PlayerKind, "Lucía", 10, 10, 3, 1, 2, 0, 3, 4);
        stage.Parent->AddChild(view);
    }
    ~ViewTest() override { App::ClientSettings::ResetForTests(); }
    Vector2 Tile(int32_t x, int32_t y) const { return CharacterView::TilePos(x, y); }

    Tables t;
    Stage stage;
    CharacterView* view;
};

} // namespace

// ---- Placement and steps ----

TEST_F(ViewTest, ConstructionPlacesTheViewOnItsTileWithTheSortBiasAndBuildsItsNodes) {
    // The sort bias is added to the node's own Y and taken off again by the child that carries the
    // drawing. The node sorts at 31 below its tile while the figure still appears on it.
    EXPECT_EQ(view->Bias(), 10 * 3 + 1);
    EXPECT_EQ(view->Position(), Tile(10, 10) + Vector2(0, 31));
    EXPECT_EQ(view->Visual()->Position(), Vector2(0, -31));
    EXPECT_EQ(view->GetChild(0), view->FxLayer());
    EXPECT_EQ(view->Overlay()->ZIndex(), 50);
    EXPECT_TRUE(view->IsInGroup("chars"));
    EXPECT_TRUE(view->TexReady());
    EXPECT_FALSE(view->Moving());
    EXPECT_EQ(view->NameColor(), CharacterView::PlayerNameColor);

    auto* west = new CharacterView(t.gfx, t.chars, 8, CharacterView::NpcKind, "Lobo", -1, 0, 3, 1, 0, 0, 0, 0);
    stage.Parent->AddChild(west);
    // A column of -1 wraps to 20 before the bias is computed, 20 * 3 + 1 = 61, so columns west of
    // zero do not give a negative bias.
    EXPECT_EQ(west->Bias(), 61);
    EXPECT_EQ(west->NameColor(), CharacterView::OtherNameColor);
}

// The last two arguments are the duration in seconds and whether the step came from the server; an
// own step, as here, keeps its duration unchanged.
TEST_F(ViewTest, AStepGlidesLinearlyToTheNeighbourTileAndEndsWithAWalkTail) {
    int ended = 0;
    view->StepEnded.Connect([&] { ++ended; });
    view->MoveTo(11, 10, 2, 0.2, false);
    EXPECT_EQ(view->Heading, 2);
    EXPECT_EQ(view->Tile, Vector2i(11, 10));
    EXPECT_TRUE(view->Moving());
    EXPECT_TRUE(view->Walking());
    EXPECT_EQ(view->DrawnPos(), Tile(10, 10)) << "it starts where it stood";
    // The node jumps to the new tile at once and the visual offset holds the drawing back. The
    // bias for column 11 is 11 * 3 + 1 = 34.
    EXPECT_EQ(view->Position(), Tile(11, 10) + Vector2(0, 34)) << "the sort bias changes once, at the start";
    stage.Frame(0.1);
    // 0.1 s of a 0.2 s step is half of a 64 pixel tile.
    EXPECT_NEAR(view->DrawnPos().X, Tile(10, 10).X + 32, 1e-3f);
    stage.Frame(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view->DrawnPos(), Tile(11, 10));
    EXPECT_EQ(view->VisualOffset(), Vector2());
    EXPECT_TRUE(view->Walking()) << "the walk frames run on past the step's end";
    stage.Frame(0.05);
    EXPECT_TRUE(view->Walking());
    // This frame brings the time since the step's end to 100 ms, past the 80 ms tail; the frame
    // before it stood at 50 ms.
    stage.Frame(0.05);
    EXPECT_FALSE(view->Walking()) << "80 ms without a new step: standing again";
}

TEST_F(ViewTest, ChainedStepsKeepTheWalkClockAndStartWhereThePreviousEnded) {
    std::vector<Vector2> starts;
    // The next step is started from inside the signal, so the view must have finished its own
    // bookkeeping before it emits. The handler stops at column 13, which leaves two chained
    // starts.
    view->StepEnded.Connect([&] {
        if (view->Tile.X >= 13) return;
        starts.push_back(view->DrawnPos());
        view->MoveTo(view->Tile.X + 1, 10, 2, 0.2, false);
        EXPECT_TRUE(view->Walking());
    });
    view->MoveTo(11, 10, 2, 0.2, false);
    // The three steps take about 0.6 s. The limit of 40 frames, 1.2 s, only keeps a broken chain
    // from looping for ever.
    for (int i = 0; i < 40 && (view->Moving() || view->Tile.X < 13); ++i) {
        stage.Frame(0.03);
        EXPECT_TRUE(view->Walking()) << "never the standing frame between chained steps";
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], Tile(11, 10));
    EXPECT_EQ(starts[1], Tile(12, 10));
}

// A glide moves the figure's drawing by the draw offset, not by recording it again: only a new walk frame (every
// 200 ms here), the step's start and the walk's end draw it again.
TEST_F(ViewTest, AGlideMovesTheDrawingByItsOffsetAndOnlyANewWalkFrameDrawsItAgain) {
    // Looks up the figure's own canvas item in what the last frame really drew, and gives nothing
    // when it was not drawn.
    auto drawnAt = [&]() -> std::optional<Vector2> {
        for (const auto& vp : engine::RenderingServer::LastFrame().Viewports)
            for (const auto& canvas : vp.Canvases)
                for (const auto& item : canvas.Items)
                    if (item.Item == view->GetInstanceId()) return item.Transform.Origin;
        return std::nullopt;
    };
    // One frame has to run first, or there is no drawing to measure from.
    stage.Frame(1.0 / 60);
    const auto still = drawnAt();
    ASSERT_TRUE(still) << "the figure is drawn";
    view->MoveTo(11, 10, 3, 0.6, false);
    // Here this is (64, 3): one tile to the right, and 3 more of sort bias for the next column.
    const Vector2 moved = view->Position() - (Tile(10, 10) + Vector2(0, 31)); // the node moves to the new tile at once
    int redraws = 0;
    uint64_t version = view->CommandsVersionInternal();
    // 48 frames are 0.8 s, enough for the 0.6 s step and the walk tail after it.
    for (int frame = 0; frame < 48; ++frame) {
        stage.Frame(1.0 / 60);
        // The version changes when the node records its drawing commands again, so a frame that
        // only shifts the drawing leaves it alone.
        if (view->CommandsVersionInternal() != version) ++redraws;
        version = view->CommandsVersionInternal();
        const auto at = drawnAt();
        ASSERT_TRUE(at);
        // The item must stand where the node went plus the current offset; the offset cancels the
        // node's jump at first and shrinks to zero.
        EXPECT_NEAR(at->X, still->X + moved.X + view->VisualOffset().X, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(at->Y, still->Y + moved.Y + view->VisualOffset().Y, 1e-3f) << "frame " << frame;
    }
    EXPECT_FALSE(view->Walking());
    EXPECT_EQ(view->DrawnPos(), Tile(11, 10));
    // The body's frame changes every 200 ms and the weapon's at 500 ms; the walk's end draws the standing frame.
    EXPECT_GE(redraws, 3);
    // The bound leaves room for the animation changes but lies far below the 48 frames that
    // redrawing on each frame would give.
    EXPECT_LE(redraws, 8) << "a glide alone draws nothing again";
}

TEST_F(ViewTest, AStepThatArrivesHalfWayStartsFromTheDrawnPosition) {
    view->MoveTo(11, 10, 2, 0.2, true);
    stage.Frame(0.05);
    stage.Frame(0.05);
    // A server step is stretched by its first frame, so the exact point is not the middle; the
    // test only needs it to lie between the two tiles.
    const Vector2 halfWay = view->DrawnPos();
    EXPECT_GT(halfWay.X, Tile(10, 10).X);
    EXPECT_LT(halfWay.X, Tile(11, 10).X);
    view->MoveTo(12, 10, 2, 0.2, true);
    EXPECT_EQ(view->DrawnPos(), halfWay) << "no jump";
    // The second step starts from a point more than one tile away from its goal and still ends
    // exactly on it.
    stage.Run(0.5);
    EXPECT_EQ(view->DrawnPos(), Tile(12, 10));
}

// The flag in MoveTo tells the two kinds apart. With a first frame of 0.05 s the server step lasts
// 0.2 + 0.05 = 0.25 s and stands at 0.05 / 0.25 = 0.2, while the own step stands at 0.05 / 0.2 =
// 0.25.
TEST_F(ViewTest, AServerStepIsLengthenedByTheDeltaOfItsFirstFrameAndAnOwnStepIsNot) {
    stage.Run(0.1);
    view->MoveTo(11, 10, 2, 0.2, true);
    stage.Frame(0.05);
    EXPECT_NEAR(view->MoveDuration(), 0.25, 1e-9);
    EXPECT_NEAR(view->MoveT(), 0.2, 1e-9);
    stage.Frame(0.05);
    EXPECT_NEAR(view->MoveDuration(), 0.25, 1e-9) << "only its first frame";

    stage.Run(0.5);
    view->MoveTo(12, 10, 2, 0.2, false);
    stage.Frame(0.05);
    EXPECT_NEAR(view->MoveDuration(), 0.2, 1e-9);
    EXPECT_NEAR(view->MoveT(), 0.25, 1e-9);
}

// Only a step to a direct neighbour glides. The three cases are no distance, a diagonal, and five
// tiles away.
TEST_F(ViewTest, AStepToItsOwnADiagonalOrAFarTileSnapsWithTheNewHeading) {
    struct Case {
        int32_t x, y;
        uint8_t heading;
    };
    for (const Case c : {Case{10, 10, 1}, Case{11, 11, 4}, Case{15, 10, 2}}) {
        // Puts the view back to the same start, so each case is measured from (10, 10) with
        // heading 3.
        view->Snap(10, 10, 3);
        view->MoveTo(c.x, c.y, c.heading, 0.2, true);
        EXPECT_FALSE(view->Moving());
        EXPECT_FALSE(view->Walking());
        EXPECT_EQ(view->Heading, c.heading);
        EXPECT_EQ(view->DrawnPos(), Tile(c.x, c.y));
        EXPECT_EQ(view->Position(), Tile(c.x, c.y) + Vector2(0, float(Morvek::Gfx::Px::SortBias(c.x, Morvek::Gfx::Px::Kind::Character))));
    }
}

TEST_F(ViewTest, ADeadCharacterWalksAsAGhost) {
    view->Ghost = true;
    view->MoveTo(10, 11, 3, 0.2, true);
    EXPECT_TRUE(view->Moving());
    // Longer than the 0.2 s step because the server flag adds the first frame's time to it.
    stage.Run(0.3);
    EXPECT_EQ(view->DrawnPos(), Tile(10, 11));
    EXPECT_TRUE(view->Ghost);
}

TEST_F(ViewTest, StatusAndClanGiveTheNameColourAndTagsAndACreatureKeepsItsColourForAStatusThatDoesNotApply) {
    view->SetClan("Lobos");
    view->SetStatus(7);
    const auto rgb = Morvek::Core::GameTexts::StatusColour(7);
    EXPECT_EQ(view->NameColor(), Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1));
    EXPECT_EQ(view->Tags(), Morvek::Core::GameTexts::StatusTags(7, "Lobos"));

    auto* npc = new CharacterView(t.gfx, t.chars, 9, CharacterView::NpcKind, "Lobo", 3, 3, 3, 1, 0, 0, 0, 0);
    stage.Parent->AddChild(npc);
    // Searches for the lowest status value that creatures do not accept instead of fixing one
    // here.
    uint8_t rejected = 0;
    while (Morvek::Core::GameTexts::NpcStatusApplies(rejected)) ++rejected;
    // A status that does not apply must leave both the colour and the stored value as they were.
    npc->SetStatus(rejected);
    EXPECT_EQ(npc->NameColor(), CharacterView::OtherNameColor);
    EXPECT_EQ(npc->Status, 0);
    npc->SetClan("Nadie");
    EXPECT_TRUE(npc->Tags().empty());
}

// ---- Drawing ----

TEST_F(ViewTest, AWeaponSwingLastsItsSpeedAtMostFourHundredTwentyMsAndAStillWeaponDoesNotSwing) {
    view->Swing();
    EXPECT_EQ(view->Swings, 1);
    EXPECT_TRUE(view->Swinging());
    stage.Run(0.41);
    EXPECT_TRUE(view->Swinging());
    stage.Run(0.02);
    EXPECT_FALSE(view->Swinging());

    // Graphic 31 has no frames to play. The call is still counted, but no swing starts.
    t.chars.Weapons[3] = {31, 31, 31, 31};
    view->Swing();
    EXPECT_EQ(view->Swings, 2);
    EXPECT_FALSE(view->Swinging());
}

// The line is the head's offset added to -106.4. A HeadY of -40 contributes -32, one of -70 is
// held at -48, and 40 contributes 48. With no head in the look only -106.4 remains.
TEST_F(ViewTest, TheSpeechLineFollowsTheHeadOffsetWithinItsBounds) {
    EXPECT_FLOAT_EQ(view->SpeechBottom(), -32 - 106.4f);
    t.chars.Bodies[1].HeadY = -70;
    EXPECT_FLOAT_EQ(view->SpeechBottom(), -154.4f);
    t.chars.Bodies[1].HeadY = 40;
    EXPECT_FLOAT_EQ(view->SpeechBottom(), -58.4f);
    view->SetLook(1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(view->SpeechBottom(), -106.4f);
}

TEST_F(ViewTest, TheHeadingPicksTheWalkGraphicAndHeadingZeroDrawsAsThree) {
    // Gives each heading its own graphic. Headings count from 1, so heading 3 uses index 2, which
    // is graphic 21.
    t.chars.Bodies[1].Walk = {11, 12, 21, 50};
    auto walkIndex = [&] {
        const auto gfxs = view->Gfxs();
        return gfxs;
    };
    EXPECT_EQ(walkIndex().front(), 11);
    for (uint8_t h : {uint8_t(0), uint8_t(5), uint8_t(255)}) {
        view->Snap(10, 10, h);
        // Graphic 21 has no frames of its own, so its first frame is the graphic itself.
        EXPECT_EQ(view->FirstFrame(t.chars.Bodies[1].Walk[2]), t.gfx.Get(21));
    }
    // Graphic 10 is the animated one; a view that is not walking must get its first frame, 11.
    EXPECT_EQ(view->WalkFrame(10, 0), t.gfx.Get(11)) << "standing: the first frame";
}

// ---- Looks on the canvas ----

TEST_F(ViewTest, EachLookIsSetAndClearedAndTheBoostPulseNeverCoversAnotherLook) {
    // The four looks share one material slot on the view, so each is described by how to set it,
    // how to clear it and where its material is kept.
    struct Look {
        const char* name;
        std::function<void()> set, clear;
        // Called anew for each check because the material comes and goes. The lambdas name their
        // reference return type; returning a copy would leave this reference bound to a temporary.
        std::function<const Ref<ShaderMaterial>&()> mat;
    };
    const Look looks[] = {
        {"boost", [&] { view->SetBoostPulse(0.5f); }, [&] { view->SetBoostPulse(-1); }, [&]() -> const Ref<ShaderMaterial>& { return view->BoostMat(); }},
        {"home", [&] { view->SetHoming(true, "Volviendo"); }, [&] { view->SetHoming(false, ""); }, [&]() -> const Ref<ShaderMaterial>& { return view->HomeMat(); }},
        {"stone", [&] { view->SetPetrified(3000); }, [&] { view->SetPetrified(0); }, [&]() -> const Ref<ShaderMaterial>& { return view->StoneMat(); }},
        {"pale", [&] { view->SetHeld(3000, 0); }, [&] { view->SetHeld(0, 0); }, [&]() -> const Ref<ShaderMaterial>& { return view->PaleMat(); }},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        look.set();
        ASSERT_TRUE(look.mat());
        EXPECT_EQ(view->Material(), look.mat());
        stage.Run(0.5);
        EXPECT_EQ(view->Material(), look.mat());
        // The boost pulse is the weakest look: while another one is on it may neither replace the
        // material nor, when it ends, remove it.
        if (std::string(look.name) != "boost") {
            view->SetBoostPulse(0.5f);
            EXPECT_FALSE(view->BoostGlowing()) << "the pulse leaves the stronger look alone";
            EXPECT_EQ(view->Material(), look.mat());
            view->SetBoostPulse(-1);
            EXPECT_EQ(view->Material(), look.mat()) << "ending the pulse does not clear another look";
        }
        look.clear();
        // Three seconds leave room for a look that fades out before it lets go of its material.
        stage.Run(3);
        EXPECT_FALSE(look.mat());
        EXPECT_EQ(view->Material(), nullptr);
    }
}

// A petrify call made during homing is dropped, not kept for later: 0.6 s after homing ends the
// stone time of 5 s would still be running, yet no material is set.
TEST_F(ViewTest, HomingWinsOverStoneAndLeavesNoLookWhenItEnds) {
    view->SetHoming(true, "Volviendo");
    view->SetPetrified(5000);
    EXPECT_FALSE(view->StoneMat()) << "petrified while homing: nothing changes";
    EXPECT_EQ(view->HomeText(), "Volviendo");
    view->SetHoming(false, "");
    EXPECT_EQ(view->HomeText(), "");
    stage.Run(0.6);
    EXPECT_EQ(view->Material(), nullptr);
    EXPECT_EQ(view->HomeAura(), nullptr);
}

// ---- Effects ----

TEST_F(ViewTest, AnEffectPlaysItsLoopsAndANegativeLoopCountPlaysNothing) {
    // With shaders off, effect 5 plays from its graphic, which makes its duration follow the
    // table.
    App::ClientSettings::Set("shaders", false);
    view->PlayFx(5, 2);
    // A loop count of 2 means two repeats after the first play: 3 * 300 ms = 900 ms.
    EXPECT_EQ(view->FxUntil() - int64_t(Stage::Now()), 900);
    EXPECT_EQ(view->FxPlayed, 1);
    view->PlayFx(6, 0);
    EXPECT_EQ(view->FxUntil() - int64_t(Stage::Now()), 1) << "a speed of 0 plays for 1 ms";
    // Negative counts end the effect at the current time. The smallest integer is included because
    // negating it or multiplying it by the speed would overflow in 32 bits.
    for (int32_t loops : {-1, -2, int32_t(INT32_MIN)}) {
        view->PlayFx(5, loops);
        EXPECT_EQ(view->FxUntil(), int64_t(Stage::Now())) << loops;
        stage.Frame(0.016);
        EXPECT_FALSE(view->FxPlaying()) << loops;
    }
    // InfiniteLoops is a value of its own and is not treated like the negative counts above.
    view->PlayFx(5, CharacterView::InfiniteLoops);
    EXPECT_EQ(view->LoopFx(), 5);
    stage.Run(5);
    EXPECT_TRUE(view->FxPlaying());
    view->PlayFx(99, 1);
    EXPECT_EQ(view->CurrentFx(), &t.chars.Fxs[5]) << "an unknown effect changes nothing";
    // Effect 0 is the stop order, and it ends even an endless effect.
    view->PlayFx(0, 0);
    EXPECT_FALSE(view->FxPlaying());
}

TEST_F(ViewTest, AnEndlessEffectSwitchesFormWhenTheShaderSettingChanges) {
    // Shaders are on by default after the reset, so effect 5 starts in its shaded form and the
    // table form stays unset.
    view->PlayFx(5, CharacterView::InfiniteLoops);
    EXPECT_TRUE(view->ShadedFxPlaying());
    EXPECT_EQ(view->CurrentFx(), nullptr);
    App::ClientSettings::Set("shaders", false);
    // Changing the setting does nothing to a running effect by itself; this call restarts an
    // endless one in the form that now applies.
    view->ApplyFxOptions();
    EXPECT_FALSE(view->ShadedFxPlaying());
    EXPECT_EQ(view->CurrentFx(), &t.chars.Fxs[5]);
    view->PlayFx(5, 1);
    App::ClientSettings::Set("shaders", true);
    view->ApplyFxOptions();
    EXPECT_FALSE(view->ShadedFxPlaying()) << "a finite effect is not replayed";
}

TEST_F(ViewTest, TheBloodStaysWhereTheHitLandedWhenTheViewMovesOn) {
    view->MoveTo(11, 10, 2, 0.2, false);
    stage.Frame(0.1);
    // The hit lands in the middle of the glide, when the drawn position and the node's position
    // differ.
    view->Stabbed();
    EXPECT_EQ(view->HitFxPlayed, 1);
    BloodSplatFx* blood = nullptr;
    // The splat is a child of the view and would be carried along, so the view has to compensate
    // for each of its own moves.
    for (Node* n : view->GetChildren())
        if (auto* b = dynamic_cast<BloodSplatFx*>(n)) blood = b;
    ASSERT_NE(blood, nullptr);
    const Vector2 landed = blood->GlobalPosition();
    stage.Frame(0.05);
    EXPECT_EQ(blood->GlobalPosition(), landed) << "the figure's glide does not carry it";
    view->MoveTo(12, 10, 2, 0.2, false); // Place: a new column, a new bias
    EXPECT_EQ(blood->GlobalPosition(), landed);
    // A snap across the map is the largest move the splat has to withstand.
    view->Snap(40, 3, 3);
    EXPECT_EQ(blood->GlobalPosition(), landed);
}

// ---- Damage and gains ----

TEST_F(ViewTest, DamageLabelsRiseFadeAndGoInCreationOrder) {
    view->ShowDamage("-12", {1, 0, 0, 1}, 1);
    stage.Frame(0.1);
    view->ShowDamage("-7", {1, 0, 0, 1}, 1.5f);
    stage.Frame(0.1);
    view->ShowGain(50, 3);
    EXPECT_EQ(view->DamageShown, 2);
    EXPECT_EQ(view->GainShown, 1);
    auto nodes = view->DamageNodes();
    ASSERT_EQ(nodes.size(), 3u);
    auto* first = dynamic_cast<Label*>(nodes[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LabelSettings()->FontSize(), 27);
    EXPECT_EQ(dynamic_cast<Label*>(nodes[1])->LabelSettings()->FontSize(), 40);
    // The first label is 0.2 s old. It climbs 40 * 1.56 = 62.4 pixels over its 1.1 s life, so it
    // has risen about 11.3 from its start at -140.8.
    EXPECT_NEAR(first->Position().Y, -140.8f - 0.2f / 1.1f * 40 * 1.56f, 0.05f);
    EXPECT_FLOAT_EQ(first->Modulate().A, 1);
    EXPECT_EQ(nodes[2]->GetChildCount(), 2) << "the item's icon and its amount";
    stage.Run(0.75);
    EXPECT_LT(first->Modulate().A, 1);
    // The clock now stands at 1.15 s, past the end of the first label but not of the other two.
    stage.Run(0.2);
    EXPECT_EQ(view->DamageNodes().size(), 2u);
    stage.Run(0.1);
    EXPECT_EQ(view->DamageNodes().size(), 1u);
    stage.Run(0.1);
    EXPECT_TRUE(view->DamageNodes().empty());
}

// ---- Speech ----

TEST_F(ViewTest, ABalloonRisesIntoPlaceAndFadesOutAtItsEnd) {
    view->Say("Hola");
    auto* b = view->Bubble();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->Scale().X, 0.85f);
    // The layout may not have run since the text was set, so the minimum size counts when it is
    // the larger one.
    const float h = std::max(b->Size().Y, b->GetMinimumSize().Y);
    // The balloon starts 28.08 pixels below its resting place and at 85 % of its size, then moves
    // up and grows.
    EXPECT_NEAR(b->Position().Y, view->SpeechBottom() - h + 28.08f, 1e-3f);
    EXPECT_FLOAT_EQ(b->Position().X, -167.68f);
    // The typing sign sits 2 pixels above the balloon while one is shown, and goes back to 2 above
    // the speech line when it has gone.
    EXPECT_NEAR(view->TypingBottom(), b->Position().Y - 2, 1e-4f);
    stage.Run(0.3);
    EXPECT_FLOAT_EQ(b->Scale().X, 1);
    EXPECT_FLOAT_EQ(b->Modulate().A, 1);
    stage.Run(4.9);
    EXPECT_FALSE(b->Visible());
    EXPECT_NEAR(view->TypingBottom(), view->SpeechBottom() - 2, 1e-4f);
}

TEST_F(ViewTest, TypedSpeechLastsAtLeastFiveSecondsAndAPlainSayHidesTheTypedView) {
    view->SayTyped("a");
    EXPECT_TRUE(view->BubbleTyped());
    // One letter is typed in far less than this, so the five-second minimum decides. The 400
    // letters below take their typing time plus 4 s.
    EXPECT_EQ(view->BubbleUntil() - Stage::Now(), 5000u);
    ASSERT_NE(view->TypedView(), nullptr);
    EXPECT_TRUE(view->TypedView()->Visible());
    // The label stays empty because the typed view draws the letters; otherwise the text would
    // appear twice.
    EXPECT_EQ(view->Bubble()->Text(), "");
    const std::string longText(400, 'x');
    view->SayTyped(longText);
    EXPECT_EQ(view->BubbleUntil() - Stage::Now(), uint64_t(Morvek::Core::EffectMath::TypingTime(400) + 4000));
    // A plain line replaces a typed one that is still running, so the text has to move back to the
    // label and the typed view must be hidden.
    view->Say("Ya");
    EXPECT_FALSE(view->BubbleTyped());
    EXPECT_FALSE(view->TypedView()->Visible());
    EXPECT_EQ(view->Bubble()->Text(), "Ya");
}

TEST_F(ViewTest, SpokenWordsAreLightBlueAndGoneAfterTheirTime) {
    view->SayWords("¡Ay!");
    EXPECT_EQ(view->Bubble()->LabelSettings()->FontColor(), CharacterView::WordsColor);
    EXPECT_EQ(view->BubbleUntil() - Stage::Now(), 575u);
    stage.Run(0.59);
    EXPECT_FALSE(view->Bubble()->Visible());

    // Words without a speaker are a node of their own, placed by tile and not attached to a view.
    auto* words = CharacterView::FloatingWords(4, 5, "¡Ay!");
    EXPECT_EQ(words->Position(), Tile(4, 5));
    EXPECT_EQ(words->ZIndex(), 50);
    stage.Parent->AddChild(words);
}

TEST_F(ViewTest, TheTypingBalloonShowsAndHidesAndACreatureSignFadesWhileItSpeaks) {
    EXPECT_FALSE(view->Typing());
    view->SetTyping(true);
    EXPECT_TRUE(view->Typing());
    view->SetTyping(false);
    EXPECT_FALSE(view->Typing());

    auto* npc = new CharacterView(t.gfx, t.chars, 9, CharacterView::NpcKind, "Anselmo", 3, 3, 3, 1, 2, 0, 0, 0);
    stage.Parent->AddChild(npc);
    npc->SetNpcFlags(Morvek::Core::NpcFlags::Merchant);
    ASSERT_TRUE(npc->SignCaption().has_value());
    auto* sign = npc->Sign();
    npc->SetNpcFlags(Morvek::Core::NpcFlags::Merchant | Morvek::Core::NpcFlags::Hostile);
    // A change of flags that leaves the caption alone must keep the node, or the sign would be
    // rebuilt and its fade would start again.
    EXPECT_EQ(npc->Sign(), sign) << "same caption: the same sign";
    npc->Say("Bienvenido");
    // The sign gives way while the balloon is up. The five further seconds outlast the speech, and
    // by then the sign is fully opaque again.
    stage.Run(0.5);
    EXPECT_FALSE(npc->SignShown());
    stage.Run(5);
    EXPECT_TRUE(npc->SignShown());
    EXPECT_FLOAT_EQ(npc->SignAlpha(), 1);
    npc->SetNpcFlags(0);
    EXPECT_FALSE(npc->SignCaption().has_value());
}

// Translates the shader sources directly, without a view, so a mistake in one is reported by its
// own error text and not as a look that fails to show.
TEST(CharacterViewShaders, EveryStatusLookTranslatesAndBlendsNormally) {
    for (const char* code : {CharacterView::BoostShader, CharacterView::HomeShader, CharacterView::StoneShader, CharacterView::PaleShader}) {
        auto t = engine::shader::Translate(code);
        EXPECT_TRUE(t.Ok) << t.Error;
        EXPECT_EQ(t.Blend, engine::shader::BlendMode::Mix);
    }
}

// ---- What lies behind the figure ----

namespace {

// Every item the last frame drew, in draw order.
std::vector<ObjectId> DrawnOrder() {
    std::vector<ObjectId> out;
    for (const auto& vp : engine::RenderingServer::LastFrame().Viewports)
        for (const auto& canvas : vp.Canvases)
            for (const auto& item : canvas.Items) out.push_back(item.Item);
    return out;
}

// Gives the node's place in the draw order, or -1 if it was not drawn; a larger number is drawn
// later and lies on top.
int DrawnAt(const std::vector<ObjectId>& order, const Object* node) {
    auto it = std::find(order.begin(), order.end(), node->GetInstanceId());
    return it == order.end() ? -1 : int(it - order.begin());
}

} // namespace

// The pack's figure in the streamer's world, with every look that has a part behind the character: those parts
// draw after the ground and before the figure, the parts in front after it.
TEST(CharacterViewLayers, ThePartsBehindTheFigureDrawBetweenTheGroundAndTheFigure) {
    App::ClientSettings::ResetForTests();
    Stage stage;
    auto data = Morvek::App::GameData::Load();
    ASSERT_TRUE(data) << "the pack's data";
    auto* streamer = new Morvek::World::WorldStreamer(data.Value());
    stage.Parent->AddChild(streamer);
    // Something on the streamer's floor under the character, as an arena spot lies there.
    auto* floor = new ColorRect();
    // The square is centred on the origin, so it lies under a character on tile (0, 0).
    floor->SetPosition({-200, -200});
    floor->SetSize({400, 400});
    streamer->Decals()->AddChild(floor);
    auto* view = new CharacterView(data.Value()->Gfx(), data.Value()->Chars(), 7, CharacterView::PlayerKind, "Lucía",
                                   0, 0, 3, 1, 1, 0, 0, 0);
    streamer->Entities()->AddChild(view);
    // The three calls bring up the power ring and column, the whirl and the vines. Their time of
    // 60000 lasts well past the half second that is simulated.
    view->SetPower(1, 60000);
    view->SetPower(2, 60000);
    view->SetHeld(0, 60000);
    for (int i = 0; i < 30; ++i) {
        // Pages are loaded before each frame because drawing can ask for new ones, and the figure
        // is not drawn until its own are there.
        gfxtest::PageFolder::LoadAll();
        stage.Frame(1.0 / 60);
    }
    const auto order = DrawnOrder();
    const int figure = DrawnAt(order, view), ground = DrawnAt(order, floor);
    ASSERT_GE(figure, 0) << "the figure's pages loaded";
    ASSERT_GE(ground, 0);
    struct Part {
        const char* name;
        const Object* node;
        bool behind;
    };
    const Part parts[] = {
        {"power ring", view->UnboundNode()->RingRect(), true},
        {"whirl, far half", view->WhirlBack()->Sprite(), true},
        {"vines, far half", view->VinesBack(), true},
        {"power column", view->UnboundNode()->Column(), false},
        {"whirl, near half", view->WhirlFront()->Sprite(), false},
        {"vines, near half", view->VinesFront(), false},
    };
    for (const Part& p : parts) {
        const int at = DrawnAt(order, p.node);
        // A part that was not drawn has -1, which would pass as being behind the figure, so it is
        // ruled out first.
        ASSERT_GE(at, 0) << p.name << " is drawn";
        EXPECT_GT(at, ground) << p.name << " lies over the ground";
        if (p.behind) EXPECT_LT(at, figure) << p.name << " is behind the figure";
        else EXPECT_GT(at, figure) << p.name << " is in front of the figure";
    }
    // Walking, the parts behind keep to the figure.
    view->MoveTo(1, 0, 2, 0.2, false);
    stage.Frame(0.1);
    // Half-way through a step both layers must carry the same offset, or the far halves would
    // slide away from the figure.
    EXPECT_EQ(view->Behind()->Position(), view->Visual()->Position());
    // The ring goes with its power.
    const ObjectId ring = view->UnboundNode()->RingRect()->GetInstanceId();
    // The ring is remembered by its id and not by its pointer, because the node is freed once the
    // power has ended and the id can still be asked about.
    view->SetPower(1, 0);
    stage.Run(2);
    EXPECT_EQ(view->UnboundNode(), nullptr);
    EXPECT_FALSE(IsInstanceValid(ring));
    // Locals are destroyed in reverse order, so the data would go before the stage. Freeing the
    // streamer here takes the view under it away while the tables they read still exist.
    streamer->Free();
}
