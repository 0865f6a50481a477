/*
 * Shows a live drawing of the duel hall beside a fixed list of duel rooms. The list is built once
 * in _Ready; while the window is visible, _Process rewrites the position line and queues a redraw
 * of the canvas, whose Draw signal runs DrawHall. Both ask the position callback afresh, so
 * nothing about the player is stored. The battle configuration and the layout are held by
 * reference and must outlive the window.
 */
#include "UI/Windows/BattleMapWindow.h"

#include "UI/Hud/MinimapTextures.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/WindowParts.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;

BattleMapWindow::BattleMapWindow(const Core::Data::BattleConfig& battle, const Core::Data::WorldLayout& layout, PositionFn position)
    : ParchmentWindow("Mapa del Battle Server"), _battle(battle), _layout(layout), _position(std::move(position)),
      _canvas(new Control()), _where(new engine::Label()) {
    _canvas->SetCustomMinimumSize(CanvasSize);
    _canvas->SetMouseFilter(MouseFilterEnum::Ignore);
    _where->SetHorizontalAlignment(HorizontalAlignment::Center);
}

// The canvas and the position label exist from construction but get a parent only in _Ready, so a
// window that was never readied still owns them.
BattleMapWindow::~BattleMapWindow() {
    WindowParts::FreeUnparented({_canvas, _where});
}

// Room pictures are fetched once in _Ready, so a source given to SetPictures later changes only
// the hall, which is fetched at each draw.
Ref<Texture2D> BattleMapWindow::Picture(uint16_t map) const {
    return _pictures ? _pictures(map) : MinimapTextures::Get(map);
}

