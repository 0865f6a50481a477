#pragma once
// The zoomable, pannable picture of one world-map sheet. The image layer draws the sheet through a veil
// shader (cells without a map transparent, closed maps greyed); the overlay draws cell outlines, hover and
// selection frames, the own marker, the party mates and the hovered map's label. The wheel zooms about the
// mouse, a drag pans, a click reports the map, a shift-click the tile. The window owns the selection.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/WorldMapAtlas.h"
#include "Core/Models/PartyModel.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::UI {

class WorldMapCanvas : public Control {
public:
    using MyPosFn = std::function<std::tuple<uint16_t, int32_t, int32_t>()>;
    using OpenFn = std::function<bool(uint16_t)>;

    static constexpr float MaxZoom = 8;
    static constexpr float FitShare = 0.98f;
    static constexpr float FitZoomCap = 4;
    static constexpr float FocusZoom = 2.5f;  // times the fit scale
    static constexpr float WheelIn = 1.25f, WheelOut = 0.8f;
    static constexpr float DragThreshold = 4;  // canvas pixels
    static constexpr Color Sea{28 / 255.0f, 63 / 255.0f, 107 / 255.0f, 1};
    static constexpr Color Backdrop{0.04f, 0.035f, 0.03f, 0.55f};
    static constexpr float SeaTolerance = 0.035f;
    static const char* const VeilShader;

    WorldMapCanvas(const Core::Data::WorldMapAtlas* atlas, OpenFn playable, MyPosFn myPos);

    void SetSheet(const Core::Data::AtlasSheet* sheet);
    const Core::Data::AtlasSheet* Sheet() const { return _sheet; }
    void Fit();
    void FocusOn(uint16_t map);
    Vector2 ToView(Vector2 sheetPoint) const;
    Vector2 ToSheet(Vector2 canvasPoint) const;
    void ClampPan();
    void Redraw();

    uint16_t Selected() const { return _selected; }
    void SetSelected(uint16_t map);
    Vector2 SheetSize() const;
    float MinZoom() const;
    float Zoom() const { return _zoom; }
    float FitScale() const { return _fit; }
    Vector2 Pan() const { return _pan; }
    bool UserView() const { return _userView; }
    uint16_t HoverMap() const { return _hover; }
    double Clock() const { return _t; }

    const Core::PartyModel* Party = nullptr;
    std::function<std::string()> MyName;
    const Core::Data::GfxTable* Gfx = nullptr;
    const Core::Data::CharTables* Chars = nullptr;

    Event<uint16_t> MapClicked;
    Event<uint16_t, int32_t, int32_t> MapShiftClicked;

    // Probes.
    Control* ImageLayerForTests() const { return _img; }
    Control* OverlayForTests() const { return _over; }
    const Ref<ShaderMaterial>& VeilForTests() const { return _veil; }
    const Ref<Texture2D>& TextureForTests() const { return _tex; }

protected:
    void _Process(double delta) override;
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Notification(int what) override;
    void _Draw() override;

private:
    void OnResized();
    void DrawImage();
    void DrawOverlay();
    void DrawMates(CanvasItem* target);
    Rect2 CellRect(uint16_t map) const;

    const Core::Data::WorldMapAtlas* _atlas;
    OpenFn _playable;
    MyPosFn _myPos;
    Control* _img;
    Control* _over;
    Ref<ShaderMaterial> _veil;
    const Core::Data::AtlasSheet* _sheet = nullptr;
    Ref<Texture2D> _tex;
    float _zoom = 1;
    float _fit = 1;
    Vector2 _pan;
    bool _userView = false;
    bool _down = false, _dragged = false;
    Vector2 _downAt;
    uint16_t _hover = 0;
    uint16_t _selected = 0;
    double _t = 0;
};

} // namespace Morvek::UI
