#pragma once
// The boundary where the engine calls into game code (a node's _Process, _Draw, _Ready, input callbacks,
// deferred calls, timers): an exception thrown there is logged and goes no further, so one faulty node never
// takes the client down. Each callback and message is logged once, not every frame.
#include <exception>
#include <string>

namespace engine {

class Object;

// Logs "[engine] <callback> of <target> failed: <what>" once per callback, target class and message.
void ReportCallbackFailure(const char* callback, const Object* target, const char* what);

template <class F> void GuardCallback(const char* callback, const Object* target, F&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        ReportCallbackFailure(callback, target, e.what());
    } catch (...) {
        ReportCallbackFailure(callback, target, "unknown exception");
    }
}

} // namespace engine
