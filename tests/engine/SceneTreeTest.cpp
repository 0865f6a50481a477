#include <gtest/gtest.h>

#include <thread>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {
// Records every callback it gets into a shared log.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>& log) : _log(log) { SetName(name); }
    void _EnterTree() override { _log.push_back("enter " + Name()); }
    void _Ready() override { _log.push_back("ready " + Name()); }
    void _ExitTree() override { _log.push_back("exit " + Name()); }
    void _Process(double) override {
        _log.push_back("process " + Name());
        if (OnProcess) OnProcess();
    }
    std::function<void()> OnProcess;

private:
    std::vector<std::string>& _log;
};
} // namespace

TEST(SceneTree, EnterIsParentFirstReadyIsChildrenFirstExitIsChildrenFirst) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    a->AddChild(new Probe("B", log));
    a->AddChild(new Probe("C", log));
    tree.Root()->AddChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "ready B", "ready C", "ready A"}));
    log.clear();
    tree.Root()->RemoveChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"exit B", "exit C", "exit A"}));
    delete a;
}

TEST(SceneTree, ProcessRunsInTreeOrder) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    auto* b = new Probe("B", log);
    b->AddChild(new Probe("B1", log));
    a->AddChild(b);
    a->AddChild(new Probe("C", log));
    tree.Root()->AddChild(a);
    log.clear();
    tree.ProcessFrame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"process A", "process B", "process B1", "process C"}));
}

TEST(SceneTree, QueueFreeKeepsNodeUntilEndOfFrameThenFreesSubtree) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    auto* child = new Probe("A1", log);
    a->AddChild(child);
    auto* later = new Probe("Later", log);
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(later);
    ObjectId childId = child->GetInstanceId();
    a->OnProcess = [&] { a->QueueFree(); };
    log.clear();
    tree.ProcessFrame(0.016);
    // Queued nodes are still processed in the frame they were queued in.
    EXPECT_EQ(log, (std::vector<std::string>{"process A", "process A1", "process Later", "exit A1", "exit A"}));
    EXPECT_FALSE(IsInstanceValid(childId));
    EXPECT_EQ(tree.Root()->GetChildCount(), 1);
}

TEST(SceneTree, FreeingASubtreeWhileItIsProcessedSkipsTheFreedNodes) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    auto* b = new Probe("B", log);
    b->AddChild(new Probe("B1", log));
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(b);
    a->OnProcess = [&] { b->Free(); };
    log.clear();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"process A", "exit B1", "exit B"}));
}

TEST(SceneTree, DeferredCallsRunAfterProcessAndSkipFreedTargets) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    auto* b = new Probe("B", log);
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(b);
    log.clear();
    bool once = false;
    a->OnProcess = [&] {
        if (once) return;
        once = true;
        a->CallDeferred([&] { log.push_back("deferred A"); });
        b->CallDeferred([&] { log.push_back("deferred B"); });
        b->QueueFree();
        b->Free(); // gone before the flush
    };
    tree.ProcessFrame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"process A", "exit B", "deferred A"}));
}

TEST(SceneTree, DeferredCallsFromOtherThreadsKeepTheirOrder) {
    SceneTree tree;
    std::vector<int> got;
    Node* n = new Node();
    tree.Root()->AddChild(n);
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) n->CallDeferred([&got, i] { got.push_back(i); });
    });
    worker.join();
    tree.ProcessFrame(0.016);
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[size_t(i)], i);
}

