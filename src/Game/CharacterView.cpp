// Identity, placement on the grid and one-tile steps of a character view, and its per-frame update.
#include "Game/CharacterView.h"

#include <algorithm>
#include <cstdlib>

#include "Core/Models/GameTexts.h"
#include "Core/Models/StepTiming.h"
#include "Dev/Prof.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/Px.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"

namespace Morvek::Game {

using Core::StatusTimer;

namespace {
// Turns byte channels into the 0 to 1 range, so 255 becomes 1; alpha is always opaque.
Color FromRgb(const Core::GameTexts::Rgb& rgb) {
    return {float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f, 1};
}
} // namespace

// Keeps references to both tables, so they must outlive the view. The order of the body matters:
// Place reads _to, and SetDrawn needs _visual and _behind to exist and _bias to be set. The view
// starts at rest, because _moveT is 1 from its initialiser.
CharacterView::CharacterView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, int32_t id,
                             uint8_t kind, std::string name, int32_t x, int32_t y, uint8_t heading, int32_t body,
                             int32_t head, int32_t helmet, int32_t weapon, int32_t shield)
    : Id(id), Kind(kind), DisplayName(std::move(name)), Tile(x, y), Heading(heading), Body(body), Head(head),
      Helmet(helmet), Weapon(weapon), Shield(shield), _gfx(gfx), _chars(chars),
      _nameColor(kind == PlayerKind ? PlayerNameColor : OtherNameColor), _dizzy(StatusTimer::For(StatusTimer::Look::Dizzy)),
      _stone(StatusTimer::For(StatusTimer::Look::Stone)), _pale(StatusTimer::For(StatusTimer::Look::Pale)),
      _vines(StatusTimer::For(StatusTimer::Look::Vines)), _unbound(StatusTimer::For(StatusTimer::Look::Unbound)),
      _whirl(StatusTimer::For(StatusTimer::Look::Whirl)) {
    _to = _from = TilePos(x, y);
    _fxLayer = new Node2D();
    _fxLayer->SetName("FxLayer");
    AddChild(_fxLayer);
    // The effect is drawn on its own layer, so it can be redrawn without recording the figure
    // again.
    _fxLayer->Draw.Connect([this] { DrawFx(); }, this);
    _visual = new Node2D();
    _visual->SetName("Visual");
    AddChild(_visual);
    // The figure is this node's own drawing, which comes before every child: what lies behind the figure
    // (the far halves of a whirl and of vines, a power's floor ring) goes here, drawn before it, and follows
    // "Visual" step for step.
    _behind = new Node2D();
    _behind->SetName("Behind");
    _behind->SetShowBehindParent(true);
    AddChild(_behind);
    _overlay = new Node2D();
    _overlay->SetZIndex(50);
    _visual->AddChild(_overlay);
    AddToGroup("chars");
    Place(x);
    SetDrawn(_to);
    bool ready = true;
    // Ensure stands on the left of the && so that it runs for every graphic, even after one was
    // not ready. If any is missing, _Process asks again on each frame.
    for (int32_t g : Gfxs()) ready = Gfx::GfxDraw::Ensure(_gfx, g) && ready;
    _texReady = ready;
}

// The bottom-left corner of a tile; the drawing code takes the 64 off again to reach the top.
Vector2 CharacterView::TilePos(int32_t x, int32_t y) { return Gfx::Px::Tile(x, y) + Vector2(0, 64); }

// Moves the node to _to plus the sort bias, so _to must be set first. SetDrawn has to follow,
// since the child layers subtract the new bias.
void CharacterView::Place(int32_t x) {
    const Vector2 before = Position();
    _bias = Gfx::Px::SortBias(x, Gfx::Px::Kind::Character);
    SetPosition({_to.X, _to.Y + float(_bias)});
    // Blood lies where the hit landed: undo the view's move on the floor nodes.
    const Vector2 moved = Position() - before;
    if (moved == Vector2()) return;
    // Nodes freed elsewhere are dropped first, because the loop below dereferences every entry.
    std::erase_if(_floor, [](const engine::WeakRef<Node2D>& n) { return !n; });
    // If the view moves 64 to the right, each floor node moves 64 to the left within it and so
    // stays where it was.
    for (auto& n : _floor) n->SetPosition(n->Position() - moved);
}

