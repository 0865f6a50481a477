#pragma once
// The Windows window functions the single-instance guard uses, over X11 and the window manager's EWMH
// properties: the managed client list, each window's process id, name and state, and activation.
// Without an X display every call is a no-op that finds nothing.
#include <cstdint>
#include <functional>

namespace engine::platform::User32 {

using HWND = unsigned long; // an X window id
using WNDENUMPROC = std::function<bool(HWND)>; // return false to stop the enumeration

constexpr int SW_RESTORE = 9;

// True when an X display can be opened ($DISPLAY).
bool Available();

// Calls `callback` for each top-level window the window manager lists, until it returns false.
bool EnumWindows(const WNDENUMPROC& callback);
// Writes the window's process id (_NET_WM_PID; 0 when it has none) and returns the thread id (always 0 here).
uint32_t GetWindowThreadProcessId(HWND window, uint32_t* processId);
// Shown or minimised, as opposed to withdrawn.
bool IsWindowVisible(HWND window);
// The title (_NET_WM_NAME, else WM_NAME) as code points, truncated to maxCount - 1 and terminated;
// returns the number of code points written.
int GetWindowTextW(HWND window, char32_t* buffer, int maxCount);
// Minimised (iconic WM_STATE or _NET_WM_STATE_HIDDEN).
bool IsIconic(HWND window);
// SW_RESTORE maps an iconic window again; other commands are not needed here.
bool ShowWindow(HWND window, int command);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) and raises it.
bool SetForegroundWindow(HWND window);

} // namespace engine::platform::User32
