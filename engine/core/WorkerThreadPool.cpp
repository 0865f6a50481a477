/*
 * Runs queued functions on a fixed set of threads. AddTask records an id as unfinished, queues the
 * function and wakes one worker, which takes the oldest task, runs it and marks its id as done.
 * One mutex guards the queue, the id map and the stop flag. An id stays in the map until
 * WaitForTaskCompletion removes it.
 */
#include "engine/core/WorkerThreadPool.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/core/Concurrency.h"
#include "engine/core/GD.h"

namespace engine {

WorkerThreadPool& WorkerThreadPool::Singleton() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 2,
    // and 16 into 8.
    static WorkerThreadPool pool(std::clamp(int(std::thread::hardware_concurrency()), 2, 8));
    return pool;
}

WorkerThreadPool::WorkerThreadPool(int threads) {
    threads = std::max(threads, 1);
    // Started in the body because Work uses members that are declared, and so initialised, after
    // _threads.
    for (int i = 0; i < threads; ++i) _threads.emplace_back([this] { Work(); });
}

WorkerThreadPool::~WorkerThreadPool() {
    {
        std::lock_guard g(_lock);
        // Set under the lock, so a worker can't miss the wake-up between testing its condition and
        // going to sleep.
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
}

WorkerThreadPool::TaskId WorkerThreadPool::AddTask(std::function<void()> task, const std::string& description) {
    TaskId id;
    {
        std::lock_guard g(_lock);
        id = _nextId++;
        _tasks[id] = false;
        _queue.push_back({id, std::move(task), description});
    }
    _wake.notify_one();
    return id;
}

// Also false for an id that is unknown or already awaited.
bool WorkerThreadPool::IsTaskCompleted(TaskId id) const {
    std::lock_guard g(_lock);
    auto it = _tasks.find(id);
    return it != _tasks.end() && it->second;
}

Error WorkerThreadPool::WaitForTaskCompletion(TaskId id) {
    std::unique_lock g(_lock);
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return Error::DoesNotExist;
    // The wait releases the lock so a worker can set the flag. The id is looked up again each time
    // because an AddTask meanwhile may rehash the map and invalidate `it`.
    _done.wait(g, [&] { return _tasks[id]; });
    _tasks.erase(id);
    return Error::Ok;
}

void WorkerThreadPool::Work() {
    Threads::SetCurrentThreadName("worker");
    while (true) {
        Task task;
        {
            std::unique_lock g(_lock);
            _wake.wait(g, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return; // stopping, and nothing left to run
            task = std::move(_queue.front());
            _queue.pop_front();
        }
        try {
            // Runs without the lock, so a task may itself add tasks. An empty function is skipped
            // and still completes.
            if (task.fn) task.fn();
        } catch (const std::exception& e) {
            GD::PushError("[engine] worker task '" + task.description + "' failed: " + e.what());
        } catch (...) {
            GD::PushError("[engine] worker task '" + task.description + "' failed");
        }
        {
            std::lock_guard g(_lock);
            auto it = _tasks.find(task.id);
            if (it != _tasks.end()) it->second = true;
        }
        // Waiters for different ids share this condition; waking just one might pick the wrong
        // one.
        _done.notify_all();
    }
}

} // namespace engine
