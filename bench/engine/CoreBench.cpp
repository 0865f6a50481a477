// The engine core's hot paths: one frame over a large tree, and the deferred-call queue.
#include <benchmark/benchmark.h>

#include "engine/core/Deferred.h"
#include "engine/core/WorkerThreadPool.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {
// A node that does a little work every frame, as game nodes do.
class Ticker : public Node {
public:
    void _Process(double delta) override { _t += delta; }
    double _t = 0;
};

// 10 000 nodes: 100 groups of 99 under the root. The groups are tickers; their children are tickers
// too, or plain nodes that never process.
void BuildTree(SceneTree& tree, bool allProcess) {
    for (int g = 0; g < 100; ++g) {
        auto* group = new Ticker();
        for (int i = 0; i < 99; ++i) group->AddChild(allProcess ? new Ticker() : new Node());
        tree.Root()->AddChild(group);
    }
}
} // namespace

static void RunFrames(benchmark::State& state, bool allProcess) {
    SceneTree tree;
    BuildTree(tree, allProcess);
    for (auto _ : state) tree.ProcessFrame(1.0 / 60);
    state.counters["nodes"] = double(tree.GetNodeCount());
}

static void BM_FrameOver10000Nodes(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameOver10000Nodes)->Unit(benchmark::kMicrosecond);

// The same tree where only the 100 groups process.
static void BM_FrameOver10000NodesHundredProcessing(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameOver10000NodesHundredProcessing)->Unit(benchmark::kMicrosecond);

static void BM_DeferredCalls(benchmark::State& state) {
    SceneTree tree;
    auto* target = new Node();
    tree.Root()->AddChild(target);
    int64_t ran = 0;
    const int batch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) target->CallDeferred([&ran] { ++ran; });
        Deferred::Flush();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_DeferredCalls)->Unit(benchmark::kMicrosecond);

static void BM_DeferredCallsFromAWorker(benchmark::State& state) {
    SceneTree tree;
    auto* target = new Node();
    tree.Root()->AddChild(target);
    int64_t ran = 0;
    const int batch = 1000;
    for (auto _ : state) {
        auto id = WorkerThreadPool::Singleton().AddTask([&] {
            for (int i = 0; i < batch; ++i) target->CallDeferred([&ran] { ++ran; });
        });
        WorkerThreadPool::Singleton().WaitForTaskCompletion(id);
        Deferred::Flush();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_DeferredCallsFromAWorker)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
