// Raising the other client's window over X11, against a private Xvfb server. The test plays the window
// manager: it publishes the client list and receives the map and activation requests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "App/InstanceGuard.h"
#include "engine/platform/linux/User32.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using Morvek::App::InstanceGuard_Win32;
namespace U = engine::platform::User32;

namespace {

class FocusOtherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed (scripts/setup)";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        _server = fork();
        if (_server == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        _wm = XOpenDisplay(nullptr);
        ASSERT_NE(_wm, nullptr);
        _root = DefaultRootWindow(_wm);
        XSelectInput(_wm, _root, SubstructureRedirectMask);
        XSync(_wm, False);
        ASSERT_TRUE(U::Available());
    }
    void TearDown() override {
        if (_wm) XCloseDisplay(_wm);
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
    }

    Atom A(const char* name) { return XInternAtom(_wm, name, False); }

    // A managed top-level window as the window manager would list it.
    Window Client(const std::string& title, unsigned long pid, long wmState) {
        Window w = XCreateSimpleWindow(_wm, _root, 0, 0, 50, 50, 0, 0, 0);
        XChangeProperty(_wm, w, A("_NET_WM_NAME"), A("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
        XChangeProperty(_wm, w, A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        long state[2] = {wmState, 0};
        XChangeProperty(_wm, w, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(state), 2);
        _clients.push_back(w);
        XChangeProperty(_wm, _root, A("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(_clients.data()), int(_clients.size()));
        XSync(_wm, False);
        return w;
    }

    struct Requests {
        std::vector<Window> mapped, activated;
    };
    // What reached the window manager: waits for `expected` requests (at most 3 s), then a little longer for
    // any that should not come.
    Requests Collect(size_t expected) {
        Requests r;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool settling = false;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(_wm)) {
                XEvent e;
                XNextEvent(_wm, &e);
                if (e.type == MapRequest) r.mapped.push_back(e.xmaprequest.window);
                if (e.type == ClientMessage && e.xclient.message_type == A("_NET_ACTIVE_WINDOW"))
                    r.activated.push_back(e.xclient.window);
            }
            if (!settling && r.mapped.size() + r.activated.size() >= expected) {
                settling = true;
                end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return r;
    }

    pid_t _server = -1;
    Display* _wm = nullptr;
    Window _root = 0;
    std::vector<unsigned long> _clients;
};

const unsigned long Self = static_cast<unsigned long>(getpid());
const unsigned long Other = Self + 1;

} // namespace

TEST_F(FocusOtherTest, RestoresAndActivatesOnlyTheOtherClientsVisibleWindowWithTheExactTitle) {
    Client("Morvek", Self, NormalState);        // this process
    Client("Morvek", Other, WithdrawnState);    // not visible
    Client("Morvek - editor", Other, NormalState);
    Window wanted = Client("Morvek", Other, IconicState);
    Client("Morvek", Other + 1, NormalState); // after the first match: never looked at

    InstanceGuard_Win32::FocusOther("Morvek");
    Requests r = Collect(2);
    EXPECT_EQ(r.mapped, std::vector<Window>{wanted});
    EXPECT_EQ(r.activated, std::vector<Window>{wanted});
}

TEST_F(FocusOtherTest, AShownWindowIsActivatedWithoutRestoringAndAMissingOneIsNoError) {
    InstanceGuard_Win32::FocusOther("Morvek"); // no client list yet
    EXPECT_TRUE(Collect(0).activated.empty());

    Window wanted = Client("Morvek", Other, NormalState);
    InstanceGuard_Win32::FocusOther("Morvek");
    Requests r = Collect(1);
    EXPECT_TRUE(r.mapped.empty());
    EXPECT_EQ(r.activated, std::vector<Window>{wanted});
}

TEST_F(FocusOtherTest, TitlesAreReadIntoTheBufferItsCapacityAllows) {
    std::string longTitle = "Morvek — " + std::string(70, 'x');
    Window w = Client(longTitle, Other, NormalState);
    char32_t buffer[InstanceGuard_Win32::TitleCapacity];
    EXPECT_EQ(U::GetWindowTextW(w, buffer, InstanceGuard_Win32::TitleCapacity), 63);
    EXPECT_EQ(buffer[7], U'—');
    EXPECT_EQ(buffer[63], 0u);
    uint32_t pid = 0;
    U::GetWindowThreadProcessId(w, &pid);
    EXPECT_EQ(pid, Other);
    EXPECT_FALSE(U::IsIconic(w));
    EXPECT_TRUE(U::IsWindowVisible(w));
    XDestroyWindow(_wm, w);
    XSync(_wm, False);
    // A window that is gone answers nothing instead of ending the process.
    EXPECT_EQ(U::GetWindowTextW(w, buffer, InstanceGuard_Win32::TitleCapacity), 0);
    EXPECT_FALSE(U::IsWindowVisible(w));
}
