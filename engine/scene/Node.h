#pragma once
// A node of the scene tree: children, the tree callbacks, processing, groups and freeing.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneTree;
class Viewport;
class Window;
class InputEvent;
class Tween;

class Node : public Object {
public:
    // Notifications sent to `_Notification`.
    static constexpr int NotificationEnterTree = 10;
    static constexpr int NotificationExitTree = 11;
    static constexpr int NotificationReady = 13;
    static constexpr int NotificationDragBegin = 21;
    static constexpr int NotificationDragEnd = 22;
    static constexpr int NotificationPredelete = 1;

    Node();
    ~Node() override;

    const std::string& Name() const { return _name; }
    // A name that clashes with a sibling's is made unique ("Fx", "Fx2", ...).
    void SetName(const std::string& name);

    // Takes ownership. Adding to a node inside the tree enters the child (and runs its _Ready) now.
    void AddChild(Node* child);
    // Detaches without freeing; the caller owns the child again.
    void RemoveChild(Node* child);
    void MoveChild(Node* child, int index);
    void MoveToFront();
    int GetIndex() const;
    Node* GetParent() const { return _parent; }
    const std::vector<Node*>& GetChildren() const { return _children; }
    int GetChildCount() const { return int(_children.size()); }
    Node* GetChild(int index) const;
    // A path of names separated by '/', ".." for the parent. Null when missing.
    Node* GetNodeOrNull(const std::string& path) const;
    template <typename T> T* GetNode(const std::string& path) const { return dynamic_cast<T*>(GetNodeOrNull(path)); }
    bool IsAncestorOf(const Node* node) const;
    // Moves under a new parent; with keepGlobalTransform, 2D nodes keep where they are on screen.
    void Reparent(Node* newParent, bool keepGlobalTransform = true);

    bool IsInsideTree() const { return _tree != nullptr; }
    bool IsNodeReady() const { return _ready; }
    SceneTree* GetTree() const { return _tree; }
    Viewport* GetViewport() const;
    Window* GetWindow() const;

    // A tween bound to this node: killed when the node is freed, paused while it is outside the tree.
    Ref<Tween> CreateTween();

    // Deleted at the end of the frame with its subtree; stays in the tree until then.
    void QueueFree();
    bool IsQueuedForDeletion() const { return _queuedForDeletion; }
    // Leaves the tree and deletes now. Prefer QueueFree inside callbacks.
    void Free();

    // Processing is on by default, but the frame only walks nodes whose class overrides _Process or
    // that asked with SetProcess(true): a node whose _Process is the empty base one drops out of the
    // walk after its first frame.
    void SetProcess(bool enabled);
    bool IsProcessing() const { return _process; }
    // Whether the frame's process walk visits this node.
    bool WalkedForProcessInternal() const { return _process && !_processEmpty; }
    void SetProcessInput(bool enabled) { _processInput = enabled; }
    bool IsProcessingInput() const { return _processInput; }
    void SetProcessUnhandledInput(bool enabled) { _processUnhandledInput = enabled; }
    bool IsProcessingUnhandledInput() const { return _processUnhandledInput; }

    void AddToGroup(const std::string& group);
    void RemoveFromGroup(const std::string& group);
    bool IsInGroup(const std::string& group) const;
    const std::vector<std::string>& GetGroups() const { return _groups; }

    // Callbacks the engine calls; derived classes override them.
    virtual void _EnterTree() {}
    virtual void _Ready() {}
    virtual void _Process(double delta);
    virtual void _ExitTree() {}
    virtual void _Input(const Ref<InputEvent>& event) {}
    virtual void _UnhandledKeyInput(const Ref<InputEvent>& event) {}
    virtual void _UnhandledInput(const Ref<InputEvent>& event) {}
    virtual void _Notification(int what) {}

