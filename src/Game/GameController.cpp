/*
 * Sets up the game's nodes and runs them frame by frame. The constructor only creates the parts;
 * _Ready puts them in the tree, makes the own character's view and hangs the camera on it.
 * _Process then fits the camera to the free area, lets Frame advance movement, streaming, roofs,
 * weather and sound around the predicted tile, and last resolves what the pointer is over.
 * Spectating moves the camera to another view, while streaming stays with the own tile.
 */
#include "Game/GameController.h"

#include <cmath>

#include "App/GameData.h"
#include "Audio/AudioSystem.h"
#include "Core/Models/ViewRules.h"
#include "App/ClientSettings.h"
#include "Core/Models/GatheringModel.h"
#include "Audio/MusicPlayer.h"
#include "Game/Fx/DayNightFx.h"
#include "Game/Fx/ParticleField.h"
#include "Game/Fx/RainFx.h"
#include "UI/Kit/TargetCursor.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/Px.h"
#include "World/BattleSpots.h"
#include "World/WorldStreamer.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/core/input/Input.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderingServer.h"

namespace Morvek::Game {

using namespace Core::Protocol;

// The walkability test is handed over before the streamer exists, so it checks the pointer and
// answers false until then.
GameController::GameController(GameSetup setup, const EnterWorld& enter)
    : _setup(std::move(setup)), _enter(enter),
      _pred([this](Vector2i t) { return _streamer && _streamer->World().Walkable(t); }) {
    _cam = new Camera2D();
    _cam->SetName("Camera");
    _cam->SetZoom({Core::ViewRules::DefaultZoom, Core::ViewRules::DefaultZoom});
    SetName("Game");
    if (!_setup.Now) _setup.Now = [] { return engine::Time::GetTicksMsec(); };
    if (!_setup.ActionPressed) _setup.ActionPressed = [](std::string_view a) { return Input::IsActionPressed(std::string(a)); };
    if (!_setup.ActionJustPressed)
        _setup.ActionJustPressed = [](std::string_view a) { return Input::IsActionJustPressed(std::string(a)); };
    _dayNight = new DayNightFx();
    _dayNight->SetName("DayNight");
    _streamer = new World::WorldStreamer(_setup.Data);
    _hud = _setup.MakeHud();
    // The streamer and the day and night node exist by now, but the rain and the own view do not,
    // so a display must not use Rain() or expect Me() to be set inside Bind.
    _hud->Bind(*this);
    _rainFx = new RainFx(*this);
    _walkSec = _setup.WalkIntervalMs / 1000.0;
    // With the default intervals this is max(0.2, 0.38) * 1.06 = 0.4028 s; an NPC step is never
    // timed shorter than a walk step.
    _npcStepSec = std::max(_walkSec, _setup.NpcStepMs / 1000.0) * 1.06;
}

GameController::~GameController() {
    // A camera left outside the tree (never parented) is ours to delete.
    if (_cam && !_cam->GetParent()) delete _cam;
    // These three get their parent in _Ready. If that never ran, nothing else would delete them;
    // once they have a parent, deleting them is the tree's work.
    if (_streamer && !_streamer->GetParent()) delete _streamer;
    if (_rainFx && !_rainFx->GetParent()) delete _rainFx;
    if (_dayNight && !_dayNight->GetParent()) delete _dayNight;
    // A display that is a node went into the tree as our child: the node tree frees it with us.
    if (_hud && _hud->AsNode() && _hud->AsNode()->GetParent()) (void)_hud.release();
}

void GameController::_Ready() {
    // A key sheet pinned to this character takes over for the stay.
    App::ClientSettings::UseSheetFor(_enter.Name);
    // Read before it is overwritten, since _ExitTree gives this colour back.
    _clearBefore = RenderingServer::DefaultClearColor();
    RenderingServer::SetDefaultClearColor(Beyond);
    AddChild(_streamer);
    AddChild(_rainFx);
    AddChild(_dayNight);
    _particles = new ParticleField(*this);
    _streamer->AddChild(_particles);
    const auto own = Layout().MapToWorld(_enter.Place.Map(), _enter.Place.X(), _enter.Place.Y());
    // Drawn positions count from this origin, so it is set before the first view is made.
    Gfx::Px::SetOrigin(own);
    const Vector2i tile{own.X, own.Y};
    CharacterLook look{_enter.Id, 1, _enter.Name, tile, _enter.Heading.Value, _enter.Body, _enter.Head, 0, 0, 0};
    GD::Print("[game] " + _enter.Name + " enters the world on map " + std::to_string(_enter.Place.Map()));
    _me = _setup.MakeView(look);
    // The own view is also filed by id, so View, SomeoneOn and the other lookups find it like any
    // other character.
    _views[_enter.Id] = _me;
    KeepPickable(*_me);
    _streamer->Entities()->AddChild(_me->AsNode());
    _pred.Reset(tile, _enter.Heading.Value);
    _me->Visual()->AddChild(_cam);
    // Asks for the next step in the very frame a step ends, so walking on a held key does not
    // pause until the next Frame.
    _me->StepEnded = [this] { HandleMovementInput(); };
    _cam->MakeCurrent();
    _streamer->SetFocus(tile.X, tile.Y);
    if (Node* hud = _hud->AsNode()) AddChild(hud);
    AddArenaSpots();
    SetProcessUnhandledInput(true);
    _settingsHandle = App::ClientSettings::Changed.Connect([this] { OnSettingsChanged(); }, this);
}

void GameController::_ExitTree() {
    RenderingServer::SetDefaultClearColor(_clearBefore);
    UI::TargetCursor::Set(false);
    if (_settingsHandle >= 0) App::ClientSettings::Changed.Disconnect(_settingsHandle);
    // Cleared so that leaving the tree again does not disconnect the same handle twice.
    _settingsHandle = -1;
}

// The arenas of this server: the battle halls' on a battle server, the challenge arenas elsewhere.
void GameController::AddArenaSpots() {
    const auto& config = _enter.Battle ? _setup.Data->Battle() : _setup.Data->Retos();
    if (!config || config->Count == 0) return;
    // The spots ask for the own map and for who stands on a cell through these callbacks, so they
    // hold no copy that could go stale. Map 0 stands for no known place.
    auto* spots = new World::BattleSpots(
        *config, Layout(), [this]() -> uint16_t {
            const auto own = MyMapPos();
            return own ? own->Map() : 0;
        },
        [this](uint16_t map, int32_t x, int32_t y) { return SomeoneOn(map, x, y); });
    if (!_enter.Battle) spots->SetName("RetoSpots");
    _streamer->Decals()->AddChild(spots);
}

// Compares world tiles, as views know nothing of map cells. The own character counts too; ghosts
// do not.
bool GameController::SomeoneOn(uint16_t map, int32_t x, int32_t y) const {
    const auto t = Layout().MapToWorld(map, x, y);
    const Vector2i tile{t.X, t.Y};
    for (const auto& [id, v] : _views)
        if (!v->Ghost() && v->Tile() == tile) return true;
    return false;
}

bool GameController::AreaReady() const { return _streamer->AreaReady(); }

void GameController::Send(const ClientMessage& request) { _setup.Send(request); }

void GameController::Quit(bool toList) { Send(QuitRequest{toList}); }

Vector2i GameController::W(Pos packed) const {
    const auto t = Layout().MapToWorld(packed.Map(), packed.X(), packed.Y());
    return {t.X, t.Y};
}

std::optional<Pos> GameController::ToMapPos(Vector2i tile) const {
    const auto place = Layout().WorldToMap(tile.X, tile.Y, _streamer->World().Sizes());
    // A packed position holds each coordinate in one byte, so the range is checked before the
    // casts: 256 would otherwise turn into 0.
    if (!place || place->X < 1 || place->X > 255 || place->Y < 1 || place->Y > 255) return std::nullopt;
    return Pos::Make(place->Map, uint8_t(place->X), uint8_t(place->Y));
}

std::string GameController::MapName(uint16_t map) const {
    if (const auto* m = Layout().Map(map); m && !m->Name.empty()) return m->Name;
    return "Mapa " + std::to_string(map);
}

std::string GameController::CharNameOf(int32_t id) const {
    const auto* v = View(id);
    return v ? v->DisplayName() : std::string();
}

CharacterViewHooks* GameController::View(int32_t id) const {
    auto it = _views.find(id);
    return it == _views.end() ? nullptr : it->second;
}

bool GameController::Spectating() const { return _hud->SpectatedId() != 0; }

size_t GameController::TileEffectCount() const {
    size_t n = 0;
    // The list may still hold effects that were freed or are about to be, so its size alone would
    // count too many.
    for (Node* fx : _tileFx)
        if (IsInstanceValid(fx) && !fx->IsQueuedForDeletion()) ++n;
    return n;
}

const Core::Data::GfxTable& GameController::Gfx() const { return _setup.Data->Gfx(); }
const Core::Data::WorldLayout& GameController::Layout() const { return _setup.Data->Layout(); }
const Core::WorldModel* GameController::World() const { return &_streamer->World(); }
Node* GameController::Streamer() const { return _streamer; }
Node* GameController::Entities() const { return _streamer->Entities(); }
Vector2 GameController::OwnDrawnPos() const { return _me ? _me->DrawnPos() : Vector2(); }

void GameController::_Process(double delta) {
    UpdateCameraOffset(GetViewportRect().Size);
    Frame(delta);
    std::optional<Vector2> point;
    std::optional<Vector2i> pointer;
    // Over a control both values stay empty, which clears the hover and the trap aim instead of
    // acting on the world behind the display.
    if (auto* vp = GetViewport(); vp && !vp->GuiGetHoveredControl()) {
        point = GetGlobalMousePosition();
        const auto t = Gfx::Px::ToTile(*point);
        pointer = Vector2i{t.X, t.Y};
    }
    UpdateHover(point);
    AimTrapZone(pointer);
}

void GameController::Frame(double delta) {
    if (_cinema) {
        // A pan time of 0 or more means a pan was started; below 0 the camera eases on its own.
        // Spectating is retried every frame because the followed character's view may appear later
        // than the message that named it.
        if (_panT >= 0) TrackPan(delta);
        else TrackCinema(delta);
    } else if (Spectating()) TrackSpectated(false);
    if (_transferring && _streamer->AreaReady()) _transferring = false;
    // An effect on the own character waits here until the area is ready. It is taken out before it
    // is played, so it plays once.
    if (!_transferring && _myFx) {
        const auto fx = *_myFx;
        _myFx.reset();
        _me->PlayFx(fx.Effect, fx.Loops);
    }
    // Taps are noted before movement reads the keys, so the filter already knows this frame's
    // presses.
    _chatWalk.NoteTaps(_hud->ChatFocused() || _transferring || Spectating(), _setup.ActionJustPressed);
    HandleMovementInput();
    RunMacros();
    BoostWarning();
    UI::TargetCursor::Set(_cast.HasArmed() || _macros.Aiming() || (_models.Gather && _models.Gather->WaitingKind() != 0));
    const Vector2i own = _pred.Tile();
    Vector2i focus = own;
    // During a pan the area has to load around the camera, which may be far from where the
    // character stands.
    if (_cinema && _panT >= 0) {
        const auto t = Gfx::Px::ToTile(_cam->Position());
        focus = {t.X, t.Y};
    }
    _streamer->SetFocus(focus.X, focus.Y);
    const auto& world = _streamer->World();
    const uint8_t trigger = world.Trigger(own);
    const auto place = MyMapPos();
    if (place) PrefetchExits(place->Map(), place->X(), place->Y());
    // Roofs open over the building the own character stands in.
    uint16_t map = 0;
    int32_t building = 0;
    const Core::Data::MapRecord* record = nullptr;
    // Off every map, `map` and `building` stay 0 and `record` null, so no building is opened and
    // the music is left as it is.
    if (auto cell = world.ToMap(own)) {
        map = cell->Map;
        record = world.Get(map);
        if (record && cell->X != 0) building = record->BuildingAt(cell->X, cell->Y);
    }
    const bool indoors = Core::Data::Triggers::IsIndoor(trigger);
    _streamer->UpdateRoofs(map, building, indoors, delta);
    Atmosphere(delta, own, map, trigger);
    if (record)
        if (auto* music = Audio::MusicPlayer::Instance()) music->PlayMap(record->Music);
    // The building counts only indoors, so walking about outside does not refresh the overlays; a
    // change of map or of the loaded maps does.
    const RoofView roofs{map, indoors ? building : 0, _streamer->LoadedMaps()};
    if (roofs != _roofView) {
        _roofView = roofs;
        RefreshOverlays();
    }
    UpdateOcclusion();
    if (auto* audio = Audio::AudioSystem::Instance()) {
        // Sound is heard from the spectated character if its view is known, else from the own one.
        // Pixels become world tiles: with the origin at (100, 50), a place 2.5 tiles to the right
        // is heard at x = 102.5.
        const auto* followed = SpectatedView() ? SpectatedView() : _me;
        const auto o = Gfx::Px::Origin();
        const Vector2 p = followed->DrawnPos() / float(Gfx::Px::T);
        audio->Listener = Vector2(float(o.X) + p.X, float(o.Y) + p.Y);
    }
    // The timer starts at 0, so the first frame sends a ping. It is set to 2 rather than increased
    // by 2, so a long frame sends one ping and not several.
    _pingTimer -= delta;
    if (_pingTimer <= 0) {
        _pingTimer = 2;
        Send(Ping{uint32_t(NowMs())});
    }
}

// Rain, the time of day and the ambient particles; none of them in a dungeon.
void GameController::Atmosphere(double delta, Vector2i own, uint16_t map, uint8_t trigger) {
    bool dungeon = false;
    // Without an atlas, or for a map it does not list, the place counts as open air.
    if (const auto& atlas = _setup.Data->Atlas())
        if (auto it = atlas->MapEntries.find(map); it != atlas->MapEntries.end()) dungeon = it->second.Dungeon;
    _rainFx->Tick(float(delta), dungeon, trigger, own, _hud->ViewRect(), _cam->Zoom().X);
    _dayNight->Tick(float(delta), NowMs(), dungeon);
    if (_particles) _particles->Tick(delta, own);
}

CharacterViewHooks* GameController::SpectatedView() const {
    const int32_t id = _hud->SpectatedId();
    // Null for nobody, for the own character and for one whose view is not here yet; callers must
    // handle all three.
    return id == 0 || id == _enter.Id ? nullptr : View(id);
}

void GameController::OnSpectate(const SpectateState& m) {
    // Taken before the display gets the message, because Take may change the id that Spectating
    // reads.
    const bool was = Spectating();
    _hud->Take(m);
    const bool now = Spectating();
    // Only the start drops armed and automatic actions. A change from one character to another
    // takes neither branch; the next Frame outside cinema moves the camera, without a snap.
    if (now && !was) {
        _cast.Drop();
        _macros.StopAutoSpell();
        if (_models.Gather) _models.Gather->Cancel();
        _autoWalk.reset();
        TrackSpectated(true);
    } else if (!now && was) {
        CameraHome();
    }
    RefreshMyAlpha();
    RefreshOverlays();
}

void GameController::TrackSpectated(bool snap) {
    auto* view = SpectatedView();
    if (!view || _cam->GetParent() == view->Visual()) return;
    // The old global place is not kept: the camera takes the new parent's frame and is then
    // centred on it. Smoothing lets it glide there unless a snap is asked for.
    _cam->Reparent(view->Visual(), false);
    _cam->SetPosition({});
    if (snap) _cam->ResetSmoothing();
}

void GameController::UpdateCameraOffset(Vector2 viewport) {
    const Rect2 rect = !_cinema && _hud->ViewRect().Size.X > 0 ? _hud->ViewRect() : Rect2(Vector2(), viewport);
    // Compares only the rectangle and the viewport, so a new cinema zoom must clear _viewRect to
    // get past this, as SetCinemaZoom does.
    if (rect == _viewRect && viewport == _viewScreen) return;
    _viewRect = rect;
    _viewScreen = viewport;
    const float zoom = Core::ViewRules::Zoom(rect.Size.X) * (_cinema ? _cinemaZoom : 1.0f);
    _cam->SetZoom({zoom, zoom});
    // Moves the view so the followed figure sits in the middle of the free rectangle, not of the
    // screen. With a viewport 1000 wide, a free area from 0 to 800 and zoom 2, x is (500 - 400) /
    // 2 + 32 = 82. Screen pixels are divided by the zoom because the offset is in world pixels.
    _cam->SetOffset({(0.5f * viewport.X - (rect.Position.X + 0.5f * rect.Size.X)) / zoom + 32,
                     (0.5f * viewport.Y - (rect.Position.Y + 0.5f * rect.Size.Y)) / zoom - 32});
}

} // namespace Morvek::Game
