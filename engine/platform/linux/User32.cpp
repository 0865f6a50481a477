/*
 * Answers Win32-style window queries from X11 window properties, and turns restore and activate
 * calls into X requests. The calls share the one connection from Dpy() and give up early without
 * it. Those that touch a window put an ErrorTrap in place first, because the id they are given may
 * already be stale. Reads go through Property, which yields an empty vector for a missing
 * property, so callers test for empty rather than for an error.
 */
#include "engine/platform/linux/User32.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/StringUtil.h"

namespace engine::platform::User32 {

namespace {

std::mutex gLock;
Display* gDisplay = nullptr;
// Kept apart from gDisplay, since a null pointer alone cannot tell "not tried yet" from "tried and
// failed".
bool gTried = false;

// One connection for the process, opened on first use; a missing display is remembered.
Display* Dpy() {
    std::lock_guard g(gLock);
    if (!gTried) {
        gTried = true;
        const char* name = std::getenv("DISPLAY");
        if (name && *name) gDisplay = XOpenDisplay(nullptr);
    }
    return gDisplay;
}

Atom A(Display* d, const char* name) { return XInternAtom(d, name, False); }

// A window may vanish between two calls: its errors are ignored while one of our calls runs, instead of
// Xlib's default handler ending the process. The previous handler is back afterwards.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d) : _d(d), _old(XSetErrorHandler(IgnoreError)) {}
    ~ErrorTrap() {
        // Xlib queues requests and errors come back later. Waiting for the server here makes
        // errors from the trapped calls arrive while IgnoreError is still installed; without it
        // they would reach the old handler.
        XSync(_d, False);
        XSetErrorHandler(_old);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* _d;
    XErrorHandler _old;
};

// A property's items (format 8, 16 or 32; 32-bit items come back as longs).
template <typename T> std::vector<T> Property(Display* d, Window w, Atom property, Atom type) {
    std::vector<T> out;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so at most 65536 * 4 = 262144 bytes are read and a
    // longer value is cut there.
    if (XGetWindowProperty(d, w, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data) !=
        Success)
        return out;
    if (data && actualType != None) {
        if (format == 32) {
            auto* items = reinterpret_cast<unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i) out.push_back(T(items[i]));
        } else if (format == 8) {
            for (unsigned long i = 0; i < count; ++i) out.push_back(T(data[i]));
        }
    }
    // Xlib allocated the buffer, so it must go back through XFree, even when no item was copied
    // from it.
    if (data) XFree(data);
    return out;
}

// Gives -1 when the property is absent, which matches none of the ICCCM states (withdrawn is 0).
long WmState(Display* d, Window w) {
    auto state = Property<long>(d, w, A(d, "WM_STATE"), A(d, "WM_STATE"));
    return state.empty() ? -1 : state[0];
}

bool HasNetState(Display* d, Window w, const char* flag) {
    Atom wanted = A(d, flag);
    for (Atom a : Property<Atom>(d, w, A(d, "_NET_WM_STATE"), XA_ATOM))
        if (a == wanted) return true;
    return false;
}

// The event goes to the root window, where the window manager listens with these masks; `w` only
// names the window the request is about.
void SendRootMessage(Display* d, Window w, Atom type, long l0, long l1, long l2) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

} // namespace

bool Available() { return Dpy() != nullptr; }

// Walks a copy of the client list, so windows opened or closed by the callback do not disturb the
// loop. Stopping early still returns true; false means there is no display.
bool EnumWindows(const WNDENUMPROC& callback) {
    Display* d = Dpy();
    if (!d) return false;
    ErrorTrap trap(d);
    auto clients = Property<Window>(d, DefaultRootWindow(d), A(d, "_NET_CLIENT_LIST"), XA_WINDOW);
    for (Window w : clients)
        if (!callback(HWND(w))) break;
    return true;
}

uint32_t GetWindowThreadProcessId(HWND window, uint32_t* processId) {
    uint32_t pid = 0;
    if (Display* d = Dpy()) {
        ErrorTrap trap(d);
        auto value = Property<unsigned long>(d, Window(window), A(d, "_NET_WM_PID"), XA_CARDINAL);
        if (!value.empty()) pid = uint32_t(value[0]);
    }
    if (processId) *processId = pid;
    return 0;
}

bool IsWindowVisible(HWND window) {
    Display* d = Dpy();
    if (!d) return false;
    ErrorTrap trap(d);
    long state = WmState(d, Window(window));
    // WM_STATE is asked first because a minimised window is normally unmapped and the map state
    // below would call it hidden. That test serves windows without a WM_STATE.
    if (state == NormalState || state == IconicState) return true;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, Window(window), &attributes) && attributes.map_state == IsViewable;
}

int GetWindowTextW(HWND window, char32_t* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // Terminated before anything can fail, so the caller gets an empty string when there is no
    // display.
    buffer[0] = 0;
    Display* d = Dpy();
    if (!d) return 0;
    ErrorTrap trap(d);
    auto bytes = Property<unsigned char>(d, Window(window), A(d, "_NET_WM_NAME"), A(d, "UTF8_STRING"));
    if (bytes.empty()) bytes = Property<unsigned char>(d, Window(window), XA_WM_NAME, XA_STRING);
    std::string text(bytes.begin(), bytes.end());
    int n = 0;
    for (char32_t c : Str::ToUtf32(text)) {
        // Keeps one place for the terminator: with maxCount 4, "abcdef" gives "abc" plus 0 and
        // returns 3.
        if (n >= maxCount - 1) break;
        buffer[n++] = c;
    }
    buffer[n] = 0;
    return n;
}

bool IsIconic(HWND window) {
    Display* d = Dpy();
    if (!d) return false;
    ErrorTrap trap(d);
    return WmState(d, Window(window)) == IconicState || HasNetState(d, Window(window), "_NET_WM_STATE_HIDDEN");
}

bool ShowWindow(HWND window, int command) {
    Display* d = Dpy();
    if (!d || command != SW_RESTORE) return false;
    ErrorTrap trap(d);
    XMapRaised(d, Window(window));
    XFlush(d);
    return true;
}

// True means the requests were sent, not that the window now has the focus.
bool SetForegroundWindow(HWND window) {
    Display* d = Dpy();
    if (!d) return false;
    ErrorTrap trap(d);
    // Source 1: a normal application asking; the window manager decides.
    SendRootMessage(d, Window(window), A(d, "_NET_ACTIVE_WINDOW"), 1, CurrentTime, 0);
    XRaiseWindow(d, Window(window));
    XFlush(d);
    return true;
}

} // namespace engine::platform::User32