    // The engine's own hooks for subclasses (canvas items, controls): run before the script callbacks.
    virtual void OnEnterTreeInternal() {}
    virtual void OnExitTreeInternal() {}
    virtual void OnChildrenChangedInternal() {}
    virtual void OnParentChangedInternal() {}
    // 2D nodes and controls report and restore their global transform so Reparent can keep it.
    virtual bool GetGlobalTransformInternal(Transform2D& out) const { return false; }
    virtual void SetGlobalTransformInternal(const Transform2D& transform) {}

    Event<> TreeEntered;
    Event<> TreeExiting;
    Event<> Ready;

    // The engine classes the per-frame walks tell apart. Asking this instead of dynamic_cast matters
    // there: a cast compares type names, thousands of times a frame.
    enum class KindEnum : uint8_t { Plain, CanvasItem, CanvasLayer, Viewport };
    KindEnum KindInternal() const { return _kind; }
    // Goes up whenever any node gains, loses or reorders a child (the draw list walks again then).
    static uint64_t TreeShapeVersionInternal() { return _shapeVersion; }
    // The draw list walk skips a subtree where it found nothing drawn while nothing there has changed what
    // it may draw (a child came, went or moved; an item's drawing appeared or vanished; an item was shown
    // or hidden). A change marks the node and every node above it. Both flags sit beside the kind, which
    // the walk reads anyway.
    void DrawnSubtreeChangedInternal() {
        for (Node* n = this; n; n = n->_parent) n->_drawnChanged = true;
    }
    bool DrawnSubtreeSkippableInternal() const { return _drawsNothing && !_drawnChanged; }
    void DrawnSubtreeWalkedInternal(bool drawsNothing) {
        _drawnChanged = false;
        _drawsNothing = drawsNothing;
    }

    // Controls and containers, which the layout paths tell apart the same way. A control is also a
    // canvas item, so this sits beside the kind.
    enum class GuiKindEnum : uint8_t { None, Control, Container };
    GuiKindEnum GuiKindInternal() const { return _guiKind; }

    // Whether a node survived callbacks that may have freed it. While no node at all was deleted
    // meanwhile this is one counter read; only otherwise does it read the node's registry slot.
    class AliveInternal {
    public:
        explicit AliveInternal(const Node* node) : _id(node->GetInstanceId()), _deletions(DeletionsInternal()) {}
        explicit operator bool() const { return _deletions == DeletionsInternal() || ObjectDB::IsLive(_id); }

    private:
        ObjectId _id;
        uint64_t _deletions;
    };
    static uint64_t DeletionsInternal() { return _deletionCount.load(std::memory_order_relaxed); }

protected:
    void SetKindInternal(KindEnum kind) { _kind = kind; }
    void SetGuiKindInternal(GuiKindEnum kind) { _guiKind = kind; }

private:
    friend class SceneTree;
    static inline uint64_t _shapeVersion = 0; // main thread only
    void PropagateEnterTree(SceneTree* tree);
    void PropagateReady();
    void PropagateExitTree();
    std::string UniqueChildName(const std::string& wanted, const Node* except);

    std::string _name;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    // Names of the children, and where the numbering of each clashing name goes on, so adding many
    // same-named children stays linear.
    std::unordered_map<std::string, Node*> _childByName;
    std::unordered_map<std::string, int> _nextSuffix;
    SceneTree* _tree = nullptr;
    std::vector<std::string> _groups;
    KindEnum _kind = KindEnum::Plain;
    GuiKindEnum _guiKind = GuiKindEnum::None;
    bool _drawnChanged = true;
    bool _drawsNothing = false;
    inline static std::atomic<uint64_t> _deletionCount{0};
    bool _ready = false;
    bool _queuedForDeletion = false;
    bool _process = true;
    // SetProcess(true) was called: walked even without an own _Process.
    bool _processAsked = false;
    // The base _Process ran without SetProcess(true): nothing to call each frame.
    bool _processEmpty = false;
    // In its tree's process list (the tree keeps it in step with the walk).
    bool _inProcessList = false;
    bool _processInput = true;
    bool _processUnhandledInput = true;
};

} // namespace engine
