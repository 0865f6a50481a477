#pragma once
// The main loop: one frame at a time, in the engine's fixed order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
class Tween;
class Window;

// A one-shot timer made by SceneTree::CreateTimer.
class SceneTreeTimer {
public:
    double TimeLeft() const { return _timeLeft; }
    void SetTimeLeft(double seconds) { _timeLeft = seconds; }
    Event<> Timeout;

private:
    friend class SceneTree;
    double _timeLeft = 0;
    bool _processAlways = true;
    bool _fired = false;
};

class SceneTree : public Object {
public:
    // Where in the frame a hook runs (see ProcessFrame).
    enum class Stage { Input, PostDelete, Render, PostDraw };

    SceneTree();
    ~SceneTree() override;
    static SceneTree* Current();

    Window* Root() const { return _root; }

    // One frame: input, _Process in tree order, deferred calls, deletions, timers and tweens,
    // rendering. Returns false once Quit was called.
    bool ProcessFrame(double delta);

    // Quits at the end of the frame.
    void Quit(int exitCode = 0);
    bool IsQuitRequested() const { return _quit; }
    int ExitCode() const { return _exitCode; }

    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    Ref<SceneTreeTimer> CreateTimer(double seconds, bool processAlways = true, bool processInPhysics = false, bool ignoreTimeScale = false);

    // A tween bound to no node.
    Ref<Tween> CreateTween();

    // Nodes of a group, in tree order.
    std::vector<Node*> GetNodesInGroup(const std::string& group) const;
    size_t GetNodeCount() const { return _nodeCount; }

    // Engine subsystems (input, tweens, the renderer) join the frame here.
    void AddFrameHook(Stage stage, std::function<void(double)> hook);

    Event<Node*> NodeAdded;
    Event<Node*> NodeRemoved;

    // Called by Node.
    static void QueueDelete(Node* node);
    static void NodeEntered(SceneTree* tree, Node* node);
    static void NodeExited(SceneTree* tree, Node* node);
    static void ForgetNode(SceneTree* tree, Node* node);
    // A node moved among its siblings.
    static void ProcessOrderChanged(SceneTree* tree);
    // A node started or stopped being walked for _Process (SetProcess, or its base _Process ran).
    static void ProcessWalkChanged(SceneTree* tree, Node* node);

    // How often the process list was collected again from the whole tree.
    uint64_t ProcessListRebuildsInternal() const { return _processListRebuilds; }

    // Deletes every queued node now (the frame does it after processing).
    static void FlushDeletes();

private:
    void RunHooks(Stage stage, double delta);
    void ProcessTimers(double delta);
    void UpdateProcessList();
    void CollectProcessing(Node* node);
    void JoinProcessList(Node* node);
    void LeaveProcessList(Node* node);
    static Node* ListedBefore(Node* node, size_t& budget);
    static Node* LastListedIn(Node* node, size_t& budget);

    Window* _root = nullptr;
    bool _quit = false;
    bool _paused = false;
    int _exitCode = 0;
    size_t _nodeCount = 0;
    std::vector<Ref<SceneTreeTimer>> _timers;
    std::vector<std::pair<Stage, std::function<void(double)>>> _hooks;
    struct ProcessEntry {
        Node* Target;
        ObjectId Id;
    };
    // The nodes the process walk visits, in tree order. A node that comes or goes is noted and the
    // list mended at the next frame's start; only a reorder or many arrivals at once collect it
    // again from the whole tree.
    std::vector<ProcessEntry> _processList;
    bool _processListStale = true;
    // Ids of listed nodes that left the list since the frame started, and nodes that may join it.
    std::vector<ObjectId> _processLeft;
    std::vector<ProcessEntry> _processJoined;
    uint64_t _processListRebuilds = 0;
    // Nodes that left the tree or were deleted so far: while it stays put, the collected pointers
    // are good and need no look-up.
    uint64_t _exits = 0;
};

namespace Engine {
// Frames processed so far; constant during a frame.
uint64_t GetProcessFrames();
double GetFramesPerSecond();
void SetFramesPerSecondInternal(double fps);
} // namespace Engine

} // namespace engine
