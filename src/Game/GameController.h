#pragma once
// The node that runs the game while the player is in the world: it owns the camera, the world streamer, the
// character views by id, the floor objects and trap sprites, and the client models of the own character. Every
// frame it walks the own character along held keys through the movement predictor, keeps the camera on the free
// play area and sends the keep-alive; every in-game server message is dispatched by OnMessage.
//
// The controller reaches the character views and the heads-up display through the two interfaces below, so it
// runs (and is tested) against doubles of both; Main's net client is reached through one send function.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "App/ShellParts.h"
#include "Core/Models/CastModel.h"
#include "Core/Models/ChatWalk.h"
#include "Core/Models/CooldownsModel.h"
#include "Core/Models/MacrosModel.h"
#include "Core/Models/MovementPredictor.h"
#include "Core/Models/PickGrid.h"
#include "Core/Models/SpellListModel.h"
#include "Core/Models/TrapsModel.h"
#include "Core/Models/UserStateModel.h"
#include "Core/Protocol/Messages.h"
#include "Game/Fx/FxWorld.h"
#include "Morvek.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/Tween.h"

namespace Morvek::App {
class GameData;
}
namespace Morvek::World {
class WorldStreamer;
}
namespace Morvek::Gfx {
class GfxSprite;
}
namespace Morvek::Core {
class AccountState;
class GatheringModel;
class GmPanelModel;
class GoHomeModel;
class InventoryModel;
class StatsModel;
class SpectateModel;
} // namespace Morvek::Core

namespace Morvek::Game {

using Core::Protocol::ClientMessage;
using Core::Protocol::ServerMessage;

// Who a view shows when it is made.
struct CharacterLook {
    int32_t Id = 0;
    uint8_t Kind = 1;  // 1 player, 2 NPC
    std::string Name;
    Vector2i Tile;
    uint8_t Heading = 3;
    uint16_t Body = 0, Head = 0, Helmet = 0, Weapon = 0, Shield = 0;
};

// What the controller asks of one character's view. The view keeps its identity, tile and heading; the controller
// only calls these and never looks inside.
class CharacterViewHooks {
public:
    virtual ~CharacterViewHooks() = default;
    virtual Node2D* AsNode() = 0;
    // The node the camera follows (the drawn, interpolated place).
    virtual Node2D* Visual() = 0;

    virtual int32_t Id() const = 0;
    virtual uint8_t Kind() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual Vector2i Tile() const = 0;
    virtual uint8_t Heading() const = 0;
    // The head number shown now (the face portrait follows it); 0 when the view does not say.
    virtual uint16_t Head() const { return 0; }
    // The whole look drawn now (the character sheet's figure follows it); a body of 0 when the view does not say.
    virtual CharacterLook Look() const { return {}; }
    virtual bool Ghost() const = 0;
    virtual uint8_t NpcFlags() const = 0;
    virtual uint8_t Status() const = 0;
    // 1 once the current step is drawn complete.
    virtual double StepProgress() const = 0;
    // Position plus walk offset, world pixels.
    virtual Vector2 DrawnPos() const = 0;

    virtual void SetHeading(uint8_t heading) = 0;
    virtual void MoveTo(Vector2i tile, uint8_t heading, double stepSec, bool catchUp) = 0;
    virtual void Snap(Vector2i tile, uint8_t heading) = 0;
    virtual void SetStatus(uint8_t status) = 0;
    virtual void SetClan(const std::string& clan) = 0;
    virtual void SetHp(uint8_t hp) = 0;
    virtual void SetNpcFlags(uint8_t flags) = 0;
    virtual void SetGhost(bool ghost) = 0;
    virtual void SetHiddenLook(bool hidden) = 0;
    virtual void SetLook(uint16_t body, uint16_t head, uint16_t helmet, uint16_t weapon, uint16_t shield) = 0;
    virtual void Say(const std::string& text, std::optional<Color> colour) = 0;
    virtual void SayTyped(const std::string& text) = 0;
    virtual void SayWords(const std::string& text) = 0;
    virtual void SetTyping(bool on) = 0;
    virtual void SetHoming(bool on, const std::string& text) = 0;
    // The status looks take the message's milliseconds (0 ends the look).
    virtual void SetDizzy(int32_t ms) = 0;
    virtual void SetPetrified(int32_t ms) = 0;
    virtual void SetPower(uint8_t kind, int32_t ms) = 0;
    virtual void SetHeld(int32_t first, int32_t second) = 0;
    virtual void LevelUp() = 0;
    virtual void Revived() = 0;
    virtual void Swing() = 0;
    virtual void PlayFx(int32_t effect, int32_t loops) = 0;
    virtual void ShowDamage(const std::string& text, Color colour, float scale) = 0;
    virtual void Stabbed() = 0;
    virtual void CriticalHit() = 0;
    virtual void ShowGain(int32_t gfx, int32_t amount) = 0;
    virtual void SetOverlayVisible(bool on) = 0;
    virtual void SetHovered(bool on) = 0;
    // -1 ends the pulse.
    virtual void SetBoostPulse(float pulse) = 0;
    // The trap zone around the character; hover is the hovered cell relative to the character's tile.
    virtual void SetTrapZone(bool on, std::optional<Vector2i> hover) = 0;
    // The footstep sound's alternating foot.
    virtual bool& Foot() = 0;
    // A looping effect switches between its shaded and plain form when the shaders option changed.
    virtual void ApplyFxOptions() {}

