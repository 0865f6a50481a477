#pragma once
// An off-screen viewport with its own 2D world and camera, drawn into a texture of its own size.
#include "engine/scene/Viewport.h"

namespace engine {

class SubViewport : public Viewport {
public:
    enum class UpdateMode { Disabled = 0, Once = 1, WhenVisible = 2, WhenParentVisible = 3, Always = 4 };
    static constexpr int MinSize = 1;

    SubViewport();

    Vector2i Size() const { return _size; }
    void SetSize(Vector2i size);
    UpdateMode RenderTargetUpdateMode() const { return _updateMode; }
    void SetRenderTargetUpdateMode(UpdateMode mode) { _updateMode = mode; }
    // Accepted for callers; nothing 3D or input-related depends on them here.
    bool Disable3D() const { return _disable3D; }
    void SetDisable3D(bool disable) { _disable3D = disable; }
    bool GuiDisableInput() const { return _guiDisableInput; }
    void SetGuiDisableInput(bool disable) { _guiDisableInput = disable; }
    bool HandleInputLocally() const { return _handleInputLocally; }
    void SetHandleInputLocally(bool local) { _handleInputLocally = local; }

    Vector2i GetRenderSizeInternal() const override { return _size; }
    // Whether this frame draws it (Once turns itself off after one frame).
    bool ShouldRenderInternal();

private:
    Vector2i _size{512, 512};
    UpdateMode _updateMode = UpdateMode::WhenVisible;
    bool _disable3D = false;
    bool _guiDisableInput = false;
    bool _handleInputLocally = true;
};

} // namespace engine
