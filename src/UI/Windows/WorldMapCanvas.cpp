/*
 * Shows one atlas sheet in a control that can be zoomed and panned, with mouse picking of maps.
 * SetSheet asks for the picture on a loader thread and builds two masks with a pixel per grid
 * cell; _Process later takes the texture, and the image layer draws it through the veil shader.
 * ToView and ToSheet turn _pan and _zoom into positions, and drawing and input both rely on them,
 * so the two must stay exact inverses. Until the user zooms or drags, or FocusOn is called, a
 * resize fits the sheet again.
 */
#include "UI/Windows/WorldMapCanvas.h"

#include <algorithm>
#include <cmath>

#include "Gfx/ShaderCache.h"
#include "UI/Kit/PartyBar.h"
#include "UI/MorvekTheme.h"
#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

// No early return in fragment(): the engine drops a shader that has one, and empty cells would show as sea.
const char* const WorldMapCanvas::VeilShader = R"(shader_type canvas_item;
uniform sampler2D open_cells : filter_nearest;
uniform sampler2D map_cells : filter_nearest;
uniform vec3 sea;
void fragment() {
    vec4 c = texture(TEXTURE, UV);
    float water = step(distance(c.rgb, sea), 0.035);
    float closed = step(texture(open_cells, UV).r, 0.5) * (1.0 - water);
    float y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    vec3 grey = mix(c.rgb, vec3(y), 0.55) * 0.7;
    c.rgb = mix(c.rgb, grey, closed);
    float empty = step(texture(map_cells, UV).r, 0.5);
    COLOR = mix(c, vec4(0.0), empty);
}
)";

WorldMapCanvas::WorldMapCanvas(const Core::Data::WorldMapAtlas* atlas, OpenFn playable, MyPosFn myPos)
    : _atlas(atlas), _playable(std::move(playable)), _myPos(std::move(myPos)), _img(new Control()), _over(new Control()) {
    // Both layers cover the whole canvas, so they must let the mouse through or _GuiInput here
    // would get no events.
    _img->SetMouseFilter(MouseFilterEnum::Ignore);
    _over->SetMouseFilter(MouseFilterEnum::Ignore);
    _veil = MakeRef<ShaderMaterial>();
    _veil->SetShader(Gfx::ShaderCache::Get(VeilShader));
    SetClipContents(true);
    SetMouseFilter(MouseFilterEnum::Stop);
    _veil->SetShaderParameter("sea", Variant(Sea));
    // The veil sits on the image layer alone, so frames, markers and names in the overlay keep
    // their colours.
    _img->SetMaterial(_veil);
    _img->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _over->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    AddChild(_img);
    AddChild(_over);
    _img->Draw.Connect([this] { DrawImage(); }, this);
    _over->Draw.Connect([this] { DrawOverlay(); }, this);
    Resized.Connect([this] { OnResized(); }, this);
}

// ---- View ----

Vector2 WorldMapCanvas::SheetSize() const {
    if (!_sheet || !_atlas) return {};
    const Core::Data::SheetPoint s = _atlas->SheetPixelSize(*_sheet);
    return {float(s.X), float(s.Y)};
}

// Lets the user go a little below the fit, but the limit itself stops at the cap: a fit of 2 gives
// 1.8, a fit of 5 gives 4 rather than 4.5.
float WorldMapCanvas::MinZoom() const { return std::min(FitZoomCap, _fit * 0.9f); }

// _pan is the sheet point shown at the canvas centre. With _pan.X 100, zoom 2 and a width of 400,
// sheet X 110 lands at (110 - 100) * 2 + 200 = 220, and ToSheet brings 220 back to 110.
Vector2 WorldMapCanvas::ToView(Vector2 p) const { return (p - _pan) * _zoom + Size() / 2; }
Vector2 WorldMapCanvas::ToSheet(Vector2 p) const { return _pan + (p - Size() / 2) / _zoom; }

void WorldMapCanvas::ClampPan() {
    // Only the centre is kept on the sheet, so at an edge half the canvas can show backdrop.
    const Vector2 s = SheetSize();
    _pan = {std::clamp(_pan.X, 0.0f, s.X), std::clamp(_pan.Y, 0.0f, s.Y)};
}

void WorldMapCanvas::Redraw() {
    QueueRedraw();
    _img->QueueRedraw();
    _over->QueueRedraw();
}

