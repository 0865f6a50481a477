#include "engine/scene/SceneTree.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Deferred.h"
#include "engine/core/GD.h"
#include "engine/scene/Node.h"
#include "engine/scene/Viewport.h"

namespace engine {

namespace {
SceneTree* gCurrent = nullptr;
std::vector<ObjectId> gDeleteQueue; // main thread only
std::atomic<uint64_t> gFrames{0};
std::atomic<double> gFps{0};

// Past this many arrivals in one frame, one walk of the whole tree is cheaper than placing each.
constexpr size_t MaxProcessJoins = 48;

void CollectGroup(Node* node, const std::string& group, std::vector<Node*>& out) {
    if (node->IsInGroup(group)) out.push_back(node);
    for (Node* c : node->GetChildren()) CollectGroup(c, group, out);
}
} // namespace

SceneTree::SceneTree() {
    if (!gCurrent) gCurrent = this;
    _root = new Window();
    _root->PropagateEnterTree(this);
    _root->PropagateReady();
    _root->InstallInputInternal(this);
}

SceneTree::~SceneTree() {
    if (_root) {
        _root->PropagateExitTree();
        delete _root;
        _root = nullptr;
    }
    FlushDeletes();
    if (gCurrent == this) gCurrent = nullptr;
}

SceneTree* SceneTree::Current() { return gCurrent; }

bool SceneTree::ProcessFrame(double delta) {
    RunHooks(Stage::Input, delta);

    // Tree order: a parent before its children, earlier siblings first. Nodes freed or moved
    // out of the tree by an earlier callback are skipped.
    UpdateProcessList();
    const uint64_t exits = _exits;
    // By index: a callback that changes the tree only notes the change, the list is mended at the
    // next frame's start.
    for (size_t i = 0; i < _processList.size(); ++i) {
        const ProcessEntry entry = _processList[i];
        Node* node = entry.Target;
        // Once a callback has taken nodes out, each of the rest is looked up by id.
        if (_exits != exits) {
            if (!ObjectDB::IsLive(entry.Id) || node->GetTree() != this) continue;
        }
        if (!node->WalkedForProcessInternal()) continue;
        GuardCallback("_Process", node, [&] { node->_Process(delta); });
    }

    Deferred::Flush();
    FlushDeletes();
    ProcessTimers(delta);
    RunHooks(Stage::PostDelete, delta);
    Deferred::Flush();
    FlushDeletes();
    RunHooks(Stage::Render, delta);
    RunHooks(Stage::PostDraw, delta);
    gFrames++;
    return !_quit;
}

void SceneTree::UpdateProcessList() {
    if (!_processListStale && !_processLeft.empty()) {
        // By id alone: a node freed meanwhile is never looked at.
        std::sort(_processLeft.begin(), _processLeft.end());
        std::erase_if(_processList, [&](const ProcessEntry& e) { return std::binary_search(_processLeft.begin(), _processLeft.end(), e.Id); });
    }
    _processLeft.clear();
    // The searches below may together visit about as many nodes as a whole walk, no more.
    size_t budget = _nodeCount + 64;
    for (const ProcessEntry& joined : _processJoined) {
        if (_processListStale) break;
        if (!ObjectDB::IsLive(joined.Id)) continue;
        Node* node = joined.Target;
        if (node->_tree != this || node->_inProcessList || !node->WalkedForProcessInternal()) continue;
        // Right after the nearest listed node before it in tree order keeps the list in tree order,
        // whatever order the arrivals are placed in.
        Node* before = ListedBefore(node, budget);
        auto at = _processList.begin();
        if (before) at = std::find_if(_processList.begin(), _processList.end(), [&](const ProcessEntry& e) { return e.Target == before; });
        if (budget == 0 || at == _processList.end()) {
            _processListStale = true;
            break;
        }
        _processList.insert(before ? at + 1 : at, joined);
        node->_inProcessList = true;
    }
    _processJoined.clear();
    if (_processListStale) {
        _processListStale = false;
        _processList.clear();
        CollectProcessing(_root);
        _processListRebuilds++;
    }
}

void SceneTree::CollectProcessing(Node* node) {
    // Only walked nodes are written to: a node outside the list has its mark clear already.
    if (node->WalkedForProcessInternal()) {
        node->_inProcessList = true;
        _processList.push_back({node, node->GetInstanceId()});
    }
    for (Node* c : node->_children) CollectProcessing(c);
}

Node* SceneTree::ListedBefore(Node* node, size_t& budget) {
    for (Node* n = node; Node* parent = n->_parent; n = parent) {
        const auto& siblings = parent->_children;
        // Arrivals are mostly last among their siblings.
        auto it = std::find(siblings.rbegin(), siblings.rend(), n);
        if (it != siblings.rend()) ++it;
        for (; it != siblings.rend(); ++it)
            if (Node* found = LastListedIn(*it, budget)) return found;
        if (budget == 0) return nullptr;
        if (parent->_inProcessList) return parent;
    }
    return nullptr;
}

Node* SceneTree::LastListedIn(Node* node, size_t& budget) {
    // Reverse tree order: the children from the last, each subtree first, then the node itself.
    if (budget == 0) return nullptr;
    budget--;
    for (auto it = node->_children.rbegin(); it != node->_children.rend(); ++it)
        if (Node* found = LastListedIn(*it, budget)) return found;
    return node->_inProcessList ? node : nullptr;
}

void SceneTree::JoinProcessList(Node* node) {
    if (_processListStale) return;
    if (_processJoined.size() >= MaxProcessJoins) {
        _processListStale = true;
        _processJoined.clear();
        return;
    }
    _processJoined.push_back({node, node->GetInstanceId()});
}

void SceneTree::LeaveProcessList(Node* node) {
    if (!node->_inProcessList) return;
    node->_inProcessList = false;
    if (!_processListStale) _processLeft.push_back(node->GetInstanceId());
}

void SceneTree::Quit(int exitCode) {
    _quit = true;
    _exitCode = exitCode;
}

Ref<SceneTreeTimer> SceneTree::CreateTimer(double seconds, bool processAlways, bool, bool) {
    auto timer = MakeRef<SceneTreeTimer>();
    timer->_timeLeft = seconds;
    timer->_processAlways = processAlways;
    _timers.push_back(timer);
    return timer;
}

void SceneTree::ProcessTimers(double delta) {
    if (_timers.empty()) return;
    auto timers = _timers;
    for (auto& t : timers) {
        if (_paused && !t->_processAlways) continue;
        t->_timeLeft -= delta;
        if (t->_timeLeft <= 0 && !t->_fired) {
            t->_fired = true;
            t->_timeLeft = 0;
            GuardCallback("timer timeout", nullptr, [&] { t->Timeout.Emit(); });
        }
    }
    std::erase_if(_timers, [](const Ref<SceneTreeTimer>& t) { return t->_fired; });
}

std::vector<Node*> SceneTree::GetNodesInGroup(const std::string& group) const {
    std::vector<Node*> out;
    CollectGroup(_root, group, out);
    return out;
}

void SceneTree::AddFrameHook(Stage stage, std::function<void(double)> hook) { _hooks.emplace_back(stage, std::move(hook)); }

void SceneTree::RunHooks(Stage stage, double delta) {
    for (size_t i = 0; i < _hooks.size(); ++i)
        if (_hooks[i].first == stage) _hooks[i].second(delta);
}

void SceneTree::QueueDelete(Node* node) { gDeleteQueue.push_back(node->GetInstanceId()); }

void SceneTree::NodeEntered(SceneTree* tree, Node* node) {
    tree->_nodeCount++;
    if (node->WalkedForProcessInternal()) tree->JoinProcessList(node);
    tree->NodeAdded.Emit(node);
}

void SceneTree::NodeExited(SceneTree* tree, Node* node) {
    if (!tree) return;
    tree->_nodeCount--;
    tree->_exits++;
    tree->LeaveProcessList(node);
    tree->NodeRemoved.Emit(node);
}

void SceneTree::ForgetNode(SceneTree* tree, Node* node) {
    // A node deleted while still inside the tree (by `delete` rather than Free).
    if (!tree) return;
    tree->_exits++;
    tree->LeaveProcessList(node);
    if (tree->_nodeCount > 0) tree->_nodeCount--;
}

void SceneTree::ProcessOrderChanged(SceneTree* tree) { tree->_processListStale = true; }

void SceneTree::ProcessWalkChanged(SceneTree* tree, Node* node) {
    if (node->WalkedForProcessInternal() == node->_inProcessList) return;
    if (node->_inProcessList) tree->LeaveProcessList(node);
    else tree->JoinProcessList(node);
}

void SceneTree::FlushDeletes() {
    // Deleting may queue more (exit callbacks); keep going until the queue is empty.
    while (!gDeleteQueue.empty()) {
        auto batch = std::move(gDeleteQueue);
        gDeleteQueue.clear();
        for (ObjectId id : batch)
            if (auto* node = dynamic_cast<Node*>(ObjectDB::Get(id))) node->Free();
    }
}

namespace Engine {
uint64_t GetProcessFrames() { return gFrames.load(); }
double GetFramesPerSecond() { return gFps.load(); }
void SetFramesPerSecondInternal(double fps) { gFps = fps; }
} // namespace Engine

} // namespace engine
