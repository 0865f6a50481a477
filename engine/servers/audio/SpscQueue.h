#pragma once
// A fixed-capacity queue for one producer thread and one consumer thread. Push and Pop never
// allocate or lock, so the audio callback can use it.
#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <typename T, size_t Capacity> class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer only. False when full (the item is not taken).
    bool Push(const T& item) {
        size_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) >= Capacity) return false;
        _items[head & (Capacity - 1)] = item;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }
    // Consumer only. False when empty.
    bool Pop(T& out) {
        size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) return false;
        out = _items[tail & (Capacity - 1)];
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }
    size_t SizeApprox() const { return _head.load(std::memory_order_acquire) - _tail.load(std::memory_order_acquire); }

private:
    std::array<T, Capacity> _items{};
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

} // namespace engine
