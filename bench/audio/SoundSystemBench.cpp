// The sound system's own per-frame work (collecting loads and the re-mix of voices and tile sounds) with the
// generated pack's sounds: 24 voices busy and 40 looping tile sounds on a grid around the listener. The listener
// walks across the grid, so tile sounds come into and fall out of range; the still case is the frame in which
// nothing moved. Mixing the audio itself is the mixer's benchmark (AudioMixBench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "App/ClientSettings.h"
#include "Audio/AudioSystem.h"
#include "Core/Data/SoundTable.h"
#include "engine/scene/Viewport.h"
#include "engine/core/FileAccess.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/audio/AudioServer.h"

using namespace Morvek;

namespace {

struct World {
    engine::SceneTree tree;
    Audio::AudioSystem* audio = nullptr;
    std::vector<std::string> flat;

    World() {
        engine::ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        engine::AudioServer::Get()->ResetForTests();
        auto table = Core::Data::SoundTable::Parse(engine::FileAccess::GetFileAsString("res://data/sounds.json"));
        if (!table) throw std::runtime_error(table.ErrorText());
        std::vector<std::string> loops;
        for (const auto& r : table->Records()) (r.Loop ? loops : flat).push_back(r.Key);
        audio = new Audio::AudioSystem(std::move(table).Value());
        tree.Root()->AddChild(audio);
        engine::ResourceLoader::WaitForAllInternal();
        audio->_Process(0);
        // 40 tile sounds, 8 x 5 tiles four apart, the listener starting at the grid's left edge.
        for (int i = 0; i < 40; ++i) audio->SetEmitter((i % 8) * 4, (i / 8) * 4, loops[size_t(i) % loops.size()]);
        audio->Listener = {0, 8};
        audio->_Process(0);
        for (int i = 0; i < Audio::AudioSystem::Voices; ++i) audio->PlayAt(flat[size_t(i) % flat.size()], 2 + i % 5, 8, 2, false, 1);
    }
};

void BM_SoundFrameMovingListener(benchmark::State& state) {
    World w;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        // Back and forth across the grid at walking pace (about 4 tiles a second) with a slight drift in y.
        w.audio->Listener = {float(14 + 18 * std::sin(t * 0.22)), float(8 + 2 * std::sin(t * 0.7))};
        w.audio->_Process(1.0 / 60);
    }
    state.counters["emitters"] = double(w.audio->EmitterCount());
}
BENCHMARK(BM_SoundFrameMovingListener);

void BM_SoundFrameStillListener(benchmark::State& state) {
    World w;
    for (auto _ : state) w.audio->_Process(1.0 / 60);
}
BENCHMARK(BM_SoundFrameStillListener);

} // namespace
BENCHMARK_MAIN();