void WorldMapCanvas::SetSelected(uint16_t map) {
    _selected = map;
    _over->QueueRedraw();
}

void WorldMapCanvas::SetSheet(const Core::Data::AtlasSheet* sheet) {
    _sheet = sheet;
    // Dropping the old texture makes _Process wait for the new one and keeps the old picture from
    // being drawn at the new sheet's size.
    _tex = nullptr;
    if (!sheet) {
        Redraw();
        return;
    }
    const std::string path = "res://assets/" + sheet->ImagePath;
    if (!sheet->ImagePath.empty() && ResourceLoader::Exists(path)) {
        // Off the main thread; _Process takes the texture when it is ready.
        if (ResourceLoader::LoadThreadedRequest(path) != Error::Ok) GD::PushWarning("[ui] world map sheet not loadable: " + path);
    }
    const int cols = std::max(1, sheet->GridColumns), rows = std::max(1, sheet->GridRows);
    auto open = Image::Create(cols, rows, false, Image::Format::L8);
    auto maps = Image::Create(cols, rows, false, Image::Format::L8);
    open->Fill(Color(0, 0, 0, 1));
    maps->Fill(Color(0, 0, 0, 1));
    for (const auto& [map, cell] : sheet->Cells) {
        if (cell.Column < 0 || cell.Row < 0 || cell.Column >= cols || cell.Row >= rows) continue;
        // Without a _playable function each map stays black in this mask and is drawn as closed.
        if (_playable && _playable(map)) open->SetPixel(cell.Column, cell.Row, Color(1, 1, 1, 1));
        maps->SetPixel(cell.Column, cell.Row, Color(1, 1, 1, 1));
    }
    _veil->SetShaderParameter("open_cells", Ref<Texture2D>(ImageTexture::CreateFromImage(open)));
    _veil->SetShaderParameter("map_cells", Ref<Texture2D>(ImageTexture::CreateFromImage(maps)));
    // Cleared before Fit: if the canvas has no size yet, Fit returns early and the next resize
    // does the fitting.
    _userView = false;
    _hover = 0;
    Fit();
}

void WorldMapCanvas::Fit() {
    if (!_sheet || Size().X < 2) return;
    const Vector2 s = SheetSize();
    if (s.X <= 0 || s.Y <= 0) return;
    // The tighter side decides: a 2000 by 1000 sheet in 1000 by 600 gives min(0.5, 0.6) * 0.98 =
    // 0.49. A tiny sheet can give a larger fit than the cap, so _zoom is limited separately.
    _fit = FitShare * std::min(Size().X / s.X, Size().Y / s.Y);
    _zoom = std::min(FitZoomCap, _fit);
    _pan = s * 0.5f;
    Redraw();
}

void WorldMapCanvas::FocusOn(uint16_t map) {
    if (!_sheet || !_atlas) return;
    const auto origin = _atlas->CellOrigin(*_sheet, map);
    if (!origin) return;
    const Vector2 s = SheetSize();
    if (Size().X >= 2 && s.X > 0 && s.Y > 0) _fit = FitShare * std::min(Size().X / s.X, Size().Y / s.Y);
    // Zooms in to 2.5 times the fit but does not pull back a closer view: with a fit of 0.49 the
    // target is 1.225, and a view already at 3 stays at 3.
    _zoom = std::clamp(std::max(_zoom, _fit * FocusZoom), MinZoom(), MaxZoom);
    _pan = Vector2(float(origin->X), float(origin->Y)) +
           Vector2(_atlas->CellPixelWidth * 0.5f, _atlas->CellPixelHeight * 0.5f);
    _userView = true;
    ClampPan();
    Redraw();
}

void WorldMapCanvas::OnResized() {
    if (!_userView) Fit();
    else {
        ClampPan();
        Redraw();
    }
}

// ---- Input ----

