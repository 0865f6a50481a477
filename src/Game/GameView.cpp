// What the controller shows beyond the characters: cinema mode and its camera pans, the own figure's
// transparency, name plates under roofs, trees that fade in front of the followed character, the exits' areas
// queued ahead, the boost's heartbeat and the options that change the view at once.
#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"
#include "App/GameData.h"
#include "Audio/AudioSystem.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Models/GmPanelModel.h"
#include "Core/Models/PathStep.h"
#include "Core/Models/StatsModel.h"
#include "Game/GameController.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/Px.h"
#include "UI/Kit/TargetCursor.h"
#include "World/WorldStreamer.h"
#include "engine/scene/CanvasLayer.h"

namespace Morvek::Game {

using namespace Core::Protocol;

namespace {
constexpr uint8_t DeadBit = 0x20;
constexpr float CinemaReachX = 1024, CinemaReachY = 704; // players farther away do not pull the camera
constexpr float CinemaClampX = 896, CinemaClampY = 640;
constexpr double CinemaEaseSec = 0.9;
// TrackPan divides by the pan's length, so a request of 0 seconds is raised to this.
constexpr float MinPanSec = 0.1f;
constexpr int64_t SecondBeatOffset = 1000; // keeps the level beats apart from the boost beats
} // namespace

// ---- Own place and rank ----

std::optional<Pos> GameController::MyMapPos() {
    const Vector2i own = _pred.Tile();
    // The conversion is repeated only when the predicted tile changes. An empty result is kept in
    // the same way until the next move.
    if (own != _mapPosTile) {
        _mapPosTile = own;
        _mapPos = ToMapPos(own);
    }
    return _mapPos;
}

bool GameController::IsAdmin() const { return _myStatus == 7 || (_models.GmPanel && _models.GmPanel->IsAdmin()); }

// A map marked safe as a whole settles it; otherwise the trigger on the own tile decides.
bool GameController::IsSafeHere() const {
    const auto& world = _streamer->World();
    if (auto place = world.ToMap(_pred.Tile()))
        if (const auto* map = Layout().Map(place->Map); map && map->Safe) return true;
    return Core::Data::Triggers::IsSafe(world.Trigger(_pred.Tile()));
}

// ---- Cinema mode ----

void GameController::SetCinema(bool on) {
    _cinema = on;
    // The display's root may be either a layer or an item, and each has its own visibility. A
    // display without a node matches neither.
    if (auto* layer = dynamic_cast<CanvasLayer*>(_hud->AsNode())) layer->SetVisible(!on);
    else if (auto* item = dynamic_cast<CanvasItem*>(_hud->AsNode())) item->SetVisible(!on);
    if (on) UI::TargetCursor::Set(false);
    else {
        // Must be read before the reset below, since a negative _panT is what marks that no pan is
        // running. RefreshOverlays in turn needs the reset done, or it would keep the plates
        // hidden.
        const bool panned = _panT >= 0;
        _panT = -1;
        CameraHome();
        // The plates hidden for the pan come back.
        if (panned) RefreshOverlays();
    }
    RefreshMyAlpha();
    _viewRect = {};
}

// Hangs the camera back on the own figure with no offset. Resetting the smoothing makes it jump
// there instead of gliding across the map.
void GameController::CameraHome() {
    if (_cam->GetParent() != _me->Visual()) _cam->Reparent(_me->Visual(), false);
    _cam->SetPosition({});
    _cam->ResetSmoothing();
}

// Eases the camera towards the middle of the box around the nearby players. Positions are offsets
// from the own figure, which is itself left out, as are ghosts and creatures.
void GameController::TrackCinema(double delta) {
    const Vector2 mine = _me->DrawnPos();
    std::optional<Vector2> lo, hi;
    for (const auto& [id, v] : _views) {
        if (v == _me || v->Kind() != 1 || v->Ghost()) continue;
        const Vector2 d = v->DrawnPos() - mine;
        if (std::abs(d.X) > CinemaReachX || std::abs(d.Y) > CinemaReachY) continue;
        lo = lo ? Vector2(std::min(lo->X, d.X), std::min(lo->Y, d.Y)) : d;
        hi = hi ? Vector2(std::max(hi->X, d.X), std::max(hi->Y, d.Y)) : d;
    }
    const Vector2 at = _cam->Position();
    // Offsets (200, 0) and (-100, 300) span a box from (-100, 0) to (200, 300), so the target is
    // (50, 150). With nobody near, the camera aims at where it already is.
    Vector2 target = lo ? (*lo + *hi) / 2 : at;
    target = {std::clamp(target.X, -CinemaClampX, CinemaClampX), std::clamp(target.Y, -CinemaClampY, CinemaClampY)};
    // The exponential makes the speed independent of the frame rate: 0.9 seconds cover about 63
    // percent of the way, whether in one frame or in many.
    const float k = float(1 - std::exp(-delta / CinemaEaseSec));
    _cam->SetPosition(at + (target - at) * k);
}

void GameController::CinemaPan(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float secs) {
    const auto own = MyMapPos();
    // Pan coordinates belong to the map the player is on. If that can't be told, the map of entry
    // stands in.
    const uint16_t map = own ? own->Map() : _enter.Place.Map();
    const auto a = Layout().MapToWorld(map, x1, y1), b = Layout().MapToWorld(map, x2, y2);
    _panFrom = Gfx::Px::Tile(a.X, a.Y);
    _panTo = Gfx::Px::Tile(b.X, b.Y);
    _panSecs = std::max(secs, MinPanSec);
    _panT = 0;
    // Under the streamer the camera no longer moves with the own figure, so the pan can be set in
    // world positions.
    if (_cam->GetParent() != _streamer) _cam->Reparent(_streamer, false);
    _cam->SetPosition(_panFrom);
    _cam->ResetSmoothing();
    // Has to follow the start of _panT, which RefreshOverlay reads to hide the plates.
    RefreshOverlays();
}

void GameController::TrackPan(double delta) {
    // At the end _panT stays at the full length, so the pan still counts as running until
    // SetCinema(false) resets it. Halfway through, say 1 of 2 seconds, the camera is at the
    // midpoint.
    _panT = std::min(_panT + float(delta), _panSecs);
    _cam->SetPosition(_panFrom + (_panTo - _panFrom) * (_panT / _panSecs));
    // The own figure walks after the camera, one finished step at a time, towards the tile the
    // camera is over.
    if (_me->StepProgress() < 1 || _transferring) return;
    const auto t = Gfx::Px::ToTile(_cam->Position());
    const auto& world = _streamer->World();
    if (auto d = Core::PathStep::Toward(_pred.Tile(), {t.X, t.Y}, [&](Vector2i p) { return world.Walkable(p); }))
        TryStep(*d);
}

// ---- Own figure and name plates ----

void GameController::RefreshMyAlpha() {
    if (!_me) return;
    Node2D* node = _me->AsNode();
    Color m = node->Modulate();
    // Modulate also reaches the node's children, so this hides the whole figure. The self modulate
    // below tints the node alone and shows the hidden state.
    m.A = _cinema || Spectating() ? 0.0f : 1.0f;
    node->SetModulate(m);
    Color self = node->SelfModulate();
    self.A = _state.Hidden() ? HiddenAlpha : 1.0f;
    node->SetSelfModulate(self);
}

bool GameController::UnderRoof(const CharacterViewHooks& view) const {
    if (&view == _me) return false;
    const auto& world = _streamer->World();
    const auto place = world.ToMap(view.Tile());
    if (!place || !world.Get(place->Map)) return false;
    const auto* roofs = _streamer->Roofs(place->Map);
    if (!roofs) return false;
    // The frame keeps the own map and building in _roofView.
    const int32_t building = _roofView.Map == place->Map ? std::max(_roofView.Building, 0) : 0;
    return roofs->Covers(place->X, place->Y, building);
}

// The own name always shows, the others' follow the names option; none under a shown roof or during a pan.
void GameController::RefreshOverlay(CharacterViewHooks& view) {
    bool on = !(_cinema && _panT >= 0) && !UnderRoof(view);
    if (on && &view != _me) on = App::ClientSettings::ShowNames();
    view.SetOverlayVisible(on);
}

void GameController::RefreshOverlays() {
    for (auto& [id, v] : _views) RefreshOverlay(*v);
}

void GameController::OnSettingsChanged() {
    for (auto& [id, v] : _views) {
        RefreshOverlay(*v);
        v->ApplyFxOptions();
    }
    // Changes the key in UpdateOcclusion, which would otherwise skip its work while the player
    // stands still and miss a changed tree option.
    ++_occGen;
}

// ---- Trees in front ----

void GameController::UpdateOcclusion() {
    CharacterViewHooks* followed = nullptr;
    // Cinema mode follows nobody. While spectating, the watched figure counts, and until it has a
    // view nobody does, not even the own figure.
    if (!_cinema) followed = SpectatedView() ? SpectatedView() : (Spectating() ? nullptr : _me);
    auto& index = _streamer->Occluders();
    // The work is redone only if the figure, its tile or the generation changes. The last value
    // puts the index's generation above the low ten bits of _occGen: 3 and 5 give 3 * 1024 + 5 =
    // 3077.
    const FadeKey key{followed ? followed->AsNode()->GetInstanceId() : 0, followed ? followed->Tile() : Vector2i(),
                      uint64_t(index.Generation()) << 10 | (_occGen & 0x3ff)};
    if (_fadeKey == key) return;
    _fadeKey = key;
    _hidingMe.clear();
    // With the option off or nobody followed the list stays empty, and the loop below brings back
    // the trees still faded.
    if (followed && App::ClientSettings::TreeFade()) index.Query(key.Tile.X, key.Tile.Y, _hidingMe);
    std::erase_if(_fadedTrees, [](const auto& e) { return !e.second.Get(); });
    std::erase_if(_treeTweens, [](const auto& e) { return !e.second || !e.second->IsValid() || !IsInstanceValid(e.first); });
    // The index only holds the sprites of built chunks, all alive.
    std::map<ObjectId, Node2D*> hiding;
    for (const void* p : _hidingMe) {
        // The index hands out untyped pointers; the cast is right only as long as it holds nothing
        // but GfxSprite objects.
        auto* tree = static_cast<Gfx::GfxSprite*>(const_cast<void*>(p));
        hiding.emplace(tree->GetInstanceId(), tree);
    }
    for (auto it = _fadedTrees.begin(); it != _fadedTrees.end();) {
        if (hiding.count(it->first)) {
            ++it;
            continue;
        }
        FadeTree(it->second.Get(), 1);
        it = _fadedTrees.erase(it);
    }
    // emplace reports true only for a new entry, so a tree that is already faded does not start
    // its fade again.
    for (const auto& [id, tree] : hiding)
        if (_fadedTrees.emplace(id, WeakRef<Node2D>(tree)).second) FadeTree(tree, TreeFadeAlpha);
}

void GameController::FadeTree(Node2D* tree, float alpha) {
    if (!tree || tree->IsQueuedForDeletion()) return;
    const ObjectId id = tree->GetInstanceId();
    // The old tween must end first, or two of them would pull the same alpha in different
    // directions.
    if (auto it = _treeTweens.find(id); it != _treeTweens.end() && it->second) it->second->Kill();
    Ref<Tween> tween = tree->CreateTween();
    if (!tween) return;
    tween->TweenProperty(tree, "modulate:a", Variant(double(alpha)), TreeFadeSec);
    _treeTweens[id] = tween;
}

// ---- Areas ahead ----

void GameController::PrefetchExits(uint16_t map, int32_t x, int32_t y) {
    const Place at{map, x, y};
    if (_transferring || at == _prefetchAt) return;
    // Noted before the checks, so a tile is looked at once even if it has no exits nearby. During
    // a transfer nothing is noted, and the tile is tried again later.
    _prefetchAt = at;
    const auto& exits = _setup.Data->Exits();
    if (!exits || map == 0) return;
    for (const auto& to : exits->Query({map, x, y}, Core::Data::ExitIndex::PrefetchRadius)) {
        if (!Layout().Known(to.Map)) continue;
        const auto t = Layout().MapToWorld(to.Map, to.X, to.Y);
        _streamer->Prefetch(t.X, t.Y);
    }
}

// ---- Boost ----

void GameController::BoostWarning() {
    if (!_models.Stats || !_me) return;
    const uint64_t now = NowMs();
    const bool dead = (_state.Flags() & DeadBit) != 0;
    // Death silences the boost beat only; the second beat still counts. -1 means no beat.
    const int64_t b = dead ? -1 : _models.Stats->BoostWarningBeat(now);
    const int64_t c = _models.Stats->SecondBeat(now);
    // The boost beat goes first. A second beat of 4 becomes 1004, so switching between the two
    // registers as a new beat.
    const int64_t d = b >= 0 ? b : (c < 0 ? -1 : c + SecondBeatOffset);
    // A beat sounds once: later calls with the same number find it in _lastBeat.
    if (d >= 0 && d != _lastBeat)
        if (auto* audio = Audio::AudioSystem::Instance()) audio->Heartbeat();
    _lastBeat = d;
    if (d < 0) _me->SetBoostPulse(-1);
    else _me->SetBoostPulse(std::max(b < 0 ? 0.0f : _models.Stats->BoostPulse(now), _models.Stats->SecondPulse(now)));
}

} // namespace Morvek::Game
