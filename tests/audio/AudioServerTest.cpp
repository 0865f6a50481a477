/*
 * Checks the server's bus graph and its arithmetic by mixing known signals on the null driver and
 * comparing peaks. A player's samples are scaled by its volume, pass its bus's effects and volume,
 * and follow the sends down to Master. Most signals are constants, so the expected level is a
 * plain product or sum of gains. Each mix call continues where the last one stopped, so one player
 * can serve several measurements while settings change in between.
 */
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "engine/core/GD.h"
#include "engine/core/Ref.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioServer.h"

using namespace engine;

namespace {
class AudioServerTest : public AudioFixture {};

constexpr float HalfDb = -6.0206f; // 20 log10(0.5)
} // namespace

TEST_F(AudioServerTest, BusesAreFoundByNameAndAddedAtTheEnd) {
    EXPECT_EQ(Server()->BusCount(), 1);
    EXPECT_EQ(Server()->GetBusIndex("Master"), 0);
    EXPECT_EQ(Server()->GetBusIndex("Sfx"), -1);
    Server()->AddBus();
    EXPECT_EQ(Server()->BusCount(), 2);
    // A new bus sends to Master until told otherwise.
    EXPECT_EQ(Server()->GetBusSend(1), "Master");
    Server()->SetBusName(1, "Sfx");
    EXPECT_EQ(Server()->GetBusIndex("Sfx"), 1);
    // No bus is called Ui here: a send is kept by name and need not exist when it is set.
    Server()->SetBusSend(1, "Ui");
    EXPECT_EQ(Server()->GetBusSend(1), "Ui");
    Server()->SetBusVolumeDb(1, -12.5f);
    EXPECT_FLOAT_EQ(Server()->GetBusVolumeDb(1), -12.5f);
    Server()->SetBusMute(1, true);
    EXPECT_TRUE(Server()->IsBusMute(1));
    EXPECT_EQ(Server()->GetBusEffectCount(1), 0);
    auto panner = MakeRef<AudioEffectPanner>();
    Server()->AddBusEffect(1, panner);
    EXPECT_EQ(Server()->GetBusEffectCount(1), 1);
    EXPECT_EQ(Server()->GetBusEffect(1, 0), panner);
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioEffectPanner>(Server()->GetBusEffect(1, 0)));
}

