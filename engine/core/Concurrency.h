#pragma once
// Small concurrency helpers: an unbounded queue for handing results to the main thread, a bounded
// blocking queue with completion (a writer thread's outbox), and thread names.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

namespace Threads {
// Shown by debuggers and `top -H` ("net-read", "net-write"); at most 15 bytes are kept.
void SetCurrentThreadName(const std::string& name);
} // namespace Threads

// Unbounded, many producers and consumers, never blocks.
template <typename T> class ConcurrentQueue {
public:
    void Enqueue(T item) {
        std::lock_guard g(_lock);
        _items.push_back(std::move(item));
    }
    bool TryDequeue(T& out) {
        std::lock_guard g(_lock);
        if (_items.empty()) return false;
        out = std::move(_items.front());
        _items.pop_front();
        return true;
    }
    size_t Count() const {
        std::lock_guard g(_lock);
        return _items.size();
    }
    bool IsEmpty() const { return Count() == 0; }
    void Clear() {
        std::lock_guard g(_lock);
        _items.clear();
    }

private:
    mutable std::mutex _lock;
    std::deque<T> _items;
};

// Bounded: Add blocks while the queue is full; Take blocks while it is empty. After Complete, Add
// refuses new items and Take drains what is left, then returns false, waking every waiter.
template <typename T> class BlockingQueue {
public:
    explicit BlockingQueue(size_t capacity) : _capacity(capacity ? capacity : 1) {}

    // False (the item is dropped) once the queue is completed.
    bool Add(T item) {
        std::unique_lock g(_lock);
        _notFull.wait(g, [&] { return _completed || _items.size() < _capacity; });
        if (_completed) return false;
        _items.push_back(std::move(item));
        _notEmpty.notify_one();
        return true;
    }
    // Never blocks: false when full or completed.
    bool TryAdd(T item) {
        std::lock_guard g(_lock);
        if (_completed || _items.size() >= _capacity) return false;
        _items.push_back(std::move(item));
        _notEmpty.notify_one();
        return true;
    }
    // False once the queue is completed and empty.
    bool Take(T& out) {
        std::unique_lock g(_lock);
        _notEmpty.wait(g, [&] { return _completed || !_items.empty(); });
        return PopLocked(out);
    }
    // Waits at most `timeout` (zero: does not wait).
    template <typename Rep, typename Period> bool TryTake(T& out, std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock g(_lock);
        _notEmpty.wait_for(g, timeout, [&] { return _completed || !_items.empty(); });
        return PopLocked(out);
    }
    bool TryTake(T& out) { return TryTake(out, std::chrono::milliseconds(0)); }

    void Complete() {
        {
            std::lock_guard g(_lock);
            _completed = true;
        }
        _notEmpty.notify_all();
        _notFull.notify_all();
    }
    bool IsAddingCompleted() const {
        std::lock_guard g(_lock);
        return _completed;
    }
    // Completed and drained.
    bool IsCompleted() const {
        std::lock_guard g(_lock);
        return _completed && _items.empty();
    }
    size_t Count() const {
        std::lock_guard g(_lock);
        return _items.size();
    }
    size_t Capacity() const { return _capacity; }

private:
    bool PopLocked(T& out) {
        if (_items.empty()) return false;
        out = std::move(_items.front());
        _items.pop_front();
        _notFull.notify_one();
        return true;
    }

    const size_t _capacity;
    mutable std::mutex _lock;
    std::condition_variable _notEmpty, _notFull;
    std::deque<T> _items;
    bool _completed = false;
};

} // namespace engine