    // Raised by the view in the frame its step ends.
    std::function<void()> StepEnded;
    // Raised by the view when its drawn place may have entered another cell of the pick grid (at least whenever
    // it does): the controller's grid of pickable characters follows it.
    std::function<void()> DrawnMoved;
};

using ViewFactory = std::function<CharacterViewHooks*(const CharacterLook&)>;

class GameController;
class DayNightFx;
class ParticleField;
class RainFx;

// The display's models the controller reads and drives (gathering, boost beats, the staff panel's rank, the home
// caption, the equipped tool); any may be missing, and what needs it then does nothing.
struct HudModels {
    Core::GatheringModel* Gather = nullptr;
    const Core::StatsModel* Stats = nullptr;
    const Core::GmPanelModel* GmPanel = nullptr;
    const Core::GoHomeModel* Home = nullptr;
    const Core::InventoryModel* Inventory = nullptr;
    const Core::SpectateModel* Spectate = nullptr;
};

// What the controller hands to and reads of the heads-up display.
class GameHud {
public:
    virtual ~GameHud() = default;
    virtual Node* AsNode() = 0; // added as the controller's child; may be null
    // Called once, right after the display is made, with the controller it serves.
    virtual void Bind(GameController&) {}
    virtual void System(const std::string& text) = 0;
    virtual void Chat(const std::string& speaker, const std::string& text, int32_t colourCode) = 0;
    virtual bool ChatFocused() const = 0;
    // The free play area inside the frame, viewport pixels.
    virtual Rect2 ViewRect() const = 0;
    virtual void Toast(int kind, const std::string& title, const std::string& text) = 0;
    virtual void Banner(const std::string& title, const std::string& subtitle, Color colour, double seconds) = 0;
    virtual void SetJailTime(int32_t seconds) = 0;
    virtual void SetOnline(int32_t count) = 0;
    virtual void TransferVeil() = 0;
    virtual void QuitToggle() = 0;
    virtual void QuitChoice() = 0;
    // Ids of the own pets.
    virtual std::vector<int32_t> PetIds() const = 0;
    // The spectated character, 0 for none.
    virtual int32_t SpectatedId() const = 0;
    virtual bool RangedWeaponEquipped() const = 0;
    virtual const Core::SpellListModel& Spells() const = 0;
    // The side panel's spell list shows its last rows (a battle server's spells sit at the end).
    virtual void ScrollSpellsToEnd() {}
    virtual bool OpenNpcMenu(Vector2 point, int32_t id, uint8_t flags, std::function<void()> interact, bool ownPet,
                             std::function<void()> remove) = 0;
    virtual void OpenPlayerMenu(Vector2 point, const std::string& name, std::function<void()> trade) = 0;
    // Every message the display's models and windows take whole (inventory, stats, shops, vault, trade, party,
    // guild, staff data, quests, friends, spectate, pets, ...).
    virtual void Take(const ServerMessage& message) = 0;
};

// What the controller needs of the root script.
struct GameSetup {
    std::shared_ptr<const App::GameData> Data;
    std::function<void(const ClientMessage&)> Send;
    int32_t WalkIntervalMs = 200;
    int32_t NpcStepMs = 380;
    ViewFactory MakeView;
    std::function<std::unique_ptr<GameHud>()> MakeHud;
    std::function<void(const Core::Protocol::CharacterList&)> LeaveToCharacters;
    std::function<void(const std::string&)> BackToLogin;
    std::function<void()> QuitProgram;
    // The root script's account: in-game account results update it (the options read it). May be null.
    Core::AccountState* Account = nullptr;
    // The engine's input state; replaced in tests.
    std::function<bool(std::string_view)> ActionPressed;
    std::function<bool(std::string_view)> ActionJustPressed;
    // The millisecond clock; replaced in tests.
    std::function<uint64_t()> Now;
};

class GameController : public Node2D, public App::GameHooks, public FxWorld {
public:
    static constexpr uint8_t CampfireObj = 63;
    static constexpr uint8_t ObjFlagPickable = 1;
    // What shows where no map lies (beyond the world's edge, around a dungeon): darkness, not the engine's grey.
    static constexpr Color Beyond = Color8(0, 0, 0);
    static constexpr float TreeFadeAlpha = 0.45f; // a tree that hides the followed character
    static constexpr double TreeFadeSec = 0.15;
    static constexpr float HiddenAlpha = 0.45f;   // the own figure while hidden

