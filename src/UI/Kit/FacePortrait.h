#pragma once
// The round, clickable face of the own character: the front view of its head cropped to its visible pixels and
// scaled to fill the control, an optional metal frame, a warm light fading in under the pointer and a pulsing
// red badge. DrawHead paints the same face on any canvas item (the party discs, the map marks).
#include <cstdint>
#include <unordered_map>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class FacePortrait : public Control {
public:
    static constexpr float FadeSeconds = 0.18f;
    static constexpr uint8_t CropThreshold = 96;
    static constexpr int32_t FaceMargin = 2;

    FacePortrait(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, float size);

    int32_t Head() const { return _head; }
    void SetHead(int32_t head);
    bool Framed() const { return _framed; }
    void SetFramed(bool on);
    bool Badge() const { return _badge; }
    void SetBadge(bool on);
    float GlowLevel() const { return _glow; }
    bool Hovered() const { return _hover; }
    bool Pending() const { return _pending; }

    // Plays the interface click, then raises Pressed.
    void Click();
    Event<> Pressed;

    // The head's front face fitted into the rectangle; false only while its texture page is still loading.
    static bool DrawHead(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                         int32_t head, Rect2 rect, Color modulate);
    // The size scaled to fit the rectangle (enlarging too), centred in it.
    static Rect2 Fit(Rect2 rect, Vector2 size);
    // The cropped square face of a graphic, made once; null when none could be made (also remembered).
    static Ref<Texture2D> Face(int32_t gfx, const Ref<Texture2D>& page, Rect2i region);
    static const Ref<Texture2D>& Light();
    static size_t CachedFaces() { return _faces.size(); }
    static void ResetForTests() { _faces.clear(); }

protected:
    void _Process(double delta) override;
    void _Draw() override;
    void _GuiInput(const Ref<InputEvent>& event) override;

private:
    // DrawHead's steps, with `ready` false when the page is not loaded yet.
    static void DrawFace(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                         int32_t head, Rect2 rect, Color modulate, bool& ready);

    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    int32_t _head = 0;
    bool _framed = false;
    bool _badge = false;
    bool _hover = false;
    float _glow = 0;
    bool _pending = false;

    static inline std::unordered_map<int32_t, Ref<Texture2D>> _faces;
};

}