void BattleMapWindow::_Ready() {
    ParchmentWindow::_Ready();
    // The canvas having a parent doubles as the "already laid out" mark; a second pass would add
    // the rows and connect the signals again.
    if (_canvas->GetParent()) return;
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 14);
    auto* left = new VBoxContainer();
    auto* frame = new PanelContainer();
    frame->SetThemeTypeVariation("PanelLeather");
    frame->AddChild(_canvas);
    left->AddChild(frame);
    left->AddChild(_where);
    row->AddChild(left);

    auto* right = new VBoxContainer();
    right->SetCustomMinimumSize({SideWidth, 0});
    right->AddThemeConstantOverride("separation", 6);
    auto* heading = new engine::Label("Salas de duelo");
    heading->SetThemeTypeVariation("LabelHeading");
    right->AddChild(heading);
    right->AddChild(MorvekTheme::Divider());
    _roomsBox = new VBoxContainer();
    _roomsBox->AddThemeConstantOverride("separation", 6);
    // One row per team size that has rooms; the first room's picture stands for the whole group.
    // Three rooms for size 2 give "2 vs 2" over "3 salas".
    for (int n = 1; n <= Core::Data::BattleConfig::MaxPlayersPerSide; ++n) {
        const auto& list = _battle.DuelRoomsOf(n);
        if (list.empty()) continue;
        const uint16_t room = list.front();
        const size_t rooms = list.size();
        auto* line = new HBoxContainer();
        line->AddThemeConstantOverride("separation", 8);
        auto* picture = new TextureRect();
        picture->SetTexture(Picture(room));
        picture->SetCustomMinimumSize(RoomPictureSize);
        picture->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
        picture->SetStretchMode(StretchModeEnum::KeepAspectCentered);
        line->AddChild(picture);
        auto* texts = new VBoxContainer();
        texts->AddChild(new engine::Label(std::to_string(n) + " vs " + std::to_string(n)));
        auto* count = new engine::Label(rooms == 1 ? "1 sala" : std::to_string(rooms) + " salas");
        count->SetThemeTypeVariation("LabelMuted");
        texts->AddChild(count);
        line->AddChild(texts);
        _roomsBox->AddChild(line);
    }
    right->AddChild(_roomsBox);
    right->AddChild(MorvekTheme::Divider());
    auto* hint = new engine::Label("Parate en un spot de un cubículo: cuando todos los spots se llenan se abre una sala de duelo.");
    hint->SetThemeTypeVariation("LabelMuted");
    hint->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    hint->SetCustomMinimumSize({SideWidth, 0});
    right->AddChild(hint);
    row->AddChild(right);
    Body()->AddChild(row);

    _canvas->Draw.Connect([this] { DrawHall(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void BattleMapWindow::_Process(double) {
    if (!Visible()) return;
    _canvas->QueueRedraw();
    auto [map, x, y] = _position ? _position() : std::tuple<uint16_t, int32_t, int32_t>{0, 0, 0};
    // A map the layout doesn't know is shown by number, such as "Mapa 7".
    const Core::Data::LayoutMap* record = _layout.Map(map);
    std::string name = record ? record->Name : "Mapa " + std::to_string(map);
    _where->SetText(name + " · X: " + std::to_string(x) + " Y: " + std::to_string(y));
}

void BattleMapWindow::DrawHall() {
    const Vector2 size = _canvas->Size();
    _canvas->DrawRect(Rect2({0, 0}, size), Pal::OakDark);
    // The picture covers the oak fill, which stays as the background when there is none.
    // Everything after this is drawn on top.
    if (Ref<Texture2D> hall = Picture(_battle.HallMap); hall) _canvas->DrawTextureRect(hall, Rect2({0, 0}, size), false);
    // Pixels per tile: 420 / 100 = 4.2 at the minimum canvas size. Both axes use this factor, so
    // the outlines match the stretched picture only on a square canvas.
    const float k = size.X / HallTiles;
    // Cell rectangles count tiles from 1 and include both ends, hence the -1 and +1. At 4.2 pixels
    // per tile, X1 = 11 and X2 = 20 start at 42 and are 42 wide.
    auto pixels = [k](const Core::Data::CellRect& r) {
        return Rect2(float(r.X1 - 1) * k, float(r.Y1 - 1) * k, float(r.X2 - r.X1 + 1) * k, float(r.Y2 - r.Y1 + 1) * k);
    };
    const Ref<Font>& font = MorvekTheme::Fonts::Heading();
    Rect2 arena = pixels(_battle.FreeArena);
    Vector2 centre = arena.GetCenter();
    _canvas->DrawRect(arena, Color(Pal::GoldHi, 0.8f), false, 2);
    // The text is centred in an 80 pixel box, so the box starts 40 to the left of the arena's
    // centre. The cubicle labels do the same with 60 and 30.
    _canvas->DrawString(font, {centre.X - 40, centre.Y}, "Arena libre", HorizontalAlignment::Center, 80, 14, Pal::GoldHi);
    for (const auto& cubicle : _battle.Cubicles) {
        Rect2 r = pixels(cubicle.Rect);
        Vector2 c = r.GetCenter();
        const std::string n = std::to_string(cubicle.PlayersPerSide);
        _canvas->DrawRect(r, Color(Pal::Ink, 0.7f), false, 1.5f);
        _canvas->DrawString(font, {c.X - 30, c.Y + 5}, n + " vs " + n, HorizontalAlignment::Center, 60, 13, Pal::Ink);
    }
    auto [map, x, y] = _position ? _position() : std::tuple<uint16_t, int32_t, int32_t>{0, 0, 0};
    // Map 0 means the player is on no map, so it never gets a marker. At 4.2 pixels per tile, x =
    // 50 gives a left edge of 49 * 4.2 - 2 = 203.8 and a width of 8.2.
    if (map != 0 && map == _battle.HallMap)
        _canvas->DrawRect(Rect2(float(x - 1) * k - MarkerGrow, float(y - 1) * k - MarkerGrow, k + 2 * MarkerGrow, k + 2 * MarkerGrow),
                          Pal::WaxHi);
}

} // namespace Morvek::UI
