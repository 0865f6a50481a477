/*
 * Checks the order in which a scene tree tells its nodes to enter, get ready, process and exit,
 * and that this order survives changes made before and during a frame. Test nodes write their
 * callbacks into a shared log, which is compared with the expected sequence after ProcessFrame.
 * Events, timers, deferred calls and sibling names have shorter tests of their own. The last test
 * shakes the tree at random and compares what was processed with a full walk taken just before the
 * frame.
 */
#include <gtest/gtest.h>

#include <random>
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
    // Logs before calling OnProcess, so a node's own line stands ahead of whatever its action
    // causes, such as the exit lines of a node it frees.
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
    // Nodes put together outside a tree get no enter or ready call; all six lines come from this
    // one AddChild.
    tree.Root()->AddChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "ready B", "ready C", "ready A"}));
    log.clear();
    tree.Root()->RemoveChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"exit B", "exit C", "exit A"}));
    // RemoveChild only detaches, so the node is the test's to delete.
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
    // The id is noted while the child lives: after the frame the pointer must not be used, but the
    // id can still be asked about.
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
    // Free acts at once: the exit lines fall inside A's turn, and neither B nor B1 gets a process
    // line, though both were due in this frame.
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
        // B is queued for freeing and then freed, so the end of the frame meets an entry whose
        // node is gone and has to pass over it, just as the flush passes over B's deferred call.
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
    // Joined before the frame, so all 100 calls are waiting when ProcessFrame runs, and got is not
    // touched by two threads at once.
    worker.join();
    tree.ProcessFrame(0.016);
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[size_t(i)], i);
}

TEST(Event, DropsCallbacksOfFreedOwners) {
    Event<int> ev;
    int calls = 0;
    auto* owner = new Node();
    // Passing an owner ties the callback to that node's life. Both run on the first Emit, 1 + 10 =
    // 11; once the owner is deleted only the second adds its 10, giving 21, and the dead entry is
    // no longer counted.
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
    // second is captured by reference because its id exists only after the next Connect; by the
    // time of Emit it names the handler still to come.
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
    // 0.06 in all passes the 0.05 mark and fires; the frame after brings the total to 0.09 and
    // must not fire again.
    tree.ProcessFrame(0.03);
    tree.ProcessFrame(0.03);
    EXPECT_EQ(fired, 1);
}

