// Data loading: the whole data folder (tables, then every map) from memory, so the figures are parse time,
// not disk time; and the pack's own folder when it has been generated.
#include "SampleData.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace Morvek::Core::Data;

namespace {

// Built once, on the first call, which each benchmark makes before its timed loop. The map then
// lives until the program ends, as the sources made from it need, since they hold only a
// reference.
const std::map<std::string, std::string>& Files() {
    static const auto files = Sample::Folder();
    return files;
}

// Counts contents only, not file names.
size_t Bytes(const std::map<std::string, std::string>& files) {
    size_t n = 0;
    for (const auto& [_, v] : files) n += v.size();
    return n;
}

void BM_LoadTables(benchmark::State& state) {
    auto source = Sample::Source(Files());
    size_t bytes = 0;
    // Leaves the map files out of the byte count: "map5.map" is skipped, but "worldmap.json" is
    // counted because it has no ".map" in it.
    for (const auto& [name, v] : Files())
        if (name.find(".map") == std::string::npos) bytes += v.size();
    for (auto _ : state) {
        auto d = DataSet::Load(source);
        if (!d.Ok()) state.SkipWithError(d.ErrorText().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
    auto source = Sample::Source(Files());
    // The layout is parsed outside the loop, so only the loading of the map is timed.
    auto layout = *WorldLayout::Parse(Files().at("world.json"));
    for (auto _ : state) {
        // Map 5 is the middle one of the 3 x 3 sample world, and its file size alone gives the
        // byte rate below.
        auto m = DataSet::LoadMap(layout, 5, source);
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Files().at("map5.map").size()));
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMicrosecond);

void BM_LoadWholeFolder(benchmark::State& state) {
    // This source returns a copy of the file's text on each read, so that copy is part of the
    // measured time.
    auto source = Sample::Source(Files());
    for (auto _ : state) {
        auto d = DataSet::Load(source);
        for (const auto& m : d->Layout.Maps()) {
            auto map = DataSet::LoadMap(d->Layout, m.Number, source);
            benchmark::DoNotOptimize(map);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Bytes(Files())));
}
BENCHMARK(BM_LoadWholeFolder)->Unit(benchmark::kMillisecond);

void BM_LoadPackFolder(benchmark::State& state) {
    std::string dir = std::string(MORVEK_PACK_DIR) + "/data";
    // The graphics table stands for the whole pack: without it the benchmark is reported as
    // skipped, with the reason, and the others still run.
    if (!std::filesystem::exists(dir + "/gfx.lag")) {
        state.SkipWithError("no generated pack (run morvek-pack all)");
        return;
    }
    auto source = DataSet::Folder(dir);
    for (auto _ : state) {
        auto d = DataSet::Load(source);
        if (!d.Ok()) {
            state.SkipWithError(d.ErrorText().c_str());
            return;
        }
        for (const auto& m : d->Layout.Maps()) {
            auto map = DataSet::LoadMap(d->Layout, m.Number, source);
            if (!map.Ok()) {
                state.SkipWithError(map.ErrorText().c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_LoadPackFolder)->Unit(benchmark::kMillisecond);

void BM_FrameAt(benchmark::State& state) {
    // Views the string's characters as bytes without copying them. The string belongs to the
    // static map, so the span stays valid.
    auto gfx = *GfxTable::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Files().at("gfx.lag").data()), Files().at("gfx.lag").size()));
    double t = 0;
    int32_t g = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx.FrameAt(g, t));
        // Runs through 1 to 6000, the numbers the sample defines, and then returns to 1: 6000 %
        // 6000 + 1 = 1.
        g = g % 6000 + 1;
        // Time moves on with each call, so animated graphics are asked for at different moments.
        t += 0.37;
    }
}
BENCHMARK(BM_FrameAt);

void BM_WorldToMap(benchmark::State& state) {
    auto layout = *WorldLayout::Parse(Files().at("world.json"));
    int32_t x = 0;
    for (auto _ : state) {
        // Covers the 300 x 300 tiles of the sample world, moving down one row for every seven
        // columns. At x = 2100 both coordinates are back at 0 and the path repeats.
        benchmark::DoNotOptimize(layout.WorldToMap(x % 300, (x / 7) % 300));
        ++x;
    }
}
BENCHMARK(BM_WorldToMap);

}
BENCHMARK_MAIN();
