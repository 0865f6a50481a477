#pragma once
// One character on the map (the own one, other players, creatures): its identity and look, its place on the
// tile grid with the y-sort bias, one-tile steps eased between tiles, the figure, name plate and hp bar, the
// effect hooks and status looks, rising damage and gain labels, and speech. The game controller owns and
// drives it; everything runs on the main thread.
//
// The node itself carries the sort bias in its y, so every local position subtracts it: the drawn bottom-left
// corner of the tile is (VisualOffset.x, VisualOffset.y - bias), which is where "Visual" sits.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PickGrid.h"
#include "Core/Models/StatusTimer.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::World {
class EmblemSign;
}

namespace Morvek::Game {

class ShadedFx;
class TrapZoneFx;
class HomeAuraFx;
class DizzyFx;
class VinesFx;
class UnboundFx;
class WhirlFx;
class TypedText;
class TypingBalloon;
class FloatingWordsFx;

class CharacterView : public Node2D {
public:
    // ---- Identity ----
    static constexpr uint8_t PlayerKind = 1, NpcKind = 2;
    static constexpr uint8_t NoHpBar = 255;
    static constexpr uint8_t NamedFlag = 0x40; // an NPC with an hp bar still shows its name

    // ---- Drawing (text and bars at base size times Ts, the inverse of the game camera's zoom) ----
    static constexpr float Ts = 1.56f;
    static constexpr int32_t NameSize = 23, NameOutline = 6;
    static constexpr float NameEmbolden = 0.35f;
    static constexpr Color NameShadowColor{0, 0, 0, 0.55f};
    static constexpr Color NameOutlineColor{0, 0, 0, 0.85f};
    static constexpr Vector2 ShadowOffset{2, 2};
    static constexpr float NameBoxW = 299.52f;
    static constexpr float HpBarW = 53.04f, HpBarH = 3.276f, HpBarEdge = 1.56f, HpBarDrop = 6.24f;
    static constexpr Color HpFill{0xd0 / 255.0f, 0x14 / 255.0f, 0x1c / 255.0f, 1};
    static constexpr Color HpShine{1, 0x4a / 255.0f, 0x4a / 255.0f, 1};
    static constexpr Color HomeTextColor{0.66f, 0.9f, 1, 1};
    static constexpr Color PlayerNameColor{0, 128 / 255.0f, 1, 1};
    static constexpr Color OtherNameColor{0x9f / 255.0f, 0xd3 / 255.0f, 1, 1};
    static constexpr uint64_t SwingMaxMs = 420;
    static constexpr float HelmetRise = 68;
    static constexpr uint64_t WalkTailMs = 80;

    // ---- Effects ----
    static constexpr int32_t InfiniteLoops = 65535;
    static constexpr Color FxTint{1, 1, 1, 1};
    static constexpr float ChestY = -54.4f;
    static constexpr uint64_t DamageMs = 1100;
    static constexpr int32_t TrapZoneRadius = 3;
    static const char* const BoostShader;
    static const char* const HomeShader;
    static const char* const StoneShader;
    static const char* const PaleShader;

    // ---- Speech ----
    static constexpr int64_t BubbleMs = 5000, BubbleInMs = 260, BubbleOutMs = 400;
    static constexpr int64_t WordsMs = 575, WordsInMs = 60, WordsOutMs = 190;
    static constexpr Color WordsColor{0.45f, 0.85f, 1, 1};
    static constexpr float BubbleBottom = -106.4f;
    static constexpr float BubbleRise = 28.08f;
    static constexpr float SpeechLineSpacing = -3;
    static constexpr float BubbleWidth = 399.36f;

    CharacterView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, int32_t id, uint8_t kind,
                  std::string name, int32_t x, int32_t y, uint8_t heading, int32_t body, int32_t head, int32_t helmet,
                  int32_t weapon, int32_t shield);

    const int32_t Id;
    const uint8_t Kind;
    const std::string DisplayName;
    Vector2i Tile;
    uint8_t Heading;
    int32_t Body, Head, Helmet, Weapon, Shield;
    uint8_t Status = 0;
    uint8_t Hp = NoHpBar;
    bool Ghost = false; // a dead character: it walks, but the controller plays no footsteps for it
    bool Foot = false;  // the footstep sound's alternation state, handed to it by reference

    const std::string& Clan() const { return _clan; }
    bool HasHpBar() const { return Hp != NoHpBar; }
    uint8_t NpcFlags() const { return _npcFlags; }
    void SetNpcFlags(uint8_t flags);
    bool Hovered() const { return _hovered; }
    void SetHovered(bool on);
    bool OverlayVisible() const { return _overlayVisible; }
    void SetOverlayVisible(bool on);
    Color NameColor() const { return _nameColor; }
    const std::vector<std::string>& Tags() const { return _tags; }

