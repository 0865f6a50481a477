#pragma once
// The GUI state of one viewport: picking, hover, focus, mouse capture, drag and drop, tooltips and
// open popups. The viewport hands it each event between the _Input and the unhandled stages.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"

namespace engine {

class CanvasLayer;
class Control;
class Node;
class Viewport;

class ViewportGui {
public:
    static constexpr float DragThreshold = 10;         // pixels moved with the left button held
    static constexpr double TooltipDelaySeconds = 0.5;
    static constexpr float TooltipOffset = 10;         // from the pointer, pixels
    static constexpr int OverlayLayer = 128;           // tooltips and drag previews draw above all

    explicit ViewportGui(Viewport* viewport) : _viewport(viewport) {}

    // The GUI stage of delivery. Marks the viewport's input handled when a control takes the
    // event or a Stop control receives it.
    void HandleInput(const Ref<InputEvent>& event);
    // Once per frame: tooltip timing, and the viewport's size reaching its top controls.
    void Process(double delta);

    // The topmost control under a viewport point that the mouse can reach, or null.
    Control* PickControl(Vector2 viewportPoint) const;

    Control* Hovered() const;
    Control* FocusOwner() const;
    void ReleaseFocus() { SetFocusInternal(nullptr); }
    bool DragSuccessful() const { return _dragSuccessful; }
    bool Dragging() const { return _dragging; }
    const Variant& DragData() const { return _dragData; }
    // The tooltip panel shown now, or null.
    Control* TooltipInternal() const;

    // Called by controls.
    void SetFocusInternal(Control* control);
    void AcceptEventInternal() { _accepted = true; }
    bool EventAcceptedInternal() const { return _accepted; }
    void ControlLeavingInternal(Control* control);
    void ControlHiddenInternal(Control* control, bool releaseFocus = true);
    void RefreshCursorInternal();
    void SetDragPreviewInternal(Control* preview);
    void ForceDragInternal(Control* from, const Variant& data, Control* preview);
    // Popups close on a press outside them; the newest open popup is checked first.
    void PopupOpenedInternal(Control* popup);
    void PopupClosedInternal(Control* popup);
    // While a popup is open it is the window on top: keys go to it and to nothing under it (as a popup window
    // takes the keyboard). False when no popup is open.
    bool ForwardKeyToPopupInternal(const Ref<InputEvent>& event);
    // The layer above everything where tooltips, drag previews and popups are placed.
    CanvasLayer* OverlayInternal();

private:
    // Hands the event to `target`, then up its parents while the mouse filter lets it pass.
    void Deliver(Control* target, const Ref<InputEvent>& event, bool isMouse, bool isWheel);
    void UpdateHover(Control* over);
    void BeginDrag(Vector2 position);
    void EndDrag(bool dropped);
    void HideTooltip();
    void ShowTooltip();
    void NotifyAll(Node* node, int what);
    std::string TooltipAt(Control* from, Vector2 viewportPoint, Control*& owner) const;

    Viewport* _viewport;
    ObjectId _hovered = 0;
    std::vector<ObjectId> _hoverChain; // the hovered control and the ancestors that count as entered
    ObjectId _focus = 0;
    ObjectId _mouseFocus = 0;          // captures motion and release while buttons are held
    int _mouseFocusMask = 0;
    bool _accepted = false;
    Vector2 _mouse;

    ObjectId _dragFrom = 0;
    Vector2 _dragPressPos;
    bool _dragAttempt = false;
    bool _dragging = false;
    bool _dragSuccessful = false;
    Variant _dragData;
    ObjectId _dragPreview = 0;         // the holder that follows the pointer
    ObjectId _pendingPreview = 0;

    double _tooltipTimer = 0;
    ObjectId _tooltipOwner = 0;
    std::string _tooltipText;
    ObjectId _tooltipPanel = 0;

    std::vector<ObjectId> _popups;
    ObjectId _overlay = 0;
    Vector2 _lastViewportSize{-1, -1};
};

} // namespace engine
