/*
 * Holds the input state of the whole process and the cursor shape to show. ParseInputEvent only
 * queues an event; keys, buttons and actions change when the event taken from the queue is given
 * to UpdateStateFrom. The "just pressed" and "just released" answers compare a stored frame number
 * with the current one, so BeginFrameInternal must run before the frame's events are applied.
 * Cursor requests are reduced to one effective shape, and a hook passes changes on to the display.
 * Only the queue has a lock, so the rest belongs to one thread.
 */
#include "engine/core/input/Input.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/core/GD.h"
#include "engine/core/input/InputMap.h"

namespace engine {

namespace {
// An action is held while Sources isn't empty. UINT64_MAX in a frame field means no such event on
// record.
struct ActionState {
    std::set<std::string> Sources; // the held inputs that press it
    uint64_t PressedFrame = UINT64_MAX;
    uint64_t ReleasedFrame = UINT64_MAX;
    float Strength = 0;
};

struct State {
    std::set<int64_t> Keys, Physical;
    int ButtonMask = 0;
    Vector2 Mouse;
    std::map<std::string, ActionState> Actions;
    uint64_t Frame = 0;
    // Guards Queue alone; no other field is covered by it.
    std::mutex QueueLock;
    std::vector<Ref<InputEvent>> Queue;
    CursorShape DefaultShape = CursorShape::Arrow;
    CursorShape CurrentShape = CursorShape::Arrow;
    CursorShape Requested = CursorShape::Arrow; // what the GUI asks for; Arrow means the default
    Ref<Texture2D> Custom[Input::CursorShapeCount];
    Vector2 Hotspot[Input::CursorShapeCount];
    Input::CursorHook Hook;
    Input::CursorImageSizeFunc ImageSize = nullptr;
};

// Built on first use, so it is ready even for calls made during static initialisation.
State& S() {
    static State s;
    return s;
}

// Names the input behind an event. Press and release of one input must give the same text, or the
// release won't find its entry in Sources. The first letter keeps the kinds apart: the left mouse
// button is "m1".
std::string SourceOf(const InputEvent& e) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&e))
        return "k" + std::to_string(int64_t(k->PhysicalKeycode())) + "/" + std::to_string(int64_t(k->Keycode()));
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&e)) return "m" + std::to_string(int(mb->ButtonIndex()));
    if (auto* a = dynamic_cast<const InputEventAction*>(&e)) return "a" + a->Action();
    return "?";
}
} // namespace

// Uses find rather than [], so asking about an unknown action adds no entry.
bool Input::IsActionPressed(const std::string& action, bool) {
    auto& a = S().Actions;
    auto it = a.find(action);
    return it != a.end() && !it->second.Sources.empty();
}

// A press counts for its frame even when its release came before the frame ran (a quick tap between two frames):
// the action is then just pressed and just released in that frame, and not held.
bool Input::IsActionJustPressed(const std::string& action, bool) {
    auto& a = S().Actions;
    auto it = a.find(action);
    return it != a.end() && it->second.PressedFrame == S().Frame;
}

bool Input::IsActionJustReleased(const std::string& action, bool) {
    auto& a = S().Actions;
    auto it = a.find(action);
    return it != a.end() && it->second.ReleasedFrame == S().Frame;
}

float Input::GetActionStrength(const std::string& action, bool) {
    auto& a = S().Actions;
    auto it = a.find(action);
    return it == a.end() || it->second.Sources.empty() ? 0.0f : it->second.Strength;
}

bool Input::IsKeyPressed(Key key) { return S().Keys.count(int64_t(key)) != 0; }
bool Input::IsPhysicalKeyPressed(Key key) { return S().Physical.count(int64_t(key)) != 0; }
bool Input::IsMouseButtonPressed(MouseButton button) { return (S().ButtonMask & MouseButtonToMask(button)) != 0; }
int Input::GetMouseButtonMask() { return S().ButtonMask; }
Vector2 Input::GetMousePosition() { return S().Mouse; }