void WorldMapCanvas::_GuiInput(const Ref<InputEvent>& event) {
    if (!_sheet || !_atlas) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        const MouseButton b = mb->ButtonIndex();
        if ((b == MouseButton::WheelUp || b == MouseButton::WheelDown) && mb->IsPressed()) {
            // Remembers the sheet point under the mouse and shifts _pan so that it stays there.
            // With width 400, _pan.X 100, zoom 2 and the mouse at 300, the point is 150; at zoom
            // 2.5 it would be 140, so _pan.X becomes 110. The clamp afterwards can still move it
            // near an edge.
            const Vector2 a = ToSheet(mb->Position());
            _zoom = std::clamp(_zoom * (b == MouseButton::WheelUp ? WheelIn : WheelOut), MinZoom(), MaxZoom);
            _pan += a - ToSheet(mb->Position());
            _userView = true;
            ClampPan();
            Redraw();
            AcceptEvent();
            return;
        }
        if (b != MouseButton::Left) return;
        if (mb->IsPressed()) {
            _down = true;
            _dragged = false;
            _downAt = mb->Position();
            AcceptEvent();
            return;
        }
        if (_down && !_dragged) {
            const Vector2 p = ToSheet(mb->Position());
            bool shifted = false;
            // The tile event needs Shift, a listener and a tile under the mouse; if one is
            // missing, the release counts as a plain click.
            if (mb->ShiftPressed() && !MapShiftClicked.Empty()) {
                if (const auto tile = _atlas->TileAt(*_sheet, p.X, p.Y)) {
                    MapShiftClicked.Emit(tile->Map, tile->X, tile->Y);
                    shifted = true;
                }
            }
            if (!shifted && !MapClicked.Empty()) MapClicked.Emit(_atlas->MapAt(*_sheet, p.X, p.Y));
        }
        _down = false;
        SetMouseDefaultCursorShape(CursorShape::PointingHand);
        AcceptEvent();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        if (_down) {
            // Small jitter stays a click: up to 4 pixels from the press point nothing moves. Once
            // _dragged is set the distance no longer matters, even if the mouse comes back.
            if (!_dragged && mm->Position().DistanceTo(_downAt) <= DragThreshold) {
                SetMouseDefaultCursorShape(CursorShape::PointingHand);
            } else {
                if (!_dragged) {
                    _dragged = true;
                    _userView = true;
                }
                // Mouse movement is in canvas pixels, so it is divided by the zoom to make the
                // sheet move along with the cursor.
                _pan -= mm->Relative() / _zoom;
                ClampPan();
                SetMouseDefaultCursorShape(CursorShape::Drag);
                Redraw();
            }
        } else {
            SetMouseDefaultCursorShape(CursorShape::PointingHand);
        }
        const Vector2 p = ToSheet(mm->Position());
        const uint16_t h = _atlas->MapAt(*_sheet, p.X, p.Y);
        if (h != _hover) {
            _hover = h;
            _over->QueueRedraw();
        }
    }
}

void WorldMapCanvas::_Notification(int what) {
    if (what != NotificationMouseExit) return;
    // No motion event arrives after the mouse has left, so the hover frame and label would stay.
    _hover = 0;
    _over->QueueRedraw();
}

void WorldMapCanvas::_Process(double delta) {
    if (!IsVisibleInTree()) return;
    _t += delta;
    if (!_sheet) return;
    // Polls the load started in SetSheet; until it is done, or if it fails, the image layer draws
    // nothing.
    if (!_tex && !_sheet->ImagePath.empty()) {
        const std::string path = "res://assets/" + _sheet->ImagePath;
        if (ResourceLoader::LoadThreadedGetStatus(path) == ResourceLoader::ThreadLoadStatus::Loaded) {
            _tex = std::dynamic_pointer_cast<Texture2D>(ResourceLoader::LoadThreadedGet(path));
            _img->QueueRedraw();
        }
    }
    const auto [map, x, y] = _myPos ? _myPos() : std::tuple<uint16_t, int32_t, int32_t>{0, 0, 0};
    // The own marker pulses and party mates move, so the overlay is repainted each frame while
    // this sheet holds the own map or there is a party.
    if (_sheet->Cells.count(map) || (Party && Party->Count() > 0)) _over->QueueRedraw();
}

// ---- Drawing ----

void WorldMapCanvas::_Draw() { DrawRect(Rect2({0, 0}, Size()), Backdrop); }

void WorldMapCanvas::DrawImage() {
    if (!_sheet || !_tex) return;
    _img->SetTextureFilter(_zoom >= 1.5f ? TextureFilterEnum::Nearest : TextureFilterEnum::LinearWithMipmaps);
    _img->DrawTextureRect(_tex, Rect2(ToView({0, 0}), SheetSize() * _zoom), false);
}

