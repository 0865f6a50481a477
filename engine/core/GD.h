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

// Also writes every line, with its date and time, to the file `path`, beside the terminal output. The files
// of earlier runs move along ("morvek.log" becomes "morvek.1.log", and so on) so that `keep` runs are kept.
// Lines are buffered and written by a thread of the log's own, so no caller waits on the disk; errors are
// written out at once. Opening a file while one is open does nothing.
inline constexpr int DefaultLogRuns = 5;
void OpenLogFile(const std::string& path, int keep = DefaultLogRuns);
// Writes what is still buffered and closes the file (also done at exit and, where possible, on a crash).
void CloseLogFile();
// The file of an earlier run: 0 is `path` itself, 1 the run before, ...
std::string LogFileOfRun(const std::string& path, int run);
} // namespace GD

} // namespace engine
