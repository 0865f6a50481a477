/*
 * Keeps the ownership tree and takes nodes into and out of a SceneTree. A parent owns its children
 * through raw pointers and mirrors them in a name map, so adding, removing and renaming must keep
 * the two in step. Entering runs from parent to children, while readiness and leaving run from
 * children to parent. Adding, removing or moving a child also raises the shape version and marks
 * the nodes above for the draw walk. Callbacks run in the middle of these steps and may alter the
 * tree, so the propagation loops work on copies and check each child again.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/GD.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
    _deletionCount.fetch_add(1, std::memory_order_relaxed);
    // Its derived parts are gone already: the children's destructors must see it as freed.
    RetireInternal();
    // The subtree goes with its parent. By now the node has left the tree (Free does that first).
    for (Node* child : _children) {
        // Cut first, so that nothing in the child's destructor can climb into this half-destroyed
        // parent.
        child->_parent = nullptr;
        delete child;
    }
    _children.clear();
    // Still set only when the node was deleted without leaving its tree, which must then drop its
    // pointer.
    if (_tree) SceneTree::ForgetNode(_tree, this);
}

std::string Node::UniqueChildName(const std::string& wanted, const Node* except) {
    auto taken = [&](const std::string& n) {
        auto it = _childByName.find(n);
        return it != _childByName.end() && it->second != except;
    };
    if (!taken(wanted)) return wanted;
    int& next = _nextSuffix[wanted];
    // A new entry is 0 and numbering starts at 2. With "Fx" taken the result is "Fx2" and 3 is
    // stored, so the next clash starts its search at "Fx3". The counter never goes back, even when
    // "Fx2" is free again.
    if (next < 2) next = 2;
    while (taken(wanted + std::to_string(next))) ++next;
    return wanted + std::to_string(next++);
}

void Node::SetName(const std::string& name) {
    if (!_parent) { _name = name; return; }
    auto it = _parent->_childByName.find(_name);
    // The entry is erased only if it is this node's own; the old name has to go before the new one
    // is chosen, or the map would keep a stale key.
    if (it != _parent->_childByName.end() && it->second == this) _parent->_childByName.erase(it);
    _name = _parent->UniqueChildName(name, this);
    _parent->_childByName[_name] = this;
}

void Node::AddChild(Node* child) {
    if (!child) return;
    if (child->_parent) {
        GD::PushError("[engine] AddChild: node '" + child->_name + "' already has a parent");
        return;
    }
    // A cycle would make every walk up the parents endless and leave the nodes owning each other.
    if (child == this || child->IsAncestorOf(this)) {
        GD::PushError("[engine] AddChild: a node cannot be added under itself");
        return;
    }
    child->_parent = this;
    if (child->_name.empty()) child->_name = "Node";
    child->_name = UniqueChildName(child->_name, child);
    _childByName[child->_name] = child;
    _children.push_back(child);
    ++_shapeVersion;
    // Starting at the child works because its parent link is already set, so the marking climbs
    // through this node as well.
    child->DrawnSubtreeChangedInternal();
    child->OnParentChangedInternal();
    OnChildrenChangedInternal();
    if (_tree) {
        // The whole subtree enters before any of it becomes ready, so a _Ready can already rely on
        // its relatives in the subtree being inside the tree.
        child->PropagateEnterTree(_tree);
        child->PropagateReady();
    }
}

void Node::RemoveChild(Node* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    if (_tree) child->PropagateExitTree();
    // Exit callbacks may have moved things around: look again.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    if (auto named = _childByName.find(child->_name); named != _childByName.end() && named->second == child) _childByName.erase(named);
    child->_parent = nullptr;
    ++_shapeVersion;
    // Marked from this node, since the child's link upward is already cut.
    DrawnSubtreeChangedInternal();
    child->OnParentChangedInternal();
    OnChildrenChangedInternal();
}

void Node::MoveChild(Node* child, int index) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    _children.erase(it);
    // Counted after the child was taken out: of four children three remain, so -1 becomes 3, the
    // end, and -2 becomes 2, the place before the last.
    if (index < 0) index += int(_children.size()) + 1;
    index = std::clamp(index, 0, int(_children.size()));
    _children.insert(_children.begin() + index, child);
    ++_shapeVersion;
    DrawnSubtreeChangedInternal();
    if (_tree) SceneTree::ProcessOrderChanged(_tree);
    OnChildrenChangedInternal();
}

void Node::MoveToFront() {
    if (_parent) _parent->MoveChild(this, int(_parent->_children.size()) - 1);
}

int Node::GetIndex() const {
    if (!_parent) return -1;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return int(it - _parent->_children.begin());
}

Node* Node::GetChild(int index) const {
    if (index < 0) index += int(_children.size());
    if (index < 0 || index >= int(_children.size())) return nullptr;
    return _children[size_t(index)];
}

Node* Node::GetNodeOrNull(const std::string& path) const {
    const Node* cur = this;
    size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        while (cur->_parent) cur = cur->_parent;
        start = 1;
        // "/root/..." names the root itself first.
        size_t slash = path.find('/', 1);
        std::string first = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        // For "/root/Main" under a top node named "root", start becomes 6 and the search goes on
        // with "Main". If the first name differs, it is looked up as a child of the top node
        // instead.
        if (first == cur->_name) start = slash == std::string::npos ? path.size() : slash + 1;
    }
    while (cur && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty() || part == ".") continue;
        // Going above the top node leaves null, which ends the loop and is returned as missing.
        if (part == "..") { cur = cur->_parent; continue; }
        auto found = cur->_childByName.find(part);
        cur = found == cur->_childByName.end() ? nullptr : found->second;
    }
    return const_cast<Node*>(cur);
}

bool Node::IsAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

void Node::Reparent(Node* newParent, bool keepGlobalTransform) {
    if (!newParent || newParent == _parent || newParent == this || IsAncestorOf(newParent)) return;
    Transform2D global;
    // Read before the removal, while the old parents still count. It is written back only after
    // AddChild, so enter callbacks run there still see the old local transform under the new
    // parent.
    bool keep = keepGlobalTransform && GetGlobalTransformInternal(global);
    if (_parent) _parent->RemoveChild(this);
    newParent->AddChild(this);
    if (keep) SetGlobalTransformInternal(global);
}

// Layout asks this on every control move: the kind is read, and only viewports are cast.
Viewport* Node::GetViewport() const {
    // The search starts at the parent, so a viewport gets the one around it and not itself.
    for (const Node* n = _parent; n; n = n->_parent)
        if (n->_kind == KindEnum::Viewport) return static_cast<Viewport*>(const_cast<Node*>(n));
    return nullptr;
}

Window* Node::GetWindow() const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n->_kind == KindEnum::Viewport)
            if (auto w = dynamic_cast<const Window*>(n)) return const_cast<Window*>(w);
    return nullptr;
}

void Node::SetProcess(bool enabled) {
    bool walked = WalkedForProcessInternal();
    _process = enabled;
    _processAsked = enabled;
    if (enabled) _processEmpty = false;
    // The tree hears of it only when the walk's answer changed, not at each call.
    if (_tree && walked != WalkedForProcessInternal()) SceneTree::ProcessWalkChanged(_tree, this);
}

void Node::_Process(double) {
    // Only reached when the class has no _Process of its own.
    if (_processAsked) return;
    _processEmpty = true;
    if (_tree) SceneTree::ProcessWalkChanged(_tree, this);
}

void Node::QueueFree() {
    if (_queuedForDeletion) return;
    _queuedForDeletion = true;
    SceneTree::QueueDelete(this);
}

void Node::Free() {
    // Sent from here and not from the destructor, where a virtual call would no longer reach the
    // derived class.
    _Notification(NotificationPredelete);
    if (_parent) _parent->RemoveChild(this);
    delete this;
}

void Node::AddToGroup(const std::string& group) {
    if (IsInGroup(group)) return;
    _groups.push_back(group);
}
void Node::RemoveFromGroup(const std::string& group) { std::erase(_groups, group); }
bool Node::IsInGroup(const std::string& group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

void Node::PropagateEnterTree(SceneTree* tree) {
    // Set before the callbacks so that they can already use GetTree.
    _tree = tree;
    OnEnterTreeInternal();
    GuardCallback("_EnterTree", this, [&] {
        _Notification(NotificationEnterTree);
        _EnterTree();
        TreeEntered.Emit();
    });
    SceneTree::NodeEntered(tree, this);
    // Copy: callbacks may add children, which then enter through AddChild themselves.
    auto children = _children;
    // A child that a callback moved elsewhere, or that has already entered, is passed over.
    for (Node* c : children)
        if (c->_parent == this && !c->_tree) c->PropagateEnterTree(tree);
}

void Node::PropagateReady() {
    auto children = _children;
    for (Node* c : children)
        if (c->_parent == this && c->_tree) c->PropagateReady();
    if (!_ready && _tree) {
        // Set before the callback, so a nested pass cannot run _Ready twice. Leaving the tree does
        // not clear it, so a node that enters again gets no second _Ready.
        _ready = true;
        GuardCallback("_Ready", this, [&] {
            _Notification(NotificationReady);
            _Ready();
            Ready.Emit();
        });
    }
}

void Node::PropagateExitTree() {
    // Children leave before their parent.
    auto children = _children;
    for (Node* c : children)
        if (c->_parent == this && c->_tree) c->PropagateExitTree();
    GuardCallback("_ExitTree", this, [&] {
        TreeExiting.Emit();
        _ExitTree();
        _Notification(NotificationExitTree);
    });
    OnExitTreeInternal();
    SceneTree::NodeExited(_tree, this);
    // Cleared last: the exit callbacks and NodeExited still need the tree.
    _tree = nullptr;
}

} // namespace engine
