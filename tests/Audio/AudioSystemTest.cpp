/*
 * Drives the sound system as a node in a scene tree and checks what reaches its voices, buses and
 * log. A test builds the node from a small table with generated sound files, finishes the loads,
 * starts sounds and then reads the result back through the voice players, the voice pool, the list
 * of recent sounds and the audio server. Tile sounds and listener moves take effect on a processed
 * frame, so those tests step the tree before checking. A second fixture starts from a full pool in
 * which a tile sound has just lost its voice, and the last test covers the exception guard without
 * a tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioCommon.h"
#include "Audio/AudioSystem.h"
#include "Audio/SoundWorld.h"
#include "Core/Data/SoundTable.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/servers/audio/AudioStreamWav.h"

namespace Morvek::Tests {
namespace {

using App::ClientSettings;
using Audio::AudioSystem;
using Audio::SoundPos;
using engine::AudioServer;

// The node is built by Make and not by a SetUp here, so a test can look at the state before it
// exists or build one from its own table.
class AudioSystemTest : public SoundWorld {
protected:
    // Sounds of the test pack: short one-shots, a long one-shot, looping WAV and Ogg beds, steps.
    Core::Data::SoundTable Table() {
        Core::Data::SoundTable t;
        auto add = [&](const std::string& key, int ms, bool loop, const std::string& ext = "wav") {
            // The same ms goes into the table entry and the generated file, so busy times worked
            // out from the table can be compared with real playback.
            t.Add({key, key + "." + ext, ms, loop, 0});
            if (ext == "wav") WriteRes("assets/sfx/" + key + ".wav", Tone(ms));
            else WriteRes("assets/sfx/" + key + "." + ext, Ogg(ms));
        };
        for (const char* key : {"ui_click", "buff_ending", "quest_ready", "quest_progress", "spectate_interlude",
                                "crit_hit", "sail", "step_1", "step_2"})
            add(key, 60, false);
        add("tone", 2000, false);
        add("fire", 300, true);
        add("drone", 300, true, "ogg");
        t.Add({"ghost", "ghost.wav", 100, false, 0}); // its file is never written
        t.SetSteps({"step_1", "step_2"});
        return t;
    }
    AudioSystem* Make() {
        // The files must be written before the node is built and the loads finished before a test
        // starts a sound; Table runs first as the constructor argument, and FinishLoads runs last.
        audio = new AudioSystem(Table());
        tree->Root()->AddChild(audio);
        FinishLoads();
        return audio;
    }
    engine::AudioStreamPlayer* P(int v) { return audio->Player(v); }
    static int Bus(const std::string& name) { return AudioServer::Get()->GetBusIndex(name); }
    // Voices have a bus each, and the send of that bus shows whether the sound now on the voice
    // counts as a game sound (Sfx) or an interface sound (Ui).
    static std::string SendOfVoice(int v) { return AudioServer::Get()->GetBusSend(Bus("SfxV" + std::to_string(v))); }

    AudioSystem* audio = nullptr;
};

TEST_F(AudioSystemTest, ReadySetsUpBusesVoicesAndTheInstance) {
    EXPECT_EQ(AudioSystem::Instance(), nullptr);
    Make();
    EXPECT_EQ(AudioSystem::Instance(), audio);
    EXPECT_EQ(audio->Name(), "Audio");
    AudioServer* s = AudioServer::Get();
    EXPECT_EQ(s->GetBusSend(Bus("Sfx")), "Master");
    EXPECT_EQ(s->GetBusSend(Bus("Ui")), "Master");
    for (int v = 0; v < AudioSystem::Voices; ++v) {
        const std::string name = "SfxV" + std::to_string(v);
        ASSERT_GE(Bus(name), 0) << name;
        EXPECT_EQ(s->GetBusSend(Bus(name)), "Sfx");
        EXPECT_EQ(s->GetBusEffectCount(Bus(name)), 1);
        // Compares object identity: the pan checks in other tests read audio->Panner(v), which
        // says something about the heard sound only if it is the very effect sitting on the
        // voice's bus.
        EXPECT_EQ(s->GetBusEffect(Bus(name), 0).get(), audio->Panner(v));
        EXPECT_EQ(P(v)->Name(), name);
        EXPECT_EQ(P(v)->Bus(), name);
    }
    // The table includes ghost, which has no file, so a missing file must count as dealt with and
    // not hold loading open for good.
    EXPECT_TRUE(audio->AllLoaded());
    tree->Root()->RemoveChild(audio);
    EXPECT_EQ(AudioSystem::Instance(), nullptr);
    // The detached node goes back under the root so that it is not left outside the tree when the
    // test ends.
    tree->Root()->AddChild(audio);
}

TEST_F(AudioSystemTest, AMissingFileWarnsOnceWithItsPathAndNeverPlays) {
    Make();
    EXPECT_EQ(Count("[sfx] missing res://assets/sfx/ghost.wav (run: morvek-pack import-sounds)"), 1);
    // The shorter text would also match a warning about another file, so the two counts together
    // show that ghost is the only sound reported.
    EXPECT_EQ(Count("[sfx] missing"), 1);
    EXPECT_EQ(audio->Start("ghost", {}, 2, std::nullopt, 0, 1, false, false), -1);
    EXPECT_FALSE(audio->PlayFlat("ghost", 2));
    EXPECT_FALSE(audio->PlayFlat("", 2));
    EXPECT_FALSE(audio->PlayFlat("unknown", 2));
}

TEST_F(AudioSystemTest, AFileThatDoesNotDecodeIsNamedOnceAndStaysSilent) {
    Core::Data::SoundTable t;
    t.Add({"broken", "broken.wav", 100, false, 0});
    WriteRes("assets/sfx/broken.wav", std::string("not a wave file"));
    audio = new AudioSystem(t);
    tree->Root()->AddChild(audio);
    FinishLoads();
    // One more frame after the loads: a failure reported again on a later frame would push the
    // count below past one.
    tree->ProcessFrame(0);
    EXPECT_TRUE(audio->AllLoaded());
    EXPECT_EQ(Count("[sfx] cannot load res://assets/sfx/broken.wav"), 1);
    EXPECT_FALSE(audio->PlayFlat("broken", 2));
}

TEST_F(AudioSystemTest, LoopingSoundsLoopWhateverTheirFileKind) {
    Make();
    auto wav = std::dynamic_pointer_cast<engine::AudioStreamWav>(audio->Stream("fire"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->LoopMode(), engine::AudioStreamWav::LoopModeEnum::Forward);
    EXPECT_EQ(wav->LoopBegin(), 0);
    // Loop points are in sample frames, so the end is rate times length and the whole file
    // repeats. A 0.3 s file at 44100 Hz would loop from 0 to 13230.
    EXPECT_EQ(wav->LoopEnd(), int(wav->MixRate() * wav->GetLength()));
    auto ogg = std::dynamic_pointer_cast<engine::AudioStreamOggVorbis>(audio->Stream("drone"));
    ASSERT_TRUE(ogg);
    EXPECT_TRUE(ogg->Loop());
    auto once = std::dynamic_pointer_cast<engine::AudioStreamWav>(audio->Stream("tone"));
    EXPECT_EQ(once->LoopMode(), engine::AudioStreamWav::LoopModeEnum::Disabled);

    // A looping voice keeps playing past its length and keeps its slot.
    const int v = audio->Start("drone", {}, 2, std::nullopt, 0, 1, true, false);
    ASSERT_GE(v, 0);
    // Twenty frames of 0.05 s make one second, more than three times the 300 ms of the drone, so a
    // stream that did not loop would have ended.
    Run(20, 0.05);
    EXPECT_TRUE(P(v)->Playing());
    EXPECT_TRUE(audio->Pool().At(v).Busy);
}

TEST_F(AudioSystemTest, BusVolumesAndMutesFollowTheSettings) {
    Make();
    struct Case {
        float volume;
        bool sfx, ui;
        float db;
        bool sfxMuted, uiMuted;
    };
    // Volume is an amplitude turned into decibels: 0.5 gives 20*log10(0.5) = -6.02. The same
    // formula would give -60 for 0.001, but the expected value is the -80 floor that zero also
    // gets. The last two rows show that the mutes are not symmetric: turning ui off mutes only Ui,
    // while turning sfx off mutes both.
    const Case cases[] = {
        {1.0f, true, true, 0.0f, false, false},     {0.5f, true, true, -6.0206f, false, false},
        {0.001f, true, true, -80.0f, false, false}, {0.0f, true, true, -80.0f, false, false},
        {1.0f, true, false, 0.0f, false, true},     {1.0f, false, true, 0.0f, true, true},
    };
    AudioServer* s = AudioServer::Get();
    for (const Case& c : cases) {
        ClientSettings::Set("sfx_volume", c.volume);
        ClientSettings::Set("sfx", c.sfx);
        ClientSettings::Set("ui", c.ui); // each save raises Changed, which applies the options
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " sfx " << c.sfx << " ui " << c.ui);
        EXPECT_NEAR(s->GetBusVolumeDb(Bus("Sfx")), c.db, 0.01);
        EXPECT_NEAR(s->GetBusVolumeDb(Bus("Ui")), c.db, 0.01);
        EXPECT_EQ(s->IsBusMute(Bus("Sfx")), c.sfxMuted);
        EXPECT_EQ(s->IsBusMute(Bus("Ui")), c.uiMuted);
    }
}

TEST_F(AudioSystemTest, WithSoundOffNothingStarts) {
    Make();
    // Turning sfx off refuses sounds at the start instead of only muting them: no voice is taken
    // and nothing enters Recent, for interface and tile sounds too. Turning ui off works
    // differently, as the next test shows.
    ClientSettings::Set("sfx", false);
    bool foot = false;
    EXPECT_EQ(audio->Start("tone", {}, 3, std::nullopt, 0, 1, false, false), -1);
    EXPECT_FALSE(audio->PlayAt("tone", 1, 1, 2, false, 1));
    EXPECT_FALSE(audio->PlayFlat("tone", 2));
    audio->Ui();
    audio->Heartbeat();
    audio->Footstep(foot, 0, 0, false);
    audio->SetEmitter(0, 0, "fire");
    tree->ProcessFrame(0);
    for (int v = 0; v < AudioSystem::Voices; ++v) EXPECT_FALSE(P(v)->Playing()) << v;
    EXPECT_TRUE(audio->Recent().empty());
}

TEST_F(AudioSystemTest, InterfaceSoundsGoToTheUiBusAndNoticesToTheSfxBus) {
    Make();
    ClientSettings::Set("ui", false); // interface sounds off: clicks still take a voice, on the muted bus
    audio->Ui();
    ASSERT_EQ(audio->Recent().size(), 1u);
    EXPECT_EQ(audio->Recent().back(), (AudioSystem::RecentSound{"ui_click", false}));
    EXPECT_TRUE(AudioServer::Get()->IsBusMute(Bus("Ui")));
    // The send of the voice that started last (the highest token).
    auto lastVoiceSend = [&] {
        int newest = 0;
        for (int v = 1; v < AudioSystem::Voices; ++v)
            if (audio->Pool().Token(v) > audio->Pool().Token(newest)) newest = v;
        return SendOfVoice(newest);
    };
    EXPECT_EQ(lastVoiceSend(), "Ui");
    struct Notice {
        const char* key;
        std::function<void()> play;
    };
    // Interface sounds are still off at this point, so a notice sent to the Ui bus would go
    // unheard; these have to go out through Sfx.
    const Notice notices[] = {
        {"buff_ending", [&] { audio->Heartbeat(); }},
        {"quest_ready", [&] { audio->QuestChime(true); }},
        {"quest_progress", [&] { audio->QuestChime(false); }},
        {"spectate_interlude", [&] { audio->CurtainSound(); }},
    };
    for (const Notice& n : notices) {
        n.play();
        EXPECT_EQ(audio->Recent().back(), (AudioSystem::RecentSound{n.key, false}));
        EXPECT_EQ(lastVoiceSend(), "Sfx") << n.key;
    }
    audio->Ui("tone");
    EXPECT_EQ(audio->Recent().back().Key, "tone");
    EXPECT_EQ(lastVoiceSend(), "Ui");
}

TEST_F(AudioSystemTest, PositionSetsPanAndVolumeAroundTheListener) {
    Make();
    audio->Listener = {50, 50};
    struct Case {
        float dx, dy;
        bool spatial;
        int pan;     // sign of the pan
        bool full;   // heard at full level
        bool audible;
    };
    // Offsets are in tiles from the listener at (50, 50). Two tiles away a sound is already panned
    // but still at full level, at eight it is quieter, and at fourteen it gets no voice at all. A
    // purely vertical offset does not pan. With spatial off the pan stays centred, yet distance
    // still lowers the level.
    const Case cases[] = {
        {0, 0, true, 0, true, true},    {2, 0, true, 1, true, true},      {-2, 0, true, -1, true, true},
        {0, 2, true, 0, true, true},    {8, 0, true, 1, false, true},     {-8, -3, true, -1, false, true},
        {8, 0, false, 0, false, true},  {14, 0, true, 0, false, false},   {0, -20, true, 0, false, false},
    };
    for (const Case& c : cases) {
        ClientSettings::Set("spatial", c.spatial);
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " spatial " << c.spatial);
        const int v = audio->Start("tone", {true, 50 + c.dx, 50 + c.dy}, 3, std::nullopt, 0, 1, false, false);
        ASSERT_EQ(v >= 0, c.audible);
        if (v < 0) continue;
        const float pan = audio->Panner(v)->Pan();
        // Reduces the pan to its sign with a small dead zone: 0.3 gives 1 - 0 = 1, -0.3 gives 0 -
        // 1 = -1, and 0.005 gives 0.
        EXPECT_EQ((pan > 0.01f) - (pan < -0.01f), c.pan);
        if (c.full) {
            EXPECT_FLOAT_EQ(P(v)->VolumeDb(), 0.0f);
        } else {
            EXPECT_LT(P(v)->VolumeDb(), -3.0f);
        }
        EXPECT_LE(P(v)->VolumeDb(), 0.0f);
        EXPECT_EQ(audio->At(v), (SoundPos{true, 50 + c.dx, 50 + c.dy}));
    }
    // Further away is quieter.
    const int near = audio->Start("tone", {true, 55, 50}, 3, std::nullopt, 0, 1, false, false);
    const int far = audio->Start("tone", {true, 60, 50}, 3, std::nullopt, 0, 1, false, false);
    EXPECT_GT(P(near)->VolumeDb(), P(far)->VolumeDb());
}

TEST_F(AudioSystemTest, APannedVoiceIsLouderOnItsSideOfTheMix) {
    Make();
    audio->Listener = {10, 10};
    ASSERT_TRUE(audio->PlayAt("tone", 18, 10, 2, false, 1)); // to the right
    tree->ProcessFrame(0);
    const std::vector<float> out = AudioServer::Get()->MixForTests(4096);
    double left = 0, right = 0;
    // Samples are interleaved, left at even indexes and right at odd ones. Absolute values are
    // summed because a tone swings around zero and a plain sum would largely cancel out.
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        left += std::fabs(out[i]);
        right += std::fabs(out[i + 1]);
    }
    // A silent mix would fail the next check as well; this one tells silence apart from a wrong
    // pan.
    EXPECT_GT(right, 0.0);
    EXPECT_GT(right, 2 * left);
}

TEST_F(AudioSystemTest, MovingTheListenerRemixesPositionalVoicesOnly) {
    Make();
    audio->Listener = {0, 0};
    ASSERT_TRUE(audio->PlayAt("tone", 4, 0, 2, false, 1));
    const int flat = audio->Start("tone", {}, 2, std::nullopt, 0, 1, false, false);
    // PlayAt reports only success, not the voice. The two sounds hold voices 0 and 1, so the
    // positional one is on whichever the flat sound did not get.
    const int positional = flat == 0 ? 1 : 0;
    ASSERT_TRUE(P(positional)->Playing());
    const float before = P(positional)->VolumeDb();
    const float pan = audio->Panner(positional)->Pan();
    audio->Listener = {10, 0}; // the sound is now to the left, further away
    tree->ProcessFrame(0);
    EXPECT_LT(P(positional)->VolumeDb(), before);
    EXPECT_LT(audio->Panner(positional)->Pan(), 0.0f);
    EXPECT_GT(pan, 0.0f);
    EXPECT_FLOAT_EQ(P(flat)->VolumeDb(), 0.0f);
    EXPECT_FLOAT_EQ(audio->Panner(flat)->Pan(), 0.0f);
    // The pool slot must carry the new gain along with the player's volume, and that gain is
    // worked out from the starting tile (4, 0) against the moved listener.
    EXPECT_FLOAT_EQ(audio->Pool().At(positional).Gain, audio->Mix(SoundPos::Tile(4, 0)).Gain);
    // The one-shot keeps the place it started at.
    EXPECT_EQ(audio->At(positional), SoundPos::Tile(4, 0));
}

TEST_F(AudioSystemTest, TwentyFourVoicesThenPriorityDecides) {
    Make();
    std::set<int> voices;
    for (int i = 0; i < AudioSystem::Voices; ++i) {
        const int v = audio->Start("tone", {}, AudioSystem::PrioWorld, std::nullopt, 0, 1, false, false);
        ASSERT_GE(v, 0);
        voices.insert(v);
    }
    // A set drops repeats, so a full-sized set proves that no voice was handed out twice while
    // others were still free.
    EXPECT_EQ(voices.size(), size_t(AudioSystem::Voices));
    bool foot = false;
    audio->Footstep(foot, 0, 0, false); // less important than every sound playing: no voice
    EXPECT_EQ(audio->Recent().back().Key, "tone");
    const int ui = audio->Start("ui_click", {}, AudioSystem::PrioUi, std::nullopt, 0, 1, false, true);
    ASSERT_GE(ui, 0); // more important: takes a voice over, cutting its sound
    EXPECT_TRUE(P(ui)->Playing());
    EXPECT_EQ(P(ui)->Stream(), audio->Stream("ui_click"));
    // The takeover replaces one sound and leaves the others alone, so the number of playing voices
    // is unchanged.
    for (int v = 0; v < AudioSystem::Voices; ++v) EXPECT_TRUE(P(v)->Playing()) << v;
}

TEST_F(AudioSystemTest, StepsHoldAtMostFourVoices) {
    Make();
    bool foot = false;
    for (int i = 0; i < 6; ++i) {
        audio->Footstep(foot, 0, 0, false);
        engine::Time::AdvanceForTests(1000);
    }
    int steps = 0;
    for (int v = 0; v < AudioSystem::Voices; ++v)
        if (P(v)->Playing() && audio->Pool().At(v).Group == "step") ++steps;
    // All six steps appear in Recent below although only StepCap voices hold one, so a step beyond
    // the cap still starts and takes the place of an earlier step.
    EXPECT_EQ(steps, AudioSystem::StepCap);
    // Consecutive steps of one walker alternate; sailing uses its own sound.
    ASSERT_EQ(audio->Recent().size(), 6u);
    EXPECT_NE(audio->Recent()[0].Key, audio->Recent()[1].Key);
    EXPECT_TRUE(audio->Recent()[0].Positional);
    audio->Footstep(foot, 0, 0, true);
    EXPECT_EQ(audio->Recent().back().Key, "sail");
}

TEST_F(AudioSystemTest, FootstepPitchAndBusyTime) {
    Make();
    // The pitch varies from step to step, so the range is sampled forty times. StopAll empties the
    // pool before each step, which is why the step can be expected on voice 0.
    for (int i = 0; i < 40; ++i) {
        bool foot = false;
        audio->StopAll();
        audio->Footstep(foot, 0, 0, false);
        const int v = 0;
        ASSERT_TRUE(P(v)->Playing());
        const float pitch = P(v)->PitchScale();
        EXPECT_GE(pitch, 0.94f);
        EXPECT_LE(pitch, 1.06f);
        const auto& slot = audio->Pool().At(v);
        // A slot stays reserved for the length at the played pitch, cut to whole milliseconds,
        // plus 30. For the 60 ms step, pitch 1.06 gives 56 + 30 = 86 and pitch 0.94 gives 63 + 30
        // = 93.
        EXPECT_EQ(slot.UntilMs - slot.StartMs, uint64_t(60 / double(pitch)) + 30);
    }
    audio->StopAll();
    ASSERT_TRUE(audio->PlayAt("tone", 0, 0, 2, false, 0.05f)); // below 0.1 counts as 0.1
    // With the pitch held at 0.1 the slot lasts 2000 / 0.1 + 30 = 20030 ms; the requested 0.05
    // would have given 40030.
    EXPECT_EQ(audio->Pool().At(0).UntilMs - audio->Pool().At(0).StartMs, uint64_t(2000 / 0.1) + 30);
}

TEST_F(AudioSystemTest, AFinishedOneShotFreesItsVoice) {
    Make();
    const int v = audio->Start("ui_click", {}, 3, std::nullopt, 0, 1, false, true);
    const int loop = audio->Start("fire", SoundPos::Tile(0, 0), 2, std::nullopt, 0, 1, true, false);
    ASSERT_GE(v, 0);
    ASSERT_GE(loop, 0);
    // Bounded at 100 frames of 0.02 s, two seconds for a 60 ms sound, so a voice that never ends
    // fails the assertion below instead of hanging the test.
    for (int i = 0; i < 100 && P(v)->Playing(); ++i) Run(1, 0.02);
    ASSERT_FALSE(P(v)->Playing());
    EXPECT_FALSE(audio->Pool().At(v).Busy);
    EXPECT_EQ(audio->At(v), SoundPos{});
    // The looping tile-placed voice is the control: freeing the finished one must not touch its
    // slot or its position.
    EXPECT_TRUE(audio->Pool().At(loop).Busy);
    EXPECT_EQ(audio->At(loop), SoundPos::Tile(0, 0));
}

TEST_F(AudioSystemTest, RecentKeepsTheLastThirtyTwoOldestFirst) {
    Make();
    for (int i = 0; i < 33; ++i) {
        audio->Start(i % 2 ? "tone" : "ui_click", i % 3 ? SoundPos{} : SoundPos::Tile(0, 0), 3, std::nullopt, 0, 1, false, false);
        engine::Time::AdvanceForTests(100'000);
    }
    ASSERT_EQ(audio->Recent().size(), AudioSystem::RecentCap);
    for (size_t i = 0; i < AudioSystem::RecentCap; ++i) {
        // Of 33 starts the first has dropped out, so entry i holds start i + 1. Entry 0 is start
        // 1, a flat tone; entry 2 is start 3, a tone on a tile, since starts divisible by three
        // were positional.
        const int started = int(i) + 1;
        EXPECT_EQ(audio->Recent()[i], (AudioSystem::RecentSound{started % 2 ? "tone" : "ui_click", started % 3 == 0}));
    }
}

TEST_F(AudioSystemTest, ButtonsClickOnceUnlessMarked) {
    Make();
    // Nothing here connects the buttons to the sound system: entering the tree is enough for it to
    // hook their Pressed signal.
    auto* plain = new engine::Button();
    auto* silent = new engine::Button();
    silent->SetMeta(AudioSystem::NoClick, true);
    tree->Root()->AddChild(plain);
    tree->Root()->AddChild(silent);
    silent->Pressed.Emit();
    EXPECT_TRUE(audio->Recent().empty());
    // Leaving and entering the tree again does not hook it twice.
    tree->Root()->RemoveChild(plain);
    tree->Root()->AddChild(plain);
    plain->Pressed.Emit();
    ASSERT_EQ(audio->Recent().size(), 1u);
    EXPECT_EQ(audio->Recent().back(), (AudioSystem::RecentSound{"ui_click", false}));
    EXPECT_EQ(SendOfVoice(0), "Ui");
}

TEST_F(AudioSystemTest, StopAllSilencesVoicesAndTileSounds) {
    Make();
    audio->SetEmitter(1, 1, "fire");
    audio->PlayFlat("tone", 2);
    audio->PlayAt("tone", 2, 2, 2, false, 1);
    // A tile sound gets its voice during a frame, so without this step the check below would find
    // none and StopAll would have no tile voice to stop.
    tree->ProcessFrame(0);
    ASSERT_GE(audio->EmitterVoice(1, 1).value_or(-1), 0);
    audio->StopAll();
    // The tile sounds themselves are forgotten, not just silenced; one left stored could start
    // again on the next frame.
    EXPECT_EQ(audio->EmitterCount(), 0u);
    for (int v = 0; v < AudioSystem::Voices; ++v) {
        EXPECT_FALSE(P(v)->Playing()) << v;
        EXPECT_FALSE(audio->Pool().At(v).Busy) << v;
        EXPECT_EQ(audio->At(v), SoundPos{}) << v;
    }
}

// ---- Tile sounds ----

TEST_F(AudioSystemTest, ATileSoundStartsAndStopsAsTheListenerWalks) {
    Make();
    audio->Listener = {0, 0};
    // EmitterVoice tells three states apart: no value when the tile has no stored sound, -1 when
    // the sound is stored but has no voice, and otherwise the voice number.
    audio->SetEmitter(20, 0, "fire");
    EXPECT_EQ(audio->EmitterVoice(20, 0), -1); // nothing starts before the next frame
    tree->ProcessFrame(0);
    EXPECT_EQ(audio->EmitterVoice(20, 0), -1); // too far
    float x = 0;
    // Walks towards the sound in half-tile steps and asks Mix, the system's own rule, where the
    // range begins, so the test does not depend on a fixed distance. On every step that is still
    // out of range the sound must have no voice.
    while (!audio->Mix(SoundPos::Tile(20, 0)).Audible) {
        x += 0.5f;
        audio->Listener = {x, 0};
        tree->ProcessFrame(0);
        if (!audio->Mix(SoundPos::Tile(20, 0)).Audible) {
            ASSERT_EQ(audio->EmitterVoice(20, 0), -1) << x;
        }
    }
    const int v = audio->EmitterVoice(20, 0).value_or(-1);
    ASSERT_GE(v, 0); // on the frame it became audible
    EXPECT_TRUE(P(v)->Playing());
    EXPECT_TRUE(audio->Pool().Loop(v));
    EXPECT_EQ(audio->At(v), SoundPos::Tile(20, 0));
    audio->Listener = {x - 0.5f, 0}; // one step back: out of range again
    tree->ProcessFrame(0);
    EXPECT_EQ(audio->EmitterVoice(20, 0), -1);
    EXPECT_FALSE(P(v)->Playing());
    EXPECT_FALSE(audio->Pool().At(v).Busy);
}

TEST_F(AudioSystemTest, ReplacingOrRemovingATileSoundStopsItAtOnce) {
    Make();
    audio->SetEmitter(1, 1, "fire");
    tree->ProcessFrame(0);
    const int v = audio->EmitterVoice(1, 1).value_or(-1);
    ASSERT_GE(v, 0);
    // Replacing stops the old sound inside the call, but the new one waits for a frame; in between
    // the tile is stored with voice -1.
    audio->SetEmitter(1, 1, "drone");
    EXPECT_FALSE(P(v)->Playing());
    EXPECT_EQ(audio->EmitterVoice(1, 1), -1);
    tree->ProcessFrame(0);
    const int w = audio->EmitterVoice(1, 1).value_or(-1);
    ASSERT_GE(w, 0);
    EXPECT_EQ(P(w)->Stream(), audio->Stream("drone"));

    audio->SetEmitter(1, 1, ""); // an empty key removes
    EXPECT_FALSE(P(w)->Playing());
    EXPECT_EQ(audio->EmitterVoice(1, 1), std::nullopt);
    audio->SetEmitter(2, 2, "no such sound"); // not stored
    EXPECT_EQ(audio->EmitterVoice(2, 2), std::nullopt);

    audio->SetEmitter(3, 3, "fire");
    tree->ProcessFrame(0);
    const int r = audio->EmitterVoice(3, 3).value_or(-1);
    ASSERT_GE(r, 0);
    audio->RemoveEmitter(3, 3);
    EXPECT_FALSE(P(r)->Playing());
    EXPECT_EQ(audio->EmitterCount(), 0u);
}

TEST_F(AudioSystemTest, TileKeysKeepSignedHalvesApart) {
    struct Case {
        int32_t x, y;
        int64_t key;
    };
    // The key holds y in the upper 32 bits and the bits of x, read as unsigned, in the lower 32.
    // For (-5, 3) that is 3 << 32 combined with 0xFFFFFFFB. Were x sign-extended, (-1, 0) would
    // become -1 and clash with (-1, -1).
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 1}, {0, 1, int64_t(1) << 32}, {-1, 0, 0xFFFFFFFF}, {0, -1, int64_t(0xFFFFFFFF00000000ull)},
        {-1, -1, -1}, {-5, 3, (int64_t(3) << 32) | 0xFFFFFFFBll},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioSystem::TileKey(c.x, c.y), c.key) << c.x << "," << c.y;
    Make();
    audio->SetEmitter(-1, 0, "fire");
    audio->SetEmitter(0, -1, "drone");
    audio->SetEmitter(-1, -1, "fire");
    EXPECT_EQ(audio->EmitterCount(), 3u);
    tree->ProcessFrame(0);
    // Checks starting as well as separateness: sounds that had not started would all report -1 and
    // leave a single member in the set.
    const std::set<int> voices{*audio->EmitterVoice(-1, 0), *audio->EmitterVoice(0, -1), *audio->EmitterVoice(-1, -1)};
    EXPECT_EQ(voices.size(), 3u);
    EXPECT_EQ(audio->At(*audio->EmitterVoice(0, -1)), SoundPos::Tile(0, -1));
}

// Fills every voice: one tile sound far off (the quietest) and loud flat world sounds.
class TakenVoiceTest : public AudioSystemTest {
protected:
    void SetUp() override {
        AudioSystemTest::SetUp();
        Make();
        audio->Listener = {0, 0};
        // Ten tiles is within range but quiet. The tile sound must get its voice before the loop
        // below, which fills the remaining ones.
        audio->SetEmitter(10, 0, "fire");
        tree->ProcessFrame(0);
        tileVoice = audio->EmitterVoice(10, 0).value_or(-1);
        ASSERT_GE(tileVoice, 0);
        for (int i = 1; i < AudioSystem::Voices; ++i) ASSERT_GE(audio->Start("tone", {}, 2, std::nullopt, 0, 1, false, false), 0);
        // A more important sound takes the least important voice: the tile's.
        taker = audio->Start("ui_click", {}, AudioSystem::PrioUi, std::nullopt, 0, 1, false, true);
        // The tests below rest on this state: the tile sound is still stored, but the voice it was
        // given now plays the click.
        ASSERT_EQ(taker, tileVoice);
    }
    int tileVoice = -1, taker = -1;
};

TEST_F(TakenVoiceTest, ARemixForgetsTheTakenVoiceAndRestarts) {
    const int room = taker == 0 ? 1 : 0; // a voice for the tile to come back on
    // Stopping the player and freeing the pool slot are separate steps; the voice is available
    // again only when the slot is free too.
    audio->Player(room)->Stop();
    audio->Free(room);
    // Moving the listener causes a remix. At 9.5 tiles the fire is still in range, so it has to
    // come back, but on the freed voice and not on the one the click holds.
    audio->Listener = {0.5f, 0};
    tree->ProcessFrame(0);
    EXPECT_TRUE(P(taker)->Playing());
    EXPECT_EQ(P(taker)->Stream(), audio->Stream("ui_click"));
    const int again = audio->EmitterVoice(10, 0).value_or(-1);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, taker);
    EXPECT_EQ(P(again)->Stream(), audio->Stream("fire"));
}

TEST_F(TakenVoiceTest, LeavingRangeRemovingOrClearingNeverStopsTheTaker) {
    struct Case {
        const char* what;
        std::function<void(AudioSystem&)> act;
    };
    // These are the ways a tile sound normally stops its voice. Here that voice belongs to the
    // click, so acting on the remembered number without checking who holds it would cut the wrong
    // sound.
    const Case cases[] = {
        {"leaving range", [](AudioSystem& a) { a.Listener = {-20, 0}; }},
        {"removing", [](AudioSystem& a) { a.RemoveEmitter(10, 0); }},
        {"replacing", [](AudioSystem& a) { a.SetEmitter(10, 0, "drone"); }},
        {"clearing", [](AudioSystem& a) { a.ClearEmitters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses up the prepared state, so the world is torn down and built again by hand.
        // The first pass discards the one the test framework set up, and its own TearDown clears
        // the last.
        TearDown();
        SetUp();
        c.act(*audio);
        tree->ProcessFrame(0);
        EXPECT_TRUE(P(taker)->Playing());
        EXPECT_EQ(P(taker)->Stream(), audio->Stream("ui_click"));
        EXPECT_TRUE(audio->Pool().At(taker).Busy);
        // The priority shows that the slot still describes the click and has not been rewritten
        // for the tile sound.
        EXPECT_EQ(audio->Pool().At(taker).Priority, AudioSystem::PrioUi);
    }
}

TEST(AudioCallbackGuard, AnExceptionIsLoggedAndGoesNoFurther) {
    std::vector<std::string> lines;
    engine::GD::SetSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    engine::GD::SetQuiet(true);
    // The guard logs the prefix, the name of the step and the exception's message. A thrown value
    // that is no standard exception, such as the 7 below, has no message and is logged as unknown.
    Audio::Guarded("[sfx] ", "frame", [] { throw std::runtime_error("bad stream"); });
    Audio::Guarded("[music] ", "settings change", [] { throw 7; });
    bool ran = false;
    Audio::Guarded("[sfx] ", "click", [&] { ran = true; });
    engine::GD::SetQuiet(false);
    // The sink refers to the local vector, so it must be removed before the test returns.
    engine::GD::SetSink({});
    EXPECT_TRUE(ran);
    EXPECT_EQ(lines, (std::vector<std::string>{"[sfx] frame failed: bad stream",
                                               "[music] settings change failed: unknown exception"}));
}

} // namespace
} // namespace Morvek::Tests
