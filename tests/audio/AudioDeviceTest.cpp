#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioFixture.h"
#include "engine/core/GD.h"
#include "engine/core/Ref.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"

using namespace engine;

namespace {
class AudioDeviceTest : public AudioFixture {
protected:
    // StartDevice when it is expected to fail: what it answered and the lines it logged.
    std::pair<bool, std::vector<std::string>> StartLoggingLines() {
        std::vector<std::string> lines;
        GD::SetQuiet(true);
        GD::SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
        bool opened = Server()->StartDevice();
        GD::SetSink({});
        GD::SetQuiet(false);
        return {opened, lines};
    }
};
} // namespace

// SDL's dummy driver stands in for a sound card: the mixer runs on SDL's thread and the decoder
// thread feeds Ogg playbacks. Nothing here waits on the clock; it checks that starting, playing
// and going back to the null driver hand every object back and leave the server usable.
TEST_F(AudioDeviceTest, DeviceModeStartsPlaysAndReturnsToNull) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GD::SetQuiet(true);
    bool opened = Server()->StartDevice();
    GD::SetQuiet(false);
    if (!opened) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Device);
    EXPECT_GT(Server()->GetMixRate(), 0);

    auto loaded = AudioStreamOggVorbis::LoadFromBuffer(audiotest::OggBytes(22050, 44100, 2, 440, 0.3));
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    auto ogg = *loaded;
    ogg->SetLoop(true);
    auto* music = AddPlayer(ogg);
    music->Play();
    auto* click = AddPlayer(Constant(0.2f, 441));
    click->Play();
    for (int i = 0; i < 5; ++i) {
        music->SetVolumeDb(-float(i));
        tree.ProcessFrame(0.016);
    }
    EXPECT_TRUE(music->Playing());
    EXPECT_GE(music->GetPlaybackPosition(), 0.0);

    // Changes from the main thread while the device mixes: buses, effects, voices coming and going.
    int bus = AddBus("Voice");
    auto panner = MakeRef<AudioEffectPanner>();
    Server()->AddBusEffect(bus, panner);
    click->SetBus("Voice");
    for (int i = 0; i < 300; ++i) {
        panner->SetPan(i % 2 ? 0.5f : -0.5f);
        Server()->SetBusVolumeDb(bus, -float(i % 10));
        if (i % 3 == 0) click->Play();
        if (i % 7 == 0) click->Stop();
        if (i % 50 == 0) music->Play(0.1);
        Server()->Process(0);
    }
    EXPECT_TRUE(music->Playing());

    Server()->UseNullDriver();
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Null);
    EXPECT_FALSE(music->Playing());
    music->Play();
    EXPECT_GT(audiotest::PeakOf(Server()->MixForTests(4410)).left, 0.1f);
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioDeviceTest, NoDeviceFallsBackToNullWithOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto [opened, lines] = StartLoggingLines();
    EXPECT_FALSE(opened);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Null);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[audio] no audio device", 0), 0u) << lines[0];
    AddPlayer(Constant(0.5f, 441))->Play();
    EXPECT_NEAR(audiotest::PeakOf(Server()->MixForTests(64)).left, 0.5f, 1e-4f);
}

namespace {
// A sound card the test drives by hand: the callback runs when the test calls it.
struct FakeDevice : AudioDevice {
    static inline Callback callback = nullptr;
    static inline void* user = nullptr;
    static inline int wantedRate = 0, started = 0, closed = 0;
    static inline bool refuse = false;
    Result<void> Open(int rate, int, Callback cb, void* u) override {
        if (refuse) return Fail("busy");
        wantedRate = rate;
        callback = cb;
        user = u;
        return Ok();
    }
    void Start() override { ++started; }
    void Close() override {
        if (callback) ++closed;
        callback = nullptr;
    }
    int Rate() const override { return 48000; }
};

// Puts the device driver the build registered back, whatever the test does.
struct DeviceRegistration {
    AudioServer::DeviceFactory previous;
    explicit DeviceRegistration(AudioServer::DeviceFactory factory) : previous(AudioServer::RegisterDevice(std::move(factory))) {}
    ~DeviceRegistration() { AudioServer::RegisterDevice(std::move(previous)); }
};
} // namespace

TEST_F(AudioDeviceTest, StartDeviceRunsTheRegisteredDeviceAtItsRateAndClosesItOnTheWayBack) {
    DeviceRegistration fake([] { return std::make_unique<FakeDevice>(); });
    ASSERT_TRUE(Server()->StartDevice());
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Device);
    EXPECT_EQ(FakeDevice::wantedRate, AudioServer::DefaultMixRate);
    EXPECT_EQ(Server()->GetMixRate(), 48000); // the rate the device chose
    EXPECT_EQ(FakeDevice::started, 1);

    auto* player = AddPlayer(Constant(0.5f, 44100));
    player->Play();
    Server()->Process(0);
    ASSERT_NE(FakeDevice::callback, nullptr);
    std::vector<float> out(2 * 1024);
    FakeDevice::callback(FakeDevice::user, out.data(), 1024);
    EXPECT_NEAR(audiotest::PeakOf(out, 512).left, 0.5f, 1e-3f);

    Server()->UseNullDriver();
    EXPECT_EQ(FakeDevice::closed, 1);
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Null);
    EXPECT_FALSE(player->Playing());

    FakeDevice::refuse = true;
    auto [opened, lines] = StartLoggingLines();
    EXPECT_FALSE(opened);
    FakeDevice::refuse = false;
    EXPECT_EQ(Server()->Driver(), AudioServer::DriverMode::Null);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[audio] no audio device (busy)", 0), 0u) << lines[0];
}
