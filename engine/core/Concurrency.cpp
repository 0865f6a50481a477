/*
 * Names the calling thread, cutting names to Linux's 15 bytes plus terminator.
 */
#include "engine/core/Concurrency.h"

#include <pthread.h>

namespace engine::Threads {

void SetCurrentThreadName(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

} // namespace engine::Threads