TEST(Node, ManySameNamedChildrenGetDistinctNamesAndStayFindable) {
    Node parent;
    std::vector<Node*> kids;
    // The child at index i gets the number i + 1, hence kids[122] for Fx123. Comparing each
    // newcomer with all its siblings would take some 200 million steps here, so naming has to cost
    // less than a scan.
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
    // kids[1] gave up Fx2 when it took the freed Fx, so the old name must no longer lead anywhere.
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
    // Each case makes its node anew for a tree of its own. Walked and Processing differ only for
    // the plain node: it has nothing to run, so the tree leaves it out, yet nobody switched it
    // off. SetProcess(true) keeps even an empty node in the walk.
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
        // Two frames, because an empty node is found out by running its base _Process once and
        // leaves the walk after that.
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
        // Frames in which nodes arrive or leave also log enter, ready and exit lines, which would
        // get in the way of comparing the order.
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

TEST(SceneTree, NodesThatComeAndGoMendTheProcessListWithoutAWholeWalk) {
    std::vector<std::string> log; // outlives the tree, whose teardown still logs
    SceneTree tree;
    auto probe = [&](const char* name, std::initializer_list<Node*> children = {}) {
        auto* p = new Probe(name, log);
        for (Node* c : children) p->AddChild(c);
        return p;
    };
    auto* a1 = probe("A1");
    auto* a = probe("A", {a1, probe("A2")});
    auto* b = probe("B");
    auto* c = probe("C");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) tree.Root()->AddChild(n);
    auto frame = [&] {
        log.clear();
        tree.ProcessFrame(0.016);
        std::erase_if(log, [](const std::string& line) { return line.rfind("process ", 0) != 0; });
        for (std::string& line : log) line.erase(0, 8);
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(frame(), (Log{"A", "A1", "A2", "B", "C"}));
    // The count so far is the baseline that later checks compare with, so what the setting up cost
    // does not matter.
    const uint64_t rebuilds = tree.ProcessListRebuildsInternal();

    // Siblings and a subtree arriving in one frame, in an order other than the tree's.
    auto* f1 = probe("F1", {probe("F1a")});
    auto* f = probe("F", {f1, probe("F2")});
    tree.Root()->AddChild(probe("D"));
    a->AddChild(f);
    tree.Root()->AddChild(probe("E"));
    // Added late but placed early: G runs right after its parent A1, so arrivals must be put in by
    // their place in the tree, not by when they came.
    a1->AddChild(probe("G"));
    tree.Root()->AddChild(new Node()); // empty: walked once, then drops out
    EXPECT_EQ(frame(), (Log{"A", "A1", "G", "A2", "F", "F1", "F1a", "F2", "B", "C", "D", "E"}));

    // A node that leaves and comes back elsewhere in one frame, a freed one, one switched off.
    tree.Root()->RemoveChild(b);
    // B moves from the root to below F1, so its old place must go and the new one, after F1a, be
    // filled in the same frame.
    f1->AddChild(b);
    c->Free();
    // Switching a node off leaves its children on: G still runs although A1 does not.
    a1->SetProcess(false);
    EXPECT_EQ(frame(), (Log{"A", "G", "A2", "F", "F1", "F1a", "B", "F2", "D", "E"}));
    a1->SetProcess(true);
    // Off and on again between two frames must neither lose F nor list it twice.
    f->SetProcess(false);
    f->SetProcess(true);
    EXPECT_EQ(frame(), (Log{"A", "A1", "G", "A2", "F", "F1", "F1a", "B", "F2", "D", "E"}));
    EXPECT_EQ(tree.ProcessListRebuildsInternal(), rebuilds);

    // A reorder, and many arrivals at once, collect the list from the whole tree.
    a->MoveChild(f, 0);
    EXPECT_EQ(frame(), (Log{"A", "F", "F1", "F1a", "B", "F2", "A1", "G", "A2", "D", "E"}));
    EXPECT_EQ(tree.ProcessListRebuildsInternal(), rebuilds + 1);
    auto* many = new Node();
    for (int i = 0; i < 60; ++i) many->AddChild(probe("M"));
    tree.Root()->AddChild(many);
    Log expected{"A", "F", "F1", "F1a", "B", "F2", "A1", "G", "A2", "D", "E"};
    // Siblings of one name get numbers, so the expected names are read back from the nodes. The
    // parent, a plain node, logs nothing.
    for (Node* m : many->GetChildren()) expected.push_back(m->Name());
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(tree.ProcessListRebuildsInternal(), rebuilds + 2);
}

namespace {
// Logs its id when processed; an "empty" one also runs the base _Process, so it drops out of the
// walk unless it asked to be processed.
class Recorder : public Node {
public:
    Recorder(std::vector<ObjectId>& log, bool empty) : _log(log), _empty(empty) {}
    void _Process(double delta) override {
        _log.push_back(GetInstanceId());
        if (OnProcess) OnProcess();
        if (_empty) Node::_Process(delta);
    }
    std::function<void()> OnProcess;

private:
    std::vector<ObjectId>& _log;
    bool _empty;
};

// Random changes to a tree: nodes and subtrees added, taken out, put back, freed, queued for
// freeing, moved, reparented, switched on and off.
struct TreeShaker {
    TreeShaker(SceneTree& tree, std::vector<ObjectId>& log, uint32_t seed) : Tree(tree), Log(log), Rng(seed) {}
    SceneTree& Tree;
    std::vector<ObjectId>& Log;
    // mt19937 gives the same numbers for the same seed, so a failing seed and frame can be run
    // again exactly.
    std::mt19937 Rng;
    // Has to be set before the first Step. Steps also run inside this node's own callback, so it
    // is kept out of the nodes that may be freed, moved or switched off.
    Node* Actor = nullptr;
    // Ids and not pointers, because a node queued for freeing and then detached may be gone by the
    // time it is wanted.
    std::vector<ObjectId> Detached; // roots of subtrees outside the tree, owned here

    // Gives 0 to n - 1; n must be above 0, so an empty list has to be ruled out before the call.
    int Pick(size_t n) { return int(Rng() % n); }
    void Collect(Node* node, std::vector<Node*>& out) {
        out.push_back(node);
        for (Node* c : node->GetChildren()) Collect(c, out);
    }
    // The nodes inside the tree; the root and the actor only as parents.
    std::vector<Node*> InTree(bool asParents) {
        std::vector<Node*> all;
        Collect(Tree.Root(), all);
        if (!asParents) std::erase_if(all, [&](Node* n) { return n == Tree.Root() || n == Actor; });
        return all;
    }
    Node* Make(int size) {
        auto* node = new Recorder(Log, Pick(4) == 0);
        if (Pick(6) == 0) node->SetProcess(Pick(2) == 0);
        std::vector<Node*> parts{node};
        for (int i = 1; i < size; ++i) {
            auto* child = new Recorder(Log, Pick(4) == 0);
            parts[size_t(Pick(parts.size()))]->AddChild(child);
            parts.push_back(child);
        }
        return node;
    }
    Node* TakeDetached() {
        while (!Detached.empty()) {
            const size_t i = size_t(Pick(Detached.size()));
            const ObjectId id = Detached[i];
            // The entry goes out before it is tested, so dead ids and nodes that have a parent are
            // weeded out on the way to a usable one; nullptr means none was left.
            Detached.erase(Detached.begin() + std::ptrdiff_t(i));
            if (auto* node = dynamic_cast<Node*>(ObjectDB::Get(id)); node && !node->GetParent()) return node;
        }
        return nullptr;
    }
    // Makes one change, drawn from 20 equally likely numbers. Both lists are collected afresh, so
    // a node freed by an earlier step is not met.
    void Step() {
        const std::vector<Node*> nodes = InTree(false);
        const std::vector<Node*> parents = InTree(true);
        Node* parent = parents[size_t(Pick(parents.size()))];
        Node* node = nodes.empty() ? nullptr : nodes[size_t(Pick(nodes.size()))];
        switch (Pick(20)) {
        case 0: case 1: case 2: case 3: parent->AddChild(Make(1 + Pick(4))); break;
        // One draw in 15 brings 60 nodes at once, as many as made the tree collect its list anew
        // in the test above; the others bring 8.
        case 4: parent->AddChild(Make(Pick(15) == 0 ? 60 : 8)); break;
        case 5: case 6:
            if (node) {
                node->GetParent()->RemoveChild(node);
                Detached.push_back(node->GetInstanceId());
            }
            break;
        case 7: case 8: case 9:
            if (Node* back = TakeDetached()) parent->AddChild(back);
            break;
        case 10: case 11: if (node) node->Free(); break;
        case 12: if (node) node->QueueFree(); break;
        case 13:
            // One draw in 20 and then one in 3, so about one step in 60: a reorder costs a walk of
            // the whole tree, and the number of those is limited at the end of the test.
            if (node && Pick(3) == 0) node->GetParent()->MoveChild(node, Pick(size_t(node->GetParent()->GetChildCount())));
            break;
        case 14: case 15: case 16: if (node) node->SetProcess(!node->IsProcessing()); break;
        case 17:
            if (!Detached.empty())
                if (auto* out = dynamic_cast<Node*>(ObjectDB::Get(Detached.back()))) out->SetProcess(!out->IsProcessing());
            break;
        case 18: if (node) node->Reparent(parent); break;
        case 19:
            if (Node* gone = TakeDetached()) delete gone;
            break;
        }
    }
    ~TreeShaker() {
        // Nodes outside the tree are not freed with it. Each id is looked up again, as its node
        // may have died or come under a parent since.
        for (ObjectId id : Detached)
            if (auto* node = dynamic_cast<Node*>(ObjectDB::Get(id)); node && !node->GetParent()) delete node;
    }
};
} // namespace

TEST(SceneTree, ProcessOrderMatchesAFreshWalkThroughRandomChanges) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::vector<ObjectId> log; // outlives the tree, whose teardown still logs
        SceneTree tree;
        TreeShaker shaker(tree, log, seed);
        auto* actor = new Recorder(log, false);
        shaker.Actor = actor;
        tree.Root()->AddChild(actor);
        struct Entry {
            Node* Target;
            ObjectId Id;
            bool Recorded;
        };
        std::vector<Entry> walk;
        std::vector<ObjectId> expected;
        // What the frame must process: the whole tree's walk at its start, less the nodes after the
        // actor that the actor's changes freed, took out or switched off.
        actor->OnProcess = [&] {
            for (int i = shaker.Pick(4); i > 0; --i) shaker.Step();
            // Built here, once the actor's changes are made, because only then is it known which
            // of the nodes after it can still run.
            expected.clear();
            bool after = false;
            for (const Entry& e : walk) {
                // IsLive comes first since e.Target may point to freed memory and must not be read
                // until the id is known to be live. Nodes up to and including the actor skip the
                // test: they have already had their turn, whatever became of them since.
                if (after && !(ObjectDB::IsLive(e.Id) && e.Target->GetTree() == &tree && e.Target->WalkedForProcessInternal())) continue;
                if (e.Recorded) expected.push_back(e.Id);
                after = after || e.Target == actor;
            }
        };
        std::function<void(Node*)> collect = [&](Node* node) {
            if (node->WalkedForProcessInternal()) walk.push_back({node, node->GetInstanceId(), dynamic_cast<Recorder*>(node) != nullptr});
            for (Node* c : node->GetChildren()) collect(c);
        };
        for (int frame = 0; frame < 300; ++frame) {
            for (int i = shaker.Pick(6); i > 0; --i) shaker.Step();
            // Taken just before the frame, so nodes the actor adds are not in it and must not be
            // processed until the next one.
            walk.clear();
            collect(tree.Root());
            log.clear();
            tree.ProcessFrame(0.016);
            ASSERT_EQ(log, expected) << "seed " << seed << ", frame " << frame;
        }
        // Fewer than 100 collections over 300 frames means that more than two frames in three got
        // by with mending the list.
        EXPECT_LT(tree.ProcessListRebuildsInternal(), 100u) << "seed " << seed;
    }
}