// Covers an index past the end, a negative one, a missing effect slot and a count on a missing
// bus. Each logs one error, four in all, and the getters answer null or 0.
TEST_F(AudioServerTest, BadBusIndexesAreErrorsNotCrashes) {
    std::vector<std::string> errors;
    GD::SetQuiet(true);
    GD::SetSink([&](LogLevel level, const std::string& line) { if (level == LogLevel::Error) errors.push_back(line); });
    Server()->SetBusVolumeDb(5, 0);
    Server()->SetBusMute(-1, true);
    EXPECT_EQ(Server()->GetBusEffect(0, 3), nullptr);
    EXPECT_EQ(Server()->GetBusEffectCount(9), 0);
    GD::SetSink({});
    GD::SetQuiet(false);
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(AudioServerTest, DecibelArithmetic) {
    struct Case { float db, linear; } cases[] = {{0, 1}, {HalfDb, 0.5f}, {-20, 0.1f}, {-80, 1e-4f}, {6.0206f, 2}};
    for (auto c : cases) {
        // The tolerance grows with the value, so the small case is still tested: for -80 dB it is
        // about 1.1e-7 against an expected 1e-4.
        EXPECT_NEAR(AudioServer::DbToLinear(c.db), c.linear, 1e-4f * c.linear + 1e-7f) << c.db;
        EXPECT_NEAR(AudioServer::LinearToDb(c.linear), c.db, 1e-3f) << c.linear;
    }
    // Zero has no finite logarithm, so it maps to the fixed silent level.
    EXPECT_EQ(AudioServer::LinearToDb(0), AudioServer::SilentDb);
}

// A constant mono signal of 0.5 on a bus with a panner: what leaves one side is added to the other.
TEST_F(AudioServerTest, PannedBusGivesTheExpectedLeftAndRightLevels) {
    // Pan 0.5 moves half of the left side over: left 0.5 x 0.5 = 0.25, right 0.5 + 0.25 = 0.75.
    // The bus volume then scales both sides, so full right at half volume gives 1.0 x 0.5 = 0.5.
    struct Case { float pan, busDb, left, right; } cases[] = {
        {0, 0, 0.5f, 0.5f},      {-1, 0, 1.0f, 0.0f},    {1, 0, 0.0f, 1.0f},
        {0.5f, 0, 0.25f, 0.75f}, {-0.5f, 0, 0.75f, 0.25f}, {0, HalfDb, 0.25f, 0.25f},
        {1, HalfDb, 0.0f, 0.5f},
    };
    int bus = AddBus("Voice");
    auto panner = MakeRef<AudioEffectPanner>();
    Server()->AddBusEffect(bus, panner);
    // Four seconds outlast the seven blocks of 512 frames, so the source never ends during the
    // cases.
    auto* p = AddPlayer(Constant(0.5f, 44100 * 4), "Voice");
    p->Play();
    for (auto c : cases) {
        panner->SetPan(c.pan);
        Server()->SetBusVolumeDb(bus, c.busDb);
        // The peak covers the whole block, so a new pan or volume has to hold from its first
        // frame; a slow fade from a louder case would show.
        auto out = Server()->MixForTests(512);
        auto peaks = audiotest::PeakOf(out);
        EXPECT_NEAR(peaks.left, c.left, 1e-4f) << "pan " << c.pan << " dB " << c.busDb;
        EXPECT_NEAR(peaks.right, c.right, 1e-4f) << "pan " << c.pan << " dB " << c.busDb;
        // The bus meters must agree with the output, since Master adds no gain. A side at 0 reads
        // as the silent level.
        EXPECT_NEAR(Server()->GetBusPeakVolumeLeftDb(bus), AudioServer::LinearToDb(c.left), 1e-2f);
        EXPECT_NEAR(Server()->GetBusPeakVolumeRightDb(bus), AudioServer::LinearToDb(c.right), 1e-2f);
    }
}

TEST_F(AudioServerTest, ASineToneKeepsItsAmplitudeThroughThePanner) {
    int bus = AddBus("Voice");
    auto panner = MakeRef<AudioEffectPanner>();
    panner->SetPan(0.5f);
    Server()->AddBusEffect(bus, panner);
    // At 441 Hz a period is exactly 100 frames, so samples land on the crests and the peak is the
    // true amplitude.
    auto* p = AddPlayer(Wav(audiotest::Wav16(audiotest::Sine16(44100, 44100, 441, 0.5), 1, 44100)), "Voice");
    p->Play();
    auto peaks = audiotest::PeakOf(Server()->MixForTests(4410));
    EXPECT_NEAR(peaks.left, 0.25f, 1e-3f);
    EXPECT_NEAR(peaks.right, 0.75f, 1e-3f);
}

TEST_F(AudioServerTest, PanMovesAStereoSideAcross) {
    std::vector<int16_t> leftOnly;
    // Interleaved left and right samples: 16384 / 32768 = 0.5 on the left, silence on the right.
    for (int i = 0; i < 4096; ++i) leftOnly.insert(leftOnly.end(), {16384, 0});
    int bus = AddBus("Voice");
    auto panner = MakeRef<AudioEffectPanner>();
    panner->SetPan(1);
    Server()->AddBusEffect(bus, panner);
    AddPlayer(Wav(audiotest::Wav16(leftOnly, 2, 44100)), "Voice")->Play();
    auto peaks = audiotest::PeakOf(Server()->MixForTests(256));
    EXPECT_NEAR(peaks.left, 0.0f, 1e-6f);
    EXPECT_NEAR(peaks.right, 0.5f, 1e-4f);
}

TEST_F(AudioServerTest, SendChainsMultiplyAndMuteSilencesEverythingBelow) {
    int sfx = AddBus("Sfx");
    int voice = AddBus("SfxV0", "Sfx");
    Server()->SetBusVolumeDb(sfx, HalfDb);
    Server()->SetBusVolumeDb(0, HalfDb);
    auto* p = AddPlayer(Constant(0.8f, 44100), "SfxV0");
    p->SetVolumeDb(HalfDb);
    p->Play();
    auto peaks = audiotest::PeakOf(Server()->MixForTests(256));
    EXPECT_NEAR(peaks.left, 0.1f, 1e-4f); // 0.8 x 0.5 (player) x 0.5 (Sfx) x 0.5 (Master)
    EXPECT_NEAR(peaks.right, 0.1f, 1e-4f);

    Server()->SetBusMute(sfx, true);
    peaks = audiotest::PeakOf(Server()->MixForTests(256));
    EXPECT_EQ(peaks.left, 0.0f);
    // The voice's meter shows 0.8 x 0.5 = 0.4, because the mute acts further down the chain, at
    // Sfx.
    EXPECT_NEAR(Server()->GetBusPeakVolumeLeftDb(voice), AudioServer::LinearToDb(0.4f), 1e-2f); // still sounds above
    EXPECT_EQ(Server()->GetBusPeakVolumeLeftDb(sfx), AudioServer::SilentDb);

    // Switching the voice's send to a bus added later (as voices switch between Sfx and Ui).
    Server()->SetBusMute(sfx, false);
    // Ui gets a higher index than the voice that sends to it, while Sfx had a lower one, so the
    // mix cannot rely on index order.
    AddBus("Ui");
    Server()->SetBusSend(voice, "Ui");
    peaks = audiotest::PeakOf(Server()->MixForTests(256));
    EXPECT_NEAR(peaks.left, 0.2f, 1e-4f); // Ui at 0 dB
}

TEST_F(AudioServerTest, MissingOrLoopingSendsFallBackToMaster) {
    int a = AddBus("A", "Nowhere");
    AddBus("B", "A");
    // Replaces the send to the missing bus, so what is mixed here is the loop. The missing name is
    // covered by the second player's bus.
    Server()->SetBusSend(a, "B"); // A and B send to each other
    AddPlayer(Constant(0.5f, 44100), "B")->Play();
    AddPlayer(Constant(0.25f, 44100), "NoSuchBus")->Play();
    auto peaks = audiotest::PeakOf(Server()->MixForTests(256));
    // Both signals arrive exactly once: 0.5 out of the loop plus 0.25 from the unknown bus.
    EXPECT_NEAR(peaks.left, 0.75f, 1e-4f);
}

TEST_F(AudioServerTest, MasterVolumeAndMuteApplyToTheOutput) {
    AddPlayer(Constant(0.5f, 44100))->Play();
    Server()->SetBusVolumeDb(0, -80);
    // -80 dB is a gain of 1e-4, so a trace of 0.5 x 1e-4 is still expected, whereas mute below
    // gives exact zero.
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.5e-4f, 1e-6f);
    Server()->SetBusVolumeDb(0, 0);
    Server()->SetBusMute(0, true);
    EXPECT_EQ(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.0f);
}
