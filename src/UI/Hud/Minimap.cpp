/*
 * Shows the current map's picture with marks for the own position and the party, and turns left
 * clicks into a plain click event or a warp request. The frame step polls position, safety and
 * party version, and updates labels or redraws only when one of them changed or a face is still
 * pending. Drawing uses the position stored by that step, while a warp asks for the position
 * afresh.
 */
#include "UI/Hud/Minimap.h"

#include <algorithm>
#include <cmath>

#include "Core/Models/GameTexts.h"
#include "Core/Models/MinimapRules.h"
#include "UI/Hud/MinimapTextures.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Windows/WindowParts.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/LabelSettings.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;

Minimap::Minimap(PositionFn position)
    : _position(std::move(position)), _canvas(new Control()), _name(new engine::Label()) {
    _name->SetHorizontalAlignment(HorizontalAlignment::Center);
    _name->SetClipText(true);
    _canvas->SetCustomMinimumSize({CanvasSize, CanvasSize});
    _canvas->SetMouseFilter(MouseFilterEnum::Pass);  // clicks reach the panel
}

// The two controls exist from the constructor but get a parent only in _Ready, so a map that never
// became ready still has to free them itself.
Minimap::~Minimap() { WindowParts::FreeUnparented({_canvas, _name}); }

const std::string& Minimap::PositionText() const { return _name->Text(); }

void Minimap::_Ready() {
    // A second call finds the canvas parented and leaves, so the children and handlers aren't
    // added twice.
    if (_canvas->GetParent()) return;
    SetThemeTypeVariation("PanelLeather");
    AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", int32_t(Margin), int32_t(Margin)));
    SetMouseFilter(MouseFilterEnum::Stop);
    SetTooltipText("Mapa del mundo");
    auto* column = new VBoxContainer();
    column->AddThemeConstantOverride("separation", 2);
    column->AddChild(_canvas);
    column->AddChild(_name);
    AddChild(column);
    _name->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), 11, SafeColor, 3, Color(0, 0, 0, 0.85f)));
    _name->SetCustomMinimumSize({CanvasSize, 0});
    _canvas->Draw.Connect([this] { DrawMap(); }, this);
    GuiInput.Connect([this](const Ref<InputEvent>& e) { OnInput(e); }, this);
}

void Minimap::_Process(double) {
    Position pos = _position ? _position() : Position{};
    // Without a callback the zone counts as safe. While _safeShown is empty, colour and tooltip
    // are written whatever the answer.
    bool safe = IsSafe ? IsSafe() : true;
    if (!_safeShown || *_safeShown != safe) {
        _safeShown = safe;
        if (const Ref<LabelSettings>& settings = _name->LabelSettings()) settings->SetFontColor(safe ? SafeColor : UnsafeColor);
        _name->SetTooltipText(safe ? "Zona segura" : "Zona insegura");
    }
    if ((Party && int64_t(Party->Version()) != _partySeen) || _facesPending) {
        _partySeen = Party ? int64_t(Party->Version()) : -1;
        _facesPending = false;
        _canvas->QueueRedraw();
    }
    // _pos starts at map 0, so the first frame in the world always names the map.
    if (pos == _pos) return;
    if (pos.Map != _pos.Map) {
        std::string name = MapName ? MapName(pos.Map) : std::string();
        SetTooltipText(name.empty() ? "Mapa " + std::to_string(pos.Map) : name);
    }
    // Clamped before the narrowing: 300 becomes 255, where a bare cast would wrap to 44.
    _name->SetText(Core::GameTexts::PositionText(pos.Map, uint8_t(std::clamp(pos.X, 0, 255)),
                                                 uint8_t(std::clamp(pos.Y, 0, 255))));
    _pos = pos;
    _canvas->QueueRedraw();
}

float Minimap::DiscRadius(float width) { return std::clamp(width * DiscShare, DiscMin, DiscMax); }