void Input::ParseInputEvent(const Ref<InputEvent>& event) {
    if (!event) return;
    std::lock_guard lock(S().QueueLock);
    S().Queue.push_back(event);
}

std::vector<Ref<InputEvent>> Input::TakeQueuedEvents() {
    std::lock_guard lock(S().QueueLock);
    std::vector<Ref<InputEvent>> out;
    // The swap keeps the lock short. Events queued while the caller works through this batch go
    // into the next one.
    out.swap(S().Queue);
    return out;
}

void Input::UpdateStateFrom(const InputEvent& event) {
    State& s = S();
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        // A repeat changes nothing: the key is already down, and its actions must not count as
        // pressed anew.
        if (k->Echo()) return;
        if (k->Pressed()) {
            // None means the code isn't known. Storing it would make a query for Key::None true.
            if (k->Keycode() != Key::None) s.Keys.insert(int64_t(k->Keycode()));
            if (k->PhysicalKeycode() != Key::None) s.Physical.insert(int64_t(k->PhysicalKeycode()));
        } else {
            s.Keys.erase(int64_t(k->Keycode()));
            s.Physical.erase(int64_t(k->PhysicalKeycode()));
        }
    } else if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        int bit = MouseButtonToMask(mb->ButtonIndex());
        if (mb->Pressed()) s.ButtonMask |= bit;
        else s.ButtonMask &= ~bit;
        s.Mouse = mb->GlobalPosition();
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        s.Mouse = mm->GlobalPosition();
        // Replaces the whole mask, so a button change that was missed is put right by the next
        // motion.
        s.ButtonMask = mm->ButtonMask();
    }
    std::string source = SourceOf(event);
    for (auto& m : InputMap::ActionsFor(event)) {
        ActionState& a = s.Actions[m.Action];
        // Only a change between held and not held sets a frame number. Say two keys press one
        // action: the first goes down in frame 10 (PressedFrame 10), the second in 12 (no change),
        // the first goes up in 13 (still held), the second in 15 (ReleasedFrame 15).
        bool was = !a.Sources.empty();
        if (m.Pressed) a.Sources.insert(source);
        else a.Sources.erase(source);
        bool now = !a.Sources.empty();
        // Keeps the highest strength since the hold began; it drops to 0 only when the last source
        // lets go.
        if (now) a.Strength = std::max(a.Strength, m.Strength);
        if (now && !was) a.PressedFrame = s.Frame;
        if (!now && was) {
            a.ReleasedFrame = s.Frame;
            a.Strength = 0;
        }
    }
}

void Input::ReleaseAll() {
    State& s = S();
    s.Keys.clear();
    s.Physical.clear();
    s.ButtonMask = 0;
    for (auto& [_, a] : s.Actions) {
        // Only actions that were held count as just released. PressedFrame stays, so a press made
        // in this same frame is still reported.
        if (!a.Sources.empty()) a.ReleasedFrame = s.Frame;
        a.Sources.clear();
        a.Strength = 0;
    }
}

void Input::ActionRelease(const std::string& action) {
    State& s = S();
    auto it = s.Actions.find(action);
    if (it == s.Actions.end() || it->second.Sources.empty()) return;
    // Drops every source at once. When the real key comes up later, was is already false, so no
    // second release is recorded.
    it->second.Sources.clear();
    it->second.ReleasedFrame = s.Frame;
    it->second.Strength = 0;
}

// Undoes the effect of a press on actions only; the key and button state still shows the input as
// down.
void Input::ForgetPress(const InputEvent& event) {
    State& s = S();
    const std::string source = SourceOf(event);
    for (auto& m : InputMap::ActionsFor(event)) {
        if (!m.Pressed) continue;
        auto it = s.Actions.find(m.Action);
        // The erase is part of the test and must come before the check for emptiness. An action is
        // skipped when this input wasn't holding it, or when another input still does.
        if (it == s.Actions.end() || !it->second.Sources.erase(source) || !it->second.Sources.empty()) continue;
        ActionState& a = it->second;
        a.Strength = 0;
        // A press from this frame is wiped and leaves no release either. An action held since an
        // earlier frame was already seen as pressed, so it gets a normal release.
        if (a.PressedFrame == s.Frame) a.PressedFrame = UINT64_MAX;
        else a.ReleasedFrame = s.Frame;
    }
}

