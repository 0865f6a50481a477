#pragma once
// Hides a map transfer: freezes the last rendered frame over the world, dims it while the new area streams in and
// fades away once the area is ready. The timeline is the veil phase's; the veil captures, feeds and applies it.
#include <functional>

#include "Core/Models/VeilPhase.h"
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class TransferVeil : public Control {
public:
    using ReadyFn = std::function<bool()>;

    TransferVeil();
    ~TransferVeil() override;

    // Captures the frame and starts (or restarts) the phase; on every map transfer.
    void Begin();
    // Shows the phase's state.
    void Apply();
    bool Active() const { return _phase.Active(); }

    // Whether the new area is ready; by default always.
    void SetAreaReady(ReadyFn fn) { _areaReady = fn ? std::move(fn) : ReadyFn([] { return true; }); }

    // Replaces the viewport capture in tests (null or an empty image: no frame).
    std::function<Ref<Image>()> CaptureForTests;

    TextureRect* FrameForTests() const { return _frame; }
    ColorRect* DimForTests() const { return _dim; }
    const Core::VeilPhase& PhaseForTests() const { return _phase; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Ref<Image> Capture();

    Core::VeilPhase _phase;
    TextureRect* _frame;
    ColorRect* _dim;
    ReadyFn _areaReady = [] { return true; };
};

} // namespace Morvek::UI
