#pragma once
// The input state the game asks between events: pressed actions, keys and buttons, the mouse.
// Events reach it through ParseInputEvent, which also queues them for the scene tree.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/input/InputEvent.h"

namespace engine {

class Texture2D;

// Numbers as the engine's cursor-shape enumeration.
enum class CursorShape {
    Arrow = 0, Ibeam = 1, PointingHand = 2, Cross = 3, Wait = 4, Busy = 5, Drag = 6, CanDrop = 7, Forbidden = 8,
    Vsize = 9, Hsize = 10, Bdiagsize = 11, Fdiagsize = 12, Move = 13, Vsplit = 14, Hsplit = 15, Help = 16,
};

class Input {
public:
    static constexpr int CursorShapeCount = 17;
    static constexpr int MaxCursorSize = 256; // pixels per side of a custom cursor image

    static bool IsActionPressed(const std::string& action, bool exactMatch = false);
    static bool IsActionJustPressed(const std::string& action, bool exactMatch = false);
    static bool IsActionJustReleased(const std::string& action, bool exactMatch = false);
    static float GetActionStrength(const std::string& action, bool exactMatch = false);
    static bool IsKeyPressed(Key key);
    static bool IsPhysicalKeyPressed(Key key);
    static bool IsMouseButtonPressed(MouseButton button);
    static int GetMouseButtonMask();
    // In the root viewport's logical units.
    static Vector2 GetMousePosition();

    // Updates the state from the event and queues it for the scene tree's next input stage.
    static void ParseInputEvent(const Ref<InputEvent>& event);
    // Updates the state only (the viewport calls this for events pushed to it directly).
    static void UpdateStateFrom(const InputEvent& event);
    // Hands over the events queued since the last call, in arrival order.
    static std::vector<Ref<InputEvent>> TakeQueuedEvents();
    // Releases every key, button and action (window focus lost; tests).
    static void ReleaseAll();
    // Lets an action go, whatever holds it (its bindings changed); nothing when it is not held.
    static void ActionRelease(const std::string& action);
    // A press a control took for itself (a key captured for a binding): the actions it pressed are let go as if it
    // never came, without counting as just pressed.
    static void ForgetPress(const InputEvent& event);
    // Marks the start of a frame for IsActionJustPressed.
    static void BeginFrameInternal(uint64_t frame);

    // Cursor shapes: the shape shown when a control asks for none, and per-shape custom images.
    static void SetDefaultCursorShape(CursorShape shape);
    static CursorShape GetDefaultCursorShape();
    static CursorShape GetCurrentCursorShape();
    // The image replaces the system cursor of `shape`; a null image brings the system one back.
    // Refused with an error: images over 256 pixels a side, hotspots outside the image.
    static void SetCustomMouseCursor(const Ref<Texture2D>& image, CursorShape shape = CursorShape::Arrow, Vector2 hotspot = {});
    // What is set for a shape (recorded in every display mode).
    static Ref<Texture2D> GetCustomMouseCursor(CursorShape shape);
    static Vector2 GetCustomMouseCursorHotspot(CursorShape shape);
    // The GUI sets the shape the hovered control asks for here; Arrow shows the default shape.
    static void SetCurrentCursorShapeInternal(CursorShape shape);
    // Drops custom images and the default shape (tests).
    static void ResetCursorsInternal();
    // A display backend shows the shape (system cursor or the custom image set for it) through
    // this hook; it runs when the shown shape or that shape's image changes.
    using CursorHook = std::function<void(CursorShape shape)>;
    static void SetCursorHook(CursorHook hook);
    // Textures live above the input: the scene says how large a cursor image is, at start-up.
    // Without it custom images are refused.
    using CursorImageSizeFunc = Vector2 (*)(const Texture2D& image);
    static void SetCursorImageSizeFunc(CursorImageSizeFunc func);
};

} // namespace engine