TEST(Event, DropsCallbacksOfFreedOwners) {
    Event<int> ev;
    int calls = 0;
    auto* owner = new Node();
    ev.Connect([&](int) { ++calls; }, owner);
    ev.Connect([&](int v) { calls += v; });
    ev.Emit(10);
    EXPECT_EQ(calls, 11);
    delete owner;
    ev.Emit(10);
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, DisconnectDuringEmitSkipsThatHandler) {
    Event<> ev;
    std::vector<int> got;
    int second = 0;
    ev.Connect([&] { got.push_back(1); ev.Disconnect(second); });
    second = ev.Connect([&] { got.push_back(2); });
    ev.Emit();
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(Node, ClashingSiblingNamesAreMadeUnique) {
    Node parent;
    auto* a = new Node(); a->SetName("Fx");
    auto* b = new Node(); b->SetName("Fx");
    parent.AddChild(a);
    parent.AddChild(b);
    EXPECT_EQ(a->Name(), "Fx");
    EXPECT_EQ(b->Name(), "Fx2");
    EXPECT_EQ(parent.GetNodeOrNull("Fx2"), b);
}

TEST(SceneTree, TimersFireOnceAfterTheirTime) {
    SceneTree tree;
    int fired = 0;
    auto t = tree.CreateTimer(0.05);
    t->Timeout += [&] { ++fired; };
    tree.ProcessFrame(0.03);
    EXPECT_EQ(fired, 0);
    tree.ProcessFrame(0.03);
    tree.ProcessFrame(0.03);
    EXPECT_EQ(fired, 1);
}

TEST(Node, ManySameNamedChildrenGetDistinctNamesAndStayFindable) {
    Node parent;
    std::vector<Node*> kids;
    for (int i = 0; i < 20000; ++i) {
        auto* n = new Node();
        n->SetName("Fx");
        parent.AddChild(n);
        kids.push_back(n);
    }
    EXPECT_EQ(kids[0]->Name(), "Fx");
    EXPECT_EQ(kids[19999]->Name(), "Fx20000");
    EXPECT_EQ(parent.GetNodeOrNull("Fx123"), kids[122]);
    // A freed name can be taken again, and renaming keeps the lookup right.
    parent.RemoveChild(kids[0]);
    delete kids[0];
    kids[1]->SetName("Fx");
    EXPECT_EQ(kids[1]->Name(), "Fx");
    EXPECT_EQ(parent.GetNodeOrNull("Fx"), kids[1]);
    EXPECT_EQ(parent.GetNodeOrNull("Fx2"), nullptr);
}

TEST(SceneTree, OnlyNodesWithTheirOwnProcessOrThatAskedAreWalked) {
    std::vector<std::string> log;
    struct Case {
        const char* What;
        std::function<Node*()> Make;
        bool Walked;
        bool Processing; // the switch itself: a plain node is not walked, yet its processing is not off
    };
    const std::vector<Case> cases = {
        {"plain node", [] { return new Node(); }, false, true},
        {"plain node that asked", [] { auto* n = new Node(); n->SetProcess(true); return n; }, true, true},
        {"plain node switched off and on", [] { auto* n = new Node(); n->SetProcess(false); n->SetProcess(true); return n; }, true, true},
        {"own _Process", [&] { return new Probe("P", log); }, true, true},
        {"own _Process switched off", [&] { auto* n = new Probe("P", log); n->SetProcess(false); return n; }, false, false},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        Node* node = c.Make();
        tree.Root()->AddChild(node);
        for (int i = 0; i < 2; ++i) tree.ProcessFrame(0.016);
        EXPECT_EQ(node->WalkedForProcessInternal(), c.Walked) << c.What;
        EXPECT_EQ(node->IsProcessing(), c.Processing) << c.What;
    }
}

TEST(SceneTree, ProcessOrderFollowsTreeChangesBetweenFrames) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto* a = new Probe("A", log);
    auto* b = new Probe("B", log);
    auto* c = new Probe("C", log);
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(new Node()); // drops out of the walk after its first frame
    tree.Root()->AddChild(b);
    tree.Root()->AddChild(c);
    auto frame = [&] {
        log.clear();
        tree.ProcessFrame(0.016);
        std::erase_if(log, [](const std::string& line) { return line.rfind("process ", 0) != 0; });
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(frame(), (Log{"process A", "process B", "process C"}));
    EXPECT_EQ(frame(), (Log{"process A", "process B", "process C"}));

    tree.Root()->MoveChild(c, 0);
    EXPECT_EQ(frame(), (Log{"process C", "process A", "process B"}));

    b->SetProcess(false);
    EXPECT_EQ(frame(), (Log{"process C", "process A"}));
    b->SetProcess(true);
    EXPECT_EQ(frame(), (Log{"process C", "process A", "process B"}));

    // A child added while processing waits for the next frame, then runs right after its parent.
    a->OnProcess = [&] {
        a->OnProcess = nullptr;
        a->AddChild(new Probe("A1", log));
    };
    EXPECT_EQ(frame(), (Log{"process C", "process A", "process B"}));
    EXPECT_EQ(frame(), (Log{"process C", "process A", "process A1", "process B"}));

    // A node freed between frames is gone from the walk (no stale pointer is followed).
    c->Free();
    EXPECT_EQ(frame(), (Log{"process A", "process A1", "process B"}));
    tree.Root()->RemoveChild(b);
    delete b;
    EXPECT_EQ(frame(), (Log{"process A", "process A1"}));
}
