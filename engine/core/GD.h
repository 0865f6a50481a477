#pragma once
// Logging on the print, warning and error channels; thread-safe. Lines carry their own "[tag] ".
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace GD {
void Print(const std::string& line);
void PushWarning(const std::string& line);
void PushError(const std::string& line);
// Tests and the host can watch every line; pass an empty function to stop. Called under the log lock.
using Sink = std::function<void(LogLevel, const std::string&)>;
void SetSink(Sink sink);
// While quiet, lines reach only the sink (tests that expect errors keep the output readable).
void SetQuiet(bool quiet);
} // namespace GD

} // namespace engine
