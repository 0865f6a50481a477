/*
 * Shows the world around one place in an off-screen viewport and fades between places. Show only
 * records the wanted place; _Process compares it with the shown one each frame, fades out, lets
 * Swap replace the streamer, waits until the new area is built and fades in. Fit and Aim turn the
 * stage's size, lens and focus into shader parameters and a camera position, and have to run again
 * whenever one of these changes.
 */
#include "UI/Kit/PlaceStage.h"

#include <algorithm>

#include "App/GameData.h"
#include "Core/Data/MapRecord.h"
#include "Gfx/ShaderCache.h"
#include "UI/Kit/OffscreenWorld.h"
#include "World/WorldStreamer.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/ViewportTexture.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

// _material is declared before _view and so is initialised first, which MakeView relies on.
PlaceStage::PlaceStage(std::shared_ptr<const App::GameData> data)
    : _data(std::move(data)), _material(Gfx::ShaderCache::Material(Code)), _view(OffscreenWorld::MakeView(_material)) {
    SetName("PlaceStage");
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    AddChild(_view);
}

void PlaceStage::_Ready() {
    _vp = OffscreenWorld::MakeViewport();
    AddChild(_vp);
    _camera = new Camera2D();
    _vp->AddChild(_camera);
    _view->SetTexture(_vp->GetTexture());
    _material->SetShaderParameter("fade", 0.0f);
    Resized.Connect([this] { Fit(); }, this);
    Fit();
}

// The last request wins. Asking again for the shown place during its fade-out fades it back in
// without a rebuild.
void PlaceStage::Show(uint16_t map, int32_t x, int32_t y) {
    Place want{true, map, x, y};
    if (!(_wanted == want)) _wanted = want;
}

// True from the swap on, even while the place is still being built; IsReady also waits for that.
bool PlaceStage::Showing(uint16_t map, int32_t x, int32_t y) const { return _shown == Place{true, map, x, y}; }

bool PlaceStage::Known(uint16_t map) const { return _data && _data->Layout().Known(map); }

float PlaceStage::Shown() const { return OffscreenWorld::Ease(_fade); }

int32_t PlaceStage::BuiltChunks() const { return _streamer ? _streamer->BuiltChunks() : 0; }

void PlaceStage::SetFocusPoint(Vector2 focus) {
    if (focus == _focus) return;
    _focus = focus;
    Aim();
}

void PlaceStage::SetLens(Rect2 lens) {
    if (lens == _lens) return;
    _lens = lens;
    Aim();
}

void PlaceStage::SetReveal(float reveal) {
    _reveal = std::clamp(reveal, 0.0f, 1.0f);
    _material->SetShaderParameter("reveal", _reveal);
}

// _stretch is viewport pixels per stage unit: a stage 1000 wide with a viewport of 1500 gives 1.5.
// Sizes below 2 are skipped, which also keeps the divisions away from zero.
void PlaceStage::Fit() {
    const Vector2 s = Size();
    if (!_vp || s.X < 2 || s.Y < 2) return;
    const Vector2i v = OffscreenWorld::ViewportSize(s, OffscreenWorld::WindowScale(*this));
    _stretch = float(v.X) / s.X;
    if (_vp->Size() != v) _vp->SetSize(v);
    _material->SetShaderParameter("texel", Vector2(1.0f / float(v.X), 1.0f / float(v.Y)));
    Aim();
}

void PlaceStage::Aim() {
    const Vector2 s = Size();
    if (s.X < 2 || s.Y < 2) return;
    // The shader takes the lens as (x0, y0, x1, y1) in UV.
    _material->SetShaderParameter(
        "lens", Rect2(Vector2(_lens.Position.X / s.X, _lens.Position.Y / s.Y), Vector2(_lens.End().X / s.X, _lens.End().Y / s.Y)));
    _material->SetShaderParameter("focus", Vector2(_focus.X / s.X, _focus.Y / s.Y));
    // The shader values above are useful without a world; the camera needs a streamer to locate
    // the tile.
    if (!_camera || !_streamer) return;
    _camera->SetZoom(Vector2(_stretch * GameScale, _stretch * GameScale));
    // Half of a 64-pixel tile is added to aim at its middle. The camera then moves opposite to the
    // focus offset: a focus 100 units right of centre shifts it about 156 world pixels left, which
    // puts the tile under the focus.
    const Vector2 c = _streamer->TilePx(_wx, _wy) + Vector2(32, 32);
    _camera->SetPosition(c - (_focus - s / 2) / GameScale);
}

void PlaceStage::_Process(double delta) {
    const float dt = float(delta);
    if (!(_shown == _wanted)) {
        // A place that never settled has nothing on screen worth fading.
        _fade = _built ? OffscreenWorld::Toward(_fade, 0, dt / FadeOut) : 0;
        if (_fade <= 0) Swap();
    } else {
        const float r = dt / FadeIn;
        if (_streamer) {
            ShowRoofs();
            if (_built) {
                _fade = OffscreenWorld::Toward(_fade, 1, r);
            } else {
                _loadTime += delta;
                // One frame that is not ready sets the count back to zero, so a brief lull between
                // chunks does not start the fade.
                _readyCount = _streamer->AreaReady() && _streamer->PendingChunks() == 0 ? _readyCount + 1 : 0;
                if (_readyCount >= ReadyFrames || _loadTime >= TimeoutSec) _built = true;
            }
        } else {
            // With no place, or an unknown one, there is nothing to wait for, so the stage counts
            // as built at once.
            _built = true;
            _fade = OffscreenWorld::Toward(_fade, 1, r);
        }
    }
    _material->SetShaderParameter("fade", Shown());
}

// _shown is set before the early return, so an unknown place also counts as reached and _Process
// does not swap again each frame. The old streamer is freed at the end of the frame, hence the
// pointer is cleared here.
void PlaceStage::Swap() {
    if (_streamer) _streamer->QueueFree();
    _streamer = nullptr;
    _shown = _wanted;
    _built = false;
    _loadTime = 0;
    _readyCount = 0;
    if (!_shown.Set || !Known(_shown.Map) || !_vp) return;
    const Core::Data::WorldTile at = _data->Layout().MapToWorld(_shown.Map, _shown.X, _shown.Y);
    _wx = at.X;
    _wy = at.Y;
    _streamer = new World::WorldStreamer(_data);
    _streamer->SetStaticDoors(true);
    _streamer->LoadRadius = 2;
    _streamer->UnloadRadius = 3;
    _streamer->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    _streamer->SetOwnOrigin(at);
    _vp->AddChild(_streamer);
    _streamer->SetFocus(_wx, _wy);
    // The camera still points at the former tile until it is aimed with the new _wx and _wy.
    Aim();
}

void PlaceStage::ShowRoofs() {
    const bool indoors = Core::Data::Triggers::IsIndoor(_streamer->World().Trigger({_wx, _wy}));
    int32_t building = 0;
    if (const auto* roofs = _streamer->Roofs(_shown.Map); roofs && roofs->Width() > 0) {
        // The roof index is read by cell; one outside the map has no building.
        if (_shown.X >= 1 && _shown.Y >= 1 && _shown.X <= roofs->Width() && _shown.Y <= roofs->Height())
            building = roofs->GroupAt(_shown.X, _shown.Y);
    }
    _streamer->UpdateRoofs(_shown.Map, building, indoors, 1.0);
}

} // namespace Morvek::UI
