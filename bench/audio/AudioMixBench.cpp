// CPU time to mix one second of audio with the game's full bus layout: Master <- Sfx, Ui, Music;
// 24 voice buses SfxV0..SfxV23 with a panner each (28 buses), and 32 voices playing at once.
#include <benchmark/benchmark.h>

#include "audio/AudioTestUtil.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/AudioStream.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/servers/audio/AudioStreamWav.h"

using namespace engine;

namespace {

Ref<AudioStreamWav> LoopingWav(int frames, int rate, int channels) {
    auto samples = audiotest::Sine16(frames * channels, rate, 330, 0.2);
    auto bytes = audiotest::Wav16(samples, channels, rate);
    auto wav = AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size()).Value();
    wav->SetLoopMode(AudioStreamWav::LoopModeEnum::Forward);
    wav->SetLoopEnd(int(wav->FrameCount()));
    return wav;
}

// oggMusic: the two music voices play Ogg Vorbis (decoded as they play) instead of WAV.
void MixFullLayout(benchmark::State& state, bool oggMusic) {
    auto* server = AudioServer::Get();
    server->ResetForTests();
    SceneTree tree;
    auto addBus = [&](const std::string& name, const std::string& send) {
        server->AddBus();
        int i = server->BusCount() - 1;
        server->SetBusName(i, name);
        server->SetBusSend(i, send);
        return i;
    };
    addBus("Sfx", "Master");
    addBus("Ui", "Master");
    addBus("Music", "Master");
    std::vector<Ref<AudioEffectPanner>> panners;
    for (int i = 0; i < 24; ++i) {
        int bus = addBus("SfxV" + std::to_string(i), "Sfx");
        panners.push_back(MakeRef<AudioEffectPanner>());
        panners.back()->SetPan(float(i - 12) / 12.0f);
        server->AddBusEffect(bus, panners.back());
    }

    auto sfx = LoopingWav(22050, 22050, 1);   // sound effects at half the device rate
    auto bed = LoopingWav(44100, 44100, 2);   // rain beds, stereo
    Ref<AudioStream> music = LoopingWav(88200, 44100, 2);
    if (oggMusic) {
        auto ogg = AudioStreamOggVorbis::LoadFromBuffer(audiotest::OggBytes(44100 * 4, 44100, 2, 220, 0.3)).Value();
        ogg->SetLoop(true);
        music = ogg;
    }
    auto play = [&](Ref<AudioStream> stream, const std::string& bus, float pitch) {
        auto* p = new AudioStreamPlayer();
        p->SetStream(std::move(stream));
        p->SetBus(bus);
        p->SetPitchScale(pitch);
        tree.Root()->AddChild(p);
        p->Play();
    };
    for (int i = 0; i < 24; ++i) play(sfx, "SfxV" + std::to_string(i), 0.94f + 0.005f * float(i));
    play(music, "Music", 1);
    play(music, "Music", 1);
    play(bed, "Sfx", 1);
    play(bed, "Sfx", 1);
    for (int i = 0; i < 4; ++i) play(sfx, "Ui", 1);

    const int rate = server->GetMixRate();
    for (auto _ : state) {
        // A frame's worth of parameter changes (the positional re-mix), then one second of audio.
        for (auto& p : panners) p->SetPan(-p->Pan());
        auto out = server->MixForTests(rate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = 32;
    state.counters["buses"] = server->BusCount();
    state.SetLabel("per second of audio at " + std::to_string(rate) + " Hz");
    server->ResetForTests();
}

void BM_Mix32VoicesWav(benchmark::State& state) { MixFullLayout(state, false); }
void BM_Mix32VoicesOggMusic(benchmark::State& state) { MixFullLayout(state, true); }

} // namespace

BENCHMARK(BM_Mix32VoicesWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32VoicesOggMusic)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