// The number must change from frame to frame, or a press would stay "just pressed".
void Input::BeginFrameInternal(uint64_t frame) { S().Frame = frame; }

namespace {
void ShowShape(CursorShape shape) {
    // The hook runs only on a change. The new shape is stored before the call, so the hook can
    // already read it from GetCurrentCursorShape.
    if (S().CurrentShape == shape) return;
    S().CurrentShape = shape;
    if (S().Hook) S().Hook(shape);
}
// With Cross as the default, a request for Arrow shows Cross and a request for Ibeam shows Ibeam.
CursorShape Effective() { return S().Requested == CursorShape::Arrow ? S().DefaultShape : S().Requested; }
} // namespace

// Takes effect at once, also under a control that asks for the arrow.
void Input::SetDefaultCursorShape(CursorShape shape) {
    int i = int(shape);
    // An enum can be cast from any integer; this keeps the index inside the per-shape arrays.
    if (i < 0 || i >= CursorShapeCount) return;
    S().DefaultShape = shape;
    ShowShape(Effective());
}
CursorShape Input::GetDefaultCursorShape() { return S().DefaultShape; }
CursorShape Input::GetCurrentCursorShape() { return S().CurrentShape; }

void Input::SetCustomMouseCursor(const Ref<Texture2D>& image, CursorShape shape, Vector2 hotspot) {
    int i = int(shape);
    if (i < 0 || i >= CursorShapeCount) return;
    // A null image skips these checks, so a custom cursor can be removed even when no size
    // function is set.
    if (image) {
        if (!S().ImageSize) {
            GD::PushError("[input] custom cursor images need the scene layer");
            return;
        }
        Vector2 size = S().ImageSize(*image);
        if (size.X <= 0 || size.Y <= 0 || size.X > MaxCursorSize || size.Y > MaxCursorSize) {
            GD::PushError("[input] a custom cursor image must be between 1x1 and 256x256 pixels");
            return;
        }
        // The hotspot counts from 0, so in an image 32 pixels wide X must stay below 32.
        if (hotspot.X < 0 || hotspot.Y < 0 || hotspot.X >= size.X || hotspot.Y >= size.Y) {
            GD::PushError("[input] a custom cursor's hotspot must lie inside its image");
            return;
        }
    }
    S().Custom[i] = image;
    S().Hotspot[i] = image ? hotspot : Vector2{};
    // The shape itself hasn't changed, so ShowShape would return early; the hook is called
    // directly to load the new image.
    if (S().Hook && S().CurrentShape == shape) S().Hook(shape);
}

Ref<Texture2D> Input::GetCustomMouseCursor(CursorShape shape) {
    int i = int(shape);
    return i >= 0 && i < CursorShapeCount ? S().Custom[i] : nullptr;
}

Vector2 Input::GetCustomMouseCursorHotspot(CursorShape shape) {
    int i = int(shape);
    return i >= 0 && i < CursorShapeCount ? S().Hotspot[i] : Vector2{};
}

void Input::SetCurrentCursorShapeInternal(CursorShape shape) {
    S().Requested = shape;
    ShowShape(Effective());
}

void Input::ResetCursorsInternal() {
    for (int i = 0; i < CursorShapeCount; ++i) {
        S().Custom[i] = nullptr;
        S().Hotspot[i] = {};
    }
    S().DefaultShape = S().Requested = CursorShape::Arrow;
    // Comes after the images are cleared, so a hook that runs here finds no custom image for the
    // arrow.
    ShowShape(CursorShape::Arrow);
}

// Storing a hook doesn't run it; it first hears of the next change.
void Input::SetCursorHook(CursorHook hook) { S().Hook = std::move(hook); }
void Input::SetCursorImageSizeFunc(CursorImageSizeFunc func) { S().ImageSize = func; }

} // namespace engine
