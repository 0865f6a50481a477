/*
 * Turns a failure caught by GuardCallback into one log line made of the callback, the target's
 * readable class name and the message, and drops a line already logged in this run.
 */
#include "engine/core/CallbackGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <typeinfo>

#include "engine/core/GD.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// "Morvek::Game::RainFx" rather than the mangled name.
std::string KindOf(const Object* target) {
    if (!target) return "a call";
    const char* mangled = typeid(*target).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // The demangled text is malloc'ed, hence free, which also accepts the null left by a failed
    // demangling.
    std::free(plain);
    return out;
}
} // namespace

void ReportCallbackFailure(const char* callback, const Object* target, const char* what) {
    static std::mutex lock;
    static std::set<std::string> seen;
    const std::string kind = KindOf(target);
    std::string line = std::string("[engine] ") + callback + " of " + kind + " failed: " + (what ? what : "");
    {
        std::lock_guard g(lock);
        // Only the set needs the lock; PushError runs after it is released.
        if (!seen.insert(line).second) return;
    }
    GD::PushError(line);
}

} // namespace engine
