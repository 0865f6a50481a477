#pragma once
// Helpers for GUI tests: a scene tree with a root viewport of known size, and controls of known
// minimum size.
#include <memory>

#include "engine/core/input/Input.h"
#include "engine/core/input/InputMap.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

namespace guitest {

using namespace engine;

// A control whose own minimum size is fixed.
class Box : public Control {
public:
    explicit Box(Vector2 min, int hFlags = Fill, int vFlags = Fill) : _min(min) {
        SetSizeFlagsHorizontal(hFlags);
        SetSizeFlagsVertical(vFlags);
    }
    void SetMin(Vector2 m) {
        _min = m;
        UpdateMinimumSize();
    }

protected:
    Vector2 _GetMinimumSize() const override { return _min; }

private:
    Vector2 _min;
};

// Runs frames until layout has settled (deferred sorts flushed).
inline void Settle(SceneTree& tree, int frames = 2) {
    for (int i = 0; i < frames; ++i) tree.ProcessFrame(0.0);
}

inline Ref<InputEventMouseButton> Click(Vector2 at, bool pressed, MouseButton b = MouseButton::Left) {
    auto e = MakeRef<InputEventMouseButton>();
    e->SetButtonIndex(b);
    e->SetPressed(pressed);
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    e->SetButtonMask(pressed ? MouseButtonToMask(b) : 0);
    return e;
}

inline Ref<InputEventMouseMotion> Motion(Vector2 at, int mask = 0) {
    auto e = MakeRef<InputEventMouseMotion>();
    e->SetPosition(at);
    e->SetGlobalPosition(at);
    e->SetButtonMask(mask);
    return e;
}

inline Ref<InputEventKey> KeyPress(Key k, bool pressed = true, char32_t unicode = 0) {
    auto e = MakeRef<InputEventKey>();
    e->SetKeycode(k);
    e->SetPhysicalKeycode(k);
    e->SetPressed(pressed);
    e->SetUnicode(unicode);
    return e;
}

inline Ref<InputEventKey> Type(char32_t c) {
    auto e = MakeRef<InputEventKey>();
    e->SetPressed(true);
    e->SetUnicode(c);
    return e;
}

} // namespace guitest
