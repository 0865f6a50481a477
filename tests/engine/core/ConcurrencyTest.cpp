/*
 * Checks the thread pool and the two queues that pass work between threads. Tasks run on worker
 * threads, waiting on a task id gives a point after which its effects can be read, and results for
 * nodes go back to the main thread as deferred calls. The queue tests depend on joining their
 * threads before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Concurrency.h"
#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/core/WorkerThreadPool.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

TEST(WorkerThreadPool, RunsEveryTaskAndReportsCompletion) {
    WorkerThreadPool pool(3);
    std::atomic<int> sum{0};
    std::vector<WorkerThreadPool::TaskId> ids;
    for (int i = 1; i <= 100; ++i) ids.push_back(pool.AddTask([&sum, i] { sum += i; }));
    for (auto id : ids) EXPECT_EQ(pool.WaitForTaskCompletion(id), Error::Ok);
    // Each task adds its own number and all have been waited for: 100 * 101 / 2 = 5050.
    EXPECT_EQ(sum.load(), 5050);
    EXPECT_EQ(pool.WaitForTaskCompletion(ids[0]), Error::DoesNotExist); // already awaited
    EXPECT_FALSE(pool.IsTaskCompleted(123456));
}

TEST(WorkerThreadPool, ATaskThatThrowsIsLoggedAndStillCompletes) {
    // With a single worker, the second task can run only if the thread outlived the exception.
    WorkerThreadPool pool(1);
    GD::SetQuiet(true);
    auto id = pool.AddTask([] { throw std::runtime_error("boom"); }, "probe");
    EXPECT_EQ(pool.WaitForTaskCompletion(id), Error::Ok);
    GD::SetQuiet(false);
    std::atomic<bool> ran{false};
    auto next = pool.AddTask([&] { ran = true; });
    pool.WaitForTaskCompletion(next);
    EXPECT_TRUE(ran);
}

TEST(WorkerThreadPool, ResultsReachTheMainThreadThroughDeferredCalls) {
    SceneTree tree;
    auto* screen = new Node();
    tree.Root()->AddChild(screen);
    auto* gone = new Node();
    tree.Root()->AddChild(gone);
    int got = 0;
    // The worker just posts the inner function; it runs in ProcessFrame on the main thread, so got
    // can be a plain int.
    auto a = WorkerThreadPool::Singleton().AddTask([&, screen] { screen->CallDeferred([&] { got += 1; }); });
    auto b = WorkerThreadPool::Singleton().AddTask([&, gone] { gone->CallDeferredByName("Nothing"); });
    // Both waits come before Free, because a worker may still be using the node's pointer until
    // its task has ended.
    WorkerThreadPool::Singleton().WaitForTaskCompletion(a);
    WorkerThreadPool::Singleton().WaitForTaskCompletion(b);
    gone->Free(); // the late result must be dropped, not run on freed memory
    tree.ProcessFrame(0.016);
    EXPECT_EQ(got, 1);
}

TEST(BlockingQueue, WritersBlockWhenFullAndReadersWakeOnCompletion) {
    BlockingQueue<int> q(2);
    EXPECT_TRUE(q.Add(1));
    EXPECT_TRUE(q.Add(2));
    EXPECT_FALSE(q.TryAdd(3));
    std::atomic<bool> added{false};
    // The writer may start before or after the Take below. It either waits for room or finds it,
    // and the result is the same.
    std::thread writer([&] { added = q.Add(3); });
    int v = 0;
    ASSERT_TRUE(q.Take(v)); // makes room; the writer goes on
    EXPECT_EQ(v, 1);
    writer.join();
    EXPECT_TRUE(added);
    // Two were queued, 1 was taken and 3 was added, so 2 and 3 remain.
    EXPECT_EQ(q.Count(), 2u);

    std::atomic<int> taken{0};
    std::atomic<bool> readerDone{false};
    std::thread reader([&] {
        int x;
        while (q.Take(x)) taken++;
        readerDone = true;
    });
    // Ends the reader's loop: Take still hands out the two queued values and then returns false
    // instead of waiting for more.
    q.Complete();
    reader.join();
    EXPECT_TRUE(readerDone);
    EXPECT_EQ(taken.load(), 2); // what was queued is drained first
    EXPECT_TRUE(q.IsCompleted());
    EXPECT_FALSE(q.Add(4));
    EXPECT_FALSE(q.TryTake(v, std::chrono::milliseconds(1)));
}

TEST(BlockingQueue, CompletionWakesABlockedWriter) {
    BlockingQueue<int> q(1);
    q.Add(1);
    std::atomic<int> result{-1};
    // The one place is taken and nobody reads, so Add can return only because of Complete, and
    // then with false. That holds even if Complete comes first.
    std::thread writer([&] { result = q.Add(2) ? 1 : 0; });
    q.Complete();
    writer.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(ConcurrentQueue, ManyProducersLoseNothing) {
    ConcurrentQueue<int> q;
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&q, t] {
            // Each producer has its own range, 0 to 499, 1000 to 1499 and so on, so no two values
            // are alike.
            for (int i = 0; i < 500; ++i) q.Enqueue(t * 1000 + i);
        });
    for (auto& p : producers) p.join();
    // All producers have been joined, so the count is final: 4 * 500 = 2000.
    EXPECT_EQ(q.Count(), 2000u);
    int x, n = 0;
    while (q.TryDequeue(x)) ++n;
    EXPECT_EQ(n, 2000);
    EXPECT_TRUE(q.IsEmpty());
}