    GameController(GameSetup setup, const Core::Protocol::EnterWorld& enter);
    ~GameController() override;

    // Engine callbacks.
    void _Ready() override;
    void _Process(double delta) override;
    void _ExitTree() override;
    void _UnhandledInput(const Ref<InputEvent>& event) override;

    // The display's models, once the display is made (the running client's and the tests' doubles).
    void BindHudModels(HudModels models) { _models = models; }

    // One decoded server message, in arrival order.
    void OnMessage(const ServerMessage& message) override;
    bool AreaReady() const override;

    // Requests.
    void Send(const ClientMessage& request);
    void Quit(bool toList);

    // Places.
    Vector2i W(Core::Protocol::Pos packed) const;
    std::optional<Core::Protocol::Pos> ToMapPos(Vector2i tile) const;
    std::string MapName(uint16_t map) const;
    std::string CharNameOf(int32_t id) const;
    // A character that is not a ghost stands on that map cell (the arena spots light up under it).
    bool SomeoneOn(uint16_t map, int32_t x, int32_t y) const;

    // Own character.
    CharacterViewHooks* View(int32_t id) const;
    CharacterViewHooks* Me() const { return _me; }
    Vector2i MyWorldTile() const { return _pred.Tile(); }
    const Core::MovementPredictor& Predictor() const { return _pred; }
    const std::string& MyName() const { return _enter.Name; }
    bool Battle() const { return _enter.Battle; }
    uint8_t MyStatus() const { return _myStatus; }
    bool IsStaff() const { return _myStatus >= 4 && _myStatus <= 8; }
    bool IsAdmin() const;
    // The own map is safe, or the own tile's trigger makes it safe.
    bool IsSafeHere() const;
    // The own place as a packed map position; converted again only when the own tile changed.
    std::optional<Core::Protocol::Pos> MyMapPos();
    bool Transferring() const { return _transferring; }
    bool Spectating() const;
    int32_t PingMs() const { return _pingMs; }
    // The game clock (milliseconds) the cast timers run on.
    uint64_t Clock() const { return _setup.Now(); }
    bool BattleFrozen() const { return _battleFrozen; }
    void SetBattleFrozen(bool on) { _battleFrozen = on; }
    std::optional<uint8_t> AutoWalk() const { return _autoWalk; }
    void SetAutoWalk(std::optional<uint8_t> heading) { _autoWalk = heading; }
    Core::UserStateModel& State() { return _state; }
    Core::CastModel& Cast() { return _cast; }
    Core::CooldownsModel& Cooldowns() { return _cooldowns; }
    Core::MacrosModel& Macros() { return _macros; }
    Core::TrapsModel& Traps() { return _traps; }
    Core::ChatWalk& ChatWalkFilter() { return _chatWalk; }
    World::WorldStreamer& Stream() const { return *_streamer; }
    RainFx& Rain() const { return *_rainFx; }
    DayNightFx& DayNight() const { return *_dayNight; }
    ParticleField* Particles() const { return _particles; }
    GameHud& Hud() const { return *_hud; }
    Camera2D& Camera() const { return *_cam; }
    size_t ViewCount() const { return _views.size(); }
    size_t FloorObjectCount() const { return _objs.size(); }
    Gfx::GfxSprite* FloorObjectAt(Vector2i tile) const {
        auto it = _objs.find(TileKey(tile));
        return it == _objs.end() ? nullptr : it->second;
    }
    size_t TrapSpriteCount() const { return _trapSprites.size(); }
    size_t TileEffectCount() const;

    // Movement (run every frame and when the own step ends).
    void HandleMovementInput();
    bool TryStep(uint8_t direction);
    std::optional<uint8_t> HeldDirection();
    // The auto-hit and auto-spell macros, every frame.
    void RunMacros();
    // The creature and the pickable floor object under the pointer (world pixels; none over a control) are
    // marked hovered.
    void UpdateHover(std::optional<Vector2> point);
    std::optional<int32_t> HoveredId() const { return _hovered; }
    // The trap zone follows the pointer while a trap is armed; the tile under the pointer, none over a control.
    void AimTrapZone(std::optional<Vector2i> pointerTile);

