#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

using namespace engine;

namespace {
class AudioResourceLoaderTest : public AudioFixture {
protected:
    // The base set-up comes first so the server is reset, then the current resource root is kept
    // for TearDown to put back.
    void SetUp() override {
        AudioFixture::SetUp();
        _pack = ProjectSettings::ResourcePath();
        ProjectSettings::SetResourcePathInternal(MORVEK_BINARY_DIR);
    }
    void TearDown() override {
        ResourceLoader::WaitForAllInternal();
        ProjectSettings::SetResourcePathInternal(_pack);
        AudioFixture::TearDown();
    }
    std::string _pack;
};
} // namespace

TEST_F(AudioResourceLoaderTest, SoundsLoadByExtensionSyncAndThreaded) {
    audiotest::WriteTemp("rl_click.wav", audiotest::Wav16(audiotest::Sine16(4410, 44100, 441, 0.5), 1, 44100));
    audiotest::WriteTemp("rl_track.ogg", audiotest::OggBytes(22050, 44100, 2, 220, 0.4));
    EXPECT_TRUE(ResourceLoader::Exists("res://audio_test_rl_click.wav", "AudioStream"));

    auto wav = std::dynamic_pointer_cast<AudioStreamWav>(ResourceLoader::Load("res://audio_test_rl_click.wav", "AudioStream"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav, ResourceLoader::Load("res://audio_test_rl_click.wav")); // reused while held
    EXPECT_EQ(wav->ResourcePath(), "res://audio_test_rl_click.wav");

    const std::string track = "res://audio_test_rl_track.ogg";
    ASSERT_EQ(ResourceLoader::LoadThreadedRequest(track, "AudioStream"), Error::Ok);
    // Without this wait the status below would depend on how far the loader thread had got.
    ResourceLoader::WaitForAllInternal();
    ASSERT_EQ(ResourceLoader::LoadThreadedGetStatus(track), ResourceLoader::ThreadLoadStatus::Loaded);
    auto ogg = std::dynamic_pointer_cast<AudioStreamOggVorbis>(ResourceLoader::LoadThreadedGet(track));
    ASSERT_TRUE(ogg);
    ogg->SetLoop(true);
    auto* p = AddPlayer(ogg);
    p->Play();
    // One second of output is twice the track's 22050 frames, so the loop is on. The bound of 0.3
    // sits under the 0.4 amplitude because Vorbis is lossy.
    EXPECT_GT(audiotest::PeakOf(Server()->MixForTests(44100)).left, 0.3f);
}

TEST_F(AudioResourceLoaderTest, ABrokenSoundFailsItsThreadedLoadWithOneError) {
    auto wav = audiotest::Wav16(audiotest::Sine16(4410, 44100, 441, 0.5), 1, 44100);
    // The header at the front survives the cut and still announces 4410 frames, so the loader has
    // to notice that the samples run out.
    wav.resize(wav.size() / 2);
    audiotest::WriteTemp("rl_cut.wav", wav);
    std::vector<std::string> errors;
    GD::SetQuiet(true);
    GD::SetSink([&](LogLevel level, const std::string& line) { if (level == LogLevel::Error) errors.push_back(line); });
    const std::string path = "res://audio_test_rl_cut.wav";
    ASSERT_EQ(ResourceLoader::LoadThreadedRequest(path, "AudioStream"), Error::Ok);
    ResourceLoader::WaitForAllInternal();
    // Taken before the result is collected, so it shows the state the load itself left.
    auto status = ResourceLoader::LoadThreadedGetStatus(path);
    EXPECT_EQ(ResourceLoader::LoadThreadedGet(path), nullptr);
    GD::SetSink({});
    GD::SetQuiet(false);
    EXPECT_EQ(status, ResourceLoader::ThreadLoadStatus::Failed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("truncated WAV"), std::string::npos) << errors[0];
}

TEST_F(AudioResourceLoaderTest, ABrokenSoundLoadedAtOnceLogsItsReasonOnce) {
    auto ogg = audiotest::OggBytes(22050, 44100, 1, 441, 0.5);
    ogg.resize(ogg.size() / 2);
    audiotest::WriteTemp("rl_cut.ogg", ogg);
    std::vector<std::string> errors;
    GD::SetQuiet(true);
    GD::SetSink([&](LogLevel level, const std::string& line) { if (level == LogLevel::Error) errors.push_back(line); });
    auto loaded = ResourceLoader::Load("res://audio_test_rl_cut.ogg", "AudioStream");
    // The sink writes into the local vector, so it is removed before the checks, one of which can
    // end the test early.
    GD::SetSink({});
    GD::SetQuiet(false);
    EXPECT_EQ(loaded, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 matches at the very start or not at all, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("[audio] res://audio_test_rl_cut.ogg: truncated Ogg", 0), 0u) << errors[0];
}
