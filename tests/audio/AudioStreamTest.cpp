/*
 * Builds sounds in memory, loads them as WAV or Ogg streams and checks what comes out of the mixer
 * or which error comes back. The playback tests attach a stream to a player, start it and pull
 * frames with MixForTests, which returns interleaved stereo floats. Playback advances by the
 * number of frames asked for, so the tests count frames instead of waiting. The loader tests go
 * through AudioStreamLoader with files in MORVEK_BINARY_DIR or with plain buffers, and they
 * compare error texts as well as success.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "audio/AudioFixture.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/servers/audio/AudioStreamLoader.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

using namespace engine;

namespace {
class AudioStreamTest : public AudioFixture {
protected:
    // The first frames of a stream played at the device's own rate, as sample indexes of a ramp.
    std::vector<int> PlayRamp(AudioStreamWav::LoopModeEnum mode, int begin, int end, int frames) {
        // Sample i is stored as i * 1024, which is i / 32 of full scale, so multiplying the output
        // by 32 gives the index back: sample 5 is 5120, mixes to 0.15625 and reads as 5.
        std::vector<int16_t> ramp;
        for (int i = 0; i < 8; ++i) ramp.push_back(int16_t(i * 1024));
        // The rate has to equal the device's, so that one mixed frame takes exactly one source
        // sample and the indexes stay whole.
        auto wav = Wav(audiotest::Wav16(ramp, 1, 44100));
        wav->SetLoopMode(mode);
        wav->SetLoopBegin(begin);
        wav->SetLoopEnd(end);
        auto* p = AddPlayer(wav);
        p->Play();
        auto out = Server()->MixForTests(frames);
        // The player goes before the next case starts, as all cases of one test mix through the
        // same server and a looping ramp would sound under the next one.
        p->Free();
        std::vector<int> seq;
        // Left values sit at the even positions of the interleaved output.
        for (int i = 0; i < frames; ++i) seq.push_back(int(std::lround(out[2 * size_t(i)] * 32)));
        return seq;
    }
};
using Mode = AudioStreamWav::LoopModeEnum;
} // namespace

TEST_F(AudioStreamTest, WavReadsItsFormat) {
    struct Case { int channels, rate, bits; } cases[] = {{1, 22050, 8}, {2, 44100, 8}, {1, 48000, 16}, {2, 11025, 16}};
    for (auto c : cases) {
        // A tenth of a second of sound. One channel at 22050 Hz and 8 bits takes 2205 bytes, an
        // odd size that also brings in the pad byte. Two channels at 11025 Hz and 16 bits take
        // 4408 bytes, or 1102 frames, because the division drops half a frame; the length is then
        // about 0.09995 s, within the tolerance below.
        std::vector<uint8_t> raw(size_t(c.rate / 10 * c.channels * c.bits / 8), c.bits == 8 ? 192 : 0);
        auto bytes = audiotest::WavBytes(raw, c.channels, c.rate, c.bits);
        auto loaded = AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size());
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        auto& wav = *loaded;
        EXPECT_EQ(wav->Stereo(), c.channels == 2);
        EXPECT_EQ(wav->MixRate(), c.rate);
        EXPECT_EQ(wav->GetFormat(), c.bits == 8 ? AudioStreamWav::Format::Format8Bits : AudioStreamWav::Format::Format16Bits);
        EXPECT_NEAR(wav->GetLength(), 0.1, 1e-3);
        EXPECT_EQ(wav->LoopMode(), Mode::Disabled);
    }
}

TEST_F(AudioStreamTest, EightBitSamplesAreUnsignedInTheFile) {
    // Silence is 128 in 8-bit WAV data, so 192 is (192 - 128) / 128 = 0.5, 64 is -0.5 and 128 is
    // 0.
    auto* p = AddPlayer(Wav(audiotest::WavBytes({192, 64, 128}, 1, 44100, 8)));
    p->Play();
    auto out = Server()->MixForTests(3);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_NEAR(out[2], -0.5f, 1e-3f);
    EXPECT_NEAR(out[4], 0.0f, 1e-3f);
}

TEST_F(AudioStreamTest, WavLoopModes) {
    // The loop end is exclusive: 2 to 6 repeats samples 2, 3, 4 and 5. The first pass runs forward
    // from sample 0 in every mode. PingPong turns without repeating the end samples, Backward
    // jumps from 2 to 5 again, and a PingPong loop of one sample holds it.
    struct Case { Mode mode; int begin, end; std::vector<int> expected; } cases[] = {
        {Mode::Disabled, 2, 6, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0}},
        {Mode::Forward, 2, 6, {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5}},
        {Mode::PingPong, 2, 6, {0, 1, 2, 3, 4, 5, 4, 3, 2, 3, 4, 5, 4, 3}},
        {Mode::Backward, 2, 6, {0, 1, 2, 3, 4, 5, 4, 3, 2, 5, 4, 3, 2, 5}},
        {Mode::Forward, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5}},  // end 0: the whole stream
        {Mode::Forward, 5, 99, {0, 1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 5, 6, 7}}, // end past the data: clamped
        {Mode::PingPong, 7, 8, {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (auto& c : cases) EXPECT_EQ(PlayRamp(c.mode, c.begin, c.end, 14), c.expected) << int(c.mode) << " " << c.begin << "-" << c.end;
}

TEST_F(AudioStreamTest, OggPlaysItsLengthAndLoops) {
    auto bytes = audiotest::OggBytes(11025, 44100, 1, 441, 0.5);
    auto loaded = AudioStreamOggVorbis::LoadFromBuffer(bytes);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    auto ogg = *loaded;
    EXPECT_EQ(ogg->MixRate(), 44100);
    EXPECT_NEAR(ogg->GetLength(), 0.25, 1e-3);

    auto* p = AddPlayer(ogg);
    int finished = 0;
    p->Finished += [&] { ++finished; };
    p->Play();
    // The stream has 11025 frames, so 10900 stop just short of its end and the 200 mixed
    // afterwards cross it. The peak is taken away from both edges.
    auto out = Server()->MixForTests(10900);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(audiotest::PeakOf(out, 1000, 10000).left, 0.5f, 0.05f);
    Server()->MixForTests(200);
    EXPECT_EQ(finished, 1);

    // 40 windows of 2205 frames make 88200, or eight passes of the quarter second. A gap at a loop
    // seam would have to leave a window's peak high to go unseen, and a looping stream must not
    // raise Finished again.
    ogg->SetLoop(true);
    p->Play();
    for (int window = 0; window < 40; ++window) {
        auto chunk = Server()->MixForTests(2205);
        ASSERT_GT(audiotest::PeakOf(chunk).left, 0.4f) << "window " << window;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(p->Playing());
    // The position wraps with the loop instead of adding up over the passes.
    EXPECT_LT(p->GetPlaybackPosition(), ogg->GetLength());
}

TEST_F(AudioStreamTest, OggStereoAtAnotherRateIsResampled) {
    auto loaded = AudioStreamOggVorbis::LoadFromBuffer(audiotest::OggBytes(22050, 22050, 2, 220, 0.5));
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    auto ogg = *loaded;
    EXPECT_EQ(ogg->Channels(), 2);
    auto* p = AddPlayer(ogg);
    bool finished = false;
    p->Finished += [&] { finished = true; };
    // Starting at 0.5 s leaves half of the one-second stream, which is 11025 source frames but
    // 22050 device frames. A mixer that ignored the stream's rate would finish twice too early and
    // fail the first check.
    p->Play(0.5);
    Server()->MixForTests(44100 / 2 - 100);
    EXPECT_FALSE(finished);
    Server()->MixForTests(200);
    EXPECT_TRUE(finished);
}

TEST_F(AudioStreamTest, LoaderPicksTheTypeByExtension) {
    auto wavPath = audiotest::WriteTemp("tone.wav", audiotest::Wav16(audiotest::Sine16(441, 44100, 441, 0.5), 1, 44100));
    // The upper-case extension checks that the type is chosen without regard to case.
    auto oggPath = audiotest::WriteTemp("tone.OGG", audiotest::OggBytes(4410, 44100, 1, 441, 0.5));
    auto wav = AudioStreamLoader::Load(wavPath);
    ASSERT_TRUE(wav) << wav.ErrorText();
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioStreamWav>(*wav));
    EXPECT_EQ((*wav)->ResourcePath(), wavPath);
    auto ogg = AudioStreamLoader::Load(oggPath);
    ASSERT_TRUE(ogg) << ogg.ErrorText();
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioStreamOggVorbis>(*ogg));
    EXPECT_TRUE(AudioStreamLoader::Handles("res://assets/sfx/a.wav"));

    // Paths under res:// resolve into the pack folder; the stream keeps the path it was asked by.
    std::string pack = ProjectSettings::ResourcePath();
    ProjectSettings::SetResourcePathInternal(MORVEK_BINARY_DIR);
    auto viaRes = AudioStreamLoader::Load("res://audio_test_tone.wav");
    ASSERT_TRUE(viaRes) << viaRes.ErrorText();
    EXPECT_EQ((*viaRes)->ResourcePath(), "res://audio_test_tone.wav");
    // The refusal is expected, so its output is silenced for this one call.
    GD::SetQuiet(true);
    auto outside = AudioStreamLoader::Load("res://../audio_test_tone.wav");
    GD::SetQuiet(false);
    ASSERT_FALSE(outside);
    EXPECT_NE(outside.ErrorText().find("refused path"), std::string::npos) << outside.ErrorText();
    // The resource folder is a static setting that outlives the test, so the saved value goes
    // back.
    ProjectSettings::SetResourcePathInternal(pack);
    EXPECT_FALSE(AudioStreamLoader::Handles("res://x.png"));
    std::remove(wavPath.c_str());
    std::remove(oggPath.c_str());
}

TEST_F(AudioStreamTest, MissingTruncatedAndCorruptFilesFailWithAReason) {
    auto wav = audiotest::Wav16(audiotest::Sine16(1000, 44100, 441, 0.5), 1, 44100);
    auto ogg = audiotest::OggBytes(22050, 44100, 1, 441, 0.5);
    auto cut = [](std::vector<uint8_t> b, size_t n) { b.resize(n); return b; };
    auto patch = [](std::vector<uint8_t> b, size_t at, uint8_t v) { b[at] = v; return b; };
    // The offsets follow the layout of WavBytes: encoding at 20, channels at 22, rate from 24,
    // bits at 34. Zeroing bytes 24 to 26 makes the rate 0, since the top byte of 44100 is 0
    // already. A cut at 48 ends right after the LIST chunk, before the data tag. The mp3 case
    // holds valid WAV bytes, so only its name can cause the refusal.
    struct Case { std::string name; std::vector<uint8_t> bytes; std::string reason; } cases[] = {
        {"empty.wav", {}, "not a RIFF WAVE"},
        {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF WAVE"},
        {"cut.wav", cut(wav, wav.size() - 10), "truncated WAV"},
        {"header.wav", cut(wav, 30), "truncated WAV"},
        {"nodata.wav", cut(wav, 48), "no data chunk"},
        {"float.wav", patch(wav, 20, 3), "unsupported WAV encoding"},
        {"six.wav", patch(wav, 22, 6), "channel count"},
        {"24bit.wav", patch(wav, 34, 24), "sample size"},
        {"rate0.wav", patch(patch(patch(wav, 24, 0), 25, 0), 26, 0), "sample rate"},
        {"empty.ogg", {}, "not an Ogg"},
        {"cut.ogg", cut(ogg, ogg.size() / 2), "truncated Ogg"},
        {"garbage.ogg", patch(cut(wav, 200), 0, 'O'), "not an Ogg"},
        {"headers.ogg", patch(ogg, 40, uint8_t(ogg[40] ^ 0xFF)), "Ogg Vorbis"},
        {"song.mp3", wav, "not a sound file type"},
    };
    for (auto& c : cases) {
        std::string path = audiotest::WriteTemp(c.name, c.bytes);
        auto loaded = AudioStreamLoader::Load(path);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << loaded.ErrorText();
        // rfind from position 0 matches only at the start of the text. An unknown file type is the
        // one case whose message does not begin with the path.
        EXPECT_EQ(loaded.ErrorText().rfind(path + ": ", 0), c.name == "song.mp3" ? std::string::npos : 0u)
            << "the reason names the file: " << loaded.ErrorText();
        std::remove(path.c_str());
    }
    auto missing = AudioStreamLoader::Load(std::string(MORVEK_BINARY_DIR) + "/no/such/file.wav");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.ErrorText().find("cannot open"), std::string::npos) << missing.ErrorText();
}

// Every cut of a valid file either fails to load or plays to its end; none crashes the mixer.
TEST_F(AudioStreamTest, EveryPrefixOfAFileIsHandled) {
    auto wav = audiotest::Wav16(audiotest::Sine16(40, 44100, 441, 0.5), 2, 44100);
    // The loop stops before the full size, so each part is a strict prefix and has to be refused,
    // even one that lacks a single byte.
    for (size_t n = 0; n < wav.size(); ++n) {
        std::vector<uint8_t> part(wav.begin(), wav.begin() + long(n));
        EXPECT_FALSE(AudioStreamLoader::LoadFromBuffer(part, "wav")) << n;
    }
    auto ogg = audiotest::OggBytes(4410, 44100, 1, 441, 0.5);
    for (size_t n = 0; n < ogg.size(); n += 37) {
        std::vector<uint8_t> part(ogg.begin(), ogg.begin() + long(n));
        EXPECT_FALSE(AudioStreamLoader::LoadFromBuffer(part, "ogg")) << n;
    }
    // Damaged audio pages (headers intact) load or not, and play without crashing.
    GD::SetQuiet(true);
    // XOR with a non-zero value is sure to change the byte. Mixing 8192 frames runs well past the
    // 4410 of the undamaged sound, so the end of the stream is reached too.
    for (size_t at = ogg.size() / 2; at < ogg.size(); at += 101) {
        auto bad = ogg;
        bad[at] ^= 0x5A;
        if (auto stream = AudioStreamLoader::LoadFromBuffer(bad, "ogg")) {
            auto* p = AddPlayer(*stream);
            p->Play();
            Server()->MixForTests(8192);
            p->Free();
        }
    }
    GD::SetQuiet(false);
}
