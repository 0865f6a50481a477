#pragma once
// Operating-system queries: the command line, the machine id, features, processes, alerts, environment.
#include <functional>
#include <string>
#include <vector>

namespace engine::OS {

// The host's own arguments (before "--") and the user arguments that follow "--".
std::vector<std::string> GetCmdlineArgs();
std::vector<std::string> GetCmdlineUserArgs();
void SetCmdlineArgsInternal(std::vector<std::string> args, std::vector<std::string> userArgs);

// The machine's id from /etc/machine-id (or /var/lib/dbus/machine-id); empty when neither is readable.
std::string GetUniqueId();
void SetMachineIdPathsForTests(std::vector<std::string> paths); // empty restores the system paths

std::string GetName(); // "Linux"
bool IsDebugBuild();
// "editor" (when the host runs with --editor), "linux", "pc", "debug" or "release".
bool HasFeature(const std::string& feature);
void SetFeatureInternal(const std::string& feature, bool enabled);

std::string GetExecutablePath();
int GetProcessId();

// Starts `path` with `args` as its arguments, never through a shell; a path without '/' is looked up
// in PATH. Returns the child's pid, or -1 when it cannot start. The child is not waited for.
int CreateProcess(const std::string& path, const std::vector<std::string>& args, bool openConsole = false);
// Reaps the child when it has ended.
bool IsProcessRunning(int pid);

// A blocking message box when there is a display, standard error otherwise.
void Alert(const std::string& text, const std::string& title = "Alert!");
// The display sets how it shows an alert; the handler answers false when it cannot (no window),
// and the text then goes to standard error. Null drops the handler.
using AlertHandler = std::function<bool(const std::string& text, const std::string& title)>;
void SetAlertHandler(AlertHandler handler);

std::string GetEnvironment(const std::string& name); // empty when unset
bool HasEnvironment(const std::string& name);

} // namespace engine::OS
