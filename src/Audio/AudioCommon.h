#pragma once
// Helpers both sound nodes share: looping a whole stream and keeping an exception inside an engine
// callback from reaching the engine.
#include <exception>
#include <string>

#include "engine/core/GD.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioStream;
}

namespace Morvek::Audio {

// Makes a stream loop over its whole length, whatever its kind (applies to playbacks started afterwards).
void LoopWhole(engine::AudioStream& stream);

// Runs a callback body; an exception is logged with the tag and where it happened, and goes no further.
template <class F> void Guarded(const char* tag, const char* where, F&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        engine::GD::PushError(std::string(tag) + where + " failed: " + e.what());
    } catch (...) {
        engine::GD::PushError(std::string(tag) + where + " failed: unknown exception");
    }
}

} // namespace Morvek::Audio
