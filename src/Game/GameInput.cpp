// The player's side of the controller: held-key walking through the predictor, picking under the pointer, the
// armed modes that take the next click, and the commands and local chat words.
#include <algorithm>
#include <cctype>

#include "App/GameData.h"
#include "Audio/AudioSystem.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Models/GameTexts.h"
#include "Core/Models/GatheringModel.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/Picker.h"
#include "Core/Models/SpectateModel.h"
#include "Game/GameController.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/Px.h"
#include "World/WorldStreamer.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Viewport.h"

namespace Morvek::Game {

using namespace Core::Protocol;

namespace {
// Both are tested against _state.Flags(). While the first is set, TryStep replaces the wanted
// direction with a random one; while the second is set, it leaves out the footstep sound.
constexpr uint8_t ConfusedBit = 8, DeadBit = 0x20;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters because tolower is undefined for a negative char, which bytes above 127 can
    // be where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Narrows the half-open range [a, b) from both ends. Text made only of spaces ends with a == b and
// gives an empty string.
std::string Trim(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return std::string(text.substr(a, b - a));
}

Vector2i ToV(Core::Data::WorldTile t) { return {t.X, t.Y}; }
} // namespace

// ---- Walking ----

std::optional<uint8_t> GameController::HeldDirection() {
    const bool chat = _hud->ChatFocused();
    // The chat walker is asked first, even while the chat has the focus, since it decides itself
    // which keys still count then. The automatic walk only gets its turn when the chat is not
    // focused.
    if (auto d = _chatWalk.Direction(chat, _setup.ActionPressed)) return d;
    if (chat) return std::nullopt;
    return _autoWalk;
}

void GameController::HandleMovementInput() {
    // StepProgress below 1 means the own figure is still between two tiles, so a held key starts
    // the next step only when the last one is done. _stepping keeps a nested call from starting a
    // second step while this one is being worked out.
    if (_stepping || _transferring || Spectating() || !_me || _me->StepProgress() < 1) return;
    _stepping = true;
    if (auto d = HeldDirection()) TryStep(*d);
    _stepping = false;
}

// Returns true only when a step was sent and the figure set moving; a mere turn gives false. It
// uses _me without a check, so callers must make sure the own figure exists.
bool GameController::TryStep(uint8_t direction) {
    if (_transferring || Spectating()) return false;
    // Both ends are included, so this draws one of the four directions. It comes before everything
    // else, so turns on the spot are scrambled as well as steps.
    if (_state.Flags() & ConfusedBit) direction = uint8_t(std::uniform_int_distribution<int>(1, 4)(_dumbRng));
    // View, predictor and server are told of the new heading together, so that none of them keeps
    // an old one.
    auto turn = [&] {
        _me->SetHeading(direction);
        _pred.Face(direction);
        Send(TurnRequest{Facing{direction}});
        return false;
    };
    // Rooted to the spot the player may still turn, but a key held in the present direction sends
    // nothing.
    if (!_state.AllowsWalking() || _battleFrozen) {
        if (direction == _me->Heading()) return false;
        return turn();
    }
    // The predictor settles whether the step is possible and numbers it. Once it has answered, its
    // Tile() is already the destination, which the walk animation and the footstep below rely on.
    if (auto step = _pred.StepRequest(direction)) {
        Send(StepRequest{Facing{step->Heading}, step->Sequence});
        // Walking ends automatic hitting and casting.
        _macros.StopAll();
        _me->MoveTo(_pred.Tile(), direction, _walkSec, false);
        if (!(_state.Flags() & DeadBit))
            if (auto* audio = Audio::AudioSystem::Instance())
                audio->Footstep(_me->Foot(), _pred.Tile().X, _pred.Tile().Y, (_state.Flags2() & 2) != 0);
        return true;
    }
    // Pushing against an obstacle turns the figure once. When predictor and view both face that
    // way already, nothing is sent, or a held key would repeat the turn request.
    if (direction == _pred.Heading() && direction == _me->Heading()) return false;
    return turn();
}

// ---- Picking ----

std::optional<int32_t> GameController::CharUnderMouse(Vector2 point, uint8_t kind) const {
    // Only the views drawn near the point can be hit; the grid gives them in the map's order, as ties need.
    _pickGrid.Near(point, _picking);
    // The iterator lives outside the lambda, so each call from Pick carries on where the last one
    // stopped.
    auto it = _picking.begin();
    return Core::Picker::Pick(
        [&](Core::PickCandidate& out) {
            while (it != _picking.end()) {
                const CharacterViewHooks* v = View(*it++);
                // Ids whose view is gone are skipped. Kind 0 lets every kind through.
                if (!v || (kind != 0 && v->Kind() != kind)) continue;
                const Vector2 p = v->DrawnPos();
                out = {v->Id(), p.X, p.Y, v->Tile().X, v->Tile().Y};
                return true;
            }
            return false;
        },
        point, Core::Picker::DefaultCell);
}

// The first Put makes the view pickable before it has moved at all; after that the callback files
// it again whenever it fires. The callback holds this controller and the view by reference, so it
// must not run after either is gone.
void GameController::KeepPickable(CharacterViewHooks& view) {
    const int32_t id = view.Id();
    view.DrawnMoved = [this, &view, id] { _pickGrid.Put(id, view.DrawnPos()); };
    _pickGrid.Put(id, view.DrawnPos());
}

// A click on a drawn figure counts for the tile that figure stands on, even if the pointer is over
// a neighbouring tile. Only without a figure does the ground under the pointer decide.
Vector2i GameController::ClickTile(Vector2 point) const {
    if (auto id = CharUnderMouse(point))
        if (const auto* v = View(*id)) return v->Tile();
    return ToV(Gfx::Px::ToTile(point));
}

namespace {
// Figures rise above their tile, so one standing a tile further down matches too: a click on (10,
// 20) finds a view at (10, 20) or (10, 21). If both are taken, the order of the container decides.
template <class Views>
CharacterViewHooks* AtClick(const Views& views, Vector2i tile, uint8_t kind, int32_t skip) {
    for (const auto& [id, v] : views) {
        if (v->Kind() != kind || id == skip) continue;
        const Vector2i t = v->Tile();
        if (t.X == tile.X && (t.Y == tile.Y || t.Y == tile.Y + 1)) return v;
    }
    return nullptr;
}
} // namespace

CharacterViewHooks* GameController::NpcAtClick(Vector2i tile) const { return AtClick(_views, tile, 2, 0); }

// The own id is skipped, so the player can't pick themselves for a trade or a menu.
CharacterViewHooks* GameController::PlayerAtClick(Vector2i tile) const {
    return AtClick(_views, tile, 1, _enter.Id);
}

// Distance is counted in steps along the axes: from (10, 10), a creature at (12, 11) is 3 away and
// beats one at (10, 14), which is 4 away. On a tie the first one met stays; without creatures the
// result is empty.
std::optional<Vector2i> GameController::NearestNpcTile() const {
    const Vector2i own = _pred.Tile();
    std::optional<Vector2i> best;
    int bestD = 0;
    for (const auto& [id, v] : _views) {
        if (v->Kind() != 2) continue;
        const Vector2i t = v->Tile();
        const int d = std::abs(t.X - own.X) + std::abs(t.Y - own.Y);
        if (!best || d < bestD) best = t, bestD = d;
    }
    return best;
}

// Creatures and objects are tracked separately, and each is touched only when its hover changes.
// Passing no point clears both.
void GameController::UpdateHover(std::optional<Vector2> point) {
    std::optional<int32_t> hovered;
    if (point) hovered = CharUnderMouse(*point, 2);
    if (hovered != _hovered) {
        // The old view is looked up again by id because it may have left since the last call.
        if (_hovered)
            if (auto* v = View(*_hovered)) v->SetHovered(false);
        if (hovered)
            if (auto* v = View(*hovered)) v->SetHovered(true);
        _hovered = hovered;
    }
    std::optional<uint64_t> obj;
    if (point) {
        const Vector2i tile = ToV(Gfx::Px::ToTile(*point));
        if (auto it = _objs.find(TileKey(tile)); it != _objs.end() && it->second->Pickable()) obj = it->first;
    }
    if (obj == _hoveredObj) return;
    if (_hoveredObj)
        if (auto it = _objs.find(*_hoveredObj); it != _objs.end()) it->second->SetHovered(false);
    // The key was found in _objs just above, so at() can't miss here. The old key has no such
    // guarantee and goes through find.
    if (obj) _objs.at(*obj)->SetHovered(true);
    _hoveredObj = obj;
}

// ---- Armed modes ----

void GameController::BeginCast(int slot) {
    const auto& entry = _hud->Spells().Slot(slot);
    // A spell that is still cooling down prints the time left and arms nothing.
    if (entry.Spell != 0)
        if (const uint32_t left = _cooldowns.TimeLeftMs(entry.Spell, NowMs()); left > 0)
            return Console(Core::GameTexts::CooldownLine(entry.Name, left));
    if (!_cast.ArmSpell(_hud->Spells(), slot)) return;
    // Spells on oneself need no second click; they go out at once on the own tile.
    if (entry.SelfTarget) CastAt(_me->Tile());
}

// A miss only prints the hint and leaves the aiming on, so the player can click again.
bool GameController::AimAutoSpellAt(Vector2i tile) {
    if (auto* npc = NpcAtClick(tile)) return _macros.AimAt(npc->Id());
    Console("Haz click sobre una criatura.");
    return false;
}

void GameController::AimTrapZone(std::optional<Vector2i> pointerTile) {
    if (!_me) return;
    if (_cast.ArmedKind() != Core::CastModel::Armed::Trap || Dead()) return _me->SetTrapZone(false, std::nullopt);
    std::optional<Vector2i> hover;
    // The zone works with offsets from the own tile: with the figure at (50, 50), a pointer on
    // (52, 48) gives (2, -2).
    if (pointerTile) hover = *pointerTile - _me->Tile();
    _me->SetTrapZone(true, hover);
}

// ---- Macros ----

void GameController::RunMacros() {
    // Runs both macros from one time reading. Death or a map transfer stops them altogether, while
    // a cleared spell slot or a lost target ends only the automatic spell.
    if (!_macros.AutoHit() && !_macros.AutoSpell()) return;
    if (Dead() || _transferring) return _macros.StopAll();
    const uint64_t now = NowMs();
    if (_macros.AutoSpell()) {
        const int slot = _macros.AutoSpellSlot();
        if (_hud->Spells().Slot(slot).Spell == 0) _macros.StopAutoSpell();
        else if (const int32_t target = _macros.Target(); target != 0) {
            const auto* v = View(target);
            if (v && v->Kind() == 2) {
                if (auto r = _cast.AutoSpellRequest(_hud->Spells(), slot, target, now)) Send(*r);
            } else {
                _macros.StopAutoSpell();
                Console("Automagia: la criatura ya no está.");
            }
        }
    }
    if (_macros.AutoHit()) {
        // Automatic hitting is on in this branch, so the toggle switches it off; a ranged weapon
        // needs a clicked target instead.
        if (_hud->RangedWeaponEquipped()) _macros.ToggleAutoHit();
        else if (_cast.AttackAllows(now)) {
            Send(AttackRequest{});
            _me->Swing();
        }
    }
}

void GameController::ArmTrap(int slot, uint16_t objectNumber) {
    if (objectNumber == 0) return;
    if (Dead()) return Console("¡¡Estás muerto!!");
    // LeftClick asks for aiming before it asks for an armed mode, so aiming left on would take the
    // click meant for the trap.
    if (_macros.Aiming()) _macros.StopAiming();
    _cast.ArmTrap(slot, objectNumber);
    Console("Haz click en el piso, donde quieras poner la trampa.");
}

void GameController::ArmWork(uint8_t skill) {
    if (Dead()) return Console("¡¡Estás muerto!!");
    _cast.ArmWork(skill);
    Console(Core::GameTexts::WorkSkillLine(skill));
}

void GameController::HideSkill() {
    if (Dead()) return Console("¡¡Estás muerto!!");
    // Hiding needs no click: the request is made for the own predicted tile straight away.
    if (auto own = ToMapPos(_pred.Tile()))
        if (auto r = _cast.HideRequest(*own, NowMs())) Send(*r);
}

void GameController::ArmGather(int slot) {
    if (!_models.Gather || !_models.Inventory || slot < 1 || slot > Core::InventoryModel::SlotCount) return;
    const auto& work = _setup.Data->Work();
    const auto& item = _models.Inventory->Slot(slot);
    // Kind 0 covers an empty slot, a missing catalog and an item that is no gathering tool; all
    // three end here silently.
    const uint8_t kind = work && item.ItemId != 0 ? work->GatherKind(item.ItemId) : 0;
    if (kind == 0) return;
    if (Dead()) return Console("¡¡Estás muerto!!");
    // The tool has to be in hand for gathering, so an unequipped one is asked for before the click
    // is awaited.
    if (!item.Equipped) Send(GatherToolRequest{int16_t(item.ItemId), uint8_t(slot)});
    // Armed modes and aiming are tested before gathering in LeftClick, so both must be gone for
    // the next click to arrive in GatherAt.
    _cast.Drop();
    if (_macros.Aiming()) _macros.StopAiming();
    _models.Gather->Wait(kind);
    Console(Core::GameTexts::GatherKindLine(kind));
}

void GameController::GatherAt(Vector2i tile) {
    if (!_models.Gather) return;
    // The kind is read before Cancel ends the wait. Cancelling first means that one click uses up
    // the mode, whatever comes of it.
    const int kind = _models.Gather->WaitingKind();
    _models.Gather->Cancel();
    const auto& work = _setup.Data->Work();
    if (kind == 0 || Dead() || !work) return;
    const int32_t tool = _models.Inventory ? _models.Inventory->EquippedToolObject(*work) : 0;
    const auto& world = _streamer->World();
    // A tree's trunk stands below the crown the player clicks.
    const int tries = kind == 1 ? 3 : 1;
    std::optional<Vector2i> target;
    for (int i = 0; i < tries && !target; ++i) {
        // For kind 1, a click on (30, 40) tries (30, 40), (30, 41) and (30, 42) and keeps the
        // first tile that fits.
        const Vector2i at = tile + Vector2i(0, i);
        const auto place = world.ToMap(at);
        if (!place) continue;
        const uint16_t decor = _streamer->DecorAt(place->Map, place->X, place->Y);
        const auto* map = world.Get(place->Map);
        const bool water = map && map->WaterAt(place->X, place->Y);
        // With a known tool in hand, the tool alone decides. Tool 0 means the inventory shows none
        // equipped, which can be so just after ArmGather asked for it; then the awaited kind is
        // tested instead.
        const bool ok = work->Test(tool, decor, water) || (tool == 0 && work->Accepts(uint8_t(kind), decor, water));
        if (ok) target = at;
    }
    // If no tile fits, the clicked one is sent all the same.
    if (auto pos = ToMapPos(target.value_or(tile))) Send(GatherRequest{*pos});
}

bool GameController::GatherWaiting() const { return _models.Gather && _models.Gather->WaitingKind() != 0; }

// Returns true only if a stop request went out; KeyAction uses this to choose between ending the
// work and the quit dialog.
bool GameController::StopGathering() {
    if (!_models.Gather) return false;
    auto stop = _models.Gather->StopRequest();
    if (!stop) return false;
    Send(*stop);
    return true;
}

bool GameController::CastAt(Vector2i tile) {
    const auto p = ToMapPos(tile);
    // A click outside the known maps can't be sent, so it disarms the mode.
    if (!p) {
        _cast.Drop();
        return false;
    }
    const uint64_t now = NowMs();
    bool made = false;
    switch (_cast.ArmedKind()) {
    case Core::CastModel::Armed::Trap:
        if (auto r = _cast.TrapRequest(*p)) Send(*r), made = true;
        break;
    case Core::CastModel::Armed::Work:
        if (auto r = _cast.WorkRequest(*p, now)) Send(*r), made = true;
        break;
    case Core::CastModel::Armed::Shot:
        if (auto r = _cast.ShotRequest(*p, now)) {
            Send(*r);
            _me->Swing();
            made = true;
        }
        break;
    default:
        if (auto r = _cast.SpellRequest(*p, now)) Send(*r), made = true;
        break;
    }
    if (made) return true;
    // A click made too soon is answered and costs the player the armed mode. Other refusals print
    // nothing here.
    if (_cast.TooEarly()) {
        Console("No tan rápido.");
        _cast.Drop();
    }
    return false;
}

void GameController::Attack() {
    // A ranged weapon only arms the shot, and the next click picks its target. Any other weapon
    // hits at once if the attack interval allows it.
    if (_hud->RangedWeaponEquipped()) {
        if (!Dead()) _cast.ArmShot();
        return;
    }
    if (_cast.AttackAllows(NowMs())) {
        Send(AttackRequest{});
        if (!Dead()) _me->Swing();
    }
}

// ---- Commands ----

void GameController::LookAtWorld(Vector2i tile) {
    // Remembers the player for a later /comerciar, which names nobody itself.
    if (auto* p = PlayerAtClick(tile)) _lastPlayer = p->Id();
    if (auto pos = ToMapPos(tile)) Send(LookRequest{*pos});
}

void GameController::InteractWorld(Vector2i tile) {
    if (auto pos = ToMapPos(tile)) Send(InteractRequest{*pos});
}

void GameController::WarpTo(Vector2i tile) {
    if (auto pos = ToMapPos(tile)) Send(WarpRequest{*pos});
}

void GameController::WarpTo(uint16_t map, int32_t x, int32_t y) {
    if (!IsStaff()) return;
    // The clamp must come before the narrowing: 300 becomes 100, whereas a bare cast to uint8_t
    // would wrap it to 44.
    Send(WarpRequest{Pos::Make(map, uint8_t(std::clamp(x, 1, 100)), uint8_t(std::clamp(y, 1, 100)))});
}

void GameController::RemoveNpc(int32_t id) {
    const auto* v = View(id);
    if (!v) return;
    if (auto pos = ToMapPos(v->Tile())) {
        // The chat command names no target, so the look request at the creature's tile has to go
        // out before it.
        Send(LookRequest{*pos});
        SendChat("/MATA");
    }
}

void GameController::RequestTrade(int32_t id) { Send(TradeRequest{id}); }

void GameController::SetTyping(bool on) {
    if (on == _typing) return;
    _typing = on;
    Send(TypingRequest{on});
    _me->SetTyping(on);
}

void GameController::SendChat(const std::string& text) {
    // Only the comparison uses the trimmed, lowercase word, so " /SALIR " works too. Text that is
    // no local word is sent exactly as typed.
    const std::string word = Lower(Trim(text));
    if (word == "/salir") return _hud->QuitChoice();
    if (word == "/comerciar") {
        // The remembered player must still have a view; otherwise the hint asks for a new click.
        if (_lastPlayer && View(*_lastPlayer)) return RequestTrade(*_lastPlayer);
        return Console("Primero hacé click izquierdo sobre el personaje con el que querés comerciar.");
    }
    Send(ChatRequest{text});
}

// ---- Clicks and keys ----

bool GameController::LeftClick(Vector2 point, bool shift, bool doubleClick) {
    // The order sets which mode owns the click: aiming, then an armed mode, then gathering, then
    // the staff warp. Only a plain look or interaction returns false and leaves the event
    // unhandled.
    if (_macros.Aiming()) {
        AimAutoSpellAt(ClickTile(point));
        return true;
    }
    if (_cast.HasArmed()) {
        CastAt(ClickTile(point));
        return true;
    }
    // From here on the bare ground tile counts, not the tile of a figure drawn over it.
    const Vector2i tile = ToV(Gfx::Px::ToTile(point));
    if (GatherWaiting()) {
        GatherAt(tile);
        return true;
    }
    if (shift && IsStaff()) {
        WarpTo(tile);
        return true;
    }
    if (doubleClick) InteractWorld(tile);
    else LookAtWorld(tile);
    return false;
}

bool GameController::RightClick(Vector2 point, Vector2 screenPoint) {
    // A right click first gives up the waiting mode, in the same order as LeftClick, and opens a
    // menu only when none is waiting.
    if (_macros.Aiming()) {
        _macros.StopAiming();
        return true;
    }
    if (_cast.HasArmed()) {
        _cast.Drop();
        return true;
    }
    if (GatherWaiting()) {
        _models.Gather->Cancel();
        return true;
    }
    const Vector2i tile = ClickTile(point);
    if (auto* npc = NpcAtClick(tile)) {
        // Id and tile are copied because the menu's callbacks run later, when the view may be
        // gone. The interaction keeps the tile of the click, while RemoveNpc looks the creature up
        // afresh.
        const int32_t id = npc->Id();
        const Vector2i at = npc->Tile();
        return _hud->OpenNpcMenu(screenPoint, id, npc->NpcFlags(), [this, at] { InteractWorld(at); }, IsPet(id),
                                 [this, id] { RemoveNpc(id); });
    }
    if (auto* player = PlayerAtClick(tile)) {
        const int32_t id = player->Id();
        _hud->OpenPlayerMenu(screenPoint, player->DisplayName(), [this, id] { RequestTrade(id); });
        return true;
    }
    return false;
}

bool GameController::KeyAction(std::string_view action) {
    // An armed mode takes Esc before anything else, even while typing.
    if (action == "ui_cancel" && _macros.Aiming()) return _macros.StopAiming(), true;
    if (action == "ui_cancel" && _cast.HasArmed()) return _cast.Drop(), true;
    if (action == "ui_cancel" && GatherWaiting()) return _models.Gather->Cancel(), true;
    if (_hud->ChatFocused()) return false;
    if (action == "ui_cancel") {
        // Esc first ends gathering that is under way; only when there is none does it toggle the
        // quit dialog.
        if (!StopGathering()) _hud->QuitToggle();
        return true;
    }
    if (action == "interact") {
        // Interacting by key means the tile directly in front of the figure.
        InteractWorld(_pred.Tile() + Core::MovementPredictor::Offset(_me->Heading()));
        return false;
    }
    if (action == "pickup") return Send(PickupRequest{}), true;
    if (action == "attack") return Attack(), true;
    if (action == "meditate") return Send(MeditateRequest{}), true;
    return false;
}

void GameController::_UnhandledInput(const Ref<InputEvent>& event) {
    if (!event) return;
    bool handled = false;
    // While watching, mouse buttons are swallowed and so are keys, except the chat key and typing
    // in a focused chat. Esc counts as handled even if there is no stop request to send.
    if (Spectating()) {
        if (event->IsActionPressed("ui_cancel")) {
            // Esc ends the watching; the server's answer brings the camera home.
            if (_models.Spectate)
                if (auto stop = _models.Spectate->StopRequest()) Send(*stop);
            handled = true;
        }
        else if (std::dynamic_pointer_cast<InputEventMouseButton>(event)) handled = true;
        else if (std::dynamic_pointer_cast<InputEventKey>(event))
            handled = !_hud->ChatFocused() && !event->IsAction("chat");
    } else if (auto mb = std::dynamic_pointer_cast<InputEventMouseButton>(event); mb && mb->Pressed()) {
        // Picking needs the world position, whereas the menus opened by a right click are placed
        // by the screen position.
        const Vector2 point = GetGlobalMousePosition();
        if (mb->ButtonIndex() == MouseButton::Left) handled = LeftClick(point, mb->ShiftPressed(), mb->DoubleClick());
        else if (mb->ButtonIndex() == MouseButton::Right) handled = RightClick(point, mb->GlobalPosition());
    } else {
        // The first matching action wins, so one event never triggers two.
        for (std::string_view a : {"ui_cancel", "interact", "pickup", "attack", "meditate"})
            if (event->IsActionPressed(std::string(a))) {
                handled = KeyAction(a);
                break;
            }
    }
    if (handled)
        if (auto* vp = GetViewport()) vp->SetInputAsHandled();
}

} // namespace Morvek::Game
