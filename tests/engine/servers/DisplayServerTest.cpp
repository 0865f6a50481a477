/*
 * Drives the static DisplayServer through fake backends, checking which backend a mode selects and
 * which calls reach it. A test registers a factory under a mode's name, calls Initialize, acts
 * through the server or the classes above it, and reads what the fake stored in its static
 * members. Registrations outlive a test: the alert test replaces the factory that the first one
 * left under "offscreen". Initialize must come before the calls that a backend is to answer.
 */
#include <gtest/gtest.h>

#include "engine/core/OS.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"

using namespace engine;

namespace {
// Records what the server asks of it.
class FakeBackend : public NullDisplayBackend {
public:
    // Static because the factory hands the instance to the server; a test sets and reads these
    // without holding it.
    static inline std::string lastTitle;
    static inline int presents = 0;
    static inline bool quitNext = false;
    bool PollEvents() override {
        int ev = 42;
        // The event lives on this stack frame, so a handler must copy what it needs before
        // returning.
        DisplayServer::DispatchRawEvent(&ev);
        return quitNext;
    }
    void Present() override { ++presents; }
    void SetWindowTitle(const std::string& title) override { lastTitle = title; NullDisplayBackend::SetWindowTitle(title); }
};
} // namespace

TEST(DisplayServer, PicksTheBackendRegisteredForTheModeAndForwardsToIt) {
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<FakeBackend>(); });
    ASSERT_TRUE(DisplayServer::Initialize(DisplayMode::Offscreen, "start"));
    EXPECT_NE(dynamic_cast<FakeBackend*>(DisplayServer::Backend()), nullptr);

    int seen = 0;
    DisplayServer::SetRawEventHandler([&](const void* ev) { seen = *static_cast<const int*>(ev); });
    FakeBackend::quitNext = true;
    EXPECT_TRUE(DisplayServer::PollEvents());
    EXPECT_EQ(seen, 42);
    DisplayServer::Present();
    EXPECT_EQ(FakeBackend::presents, 1);

    SceneTree tree;
    tree.Root()->SetTitle("Morvek");
    EXPECT_EQ(FakeBackend::lastTitle, "Morvek");
    EXPECT_EQ(DisplayServer::WindowGetTitle(), "Morvek");

    // The handler refers to the local seen, so it has to go before the test returns; a later
    // dispatch would write to a dead variable.
    DisplayServer::SetRawEventHandler(nullptr);
    DisplayServer::Shutdown();
}

TEST(DisplayServer, NullModeRemembersTheWindowState) {
    ASSERT_TRUE(DisplayServer::Initialize(DisplayMode::Null, "t"));
    EXPECT_NE(dynamic_cast<NullDisplayBackend*>(DisplayServer::Backend()), nullptr);
    DisplayServer::WindowSetMode(WindowMode::Fullscreen);
    EXPECT_EQ(DisplayServer::WindowGetMode(), WindowMode::Fullscreen);
    EXPECT_FALSE(DisplayServer::PollEvents());
    DisplayServer::Shutdown();

    DisplayMode m;
    EXPECT_TRUE(DisplayServer::ParseMode("offscreen", m));
    EXPECT_EQ(m, DisplayMode::Offscreen);
    EXPECT_FALSE(DisplayServer::ParseMode("Window", m));
}

namespace {
// Shows alerts itself, as a window does.
class AlertingBackend : public NullDisplayBackend {
public:
    static inline std::vector<std::string> shown;
    bool ShowAlert(const std::string& text, const std::string& title) override {
        shown.push_back(title + ": " + text);
        return true;
    }
};
} // namespace

TEST(DisplayServer, AlertsShowInTheRunningBackendAndOnStandardErrorWithoutOne) {
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<AlertingBackend>(); });
    ASSERT_TRUE(DisplayServer::Initialize(DisplayMode::Offscreen, "t"));
    testing::internal::CaptureStderr();
    OS::Alert("sin datos", "Morvek");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(AlertingBackend::shown, std::vector<std::string>{"Morvek: sin datos"});

    // The null backend has no message box; neither has a display that was shut down.
    for (bool nullMode : {true, false}) {
        // The first pass replaces the running offscreen backend without a Shutdown in between; the
        // second shuts down the null one.
        if (nullMode) ASSERT_TRUE(DisplayServer::Initialize(DisplayMode::Null, "t"));
        else DisplayServer::Shutdown();
        testing::internal::CaptureStderr();
        OS::Alert("sin datos", "Morvek");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Morvek: sin datos\n") << nullMode;
    }
    // Still one entry, so neither pass reached the earlier fake.
    EXPECT_EQ(AlertingBackend::shown.size(), 1u);
}

TEST(DisplayServer, EachNewTreeInstallsTheRegisteredInputDriver) {
    // Static, so the lambda can count without capturing anything.
    static int installs = 0;
    auto previous = DisplayServer::RegisterInputDriver([] { ++installs; });
    {
        SceneTree first;
        SceneTree second;
    }
    DisplayServer::RegisterInputDriver(previous);
    EXPECT_EQ(installs, 2);
    DisplayServer::InstallInputDriver(); // the build's own driver again, not the test's
    EXPECT_EQ(installs, 2);
}