    // ---- Placement and steps ----
    static Vector2 TilePos(int32_t x, int32_t y);
    void Place(int32_t x);
    void MoveTo(int32_t x, int32_t y, uint8_t heading, double duration, bool catchUp);
    void Snap(int32_t x, int32_t y, uint8_t heading);
    void SetLook(int32_t body, int32_t head, int32_t helmet, int32_t weapon, int32_t shield);
    void SetStatus(uint8_t status);
    void SetClan(const std::string& clan);
    void SetHp(uint8_t hp);
    bool Moving() const { return _moveT < 1; }
    bool Walking() const { return _walking; }
    Vector2 VisualOffset() const { return _offset; }
    Vector2 DrawnPos() const { return _to + _offset; }
    int32_t Bias() const { return _bias; }
    double MoveT() const { return _moveT; }
    double MoveDuration() const { return _moveDur; }
    bool TexReady() const { return _texReady; }
    Node2D* Visual() const { return _visual; }
    // Drawn before the figure, at the place of "Visual".
    Node2D* Behind() const { return _behind; }
    Node2D* Overlay() const { return _overlay; }
    Node2D* FxLayer() const { return _fxLayer; }
    // Every graphic the view needs now: the body's walks, the head, helmet, weapon and shield, the effect.
    std::vector<int32_t> Gfxs() const;
    engine::Event<> StepEnded;
    // The drawn place left its cell of the pick grid (Core::PickGrid::CellOf); while it is not finite, on
    // every move.
    engine::Event<> DrawnCellChanged;

    // ---- Drawing ----
    void Swing();
    bool Swinging() const;
    int32_t Swings = 0;
    float SpeechBottom() const;
    std::optional<std::string> SignCaption() const;
    bool SignShown() const;
    float SignAlpha() const { return _signAlpha; }
    World::EmblemSign* Sign() const { return _sign; }
    const std::string& HomeText() const { return _homeText; }
    // The frame drawn now for a part: the walk clock's frame while walking, else the first.
    const Core::Data::GfxRecord* WalkFrame(int32_t gfx, uint64_t now) const;
    const Core::Data::GfxRecord* FirstFrame(int32_t gfx) const;
    const Core::Data::GfxRecord* SwingFrame(int32_t gfx, uint64_t now) const;
    static const Ref<engine::FontVariation>& NameFont();

    // ---- Effects and status looks ----
    void PlayFx(int32_t fx, int32_t loops);
    void ApplyFxOptions();
    void LevelUp();
    void Revived();
    void Stabbed();
    void CriticalHit();
    void SetBoostPulse(float pulse);
    void SetHoming(bool on, const std::string& caption);
    void SetHomeText(const std::string& caption);
    void SetTrapZone(bool on, std::optional<Vector2i> hover);
    void SetDizzy(int32_t ms);
    void SetPetrified(int32_t ms);
    void SetHeld(int32_t a, int32_t b);
    void SetPower(uint8_t kind, int32_t ms);
    void ShowDamage(const std::string& text, Color colour, float scale);
    void ShowGain(int32_t gfx, int32_t amount);

    bool FxPlaying() const { return _fx != nullptr || ShadedFxPlaying(); }
    bool ShadedFxPlaying() const;
    const Core::Data::FxRecord* CurrentFx() const { return _fx; }
    int64_t FxUntil() const { return _fxUntil; }
    int32_t LoopFx() const { return _loopFx; }
    ShadedFx* Shaded() const;
    bool BoostGlowing() const { return _boostMat != nullptr; }
    bool Homing() const { return _homeTarget > 0; }
    bool TrapZoneOn() const;
    bool Dizzy() const { return _dizzy.Remaining() > 0; }
    bool Petrified() const { return _stone.Remaining() > 0; }
    bool Pale() const { return _pale.Remaining() > 0; }
    bool Vined() const { return _vines.Remaining() > 0; }
    bool UnboundOn() const { return _unbound.Remaining() > 0; }
    bool Whirling() const { return _whirl.Remaining() > 0; }
    const Ref<ShaderMaterial>& BoostMat() const { return _boostMat; }
    const Ref<ShaderMaterial>& HomeMat() const { return _homeMat; }
    const Ref<ShaderMaterial>& StoneMat() const { return _stoneMat; }
    const Ref<ShaderMaterial>& PaleMat() const { return _paleMat; }
    TrapZoneFx* TrapZone() const { return _trapZone; }
    DizzyFx* DizzyNode() const { return _dizzyFx; }
    VinesFx* VinesFront() const { return _vinesFront; }
    VinesFx* VinesBack() const { return _vinesBack; }
    WhirlFx* WhirlFront() const { return _whirlFront; }
    WhirlFx* WhirlBack() const { return _whirlBack; }
    UnboundFx* UnboundNode() const;
    HomeAuraFx* HomeAura() const { return _homeAura; }
    // The rising labels and rows, oldest first.
    std::vector<Control*> DamageNodes() const;
    int32_t FxPlayed = 0, LevelUps = 0, Revivals = 0, HitFxPlayed = 0, GainShown = 0, DamageShown = 0;

