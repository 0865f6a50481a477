// The in-game server messages: what each does to the characters, the world, the own character and the display.
#include <algorithm>
#include <type_traits>

#include "App/ClientSettings.h"
#include "App/GameData.h"
#include "Audio/AudioSystem.h"
#include "Audio/MusicPlayer.h"
#include "Core/Models/AccountState.h"
#include "Core/Models/GameTexts.h"
#include "Game/CharacterView.h"
#include "Core/Models/GoHomeModel.h"
#include "Game/Fx/DayNightFx.h"
#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/ParticleField.h"
#include "Game/Fx/RainFx.h"
#include "Game/Fx/FxSprite.h"
#include "Game/Fx/ProjectileSprite.h"
#include "Game/Fx/ShadedFx.h"
#include "Game/GameController.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/Px.h"
#include "World/WorldStreamer.h"
#include "engine/core/RandomNumberGenerator.h"

namespace Morvek::Game {

using namespace Core::Protocol;

namespace {
// Bit tested in the flags of UserState. Only its change from clear to set stops the macros.
constexpr uint8_t StopFlag = 64;

// Kinds outside 1 to 4, 0 included, get the pale default, so an unknown kind from the server still
// gives a readable banner.
Color BannerColour(uint8_t kind) {
    switch (kind) {
    case 1: return Color::FromHtml("ff3cbe");
    case 2: return Color::FromHtml("14dcaa");
    case 3: return Color::FromHtml("ffe2b4");
    case 4: return Color::FromHtml("ff6b55");
    default: return Color::FromHtml("f4ead2");
    }
}
} // namespace

void GameController::OnMessage(const ServerMessage& message) { Dispatch(message); }

// The display holds the pet list, so the answer changes as soon as it takes a new Pets message. Id
// 0 is refused before the search and never counts as a pet, even if the list contains zeros.
bool GameController::IsPet(int32_t id) const {
    if (id == 0) return false;
    const auto pets = _hud->PetIds();
    return std::find(pets.begin(), pets.end(), id) != pets.end();
}

// The kind under which a character is booked on its tile; ghost wins over pet. It is worked out
// afresh from the ghost state and the pet list, not stored. Whoever changes either must vacate
// with the old kind and occupy with the new one, as OnPets and LookChange do, or the old booking
// stays behind.
int GameController::OccOf(const CharacterViewHooks& view) const {
    if (view.Ghost()) return Core::WorldModel::KindGhost;
    if (IsPet(view.Id())) return Core::WorldModel::KindOwnPet;
    return Core::WorldModel::KindNormal;
}

// Takes a character out of the view table, the pick grid and the world's occupancy, then frees its
// node. The own character is never removed here, and an unknown id does nothing, so callers need
// not check first.
void GameController::Despawn(int32_t id) {
    if (id == _enter.Id) return;
    auto it = _views.find(id);
    if (it == _views.end()) return;
    CharacterViewHooks* v = it->second;
    _views.erase(it);
    v->DrawnMoved = nullptr; // freed at the end of the frame, it may still step until then
    _pickGrid.Drop(id);
    // A freed node takes its children with it, so a camera hanging on this character must move to
    // the streamer first. The true keeps its place in the world.
    if (_cam->GetParent() == v->Visual()) _cam->Reparent(_streamer, true);
    // Needs the tile and ghost state of the view, so it runs while the view still exists.
    _streamer->World().Vacate(v->Tile().X, v->Tile().Y, OccOf(*v));
    v->AsNode()->QueueFree();
}

// For the own character only status and clan are taken, because its view already exists and its
// place comes from the prediction. For others the message builds a new view from scratch.
void GameController::OnAppear(const CharacterAppear& m) {
    if (m.Id == _enter.Id) {
        _myStatus = m.Status;
        _me->SetStatus(m.Status);
        _me->SetClan(m.Clan);
        return;
    }
    // A second appearance of the same id replaces the first. Without this the old node would stay
    // in the scene and its tile would stay occupied.
    Despawn(m.Id);
    const Vector2i tile = W(m.Place);
    CharacterViewHooks* v = _setup.MakeView(
        CharacterLook{m.Id, m.Kind, m.Name, tile, m.Heading.Value, m.Body, m.Head, m.Helmet, m.Weapon, m.Shield});
    v->SetStatus(m.Status);
    v->SetClan(m.Clan);
    v->SetHp(m.Hp);
    v->SetNpcFlags(m.NpcFlags);
    // Must be set before Occupy below, since OccOf reads it to choose the kind.
    v->SetGhost(m.Ghost);
    v->SetHiddenLook(m.Hidden);
    _views[m.Id] = v;
    KeepPickable(*v);
    _streamer->Entities()->AddChild(v->AsNode());
    _streamer->World().Occupy(tile.X, tile.Y, OccOf(*v));
    RefreshOverlay(*v);
}

// Moves another character one step: first its tile booking, then the drawn walk. The own id is
// skipped because the prediction moves it, and ids without a view are ignored.
void GameController::OnMove(const CharacterMove& m) {
    if (m.Id == _enter.Id) return;
    CharacterViewHooks* v = View(m.Id);
    if (!v) return;
    const Vector2i tile = W(m.Place);
    auto& world = _streamer->World();
    // One reading serves both calls, as a move changes neither the ghost state nor the pet list.
    const int kind = OccOf(*v);
    // Done before MoveTo, while Tile() still gives the tile being left.
    world.Vacate(v->Tile().X, v->Tile().Y, kind);
    world.Occupy(tile.X, tile.Y, kind);
    // Kind 2 walks at the NPC pace, all other kinds at the normal walking pace.
    const double step = v->Kind() == 2 ? _npcStepSec : _walkSec;
    v->MoveTo(tile, m.Heading.Value, step, true);
    // Ghosts make no footsteps. The last argument is true only for kind 1 stepping onto a water
    // tile.
    if (!v->Ghost())
        if (auto* audio = Audio::AudioSystem::Instance())
            audio->Footstep(v->Foot(), tile.X, tile.Y, v->Kind() == 1 && world.IsWater(tile));
    RefreshOverlay(*v);
}

// Empties the scene of everything tied to the old place, moves the drawing origin if the jump is
// far, then puts the prediction, the own view, the camera and the streamer on the new tile. New
// sprites must come after the origin is settled.
void GameController::OnTransfer(const MapTransfer& m) {
    const Vector2i tile = W(m.Place);
    _hud->TransferVeil();
    // The ids are copied first because Despawn erases from _views, which would break a loop
    // running over the table itself.
    std::vector<int32_t> ids;
    for (const auto& [id, v] : _views) ids.push_back(id);
    for (int32_t id : ids) Despawn(id);
    for (auto& [key, sprite] : _objs) sprite->QueueFree();
    _objs.clear();
    for (auto& [id, sprite] : _trapSprites) sprite->QueueFree();
    _trapSprites.clear();
    // Endless tile effects belong to the map that was left.
    for (Node* fx : _tileFx)
        if (IsInstanceValid(fx) && !fx->IsQueuedForDeletion()) fx->QueueFree();
    _tileFx.clear();
    if (auto* audio = Audio::AudioSystem::Instance()) audio->ClearEmitters();
    if (_particles) _particles->Clear();
    const auto origin = Gfx::Px::Origin();
    // Each axis is checked by itself. With the origin at X 1000, a transfer to X 1512 is exactly
    // 512 away and keeps it; X 1513 resets the view and makes the new tile the origin.
    if (std::abs(tile.X - origin.X) > 512 || std::abs(tile.Y - origin.Y) > 512) {
        _streamer->ResetView(true);
        Gfx::Px::SetOrigin({tile.X, tile.Y});
    }
    // The prediction and the drawn character get the same tile and heading, so they agree when the
    // next step or correction arrives.
    _pred.Transfer(m.Sequence, tile, m.Heading.Value);
    _me->Snap(tile, m.Heading.Value);
    _cam->ResetSmoothing();
    _streamer->SetFocus(tile.X, tile.Y);
    _streamer->BoostUntilReady();
    // The trap list outlives the transfer but its sprites were freed above. They are placed again
    // here, after the origin may have moved.
    RebuildTraps();
    // While this is set, Dispatch keeps an effect for the own character in _myFx instead of
    // playing it.
    _transferring = true;
    _roofView = {};
}

// There is one sprite per tile, found by its tile key. A new object on an occupied tile changes
// the graphic of the existing sprite; the amount, pick flag, sound and campfire are then set the
// same way for both cases.
void GameController::OnFloorObject(const FloorObject& m) {
    const Vector2i tile = W(m.Place);
    const uint64_t key = TileKey(tile);
    Gfx::GfxSprite* sprite;
    if (auto it = _objs.find(key); it != _objs.end()) {
        sprite = it->second;
        sprite->SetGfx(m.Graphic);
    } else {
        sprite = new Gfx::GfxSprite(Gfx(), m.Graphic, Gfx::Px::Tile(tile.X, tile.Y),
                                    Gfx::Px::SortBias(tile.X, Gfx::Px::Kind::Object));
        _objs[key] = sprite;
        _streamer->Entities()->AddChild(sprite);
    }
    sprite->SetPile(m.Amount);
    sprite->SetPickable((m.Flags & ObjFlagPickable) != 0);
    if (auto* audio = Audio::AudioSystem::Instance())
        audio->SetEmitter(tile.X, tile.Y, _setup.Data->Sounds().EmitterOf(m.Graphic).value_or(""));
    // Called for every object, not just campfires, so that another object taking the tile also
    // puts the old fire out.
    if (_particles) _particles->SetCampfire(tile.X, tile.Y, m.ObjectType == CampfireObj);
}

// Adds an effect on a tile, shaded or plain by the player's setting. An effect number without
// data, or a map the layout does not know, is dropped.
void GameController::OnTileEffect(const TileEffect& m) {
    const auto* fx = _setup.Data->Chars().Fx(m.Effect);
    if (!fx || !Layout().Known(m.Place.Map())) return;
    const Vector2i tile = W(m.Place);
    Node2D* node;
    if (App::ClientSettings::Shaders()) {
        // The random value from 0 to 10 differs per node, so equal effects do not all get the same
        // one. The offset of 64 up is balanced by the node standing 64 lower below.
        node = new ShadedFx(Gfx(), uint32_t(m.Effect), *fx, m.Loops, engine::GD::Randf() * 10, {0, -64});
        node->SetPosition(Gfx::Px::Tile(tile.X, tile.Y) + Vector2(0, 64));
        node->SetZIndex(1);
        node->SetModulate(Color(1, 1, 1, 180 / 255.0f));
    } else node = new FxSprite(Gfx(), *fx, m.Loops, tile.X, tile.Y);
    _streamer->Entities()->AddChild(node);
    // Effects may have been freed since they were listed. The validity test must come first, as a
    // freed node cannot be asked whether it is queued. Cleaning at each new effect keeps the list
    // from growing with finished ones.
    std::erase_if(_tileFx, [](Node* n) { return !IsInstanceValid(n) || n->IsQueuedForDeletion(); });
    _tileFx.push_back(node);
}

// Throws away all trap sprites and makes them anew from the stored list. It runs after a new list
// arrives and after a transfer, and gives an empty scene of traps when the list is empty.
void GameController::RebuildTraps() {
    for (auto& [id, sprite] : _trapSprites) sprite->QueueFree();
    _trapSprites.clear();
    for (const auto& t : _traps.Entries()) {
        const Vector2i tile = W(Pos::Make(t.Map, t.X, t.Y));
        auto* sprite = new Gfx::GfxSprite(Gfx(), t.Graphic, Gfx::Px::Tile(tile.X, tile.Y),
                                          Gfx::Px::SortBias(tile.X, Gfx::Px::Kind::Object));
        sprite->SetModulate(Color(1, 1, 1, 0.78f));
        _trapSprites[t.Id] = sprite;
        _streamer->Entities()->AddChild(sprite);
    }
}

// A change of pets can change the kind under which a character occupies its tile. The old kinds
// are noted, the display takes the new list, and characters whose kind differs are booked again.
void GameController::OnPets(const Pets& m) {
    // Kinds before the pets change, of every character in the old or the new list.
    std::map<int32_t, int> before;
    // Only ids with a view are noted, so the lookup in the loop below finds one. An id in both
    // lists is kept once, since emplace leaves an existing entry alone.
    auto note = [&](int32_t id) {
        if (id == 0 || id == _enter.Id) return;
        if (const auto* v = View(id)) before.emplace(id, OccOf(*v));
    };
    for (int32_t id : _hud->PetIds()) note(id);
    for (const auto& e : m.Entries) note(e.Id);
    // Has to stand between the two readings: before it OccOf answers by the old list, after it by
    // the new.
    _hud->Take(m);
    for (const auto& [id, old] : before) {
        const auto* v = View(id);
        const int now = OccOf(*v);
        // A new pet goes from KindNormal to KindOwnPet and is booked again; a ghost stays
        // KindGhost either way and is skipped.
        if (now == old) continue;
        _streamer->World().Vacate(v->Tile().X, v->Tile().Y, old);
        _streamer->World().Occupy(v->Tile().X, v->Tile().Y, now);
    }
}

// Visit hands over the message in its real type, and the branch is chosen when compiling. A return
// inside a branch only leaves the lambda. Kinds not named here fall to the last branch, which
// passes KindId 1 to 98 to the display.
void GameController::Dispatch(const ServerMessage& message) {
    message.Visit([&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        auto view = [&](int32_t id) { return View(id); };
        // Gives null for the own character, for messages whose effect the client already shows by
        // itself.
        auto other = [&](int32_t id) { return id == _enter.Id ? nullptr : View(id); };
        if constexpr (std::is_same_v<M, StepAck>) _pred.Ack(m.Value);
        else if constexpr (std::is_same_v<M, PositionCorrection>) {
            _pred.Correct(m.Value, W(m.Place), m.Heading.Value);
            // Compares with the prediction's tile after the correction, not the tile in the
            // message. If the drawn character is already there, only the heading changes and its
            // walk is not cut by a snap.
            if (_pred.Tile() == _me->Tile()) _me->SetHeading(m.Heading.Value);
            else _me->Snap(_pred.Tile(), _pred.Heading());
        } else if constexpr (std::is_same_v<M, MapTransfer>) OnTransfer(m);
        else if constexpr (std::is_same_v<M, SpectateState>) OnSpectate(m);
        else if constexpr (std::is_same_v<M, CharacterAppear>) OnAppear(m);
        else if constexpr (std::is_same_v<M, CharacterMove>) OnMove(m);
        else if constexpr (std::is_same_v<M, CharacterTurn>) {
            if (auto* v = other(m.Id)) v->SetHeading(m.Heading.Value);
        } else if constexpr (std::is_same_v<M, CharacterRemove>) Despawn(m.Id);
        else if constexpr (std::is_same_v<M, FloorObject>) OnFloorObject(m);
        else if constexpr (std::is_same_v<M, FloorObjectRemove>) {
            const Vector2i tile = W(m.Place);
            if (auto it = _objs.find(TileKey(tile)); it != _objs.end()) {
                it->second->QueueFree();
                _objs.erase(it);
            }
            // Sound and fire are cleared even when no sprite was found on the tile.
            if (auto* audio = Audio::AudioSystem::Instance()) audio->RemoveEmitter(tile.X, tile.Y);
            if (_particles) _particles->SetCampfire(tile.X, tile.Y, false);
        } else if constexpr (std::is_same_v<M, Sound>) {
            auto* audio = Audio::AudioSystem::Instance();
            const auto key = _setup.Data->Sounds().KeyOfNumber(m.Number);
            if (!audio || !key) return;
            // Map 0 means a sound without a place, played flat. Otherwise it is played at its
            // tile, provided the layout knows the map.
            if (m.Place.Map() == 0) audio->PlayFlat(*key, 2);
            else if (Layout().Known(m.Place.Map())) {
                const Vector2i t = W(m.Place);
                audio->PlayAt(*key, t.X, t.Y, 2, false, 1.0f);
            }
        } else if constexpr (std::is_same_v<M, CellChange>)
            _streamer->World().CellChange(m.Place.Map(), m.Place.X(), m.Place.Y(), m.Value);
        else if constexpr (std::is_same_v<M, Pong>) _pingMs = int32_t(NowMs() - m.EchoMs);
        else if constexpr (std::is_same_v<M, ChatLine>) {
            auto* v = view(m.SpeakerId);
            // The line reaches the console even if the speaker has no view, under the name "?".
            // Only the speech bubble needs a view.
            _hud->Chat(v ? v->DisplayName() : "?", m.Text, m.Colour);
            if (!v) return;
            // A spoken line ends the typing mark of another character.
            if (v != _me) v->SetTyping(false);
            std::optional<Color> colour;
            if (auto rgb = Core::GameTexts::ChatColour(m.Colour)) colour = Color8((*rgb)[0], (*rgb)[1], (*rgb)[2]);
            v->Say(m.Text, colour);
        } else if constexpr (std::is_same_v<M, SystemLine>) _hud->System(m.Text);
        // A refusal in the game (a staff edit the server will not make, say) is told in the console, never dropped.
        else if constexpr (std::is_same_v<M, ErrorNotice>) _hud->System(m.Text);
        else if constexpr (std::is_same_v<M, Toast>) _hud->Toast(m.Kind >= 1 && m.Kind <= 3 ? m.Kind : 0, m.Title, m.Text);
        else if constexpr (std::is_same_v<M, JailTime>) _hud->SetJailTime(int32_t(m.Seconds));
        else if constexpr (std::is_same_v<M, GoingHome>) {
            // The server tells everyone on the map; only the own trip is the display's countdown.
            const bool mine = m.Id == _enter.Id;
            if (mine) _hud->Take(m);
            // The own caption is the home model's (the display keeps it counting down).
            const bool own = mine && _models.Home;
            // A countdown of 0 takes the mark off again. Other characters get an empty caption.
            if (auto* v = view(m.Id)) v->SetHoming(m.Countdown > 0, own ? _models.Home->Caption() : std::string());
        } else if constexpr (std::is_same_v<M, Dizzy>) {
            if (auto* v = view(m.Id)) v->SetDizzy(m.Ms);
        } else if constexpr (std::is_same_v<M, Petrified>) {
            if (auto* v = view(m.Id)) v->SetPetrified(m.Ms);
        } else if constexpr (std::is_same_v<M, Power>) {
            if (auto* v = view(m.Id)) v->SetPower(m.Kind, m.Ms);
        } else if constexpr (std::is_same_v<M, Core::Protocol::Cooldowns>) {
            _cooldowns.Take(m, NowMs());
            _hud->Take(m);
        } else if constexpr (std::is_same_v<M, Core::Protocol::Traps>) {
            _traps.Take(m);
            RebuildTraps();
        } else if constexpr (std::is_same_v<M, Held>) {
            if (auto* v = view(m.Id)) v->SetHeld(m.A, m.B);
        } else if constexpr (std::is_same_v<M, Typing>) {
            if (auto* v = other(m.Id)) v->SetTyping(m.On);
        } else if constexpr (std::is_same_v<M, Speech>) {
            if (auto* v = view(m.Id)) {
                if (v->Kind() == 2) v->SayTyped(m.Text);
                else v->Say(m.Text, std::nullopt);
            }
        } else if constexpr (std::is_same_v<M, LookChange>) {
            auto* v = view(m.Id);
            if (!v) return;
            v->SetLook(m.Body, m.Head, m.Helmet, m.Weapon, m.Shield);
            // Without a change of ghost state the booking stays right, and the own character's is
            // not handled here. Otherwise OccOf must be read once before and once after SetGhost,
            // to vacate the old kind and occupy the new.
            if (v == _me || v->Ghost() == m.Ghost) return v->SetGhost(m.Ghost);
            _streamer->World().Vacate(v->Tile().X, v->Tile().Y, OccOf(*v));
            v->SetGhost(m.Ghost);
            _streamer->World().Occupy(v->Tile().X, v->Tile().Y, OccOf(*v));
        } else if constexpr (std::is_same_v<M, CharacterEffect>) {
            // Only one effect is kept during a transfer; a later one replaces it.
            if (m.Id == _enter.Id && _transferring) _myFx = m;
            else if (auto* v = view(m.Id)) v->PlayFx(m.Effect, m.Loops);
        } else if constexpr (std::is_same_v<M, Pets>) OnPets(m);
        else if constexpr (std::is_same_v<M, OnlineCount>) _hud->SetOnline(m.Count);
        else if constexpr (std::is_same_v<M, SpellList>) {
            // The display takes the list first, so the scroll below works on the new rows.
            _hud->Take(m);
            // Once per stay: later lists keep the row the player scrolled to.
            if (_enter.Battle && m.Count == 35 && !_battleSpellsShown) {
                _battleSpellsShown = true;
                _hud->ScrollSpellsToEnd();
            }
        } else if constexpr (std::is_same_v<M, ArenaState>) {
            _battleFrozen = Core::GameTexts::ArenaFrozen(m.State);
            if (!m.Title.empty()) _hud->Banner(m.Title, m.Subtitle, BannerColour(m.ColourKind), m.State == 3 ? 0.75 : 1.8);
            if (!m.ConsoleText.empty()) _hud->System(m.ConsoleText);
        } else if constexpr (std::is_same_v<M, BattleRating>) _hud->System(Core::GameTexts::BattleRatingLine(m));
        else if constexpr (std::is_same_v<M, FloatingWords>) {
            // Words go over the character if it has a view, otherwise over the tile, if its map is
            // known.
            if (auto* v = view(m.Id)) v->SayWords(m.Text);
            else if (Layout().Known(m.Place.Map())) {
                const Vector2i t = W(m.Place);
                _streamer->Entities()->AddChild(CharacterView::FloatingWords(t.X, t.Y, m.Text));
            }
        } else if constexpr (std::is_same_v<M, CharacterAction>) {
            auto* v = view(m.Id);
            if (!v) return;
            if (m.Action == 3) v->LevelUp();
            else if (m.Action == 5) v->Revived();
            else if (m.Action == 4 && v == _me) _hud->Take(m);
            else if (v != _me) v->Swing();
        } else if constexpr (std::is_same_v<M, QuitStatus>) {
            // State 3 only arms the flag. The character list that follows then leads out of the
            // game; without the flag such a list is ignored.
            if (m.State == 3) _leavingToList = true;
            else if (m.State == 4) {
                if (_setup.QuitProgram) _setup.QuitProgram();
            } else _hud->Take(m);
        } else if constexpr (std::is_same_v<M, CharacterList>) {
            if (_leavingToList && _setup.LeaveToCharacters) _setup.LeaveToCharacters(m);
        } else if constexpr (std::is_same_v<M, CastResult>) {
            // Handled before the macros interpret the code, so they are not told of a cast that
            // came too early.
            if (m.Code == Core::MacrosModel::CastTooEarly) return _cast.CastTiming().OnTooEarly();
            const int answer = _macros.InterpretCastResult(m.Code);
            if (answer == Core::MacrosModel::AnswerCastDone) _cast.CastTiming().OnCastDone();
            else if (answer == Core::MacrosModel::AnswerOutOfMana) Console("Automagia: te quedaste sin maná.");
        } else if constexpr (std::is_same_v<M, Damage>) {
            auto* v = view(m.Id);
            if (!v || !Core::GameTexts::DamageValid(m)) return;
            const auto d = Core::GameTexts::ReadDamage(m);
            // The colour is packed with red in the lowest byte: 0xFF8040 gives red 64, green 128
            // and blue 255.
            v->ShowDamage(d.Text, Color8(d.Colour & 0xff, (d.Colour >> 8) & 0xff, (d.Colour >> 16) & 0xff), d.Scale);
            if (d.Effect == 1) v->Stabbed();
            else if (d.Effect == 2) {
                v->CriticalHit();
                if (auto* audio = Audio::AudioSystem::Instance()) audio->CriticalHit(v->Tile().X, v->Tile().Y);
            }
        } else if constexpr (std::is_same_v<M, TileEffect>) OnTileEffect(m);
        else if constexpr (std::is_same_v<M, CharacterStatus>) {
            if (m.Id == _enter.Id) _myStatus = m.Status;
            if (auto* v = view(m.Id)) v->SetStatus(m.Status);
        } else if constexpr (std::is_same_v<M, CharacterHp>) {
            if (auto* v = view(m.Id)) v->SetHp(m.Hp);
        } else if constexpr (std::is_same_v<M, ClanName>) {
            if (auto* v = view(m.Id)) v->SetClan(m.Clan);
            if (m.Id == _enter.Id) _hud->Take(m);
        } else if constexpr (std::is_same_v<M, Gain>) {
            if (auto* v = view(m.Id)) v->ShowGain(m.Graphic, m.Amount);
            if (m.Id == _enter.Id) _hud->Take(m);
        } else if constexpr (std::is_same_v<M, Music>) {
            if (auto* music = Audio::MusicPlayer::Instance()) music->Force(m.Track);
        } else if constexpr (std::is_same_v<M, Projectile>) {
            // Both ends need a view. The flight runs between the drawn positions, which can lie
            // between tiles while a character walks.
            const auto *from = view(m.From), *to = view(m.To);
            if (from && to)
                _streamer->Entities()->AddChild(new ProjectileSprite(Gfx(), m.Graphic, from->DrawnPos(), to->DrawnPos()));
        } else if constexpr (std::is_same_v<M, UserState>) {
            // Read before Take overwrites the flags. Going from 0 to 64 calls OnStopFlag; going
            // from 64 to 65 does not, as the bit was already set.
            const bool stopped = _state.Flags() & StopFlag;
            _state.Take(m);
            if (!stopped && (_state.Flags() & StopFlag)) _macros.OnStopFlag();
            _streamer->World().SetWalkingMode(_state.WalkMode());
            // Blocking is switched off while the character cannot act, and the same state drops a
            // pending cast below.
            _streamer->World().SetBlocking(!_state.CannotAct());
            RefreshMyAlpha();
            if (_state.CannotAct()) _cast.Drop();
            _hud->Take(m);
        } else if constexpr (std::is_same_v<M, AccountResult>) {
            // The account is the root's: the options show a verified e-mail without waiting for a new login.
            if (_setup.Account) _setup.Account->Take(m);
            _hud->Take(m);
        } else if constexpr (std::is_same_v<M, Weather>) _rainFx->State().Take(m);
        else if constexpr (std::is_same_v<M, DayNightClock>) _dayNight->Clock().Sync(m, NowMs());
        else if constexpr (std::is_same_v<M, KickNotice>) {
            if (_setup.BackToLogin) _setup.BackToLogin("Desconectado: " + m.Reason);
        } else if constexpr (!std::is_same_v<M, std::monostate>) {
            // Every other in-game kind belongs to the display's models and windows; the rest is not ours.
            if constexpr (M::KindId >= 1 && M::KindId <= 98) _hud->Take(m);
        }
    });
}

} // namespace Morvek::Game
