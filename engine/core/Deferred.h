#pragma once
// The queue of deferred calls, flushed on the main thread once per frame.
#include <functional>

#include "engine/core/Variant.h"

namespace engine::Deferred {
// Thread-safe. A call bound to an object (target != 0) is dropped if that object is gone.
void Post(ObjectId target, std::function<void()> fn);
// Runs every queued call in order, including calls queued while flushing. Main thread only.
// Returns how many ran.
size_t Flush();
size_t Pending();
} // namespace engine::Deferred
