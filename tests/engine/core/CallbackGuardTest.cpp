/*
 * Checks that an exception thrown in a node callback, a deferred call or a guarded function is
 * caught and logged while the work behind it goes on. The fixture collects the error lines through
 * a GD sink, and the tests count the lines that contain a given piece of text. Faulty throws from
 * the callbacks whose flags are set, so a broken and a healthy node can run side by side in one
 * tree.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Deferred.h"
#include "engine/core/GD.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {

// A node whose callbacks throw on request and count what ran.
class Faulty : public Node2D {
public:
    bool throwReady = false, throwProcess = false, throwDraw = false;
    int processed = 0;

    void _Ready() override {
        if (throwReady) throw std::runtime_error("ready broke");
    }
    void _Process(double) override {
        // Counted before the throw, so a failing call is counted too.
        ++processed;
        if (throwProcess) throw std::runtime_error("process broke");
    }

protected:
    void _Draw() override {
        // Drawn before the throw, so that there is a command whose fate can be checked.
        DrawRect(Rect2(0, 0, 4, 4), Color::White());
        if (throwDraw) throw std::logic_error("draw broke");
    }
};

class CallbackGuardTest : public ::testing::Test {
protected:
    CallbackGuardTest() {
        // The sink holds a pointer to this fixture, so the destructor has to take it away before
        // the fixture is gone.
        GD::SetSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    ~CallbackGuardTest() override { GD::SetSink(nullptr); }
    int Count(const std::string& part) const {
        int n = 0;
        // Adds 1 for a line that contains the text, however often the text occurs in it.
        for (const auto& e : errors) n += e.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> errors;
};

} // namespace

TEST_F(CallbackGuardTest, AThrowingCallbackIsLoggedOnceAndTheFrameGoesOn) {
    SceneTree tree;
    auto* bad = new Faulty();
    bad->throwReady = bad->throwProcess = bad->throwDraw = true;
    auto* good = new Faulty();
    // The faulty node goes in first, so the good one has its turn after a failure.
    tree.Root()->AddChild(bad);
    tree.Root()->AddChild(good);
    for (int i = 0; i < 5; ++i) {
        bad->QueueRedraw();
        tree.ProcessFrame(0.016);
        CanvasItem::RunPendingRedrawsInternal();
    }
    EXPECT_EQ(good->processed, 5) << "the nodes after the faulty one still run";
    EXPECT_EQ(bad->processed, 5);
    EXPECT_EQ(Count("[engine] _Ready of (anonymous namespace)::Faulty failed: ready broke"), 1) << "named by its class";
    EXPECT_EQ(Count("[engine] _Process of"), 1) << "once, not every frame";
    EXPECT_EQ(Count("process broke"), 1);
    EXPECT_EQ(Count("_Draw of"), 1);
    EXPECT_EQ(Count("draw broke"), 1);
    EXPECT_EQ(bad->GetCommandsInternal().size(), 1u) << "what was drawn before the throw stays";
}

TEST_F(CallbackGuardTest, ADeferredCallThatThrowsLetsTheRestRun) {
    int ran = 0;
    Deferred::Post(0, [] { throw std::runtime_error("deferred broke"); });
    // Queued behind the throwing call, so it runs if the flush carries on after the exception.
    Deferred::Post(0, [&] { ++ran; });
    Deferred::Flush();
    EXPECT_EQ(ran, 1);
    // No object belongs to this call, its id being 0, so the line says "a call" where a class name
    // would stand.
    EXPECT_EQ(Count("[engine] deferred call of a call failed: deferred broke"), 1);
}

TEST_F(CallbackGuardTest, AnythingThrownIsCaught) {
    // An int is no std::exception and has no message, which is why the log says "unknown
    // exception".
    GuardCallback("test", nullptr, [] { throw 42; });
    EXPECT_EQ(Count("[engine] test of a call failed: unknown exception"), 1);
}
