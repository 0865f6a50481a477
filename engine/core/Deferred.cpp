#include "engine/core/Deferred.h"

#include <deque>
#include <mutex>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Object.h"

namespace engine::Deferred {

namespace {
struct Call {
    ObjectId target;
    std::function<void()> fn;
};
std::mutex gLock;
std::deque<Call> gQueue;
} // namespace

void Post(ObjectId target, std::function<void()> fn) {
    std::lock_guard g(gLock);
    gQueue.push_back({target, std::move(fn)});
}

size_t Flush() {
    size_t ran = 0;
    // Bounded so a call that re-posts itself forever cannot hang the frame.
    for (size_t guard = 0; guard < 1000000; ++guard) {
        Call c;
        {
            std::lock_guard g(gLock);
            if (gQueue.empty()) break;
            c = std::move(gQueue.front());
            gQueue.pop_front();
        }
        if (c.target != 0 && !IsInstanceValid(c.target)) continue;
        GuardCallback("deferred call", nullptr, [&] { c.fn(); });
        ++ran;
    }
    return ran;
}

size_t Pending() {
    std::lock_guard g(gLock);
    return gQueue.size();
}

} // namespace engine::Deferred
