// The frame profiler's cost per scope: off (one flag test, no clock, no allocation) and on (two counter
// reads and one total updated).
#include <benchmark/benchmark.h>

#include "Dev/Prof.h"

using Morvek::Dev::Prof;

static void BM_ScopeOff(benchmark::State& state) {
    Prof::Enabled = false;
    for (auto _ : state) {
        auto scope = Prof::Scope("tilebatch.draw");
        benchmark::DoNotOptimize(scope);
    }
}
BENCHMARK(BM_ScopeOff);

static void BM_ScopeOn(benchmark::State& state) {
    Prof::Enabled = true;
    for (auto _ : state) {
        auto scope = Prof::Scope("tilebatch.draw");
        benchmark::DoNotOptimize(scope);
    }
    Prof::Enabled = false;
    benchmark::DoNotOptimize(Prof::Report(1));
}
BENCHMARK(BM_ScopeOn);

// A frame's worth of the client's nine scope names, then the report line.
static void BM_FrameOfScopesAndReport(benchmark::State& state) {
    static const char* const names[] = {"main.net", "streamer", "roofs",  "tilebatch.anim", "tilebatch.draw",
                                        "gfxsprite", "char",    "game",   "hud"};
    Prof::Enabled = true;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            for (const char* n : names) {
                auto scope = Prof::Scope(n);
                benchmark::DoNotOptimize(scope);
            }
        benchmark::DoNotOptimize(Prof::Report(1));
    }
    Prof::Enabled = false;
}
BENCHMARK(BM_FrameOfScopesAndReport);

BENCHMARK_MAIN();