    // Picking: world pixel point in, character id out; kind 0 = any.
    std::optional<int32_t> CharUnderMouse(Vector2 point, uint8_t kind = 0) const;
    Vector2i ClickTile(Vector2 point) const;
    CharacterViewHooks* NpcAtClick(Vector2i tile) const;
    CharacterViewHooks* PlayerAtClick(Vector2i tile) const;
    std::optional<Vector2i> NearestNpcTile() const;

    // Armed modes and commands.
    void BeginCast(int slot);
    void ArmTrap(int slot, uint16_t objectNumber);
    void ArmWork(uint8_t skill);
    void HideSkill();
    void DisarmCast() { _cast.Drop(); }
    // Gathering: the next world click gathers with the tool of an inventory slot.
    void ArmGather(int slot);
    void GatherAt(Vector2i tile);
    // True when work under way was asked to stop.
    bool StopGathering();
    bool AimAutoSpellAt(Vector2i tile);
    bool CastAt(Vector2i tile);
    void Attack();
    void LookAtWorld(Vector2i tile);
    void InteractWorld(Vector2i tile);
    void WarpTo(Vector2i tile);
    void WarpTo(uint16_t map, int32_t x, int32_t y);
    void RemoveNpc(int32_t id);
    void RequestTrade(int32_t id);
    void SetTyping(bool on);
    void SendChat(const std::string& text);
    // The click handling of one world point (what a mouse press does), for the input callback and tests.
    bool LeftClick(Vector2 point, bool shift, bool doubleClick);
    bool RightClick(Vector2 point, Vector2 screenPoint);
    // The key actions: true when taken.
    bool KeyAction(std::string_view action);

    // Camera placement for a viewport size and free rectangle.
    void UpdateCameraOffset(Vector2 viewport);

    // Cinema mode: the display hidden, the own figure invisible, the camera eased toward the players nearby or
    // panned between two tiles of the own map (the own character walks after the pan).
    bool Cinema() const { return _cinema; }
    void SetCinema(bool on);
    float CinemaZoom() const { return _cinemaZoom; }
    void SetCinemaZoom(float zoom) { _cinemaZoom = zoom, _viewRect = {}; }
    void CinemaPan(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float secs);
    bool CinemaPanning() const { return _panT >= 0 && _panT < _panSecs; }
    // The boost's ending heartbeat and the own figure's pulse, every frame.
    void BoostWarning();
    // Trees in front of the followed character fade; every frame, a pass only when something it reads changed.
    void UpdateOcclusion();
    size_t FadedTreeCount() const { return _fadedTrees.size(); }
    // The map exits near a place queue their areas; only when the place changed.
    void PrefetchExits(uint16_t map, int32_t x, int32_t y);
    // Whether a roof that is shown covers the character.
    bool UnderRoof(const CharacterViewHooks& view) const;
    // What an options change shows at once: name plates, the looping effects' form, tree fading.
    void OnSettingsChanged();

    // FxWorld.
    const Core::Data::GfxTable& Gfx() const override;
    const Core::Data::WorldLayout& Layout() const override;
    const Core::WorldModel* World() const override;
    Node* Streamer() const override;
    Node* Entities() const override;
    Vector2 OwnDrawnPos() const override;

    // Frame work split out so tests can drive it without the engine's clock.
    void Frame(double delta);

private:
    void Dispatch(const ServerMessage& message);
    void AddArenaSpots();
    void OnTransfer(const Core::Protocol::MapTransfer& m);
    void OnSpectate(const Core::Protocol::SpectateState& m);
    // The camera follows the spectated character once its view is known.
    void TrackSpectated(bool snap);
    CharacterViewHooks* SpectatedView() const;
    void OnAppear(const Core::Protocol::CharacterAppear& m);
    void OnMove(const Core::Protocol::CharacterMove& m);
    void OnFloorObject(const Core::Protocol::FloorObject& m);
    void OnTileEffect(const Core::Protocol::TileEffect& m);
    void OnPets(const Core::Protocol::Pets& m);
    void Despawn(int32_t id);
    // Files a new view in the pick grid and has the grid follow its drawn place.
    void KeepPickable(CharacterViewHooks& view);
    int OccOf(const CharacterViewHooks& view) const;
    bool IsPet(int32_t id) const;
    void RebuildTraps();
    void RefreshOverlay(CharacterViewHooks& view);
    void RefreshOverlays();
    void RefreshMyAlpha();
    void TrackCinema(double delta);
    void TrackPan(double delta);
    void CameraHome();
    void FadeTree(Node2D* tree, float alpha);
    void Atmosphere(double delta, Vector2i own, uint16_t map, uint8_t trigger);
    void Console(const std::string& text) { _hud->System(text); }
    bool GatherWaiting() const;
    uint64_t NowMs() const { return _setup.Now(); }
    bool Dead() const { return _state.Dead(); }
    static uint64_t TileKey(Vector2i t) { return uint64_t(uint32_t(t.X)) | uint64_t(uint32_t(t.Y)) << 32; }

