// The input half of Viewport: delivery of events to nodes and to the GUI.
#include "engine/core/CallbackGuard.h"
#include "engine/core/input/Input.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ViewportGui.h"
#include "engine/servers/DisplayServer.h"

namespace engine {

namespace {
enum Stage { StageInput, StageUnhandledKey, StageUnhandled };

// Pre-order below `node`, stopping at nested viewports (they have their own input).
void Collect(Node* node, std::vector<ObjectId>& out, bool isRoot) {
    // `isRoot` exempts the starting viewport, which would otherwise match this test and leave the
    // list empty.
    if (!isRoot && dynamic_cast<Viewport*>(node)) return;
    out.push_back(node->GetInstanceId());
    for (Node* c : node->GetChildren()) Collect(c, out, false);
}
} // namespace

// The GUI state is created on first use, even from const queries such as GuiIsDragging, hence the
// mutable member and the const_cast.
ViewportGui& Viewport::GuiInternal() const {
    if (!_gui) _gui = std::make_shared<ViewportGui>(const_cast<Viewport*>(this));
    return *_gui;
}

// Takes a snapshot of ids because a callback may free or move nodes: each id is looked up again
// just before its turn and skipped if the node is gone or now belongs to another viewport. With
// children A (holding A1) and B under root R, the snapshot is R, A, A1, B and delivery runs B, A1,
// A, R.
void Viewport::DeliverToNodes(const Ref<InputEvent>& event, int stage) {
    std::vector<ObjectId> order;
    Collect(this, order, true);
    // Deepest and latest nodes first.
    for (auto it = order.rbegin(); it != order.rend() && !_inputHandled; ++it) {
        auto* node = dynamic_cast<Node*>(ObjectDB::Get(*it));
        if (!node || node->GetViewport() != this) continue;
        GuardCallback("_Input", node, [&] {
            if (stage == StageInput) {
                if (node->IsProcessingInput()) node->_Input(event);
            } else if (stage == StageUnhandledKey) {
                if (node->IsProcessingUnhandledInput()) node->_UnhandledKeyInput(event);
            } else {
                if (node->IsProcessingUnhandledInput()) node->_UnhandledInput(event);
            }
        });
    }
}

void Viewport::PushInput(const Ref<InputEvent>& event) {
    if (!event) return;
    // Updates the input state before any delivery, so callbacks that query Input already see this
    // event.
    Input::UpdateStateFrom(*event);
    _inputHandled = false;
    const bool keyboard = dynamic_cast<InputEventKey*>(event.get()) || dynamic_cast<InputEventAction*>(event.get());
    // A key or action event that the popup takes ends here, before any node's _Input.
    if (keyboard && GuiInternal().ForwardKeyToPopupInternal(event)) return;
    DeliverToNodes(event, StageInput);
    if (!_inputHandled) GuiInternal().HandleInput(event);
    // Action events skip this stage but can still reach _UnhandledInput below.
    if (!_inputHandled && dynamic_cast<InputEventKey*>(event.get())) DeliverToNodes(event, StageUnhandledKey);
    if (!_inputHandled) DeliverToNodes(event, StageUnhandled);
}

void Viewport::InstallInputInternal(SceneTree* tree) {
    DisplayServer::InstallInputDriver();
    // The hook captures a bare `this`, so the viewport must live as long as the hook can run. The
    // frame begins in Input first, then queued events are delivered in order, and the GUI's own
    // processing comes last.
    tree->AddFrameHook(SceneTree::Stage::Input, [this](double delta) {
        Input::BeginFrameInternal(Engine::GetProcessFrames());
        for (auto& event : Input::TakeQueuedEvents()) PushInput(event);
        GuiInternal().Process(delta);
    });
}

Control* Viewport::GuiGetHoveredControl() const { return GuiInternal().Hovered(); }
Control* Viewport::GuiGetFocusOwner() const { return GuiInternal().FocusOwner(); }
void Viewport::GuiReleaseFocus() { GuiInternal().ReleaseFocus(); }
bool Viewport::GuiIsDragSuccessful() const { return GuiInternal().DragSuccessful(); }
bool Viewport::GuiIsDragging() const { return GuiInternal().Dragging(); }
Variant Viewport::GuiGetDragData() const { return GuiInternal().DragData(); }

} // namespace engine
