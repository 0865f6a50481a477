/*
 * Checks the life of a player: when it starts, ends, reports its end and follows changes made
 * while it sounds. Time moves only when a test asks, through tree.ProcessFrame with seconds or
 * MixForTests with output frames, so ends can be pinned to a frame. Finished must fire once for a
 * stream that runs out, and not for one that was stopped, restarted, removed or freed. Levels are
 * read from the left side of the mix.
 */
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "engine/core/GD.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/servers/audio/AudioStreamWav.h"

using namespace engine;

namespace {
class AudioStreamPlayerTest : public AudioFixture {};
} // namespace

TEST_F(AudioStreamPlayerTest, FinishedFiresOnTheFrameTheStreamEnds) {
    auto* p = AddPlayer(Constant(0.5f, 11025, 22050)); // half a second, at half the device's rate
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->Play();
    EXPECT_TRUE(p->Playing());
    // Four steps reach 0.4 s of the 0.5 s stream, so the fifth one is the step that ends it.
    for (int i = 0; i < 4; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(p->Playing());
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.4, 0.005);
    tree.ProcessFrame(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->Playing());
    // The position goes back to 0 at the end rather than staying at the stream's length.
    EXPECT_EQ(p->GetPlaybackPosition(), 0);
    for (int i = 0; i < 3; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioStreamPlayerTest, StopAndRestartNeverRaiseFinished) {
    auto* p = AddPlayer(Constant(0.5f, 4410));
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->Play();
    tree.ProcessFrame(0.05);
    p->Stop();
    EXPECT_FALSE(p->Playing());
    // The stream lasts 0.1 s, so this runs well past the point where it would have ended without
    // Stop.
    tree.ProcessFrame(0.2);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.0f);

    // Play again while the stream is about to end: the old end is not reported, the new one is.
    p->Play();
    tree.ProcessFrame(0.09);
    // Restarts from the beginning. After the next step 0.18 s have passed since the first Play,
    // yet the new run is at 0.09 s, and it ends in the 0.02 s step after that.
    p->Play();
    tree.ProcessFrame(0.09);
    EXPECT_EQ(finished, 0);
    tree.ProcessFrame(0.02);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioStreamPlayerTest, ALoopingStreamNeverFinishes) {
    auto wav = Constant(0.5f, 4410);
    wav->SetLoopMode(AudioStreamWav::LoopModeEnum::Forward);
    // The loop end is a frame index, here 44100 x 0.1 s = 4410, the whole stream.
    wav->SetLoopEnd(int(wav->MixRate() * wav->GetLength()));
    auto* p = AddPlayer(wav);
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->Play();
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(p->Playing());
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(8820)).left, 0.5f, 1e-4f);
}

// Output frames until the end: the source's frames divided by the step (pitch x source rate / device rate).
TEST_F(AudioStreamPlayerTest, PitchAndRateChangeTheLength) {
    // The expected count is rounded up, as a partly covered output frame still sounds: 24001 /
    // (48000 / 44100) = 22050.9 gives 22051, and 22050 / 1.06 = 20801.9 gives 20802.
    struct Case { int frames, rate; float pitch; int expected; } cases[] = {
        {22050, 44100, 1.0f, 22050}, {22050, 44100, 2.0f, 11025}, {22050, 44100, 0.5f, 44100},
        {11025, 22050, 1.0f, 22050}, {24001, 48000, 1.0f, 22051}, {22050, 44100, 1.06f, 20802},
    };
    for (auto c : cases) {
        auto* p = AddPlayer(Constant(0.5f, c.frames, c.rate));
        p->SetPitchScale(c.pitch);
        bool finished = false;
        p->Finished += [&] { finished = true; };
        p->Play();
        // Stops one frame short of the end, so that the single frame mixed below must be the one
        // that raises Finished.
        auto out = Server()->MixForTests(c.expected - 1);
        EXPECT_FALSE(finished) << c.rate << " x" << c.pitch;
        // Samples are interleaved, so the last mixed frame, number expected - 2, has its left side
        // at twice that index.
        EXPECT_NEAR(out[2 * size_t(c.expected - 2)], 0.5f, 1e-4f) << "still sounding near the end";
        Server()->MixForTests(1);
        EXPECT_TRUE(finished) << c.rate << " x" << c.pitch;
        // Freed within the loop because its handler refers to the local flag of this pass.
        p->Free();
    }
}

