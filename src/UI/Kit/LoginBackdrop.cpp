/*
 * Runs the tour as a two-state loop in _Process. A new stop first settles unseen while its area
 * streams in; then the camera glides, the fade rises, falls again near the end, and StartNext
 * takes the next stop. The viewport, streamer and camera are made in _Ready, and FitViewport,
 * MoveCamera and _Process return early while those are missing, as they stay when no stop is
 * usable.
 */
#include "UI/Kit/LoginBackdrop.h"

#include <cmath>

#include "App/GameData.h"
#include "Gfx/Px.h"
#include "Gfx/ShaderCache.h"
#include "World/WorldStreamer.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/ViewportTexture.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

namespace {
// Without data no stop is kept; otherwise those on unknown maps are dropped and the rest keep
// their order.
std::vector<Core::TourStop> Usable(const App::GameData* data, std::span<const Core::TourStop> stops) {
    std::vector<Core::TourStop> kept;
    for (const auto& stop : stops)
        if (data && data->Layout().Known(stop.Map)) kept.push_back(stop);
    return kept;
}
} // namespace

LoginBackdrop::LoginBackdrop(std::shared_ptr<const App::GameData> data)
    : LoginBackdrop(std::move(data), Core::TourStop::All(), std::nullopt) {}

// The order of the fields matters: _tours is filled before _order is made for its size, and
// _material exists before _view takes it.
LoginBackdrop::LoginBackdrop(std::shared_ptr<const App::GameData> data, std::span<const Core::TourStop> stops,
                             std::optional<uint64_t> seed)
    : _data(std::move(data)), _tours(Usable(_data.get(), stops)),
      _order(seed ? Core::TourOrder(int32_t(_tours.size()), *seed) : Core::TourOrder(int32_t(_tours.size()))),
      _material(Gfx::ShaderCache::Material(Code)), _view(OffscreenWorld::MakeView(_material)) {
    SetName("LoginBackdrop");
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    AddChild(_view);
}

void LoginBackdrop::_Ready() {
    if (_tours.empty()) {
        // Nothing of the tour is in this world: an empty, idle backdrop.
        Hide();
        SetProcess(false);
        return;
    }
    _vp = OffscreenWorld::MakeViewport();
    AddChild(_vp);
    _streamer = new World::WorldStreamer(_data);
    _streamer->SetStaticDoors(true);
    _streamer->LoadRadius = 2;
    _streamer->UnloadRadius = 3;
    _streamer->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    _vp->AddChild(_streamer);
    _camera = new Camera2D();
    _vp->AddChild(_camera);
    _view->SetTexture(_vp->GetTexture());
    Resized.Connect([this] { FitViewport(); }, this);
    FitViewport();
    StartNext();
}

void LoginBackdrop::FitViewport() {
    if (!_vp || !_camera) return;
    const Vector2i v = OffscreenWorld::ViewportSize(Size(), OffscreenWorld::WindowScale(*this));
    if (_vp->Size() == v) return;
    _vp->SetSize(v);
    // The zoom makes the picture SpanPx world pixels wide at any resolution: a viewport of 1280
    // gets about 0.77. The texel is one viewport pixel, the unit of the shader's blur, so both
    // must follow each change of size.
    _camera->SetZoom(Vector2(float(v.X) / SpanPx, float(v.X) / SpanPx));
    _material->SetShaderParameter("texel", Vector2(1.0f / float(v.X), 1.0f / float(v.Y)));
}

void LoginBackdrop::StartNext() {
    const int32_t i = _order.Next();
    if (i < 0 || !_streamer) return;
    _tour = _tours[size_t(i)];
    const Core::Data::WorldTile at = _data->Layout().MapToWorld(_tour.Map, _tour.X, _tour.Y);
    _wx = at.X;
    _wy = at.Y;
    _streamer->ResetView(false);
    Gfx::Px::SetOrigin(at);
    // All clocks go back to 0 before MoveCamera reads _time. The shader's fade is cleared here
    // too, because _Process does not write it while a stop settles.
    _showing = false;
    _settle = 0;
    _readyCount = 0;
    _time = 0;
    _fade = 0;
    _material->SetShaderParameter("fade", 0.0f);
    MoveCamera();
}

void LoginBackdrop::MoveCamera() {
    if (!_streamer || !_camera) return;
    const Vector2 p = _tour.CameraPoint(_time);
    // The offset from the stop's tile, in tiles; the half aims at a tile's centre. An offset of
    // 1.25 puts the camera 112 pixels from the tile's corner and the focus one tile on.
    const Vector2 o = p - Vector2(float(_tour.X), float(_tour.Y));
    _camera->SetPosition(Gfx::Px::Tile(_wx, _wy) + Vector2((0.5f + o.X) * 64, (0.5f + o.Y) * 64));
    // Halves to even, as every rounding of the kit.
    _streamer->SetFocus(_wx + int32_t(std::nearbyint(o.X)), _wy + int32_t(std::nearbyint(o.Y)));
    _streamer->UpdateRoofs(_tour.Map, 0, false, 1.0);
}

void LoginBackdrop::_Process(double delta) {
    if (!_streamer) return;
    const float dt = float(delta);
    if (!_showing) {
        _settle += delta;
        MoveCamera();
        // The area must be ready with no chunk pending for ReadyFrames frames in a row; one miss
        // starts the count again. TimeoutSec ends the wait regardless.
        _readyCount = _streamer->AreaReady() && _streamer->PendingChunks() == 0 ? _readyCount + 1 : 0;
        if (_readyCount < ReadyFrames && _settle < TimeoutSec) return;
        _showing = true;
    }
    _time += dt;
    MoveCamera();
    const float length = _tour.Seconds();
    // The fade turns back FadeSecs before the end, so a 20-second stop starts to darken at 18.6.
    // The next stop waits for both the full time and a fade of 0, so the jump is not seen.
    _fade = OffscreenWorld::Toward(_fade, _time < length - FadeSecs ? 1.0f : 0.0f, dt / FadeSecs);
    _material->SetShaderParameter("fade", Shown());
    if (_time >= length && _fade <= 0) StartNext();
}

} // namespace Morvek::UI
