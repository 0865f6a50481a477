// Raising the other client's window over X11, against a private Xvfb server. The test plays the window
// manager and the client already open: it publishes the client list and receives the map and activation
// requests. The window functions run in a child process, the client that finds another one open: they keep
// the first display they open for the life of the process, so calling them here would leave every later
// test of this program (and every child it forks) on this test's connection and server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/InstanceGuard.h"
#include "engine/platform/linux/User32.h"
#include "engine/scene/Viewport.h"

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
        if (const char* display = std::getenv("DISPLAY")) _display = display;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        _wm = XOpenDisplay(nullptr);
        ASSERT_NE(_wm, nullptr);
        _root = DefaultRootWindow(_wm);
        XSelectInput(_wm, _root, SubstructureRedirectMask);
        XSync(_wm, False);
    }
    void TearDown() override {
        if (_wm) XCloseDisplay(_wm);
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
        // Later tests never see this test's server, which is gone.
        if (_display) setenv("DISPLAY", _display->c_str(), 1);
        else unsetenv("DISPLAY");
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

    // The client that finds another one open: a child process that waits until the windows are listed,
    // then runs `body` on a connection of its own. Its checks fail the test through its exit code.
    class ClientProcess {
    public:
        explicit ClientProcess(const std::function<void()>& body) {
            if (pipe(_go) != 0) return;
            _pid = fork();
            if (_pid == 0) {
                close(_go[1]);
                char c;
                if (read(_go[0], &c, 1) != 1) _exit(3);
                if (!U::Available()) _exit(2);
                const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
                const int before = result->total_part_count();
                body();
                for (int i = before; i < result->total_part_count(); ++i)
                    if (result->GetTestPartResult(i).failed()) _exit(1);
                _exit(0);
            }
            close(_go[0]);
        }
        ~ClientProcess() { Run(); }
        ClientProcess(const ClientProcess&) = delete;
        ClientProcess& operator=(const ClientProcess&) = delete;

        unsigned long Pid() const { return static_cast<unsigned long>(_pid); }
        // Lets the client go and waits for it: 0 when its checks held, 1 when one failed (printed above),
        // 2 when it found no display.
        int Run() {
            if (_pid <= 0) return -1;
            (void)!write(_go[1], "x", 1);
            close(_go[1]);
            int status = 0;
            waitpid(_pid, &status, 0);
            _pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

    private:
        pid_t _pid = -1;
        int _go[2] = {-1, -1};
    };

    struct Requests {
        std::vector<Window> mapped, activated;
    };
    // What reached the window manager once the client has ended. Its calls sync before they return, so one
    // round trip here brings every request they caused, wanted or not; waiting for `expected` requests is
    // only a guard.
    Requests Collect(size_t expected) {
        Requests r;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            XSync(_wm, False);
            while (XPending(_wm)) {
                XEvent e;
                XNextEvent(_wm, &e);
                if (e.type == MapRequest) r.mapped.push_back(e.xmaprequest.window);
                if (e.type == ClientMessage && e.xclient.message_type == A("_NET_ACTIVE_WINDOW"))
                    r.activated.push_back(e.xclient.window);
            }
            if (r.mapped.size() + r.activated.size() >= expected || std::chrono::steady_clock::now() > end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return r;
    }

    pid_t _server = -1;
    std::optional<std::string> _display; // the one the program was started with
    Display* _wm = nullptr;
    Window _root = 0;
    std::vector<unsigned long> _clients;
};

// The test process is the client already open; the child is this client.
const unsigned long Other = static_cast<unsigned long>(getpid());
const unsigned long Third = 1; // yet another process

void FocusOther() { InstanceGuard_Win32::FocusOther("Morvek"); }

} // namespace

TEST_F(FocusOtherTest, RestoresAndActivatesOnlyTheOtherClientsVisibleWindowWithTheExactTitle) {
    ClientProcess self(FocusOther);
    Client("Morvek", self.Pid(), NormalState); // this client's own window
    Client("Morvek", Other, WithdrawnState);   // not visible
    Client("Morvek - editor", Other, NormalState);
    Window wanted = Client("Morvek", Other, IconicState);
    Client("Morvek", Third, NormalState); // after the first match: never looked at

    ASSERT_EQ(self.Run(), 0);
    Requests r = Collect(2);
    EXPECT_EQ(r.mapped, std::vector<Window>{wanted});
    EXPECT_EQ(r.activated, std::vector<Window>{wanted});
}

TEST_F(FocusOtherTest, AShownWindowIsActivatedWithoutRestoringAndAMissingOneIsNoError) {
    ASSERT_EQ(ClientProcess(FocusOther).Run(), 0); // no client list yet
    EXPECT_TRUE(Collect(0).activated.empty());

    Window wanted = Client("Morvek", Other, NormalState);
    ASSERT_EQ(ClientProcess(FocusOther).Run(), 0);
    Requests r = Collect(1);
    EXPECT_TRUE(r.mapped.empty());
    EXPECT_EQ(r.activated, std::vector<Window>{wanted});
}

TEST_F(FocusOtherTest, TitlesAreReadIntoTheBufferItsCapacityAllows) {
    std::string longTitle = "Morvek — " + std::string(70, 'x');
    Window w = Client(longTitle, Other, NormalState);
    auto readsTheWindow = [w] {
        char32_t buffer[InstanceGuard_Win32::TitleCapacity];
        EXPECT_EQ(U::GetWindowTextW(w, buffer, InstanceGuard_Win32::TitleCapacity), 63);
        EXPECT_EQ(buffer[7], U'—');
        EXPECT_EQ(buffer[63], 0u);
        uint32_t pid = 0;
        U::GetWindowThreadProcessId(w, &pid);
        EXPECT_EQ(pid, Other);
        EXPECT_FALSE(U::IsIconic(w));
        EXPECT_TRUE(U::IsWindowVisible(w));
    };
    EXPECT_EQ(ClientProcess(readsTheWindow).Run(), 0);
    XDestroyWindow(_wm, w);
    XSync(_wm, False);
    // A window that is gone answers nothing instead of ending the process.
    auto findsNothing = [w] {
        char32_t buffer[InstanceGuard_Win32::TitleCapacity];
        EXPECT_EQ(U::GetWindowTextW(w, buffer, InstanceGuard_Win32::TitleCapacity), 0);
        EXPECT_FALSE(U::IsWindowVisible(w));
    };
    EXPECT_EQ(ClientProcess(findsNothing).Run(), 0);
}
