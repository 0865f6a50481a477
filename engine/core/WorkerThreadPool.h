#pragma once
// A fixed set of worker threads for background work (map loads, connects, update checks). Tasks never
// touch engine objects: they hand results back through a concurrent queue or CallDeferred.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Error.h"

namespace engine {

class WorkerThreadPool {
public:
    using TaskId = int64_t;

    // The engine's pool: one thread per core, at least 2 and at most 8.
    static WorkerThreadPool& Singleton();

    explicit WorkerThreadPool(int threads);
    ~WorkerThreadPool(); // runs the queued tasks, then joins
    WorkerThreadPool(const WorkerThreadPool&) = delete;
    WorkerThreadPool& operator=(const WorkerThreadPool&) = delete;

    // Any thread. A task that throws is logged and counts as completed.
    TaskId AddTask(std::function<void()> task, const std::string& description = "");
    bool IsTaskCompleted(TaskId id) const;
    // Blocks until the task has run, then forgets it. DoesNotExist for an unknown or already awaited id.
    Error WaitForTaskCompletion(TaskId id);
    int ThreadCount() const { return int(_threads.size()); }

private:
    struct Task {
        TaskId id;
        std::function<void()> fn;
        std::string description;
    };
    void Work();

    mutable std::mutex _lock;
    std::condition_variable _wake, _done;
    std::deque<Task> _queue;
    std::unordered_map<TaskId, bool> _tasks; // id -> completed
    std::vector<std::thread> _threads;
    TaskId _nextId = 1;
    bool _stopping = false;
};

} // namespace engine