TEST_F(AudioStreamPlayerTest, ResamplingInterpolatesBetweenFrames) {
    // A ramp 0, 0.25, 0.5 at half the device rate comes out as 0, 0.125, 0.25, 0.375, 0.5.
    auto* p = AddPlayer(Wav(audiotest::Wav16({0, 8192, 16384}, 1, 22050)));
    p->Play();
    // Each output frame moves half a source frame. Output 3 is at 1.5, midway between 0.25 and
    // 0.5, and output 5 is at 2.5, midway between 0.5 and silence.
    auto out = Server()->MixForTests(8);
    float expected[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.25f, 0, 0}; // the last frame fades into the end
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[2 * size_t(i)], expected[i], 1e-4f) << i;
}

TEST_F(AudioStreamPlayerTest, PlayFromAPositionAndPitchWhilePlaying) {
    auto* p = AddPlayer(Constant(0.5f, 22050));
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->Play(0.3);
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.3, 1e-9);
    tree.ProcessFrame(0.1);
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.4, 0.005);
    // From 0.4 s there is 0.1 s of sound left, which takes 0.05 s at double pitch. The steps of
    // 0.049 and 0.002 fall on either side of that.
    p->SetPitchScale(2);
    tree.ProcessFrame(0.049);
    EXPECT_EQ(finished, 0);
    tree.ProcessFrame(0.002);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioStreamPlayerTest, VolumeAndBusFollowChangesWhilePlaying) {
    AddBus("Music");
    // Index 1 is Music, the first bus added after Master.
    Server()->SetBusVolumeDb(1, -6.0206f);
    auto* p = AddPlayer(Constant(0.5f, 44100 * 4));
    p->Play();
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.5f, 1e-4f);
    p->SetVolumeDb(-6.0206f);
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.25f, 1e-4f);
    p->SetBus("Music");
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.125f, 1e-4f);
    p->SetVolumeDb(-80);
    // 0.5 x 1e-4 for the player x 0.5 for Music is 2.5e-5, under the bound.
    EXPECT_LT(audiotest::PeakOf(Server()->MixForTests(64)).left, 1e-4f);
}

TEST_F(AudioStreamPlayerTest, LeavingTheTreeOrBeingFreedStopsWithoutFinished) {
    auto* a = AddPlayer(Constant(0.5f, 2205));
    auto* b = AddPlayer(Constant(0.5f, 2205));
    int finished = 0;
    a->Finished += [&] { ++finished; };
    a->Play();
    b->Play();
    // RemoveChild hands the player back to the caller, hence the delete at the end of the test.
    tree.Root()->RemoveChild(a);
    EXPECT_FALSE(a->Playing());
    b->Free();
    // 4410 frames are twice the length of either stream, so an end that was still pending would
    // have been reported by now.
    EXPECT_EQ(audiotest::PeakOf(Server()->MixForTests(4410)).left, 0.0f);
    EXPECT_EQ(finished, 0);
    delete a;
}

TEST_F(AudioStreamPlayerTest, SwappingTheStreamStopsAndPlayOutsideTheTreeIsRefused) {
    auto* p = AddPlayer(Constant(0.5f, 44100));
    p->Play();
    // A new stream stops the old sound and does not start by itself, so Play is needed again.
    p->SetStream(Constant(0.25f, 44100));
    EXPECT_FALSE(p->Playing());
    p->Play();
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.25f, 1e-4f);

    GD::SetQuiet(true);
    AudioStreamPlayer outside;
    outside.SetStream(Constant(0.5f, 100));
    outside.Play();
    EXPECT_FALSE(outside.Playing());
    // A pitch of 0 would never advance through the stream. It is refused and the earlier value of
    // 1 stays.
    outside.SetPitchScale(0);
    EXPECT_EQ(outside.PitchScale(), 1.0f);
    GD::SetQuiet(false);
}

TEST_F(AudioStreamPlayerTest, ManyVoicesAtOnceAddUp) {
    std::vector<AudioStreamPlayer*> players;
    for (int i = 0; i < 24; ++i) {
        players.push_back(AddPlayer(Constant(0.01f, 4410)));
        players.back()->Play();
    }
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.24f, 1e-3f);
    int finished = 0;
    // Subscribing after Play is early enough, as just 64 of the 4410 frames have been mixed.
    for (auto* p : players) p->Finished += [&] { ++finished; };
    // All 24 streams end inside this one step, and each must still raise its own Finished.
    tree.ProcessFrame(0.2);
    EXPECT_EQ(finished, 24);
}