Rect2 WorldMapCanvas::CellRect(uint16_t map) const {
    const auto origin = _atlas->CellOrigin(*_sheet, map);
    if (!origin) return {};
    return Rect2(ToView({float(origin->X), float(origin->Y)}),
                 Vector2(_atlas->CellPixelWidth * _zoom, _atlas->CellPixelHeight * _zoom));
}

void WorldMapCanvas::DrawOverlay() {
    if (!_sheet || !_atlas) return;
    if (_sheet->IsDungeon != 0)
        for (const auto& [map, cell] : _sheet->Cells) _over->DrawRect(CellRect(map), Color(P::Gold, 0.25f), false, 1);
    if (_hover != 0 && _hover != _selected) _over->DrawRect(CellRect(_hover), Color(P::Bone, 0.8f), false, 1.5f);
    if (_selected != 0 && _sheet->Cells.count(_selected)) {
        const Rect2 r = CellRect(_selected);
        _over->DrawRect(r.Grow(1.5f), Color(0, 0, 0, 0.7f), false, 3);
        _over->DrawRect(r, P::GoldHi, false, 2);
    }
    if (_myPos) {
        const auto [map, x, y] = _myPos();
        if (const auto at = _atlas->TilePoint(*_sheet, map, x, y)) {
            const Vector2 v = ToView({float(at->X), float(at->Y)});
            // Swings between 0 and 1 about every 1.57 seconds; the ring grows from radius 7 to 10
            // while its alpha falls from 0.9 to 0.4.
            const float p = float(std::sin(_t * 4) * 0.5 + 0.5);
            _over->DrawCircle(v, 5.5f, Color(0, 0, 0, 0.6f));
            _over->DrawCircle(v, 4.5f, P::WaxHi);
            _over->DrawArc(v, 7 + 3 * p, 0, Mathf::Tau, 24, Color(P::GoldHi, 0.9f - 0.5f * p), 1.5f, false);
        }
    }
    DrawMates(_over);
    if (_hover != 0) {
        auto entry = _atlas->MapEntries.find(_hover);
        if (entry != _atlas->MapEntries.end()) {
            std::string text = entry->second.Title;
            if (!_playable || !_playable(_hover)) text += " · no habilitado";
            const auto& font = MorvekTheme::Fonts::Heading();
            const Vector2 size = font->GetStringSize(text, HorizontalAlignment::Left, -1, 14);
            if (const auto& box = MorvekTheme::Box("leather")) _over->DrawStyleBox(box, Rect2(8, 8, size.X + 20, size.Y + 10));
            _over->DrawString(font, {18, font->GetAscent(14) + 13}, text, HorizontalAlignment::Left, -1, 14, P::GoldHi);
        }
    }
}

void WorldMapCanvas::DrawMates(CanvasItem* target) {
    if (!Party || Party->Count() == 0 || !Gfx || !Chars || !_sheet || !_atlas) return;
    // The disc follows the zoom within limits: zoom 1 gives 8, zoom 2 gives 10, zoom 3 gives 14.
    const float r = std::clamp(_zoom * 5, 8.0f, 14.0f);
    const auto& font = MorvekTheme::Fonts::CapsBold();
    const std::string me = MyName ? MyName() : std::string();
    for (const Core::Protocol::PartyMember& m : Party->MembersOtherThan(me)) {
        if (m.Map == 0) continue;
        const auto at = _atlas->TilePoint(*_sheet, m.Map, m.X, m.Y);
        if (!at) continue;
        const Vector2 v = ToView({float(at->X), float(at->Y)});
        const bool leader = Str::EqualsIgnoreCase(m.Name, Party->Leader());
        // A disc still loading is finished by the next frame: the overlay repaints while there is a party.
        PartyBar::DrawMate(target, *Gfx, *Chars, m, v, r, leader, false);
        const Vector2 size = font->GetStringSize(m.Name, HorizontalAlignment::Left, -1, 11);
        target->DrawRect(Rect2(v.X - size.X / 2 - 4, v.Y + r + 3, size.X + 8, size.Y + 1), Color(0, 0, 0, 0.6f));
        target->DrawString(font, {v.X - size.X / 2, v.Y + r + 3 + font->GetAscent(11)}, m.Name, HorizontalAlignment::Left,
                           -1, 11, m.VitalsKnown ? P::GoldHi : P::InkFaded);
    }
}

} // namespace Morvek::UI