// Takes the place where the tile corner should appear and stores it relative to _to. With _to at
// (640, 320), p at (608, 320) and a bias of 3, the offset is (-32, 0) and "Visual" sits at (-32,
// -3).
void CharacterView::SetDrawn(Vector2 p) {
    _offset = p - _to;
    // The figure glides by its draw offset: its drawing is not recorded again for a move.
    SetDrawOffsetInternal(_offset);
    _visual->SetPosition({_offset.X, _offset.Y - float(_bias)});
    _behind->SetPosition(_visual->Position());
    if (!_pickSpan.Holds(DrawnPos())) LeavePickCell();
}

// Out of the way of the test above, which runs on every move of every walking figure.
void CharacterView::LeavePickCell() {
    // The new span is stored before the event goes out, so a handler that moves the view again is
    // compared with the new cell.
    _pickSpan = Core::PickGrid::SpanOf(DrawnPos());
    DrawnCellChanged.Emit();
}

// Starts a one-tile step from wherever the figure is drawn now, so a step that interrupts another
// one does not jump. Tile and _to take the destination at once; only the drawn place lags behind.
void CharacterView::MoveTo(int32_t x, int32_t y, uint8_t heading, double duration, bool catchUp) {
    Heading = heading;
    const int32_t d = std::abs(x - Tile.X) + std::abs(y - Tile.Y);
    // Read before _to changes, since the offset is relative to the old target.
    const Vector2 s = _to + _offset;
    Tile = {x, y};
    _to = TilePos(x, y);
    // Only a straight neighbour is eased. From (5, 5), a move to (6, 6) gives 2 and the same tile
    // gives 0; both snap.
    if (d != 1) {
        Snap(x, y, heading);
        return;
    }
    // The old progress must be read here, before the new step overwrites it.
    const bool idle = _moveT >= 1;
    const uint64_t frame = engine::Engine::GetProcessFrames();
    const bool recent = frame - _finishedFrame <= 1;
    const double since =
        catchUp && idle ? double(engine::Time::GetTicksUsec() - _finishedUsec) / 1'000'000.0 : 0.0;
    const Core::StepTiming timing = Core::StepTiming::For(duration, idle, _overshoot, recent, since);
    _from = s;
    _moveDur = timing.Duration;
    _moveT = timing.StartProgress;
    Place(x);
    SetDrawn(_from + (_to - _from) * float(_moveT));
    // The time left over from the last step has gone into the timing above and must not count
    // twice.
    _overshoot = 0;
    _catchUpFrame = catchUp ? int64_t(frame) : -1;
    // The walk clock starts only from standing, so consecutive steps run on without restarting the
    // animation at each tile.
    if (!_walking) {
        _walking = true;
        _animStart = double(engine::Time::GetTicksMsec());
    }
    QueueRedraw();
}

// Puts the view on a tile with no glide and ends any step under way, without emitting StepEnded.
void CharacterView::Snap(int32_t x, int32_t y, uint8_t heading) {
    Tile = {x, y};
    Heading = heading;
    _to = _from = TilePos(x, y);
    Place(x);
    SetDrawn(_to);
    _moveT = 1;
    _walking = false;
    QueueRedraw();
}

void CharacterView::SetLook(int32_t body, int32_t head, int32_t helmet, int32_t weapon, int32_t shield) {
    Body = body;
    Head = head;
    Helmet = helmet;
    Weapon = weapon;
    Shield = shield;
    // Makes _Process request the new graphics on its next run.
    _texReady = false;
    QueueRedraw();
}

void CharacterView::SetStatus(uint8_t status) {
    // A status that does not apply to a creature is ignored entirely: the old status and name
    // colour stay.
    if (Kind != PlayerKind && !Core::GameTexts::NpcStatusApplies(status)) return;
    Status = status;
    _nameColor = FromRgb(Core::GameTexts::StatusColour(status));
    if (Kind == PlayerKind) _tags = Core::GameTexts::StatusTags(status, _clan);
    QueueRedraw();
}

void CharacterView::SetClan(const std::string& clan) {
    if (Kind != PlayerKind) return;
    _clan = clan;
    // Tags depend on both status and clan, so each setter rebuilds them from the other's stored
    // value and the call order is free.
    _tags = Core::GameTexts::StatusTags(Status, _clan);
    QueueRedraw();
}

void CharacterView::SetHp(uint8_t hp) {
    if (hp == Hp) return;
    Hp = hp;
    QueueRedraw();
}

void CharacterView::SetNpcFlags(uint8_t flags) {
    _npcFlags = flags;
    UpdateNpcSign();
}