void Minimap::DrawMap() {
    Vector2 size = _canvas->Size();
    const float w = size.X, h = size.Y;
    _canvas->DrawRect({0, 0, w, h}, Pal::OakDark);
    if (Ref<Texture2D> texture = MinimapTextures::Get(_pos.Map)) _canvas->DrawTextureRect(texture, {0, 0, w, h}, false);
    // Both axes on the width's scale: the marks meet the stretched picture on a square canvas.
    const float f = w / float(Core::MinimapRules::MapTiles);
    const float x = float(_pos.X), y = float(_pos.Y);
    _canvas->DrawRect({(x - 12) * f, (y - 9) * f, ViewTilesX * f, ViewTilesY * f}, Color(Pal::GoldHi, 0.8f), false, 1);
    // One tile plus 1.5 pixels on each side, so the mark stays visible even when a tile is smaller
    // than a pixel. Tiles count from 1, so tile 1 begins at the edge.
    _canvas->DrawRect({(x - 1) * f - 1.5f, (y - 1) * f - 1.5f, f + 3, f + 3}, Pal::WaxHi);
    DrawMates(_pos.Map, w);
}

void Minimap::DrawMates(uint16_t map, float width) {
    if (!Party || Party->Members().empty() || !Gfx || !Chars) return;
    const float r = DiscRadius(width);
    const std::string me = MyName ? MyName() : std::string();
    for (const Core::Protocol::PartyMember& mate : Party->MembersOtherThan(me)) {
        std::optional<Vector2> toward;
        // A direction is asked for only when the mate is on another map; without one no arrow is
        // drawn.
        if (mate.Map != map && MateToward) toward = MateToward(mate);
        Core::MinimapMark mark = Core::MinimapRules::Place(map, mate, width, r + 2, toward);
        if (!mark.Draw) continue;
        const float cx = mark.X, cy = mark.Y;
        if (mark.Arrow && toward) {
            Vector2 d = toward->Length() > 0 ? toward->Normalized() : Vector2();
            // The arrow points away from the disc: with centre (50, 50), radius 6 and direction
            // (1, 0), the tip is at (60, 50) and the base corners at (56.5, 53) and (56.5, 47).
            Vector2 tip(cx + d.X * (r + 4), cy + d.Y * (r + 4));
            Vector2 base(cx + d.X * (r + 0.5f), cy + d.Y * (r + 0.5f));
            _canvas->DrawColoredPolygon({tip, {base.X - d.Y * 3, base.Y + d.X * 3}, {base.X + d.Y * 3, base.Y - d.X * 3}},
                                        Pal::GoldHi);
        }
        bool leader = Str::EqualsIgnoreCase(mate.Name, Party->Leader());
        // A false result sets the flag, and the next frame step clears it and draws again.
        if (!PartyBar::DrawMate(_canvas, *Gfx, *Chars, mate, {cx, cy}, r, leader, false)) _facesPending = true;
    }
}

void Minimap::OnInput(const Ref<InputEvent>& event) {
    auto* button = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!button || !button->Pressed() || button->ButtonIndex() != MouseButton::Left) return;
    if (button->ShiftPressed() && CanWarp && CanWarp()) {
        // A shift click beside the canvas, such as on the panel's margin, isn't a warp and falls
        // through to the plain click.
        if (WarpAt(GetGlobalTransform().Xform(button->Position()))) return;
    }
    Clicked.Emit();
}

bool Minimap::WarpAt(Vector2 global) {
    Vector2 p = _canvas->GetGlobalTransform().AffineInverse().Xform(global);
    Vector2 size = _canvas->Size();
    if (p.X < 0 || p.Y < 0 || p.X >= size.X || p.Y >= size.Y) return false;
    Vector2i tile = Core::MinimapRules::ToTile(p.X, p.Y, size);
    // The result only says whether the point was on the canvas, so a click there counts as handled
    // even with no listener.
    if (!WarpRequested.Empty()) {
        Position pos = _position ? _position() : Position{};
        WarpRequested.Emit(pos.Map, tile.X, tile.Y);
    }
    return true;
}

} // namespace Morvek::UI