    GameSetup _setup;
    Core::Protocol::EnterWorld _enter;
    Camera2D* _cam = nullptr;
    World::WorldStreamer* _streamer = nullptr;
    std::unique_ptr<GameHud> _hud;
    std::map<int32_t, CharacterViewHooks*> _views;
    Core::PickGrid _pickGrid;              // the views by the cell of their drawn place
    mutable std::vector<int32_t> _picking; // the ids a pick looks at, kept to spare an allocation a frame
    std::map<uint64_t, Gfx::GfxSprite*> _objs;
    std::map<int32_t, Gfx::GfxSprite*> _trapSprites;
    std::vector<Node*> _tileFx; // endless tile effects, freed on a transfer
    Core::MovementPredictor _pred;
    Core::UserStateModel _state;
    Core::CastModel _cast;
    Core::CooldownsModel _cooldowns;
    Core::MacrosModel _macros;
    Core::TrapsModel _traps;
    Core::ChatWalk _chatWalk;
    std::mt19937 _dumbRng{std::random_device{}()};
    CharacterViewHooks* _me = nullptr;
    std::optional<Core::Protocol::CharacterEffect> _myFx;
    std::optional<uint8_t> _autoWalk;
    std::optional<int32_t> _lastPlayer;
    std::optional<int32_t> _hovered;
    std::optional<uint64_t> _hoveredObj; // tile key in _objs
    HudModels _models;
    RainFx* _rainFx = nullptr;
    DayNightFx* _dayNight = nullptr;
    ParticleField* _particles = nullptr;
    // Trees by object id: a tree the streamer freed is dropped at the next pass.
    std::vector<const void*> _hidingMe;
    std::map<ObjectId, WeakRef<Node2D>> _fadedTrees;
    std::map<ObjectId, Ref<Tween>> _treeTweens;
    struct FadeKey {
        ObjectId View = 0;
        Vector2i Tile;
        uint64_t Key = 0;
        bool operator==(const FadeKey&) const = default;
    };
    std::optional<FadeKey> _fadeKey;
    uint32_t _occGen = 0;
    struct RoofView {
        uint16_t Map = 0;
        int32_t Building = -1, Loaded = -1;
        bool operator==(const RoofView&) const = default;
    };
    RoofView _roofView;
    struct Place {
        uint16_t Map = 0;
        int32_t X = -1, Y = -1;
        bool operator==(const Place&) const = default;
    };
    Place _prefetchAt;
    Vector2i _mapPosTile{INT32_MIN, 0};
    std::optional<Core::Protocol::Pos> _mapPos;
    int64_t _lastBeat = -1;
    int _settingsHandle = -1;
    float _cinemaZoom = 1;
    float _panSecs = 0, _panT = -1;
    Vector2 _panFrom, _panTo;
    bool _cinema = false;
    Rect2 _viewRect;
    Vector2 _viewScreen;
    double _walkSec = 0.2, _npcStepSec = 0.4028;
    double _pingTimer = 0;
    int32_t _pingMs = 0;
    Color _clearBefore = Beyond; // the screens' clear colour, given back when the game leaves
    uint8_t _myStatus = 0;
    bool _typing = false;
    bool _leavingToList = false;
    bool _transferring = false;
    bool _battleFrozen = false;
    bool _battleSpellsShown = false;
    bool _stepping = false; // inside HandleMovementInput (a step end raised from MoveTo must not recurse)
};

// A display that shows nothing, for pictures and benchmarks of the world alone: console lines go to the log, the
// rest is dropped.
std::unique_ptr<GameHud> MakePlainHud();

// The drawn character views over the game data's graphics and character tables.
ViewFactory MakeViewOf(std::shared_ptr<const App::GameData> data);

// The controller with the real parts of the running client. The heads-up display is built by its own area; until
// it is part of the build the controller runs with a stand-in that logs once.
GameController* MakeGameController(App::Main& main, const Core::Protocol::EnterWorld& enter);

// Hands the controller the models of its display when that display is the real one (`UI::Hud`).
void BindRealHudModels(GameController& game);

} // namespace Morvek::Game