void CharacterView::SetOverlayVisible(bool on) {
    // This hides the overlay's child nodes; the name and hp bar are drawn by the view itself, so
    // they need the flag and a redraw.
    _overlay->SetVisible(on);
    if (on == _overlayVisible) return;
    _overlayVisible = on;
    QueueRedraw();
}

void CharacterView::SetHovered(bool on) {
    if (on == _hovered) return;
    _hovered = on;
    if (HasHpBar()) QueueRedraw();
}

// Lists the graphics for all headings, so turning needs no new request. Ids missing from the
// tables are skipped, and the same graphic may appear twice.
std::vector<int32_t> CharacterView::Gfxs() const {
    std::vector<int32_t> out;
    if (const auto* body = _chars.Body(Body)) out.insert(out.end(), body->Walk.begin(), body->Walk.end());
    auto add = [&out](const Core::Data::HeadingGfx* g) {
        if (g) out.insert(out.end(), g->begin(), g->end());
    };
    add(_chars.Head(Head));
    if (Helmet != 0) add(_chars.Helmet(Helmet));
    if (Weapon != 0) add(_chars.Weapon(Weapon));
    if (Shield != 0) add(_chars.Shield(Shield));
    if (_fx) out.push_back(_fx->Gfx);
    return out;
}

void CharacterView::AdvanceStep(double dt) {
    const uint64_t frame = engine::Engine::GetProcessFrames();
    // With 0.2 s and a delta of 0.016 the duration becomes 0.216, so a step starting at zero still
    // has its full 0.2 s left after this frame.
    if (_catchUpFrame >= 0 && uint64_t(_catchUpFrame) == frame) {
        // A server step that began this frame is lengthened by this frame's own delta.
        _moveDur += std::max(dt, 0.0);
        _catchUpFrame = -1;
    }
    const double t = dt / _moveDur + _moveT;
    if (t >= 1) {
        // The seconds past the end, kept for the next MoveTo: at progress 0.95 of 0.2 s, a delta
        // of 0.016 gives 1.03 and leaves 0.006 s.
        _overshoot = (t - 1) * _moveDur;
        _finishedFrame = frame;
        _finishedUsec = engine::Time::GetTicksUsec();
        _idleSince = engine::Time::GetTicksMsec();
        _moveT = 1;
        SetDrawn(_to);
        // Emitted last, when the step is fully closed: a handler may call MoveTo, and nothing here
        // overwrites the step it starts.
        StepEnded.Emit();
    } else {
        _moveT = t;
        SetDrawn(_from + (_to - _from) * float(t));
    }
}

void CharacterView::_Process(double delta) {
    auto scope = Dev::Prof::Scope("char");
    const uint64_t now = engine::Time::GetTicksMsec();
    if (!_texReady) {
        _texReady = true;
        for (int32_t g : Gfxs()) _texReady = Gfx::GfxDraw::Ensure(_gfx, g) && _texReady;
        QueueRedraw();
        _fxLayer->QueueRedraw();
    }
    if (_fx) ExpireFx(int64_t(now));
    if (!_damage.empty()) UpdateDamage(now);
    if (_homeMat) UpdateHoming(delta);
    if (_dizzyFx) UpdateDizzy(delta);
    if (_stoneMat) UpdateMaterialLook(_stone, _stoneMat, delta);
    if (_paleMat) UpdateMaterialLook(_pale, _paleMat, delta);
    if (_vinesFront) UpdateVines(delta);
    if (_unboundFx.Id() != 0 || _whirlFront) UpdatePowers(delta);
    if (_trapZone) UpdateTrapZone(delta);
    if (_swingUntil != 0) {
        // The redraw below also runs on the frame that clears the swing, which puts the walking or
        // standing weapon back.
        if (now >= _swingUntil) _swingUntil = 0;
        QueueRedraw();
    }
    UpdateSpeech(now);
    if (_sign) PlaceSign(delta);

    if (_moveT < 1) AdvanceStep(delta);
    // Checked again rather than in an else, because AdvanceStep may have just finished the step.
    if (_moveT >= 1) {
        if (!_walking) return;
        // The walk lingers briefly so that a following step continues it. The clock is read anew
        // because _idleSince may be later than now, and the unsigned difference would then wrap.
        if (engine::Time::GetTicksMsec() - _idleSince > WalkTailMs) _walking = false;
    }
    // A glide alone needs no redraw. DrawSprite records both values compared here, so this fires
    // when walking starts or stops or when a part's next frame is due.
    if (_walking != _drawnWalking || double(now) >= _walkRedrawAt) QueueRedraw();
}

} // namespace Morvek::Game