    // ---- Speech ----
    void Say(const std::string& text);
    void Say(const std::string& text, Color colour);
    void Say(const std::string& text, Color colour, int64_t totalMs, int64_t inMs, int64_t outMs);
    void SayTyped(const std::string& text);
    void SayWords(const std::string& text);
    static FloatingWordsFx* FloatingWords(int32_t x, int32_t y, const std::string& text);
    void SetTyping(bool on);
    bool Typing() const;
    float TypingBottom() const;
    Label* Bubble() const { return _bubble; }
    TypedText* TypedView() const { return _typedView; }
    bool BubbleTyped() const { return _typed; }
    uint64_t BubbleUntil() const { return _bubbleUntil; }
    TypingBalloon* TypingNode() const { return _typing; }

    void _Process(double delta) override;

protected:
    void _Draw() override;

private:
    struct Rising {
        Control* Node;
        uint64_t Start;
    };

    // Placement and steps
    void SetDrawn(Vector2 p);
    [[gnu::noinline]] void LeavePickCell();
    void AdvanceStep(double dt);
    // Drawing
    int HeadingIndex() const { return Heading >= 1 && Heading <= 4 ? Heading - 1 : 2; }
    // When a walking part shows its next frame (engine clock, ms); never while standing. Until then a
    // glide draws nothing again.
    double NextWalkFrameAt(uint64_t now) const;
    void DrawSprite(uint64_t now);
    void DrawNameText(Vector2 p, const std::string& text, float width, int32_t size, Color colour);
    void DrawHpBar(float yOff);
    void DrawFx();
    void UpdateNpcSign();
    void PlaceSign(double dt);
    // Effects
    void ExpireFx(int64_t now);
    void SetLook(const Ref<ShaderMaterial>& mat);
    void ClearLook(const Ref<ShaderMaterial>& mat);
    Ref<ShaderMaterial> MakeLook(const char* code);
    void UpdateDamage(uint64_t now);
    void UpdateHoming(double dt);
    void UpdateDizzy(double dt);
    void UpdateMaterialLook(Core::StatusTimer& timer, Ref<ShaderMaterial>& mat, double dt);
    void UpdateVines(double dt);
    void UpdatePowers(double dt);
    void UpdateWhirl(double dt);
    void UpdateTrapZone(double dt);
    void AddRising(Control* node);
    // Speech
    void LayoutBubble(uint64_t now);
    void UpdateSpeech(uint64_t now);

    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;

    uint8_t _npcFlags = 0;
    bool _hovered = false;
    bool _overlayVisible = true;
    Color _nameColor;
    std::vector<std::string> _tags;
    std::string _clan;

    Vector2 _to, _from, _offset;
    Core::PickGrid::Span _pickSpan; // the cell last told through DrawnCellChanged
    double _moveT = 1;
    double _moveDur = 0.2;
    int32_t _bias = 0;
    bool _walking = false;
    double _animStart = 0;
    uint64_t _idleSince = 0;
    double _overshoot = 0;
    uint64_t _finishedFrame = 0;
    uint64_t _finishedUsec = 0;
    int64_t _catchUpFrame = -1;
    bool _texReady = false;

    Node2D* _fxLayer = nullptr;
    Node2D* _visual = nullptr;
    Node2D* _behind = nullptr;
    Node2D* _overlay = nullptr;
    // Nodes that lie on the floor where something happened (blood); they stay put when the view moves.
    std::vector<engine::WeakRef<Node2D>> _floor;

    bool _drawnWalking = false;
    double _walkRedrawAt = 0;
    uint64_t _swingStart = 0, _swingUntil = 0;
    World::EmblemSign* _sign = nullptr;
    float _signAlpha = 1;
    std::string _homeText;

    const Core::Data::FxRecord* _fx = nullptr;
    int32_t _fxGfx = 0;
    int64_t _fxStart = 0, _fxUntil = 0;
    int32_t _loopFx = 0;
    engine::WeakRef<ShadedFx> _shadedFx;
    Ref<ShaderMaterial> _boostMat, _homeMat, _stoneMat, _paleMat;
    float _homeTarget = 0, _homeFade = 0;
    HomeAuraFx* _homeAura = nullptr;
    TrapZoneFx* _trapZone = nullptr;
    std::optional<Vector2i> _hover;
    Core::StatusTimer _dizzy, _stone, _pale, _vines, _unbound, _whirl;
    DizzyFx* _dizzyFx = nullptr;
    VinesFx *_vinesBack = nullptr, *_vinesFront = nullptr;
    engine::WeakRef<UnboundFx> _unboundFx;
    WhirlFx *_whirlBack = nullptr, *_whirlFront = nullptr;
    std::vector<Rising> _damage;

    Label* _bubble = nullptr;
    uint64_t _bubbleStart = 0, _bubbleUntil = 0;
    uint64_t _bubbleIn = BubbleInMs, _bubbleOut = BubbleOutMs;
    bool _typed = false;
    TypedText* _typedView = nullptr;
    TypingBalloon* _typing = nullptr;
};

} // namespace Morvek::Game
