// The effect hooks of a character view: effect graphics, one-shot effects, the status looks on its canvas
// (boost, homing, stone, pale) and the status nodes, and the rising damage and gain labels.
#include <algorithm>
#include <cmath>
#include <limits>

#include "App/ClientSettings.h"
#include "Game/CharacterView.h"
#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/CritFx.h"
#include "Game/Fx/DizzyFx.h"
#include "Game/Fx/HomeAuraFx.h"
#include "Game/Fx/LevelUpFx.h"
#include "Game/Fx/ResurrectFx.h"
#include "Game/Fx/ShadedFx.h"
#include "Game/Fx/StabFx.h"
#include "Game/Fx/TrapZoneFx.h"
#include "Game/Fx/UnboundFx.h"
#include "Game/Fx/VinesFx.h"
#include "Game/Fx/WhirlFx.h"
#include "Gfx/ShaderCache.h"
#include "UI/ItemIconBox.h"
#include "UI/MorvekTheme.h"
#include "engine/core/GD.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/BoxContainer.h"

namespace Morvek::Game {

namespace {
// End time given to endless effects: no tick count reaches it, so the comparison in ExpireFx stays
// false until PlayFx replaces or stops the effect.
constexpr int64_t Never = std::numeric_limits<int64_t>::max();
constexpr Color LabelOutline{0, 0, 0, 0.9f};
constexpr Vector2 RisingSize{199.68f, 0};
constexpr float GainRowH = 40.56f;

// Signed, so that times can be compared with Never and with _fxUntil without mixing signed and
// unsigned values.
int64_t NowMs() { return int64_t(engine::Time::GetTicksMsec()); }
} // namespace

// ---- Effect graphic ----

void CharacterView::PlayFx(int32_t fx, int32_t loops) {
    // Both ways of drawing start by dropping the shader node. The handle is reset at once because
    // QueueFree deletes later, and ShadedFxPlaying must not count the old node in the meantime.
    if (ShadedFx* shaded = _shadedFx.Get()) shaded->QueueFree();
    _shadedFx.Reset();
    // Zero stops the effect. Clearing _loopFx keeps ApplyFxOptions from bringing it back, and both
    // canvases are redrawn so that a graphic already drawn goes away.
    if (fx == 0) {
        _loopFx = 0;
        _fx = nullptr;
        QueueRedraw();
        _fxLayer->QueueRedraw();
        return;
    }
    const Core::Data::FxRecord* entry = _chars.Fx(fx);
    if (!entry) return;
    const Core::Data::GfxRecord* r = _gfx.Get(entry->Gfx);
    if (!r) return;
    // Only an endless effect is remembered in _loopFx. A finite one stores 0, so a change of the
    // shader option leaves it to run out in the form it started in.
    const bool endless = loops >= InfiniteLoops;
    _loopFx = endless ? fx : 0;
    FxPlayed += 1;
    if (App::ClientSettings::Shaders()) {
        _fx = nullptr;
        auto* node = new ShadedFx(_gfx, uint32_t(fx), *entry, loops, engine::GD::Randf() * 10, {0, -64});
        _visual->AddChild(node);
        _shadedFx = node;
    } else {
        _fx = entry;
        _fxStart = NowMs();
        // The server's loop count is signed: fewer than no repeats plays nothing.
        const int64_t plays = std::max<int64_t>(0, int64_t(loops) + 1);
        // One play lasts Speed milliseconds, rounded and at least 1. With Speed 400 and loops 2
        // there are 3 plays, so the effect ends 1200 ms after its start; with loops -1 there are 0
        // plays and the next ExpireFx clears it.
        const auto speed = std::max<int64_t>(1, int64_t(std::llround(std::max<double>(r->Speed, 0))));
        _fxUntil = endless ? Never : _fxStart + speed * plays;
        _texReady = false;
    }
    QueueRedraw();
    _fxLayer->QueueRedraw();
}

// Restarts the endless effect when the shader option no longer matches the form being shown. If
// they agree nothing is touched, so a repeated call does not set the animation back to its
// beginning.
void CharacterView::ApplyFxOptions() {
    if (_loopFx != 0 && App::ClientSettings::Shaders() != ShadedFxPlaying()) PlayFx(_loopFx, InfiniteLoops);
}

bool CharacterView::ShadedFxPlaying() const {
    const ShadedFx* node = _shadedFx.Get();
    // A node queued for deletion can still be reached through the weak handle for a while, so its
    // existence alone does not mean that it is playing.
    return node && !node->IsQueuedForDeletion();
}

ShadedFx* CharacterView::Shaded() const { return _shadedFx.Get(); }

// Asks for a redraw whether or not the effect has ended, so that a running graphic can advance and
// an ended one is wiped from both canvases.
void CharacterView::ExpireFx(int64_t now) {
    if (now >= _fxUntil) _fx = nullptr;
    QueueRedraw();
    _fxLayer->QueueRedraw();
}

// ---- One-shot effects ----

void CharacterView::LevelUp() {
    LevelUps += 1;
    auto* fx = new LevelUpFx();
    fx->SetPosition({32, -7.68f});
    _visual->AddChild(fx);
}

void CharacterView::Revived() {
    Revivals += 1;
    auto* fx = new ResurrectFx();
    fx->SetPosition({32, -7.68f});
    _visual->AddChild(fx);
}

void CharacterView::Stabbed() {
    HitFxPlayed += 1;
    auto* stab = new StabFx();
    stab->SetPosition({32, ChestY});
    _visual->AddChild(stab);
    // The blood lies on the floor where the hit landed, not on the walking figure.
    auto* blood = new BloodSplatFx();
    blood->SetPosition(_visual->Position() + Vector2(32, -4));
    AddChild(blood);
    // Splats free themselves, which leaves empty weak references behind. They are swept out before
    // each new one is added, so the list does not grow with every stab.
    std::erase_if(_floor, [](const engine::WeakRef<Node2D>& n) { return !n; });
    _floor.emplace_back(blood);
}

void CharacterView::CriticalHit() {
    HitFxPlayed += 1;
    auto* fx = new CritFx();
    fx->SetPosition({32, ChestY});
    _visual->AddChild(fx);
}

// ---- Looks on the view's canvas: one at a time, the one set last ----

Ref<ShaderMaterial> CharacterView::MakeLook(const char* code) {
    // The canvas holds one material, so setting this one displaces the look before it. Callers
    // clear the Ref of the weaker looks they replace.
    Ref<ShaderMaterial> mat = MakeRef<ShaderMaterial>();
    mat->SetShader(Gfx::ShaderCache::Get(code));
    SetMaterial(mat);
    return mat;
}

void CharacterView::ClearLook(const Ref<ShaderMaterial>& mat) {
    // Clears the canvas only if this look is still the one on it. A look that was displaced and
    // ends later must not strip its successor.
    if (mat && Material() == mat) SetMaterial(nullptr);
}

void CharacterView::SetBoostPulse(float pulse) {
    // A negative pulse means off; 0 is a valid strength and keeps the material in place.
    if (pulse < 0) {
        if (_boostMat) ClearLook(_boostMat);
        _boostMat = nullptr;
        return;
    }
    // The glow never covers a stronger look (homing, stone, pale).
    if (_homeMat || _paleMat || _stoneMat) return;
    if (!_boostMat) _boostMat = MakeLook(BoostShader);
    _boostMat->SetShaderParameter("pulse", pulse);
}

void CharacterView::SetHoming(bool on, const std::string& caption) {
    // Switching off only sets the target: UpdateHoming fades the look out and then removes it.
    // Switching on again during that fade finds _homeMat still set, so the same material and aura
    // turn back towards full strength.
    _homeTarget = on ? 1.0f : 0.0f;
    SetHomeText(on ? caption : std::string());
    if (!on || _homeMat) return;
    _boostMat = nullptr;
    _homeMat = MakeLook(HomeShader);
    _homeMat->SetShaderParameter("tile", 64.0f);
    _homeAura = new HomeAuraFx();
    AddChild(_homeAura);
    _homeFade = 0;
    // A zero step fills in the shader values and the aura's place before the first frame. It
    // relies on _homeTarget already being 1, since a fade and target both at 0 would count as
    // finished and be torn down here.
    UpdateHoming(0);
}

void CharacterView::SetHomeText(const std::string& caption) {
    if (caption == _homeText) return;
    _homeText = caption;
    QueueRedraw();
}

void CharacterView::UpdateHoming(double dt) {
    // The fade moves 2.5 per second, so a full change takes 0.4 s. With dt 0.1 the step is 0.25:
    // from 0.9 towards 1 the sum 1.15 is cut to 1, so the fade does not overshoot its target.
    const float step = float(dt) * 2.5f;
    _homeFade = _homeFade < _homeTarget ? std::min(_homeTarget, _homeFade + step) : std::max(_homeTarget, _homeFade - step);
    // Both tests are needed, because a look that has just been switched on also has a fade of 0.
    // Past this point _homeMat is used without a check, so it must be set while homing is fading
    // in or out.
    if (_homeFade <= 0 && _homeTarget <= 0) {
        ClearLook(_homeMat);
        _homeMat = nullptr;
        if (_homeAura) _homeAura->QueueFree();
        _homeAura = nullptr;
        return;
    }
    // The aura is a child of the view, not of the drawn figure, so its place has to include the
    // glide offset that the shader value leaves out.
    const float feet = _offset.Y - float(_bias);
    _homeMat->SetShaderParameter("fade", _homeFade);
    _homeMat->SetShaderParameter("feet_y", -float(_bias)); // the figure's own coordinates: the glide is its draw offset
    if (_homeAura) _homeAura->Place({_offset.X + 32, feet}, _homeFade);
}

void CharacterView::SetPetrified(int32_t ms) {
    // The timer takes the new time even when no look is made. Zero does not remove the material
    // here; that happens in UpdateMaterialLook once the timer is no longer active.
    _stone.Set(ms);
    if (ms == 0 || _stoneMat || _homeMat) return;
    // Stone takes the canvas from the boost glow and the pale look, so their Refs go too. Homing
    // ranks higher and was ruled out above.
    _boostMat = nullptr;
    _paleMat = nullptr;
    _stoneMat = MakeLook(StoneShader);
    _stoneMat->SetShaderParameter("tile", 64.0f);
    UpdateMaterialLook(_stone, _stoneMat, 0);
}

void CharacterView::SetHeld(int32_t a, int32_t b) {
    // The pair of numbers yields two separate times, one for the pale look and one for the vines.
    // Each has its own timer, so either can run without the other or outlast it.
    const auto [paleMs, vinesMs] = Core::HeldSplit(a, b);
    _pale.Set(paleMs);
    _vines.Set(vinesMs);
    if (paleMs != 0 && !_paleMat && !_homeMat && !_stoneMat) {
        _boostMat = nullptr;
        _paleMat = MakeLook(PaleShader);
        UpdateMaterialLook(_pale, _paleMat, 0);
    }
    // _vinesFront stands for both halves, as they are made and cleared together. They hang on
    // different parents, _behind and _visual, and a repeated call while they exist only resets the
    // timer.
    if (vinesMs != 0 && !_vinesFront) {
        _vinesBack = new VinesFx(true);
        _behind->AddChild(_vinesBack);
        _vinesFront = new VinesFx(false);
        _visual->AddChild(_vinesFront);
        UpdateVines(0);
    }
}

// Shared by the stone and pale looks. The Ref comes in by reference so that ending the look also
// empties the member, which lets the setter build a new one later. While the timer is active, mat
// must be set.
void CharacterView::UpdateMaterialLook(Core::StatusTimer& timer, Ref<ShaderMaterial>& mat, double dt) {
    timer.Advance(dt);
    if (!timer.Active()) {
        ClearLook(mat);
        mat = nullptr;
        return;
    }
    mat->SetShaderParameter("amount", timer.Strength());
    mat->SetShaderParameter("feet_y", -float(_bias));
}

// Both halves must exist when this is called. They are moved with the same strength, and the
// pointers are cleared on expiry so that SetHeld can create a new pair.
void CharacterView::UpdateVines(double dt) {
    _vines.Advance(dt);
    if (_vines.Active()) {
        for (VinesFx* v : {_vinesBack, _vinesFront}) v->Place({32, 0}, _vines.Strength());
        return;
    }
    _vinesBack->QueueFree();
    _vinesFront->QueueFree();
    _vinesBack = _vinesFront = nullptr;
}

// ---- Status nodes ----

void CharacterView::SetDizzy(int32_t ms) {
    // A repeated call restarts the time but keeps the node. With 0 the node stays until
    // UpdateDizzy sees the timer inactive and frees it.
    _dizzy.Set(ms);
    if (ms == 0 || _dizzyFx) return;
    _dizzyFx = new DizzyFx();
    _overlay->AddChild(_dizzyFx);
    UpdateDizzy(0);
}

void CharacterView::UpdateDizzy(double dt) {
    _dizzy.Advance(dt);
    if (_dizzy.Active()) {
        _dizzyFx->Place({32, SpeechBottom() + 10}, _dizzy.Strength());
        return;
    }
    _dizzyFx->QueueFree();
    _dizzyFx = nullptr;
}

UnboundFx* CharacterView::UnboundNode() const { return _unboundFx.Get(); }

void CharacterView::SetPower(uint8_t kind, int32_t ms) {
    // The two kinds end differently: the node of kind 1 is told to end and reports through Done,
    // while the pair of kind 2 is freed by UpdateWhirl when its timer runs out. Other kinds are
    // ignored.
    if (kind == 1) {
        _unbound.Set(ms);
        UnboundFx* node = _unboundFx.Get();
        if (ms != 0) {
            // A node that is Done may still exist while it waits to be deleted, so it is replaced
            // instead of restarted.
            if (!node || node->Done) {
                node = new UnboundFx();
                _visual->AddChild(node);
                node->LayRingOn(_behind);
                node->Place({32, 0});
                _unboundFx = node;
            } else {
                node->Restart();
            }
        } else if (node) {
            node->End();
        }
    } else if (kind == 2) {
        _whirl.Set(ms);
        if (ms == 0 || _whirlFront) return;
        _whirlBack = new WhirlFx(true);
        _behind->AddChild(_whirlBack);
        _whirlFront = new WhirlFx(false);
        _visual->AddChild(_whirlFront);
        UpdateWhirl(0);
    }
}

void CharacterView::UpdatePowers(double dt) {
    _unbound.Advance(dt);
    // End may be called on several updates in a row, until the node reports Done or is queued for
    // deletion. The handle is then dropped, so that the next SetPower builds a fresh node.
    if (UnboundFx* node = _unboundFx.Get()) {
        if (_unbound.Remaining() <= 0) node->End();
        if (node->Done || node->IsQueuedForDeletion()) _unboundFx.Reset();
    } else {
        _unboundFx.Reset();
    }
    if (_whirlFront) UpdateWhirl(dt);
}

void CharacterView::UpdateWhirl(double dt) {
    _whirl.Advance(dt);
    if (!_whirl.Active()) {
        _whirlBack->QueueFree();
        _whirlFront->QueueFree();
        _whirlBack = _whirlFront = nullptr;
        return;
    }
    for (WhirlFx* w : {_whirlBack, _whirlFront}) w->Place({32, 0}, _whirl.Strength());
}

// ---- Trap zone ----

bool CharacterView::TrapZoneOn() const { return _trapZone && _trapZone->On(); }

void CharacterView::SetTrapZone(bool on, std::optional<Vector2i> hover) {
    _hover = hover;
    // The node is created the first time the zone is switched on. Switching off only tells it to
    // hide; UpdateTrapZone deletes it once it reports Gone, and switching on before then reuses
    // it.
    if (on && !_trapZone) {
        _trapZone = new TrapZoneFx(TrapZoneRadius);
        AddChild(_trapZone);
    }
    if (_trapZone) _trapZone->Show(on);
}

void CharacterView::UpdateTrapZone(double dt) {
    // Needs an existing node. With no glide offset and no bias the centre lies at (32, -32) in the
    // view's coordinates.
    _trapZone->Place({_offset.X + 32, _offset.Y - 32 - float(_bias)}, _hover, dt);
    if (_trapZone->Gone()) {
        _trapZone->QueueFree();
        _trapZone = nullptr;
    }
}

// ---- Damage and gains ----

void CharacterView::AddRising(Control* node) {
    _overlay->AddChild(node);
    // The overlay owns the node, while _damage keeps a plain pointer and the start time. Whoever
    // frees the node must drop its entry too, as UpdateDamage does.
    _damage.push_back({node, engine::Time::GetTicksMsec()});
}

void CharacterView::ShowDamage(const std::string& text, Color colour, float scale) {
    auto* label = new Label();
    label->SetText(text);
    label->SetHorizontalAlignment(engine::HorizontalAlignment::Center);
    label->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    auto settings = MakeRef<engine::LabelSettings>();
    settings->SetFontSize(int(std::lrint(17 * scale * Ts)));
    settings->SetFontColor(colour);
    // The outline is kept at 1 or more, so a small scale cannot round it away.
    settings->SetOutlineSize(std::max(1, int(std::lrint(4 * scale * Ts))));
    settings->SetOutlineColor(LabelOutline);
    label->SetLabelSettings(settings);
    label->SetSize(RisingSize);
    AddRising(label);
    DamageShown += 1;
}

void CharacterView::ShowGain(int32_t gfx, int32_t amount) {
    auto* row = new HBoxContainer();
    row->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddThemeConstantOverride("separation", 5);
    auto* icon = new UI::ItemIconBox(_gfx);
    icon->SetGfx(gfx);
    icon->SetSocket(false);
    icon->SetCustomMinimumSize({GainRowH, GainRowH});
    row->AddChild(icon);
    auto* label = new Label();
    label->SetText("+" + std::to_string(amount));
    label->SetVerticalAlignment(engine::VerticalAlignment::Center);
    label->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    auto settings = MakeRef<engine::LabelSettings>();
    settings->SetFontSize(int(std::lrint(17 * Ts)));
    settings->SetFontColor(UI::MorvekTheme::Palette::GoldHi);
    settings->SetOutlineSize(6);
    settings->SetOutlineColor(LabelOutline);
    label->SetLabelSettings(settings);
    row->AddChild(label);
    // Same width as a damage label, with the content centred inside, so UpdateDamage can place
    // both kinds alike.
    row->SetSize({RisingSize.X, GainRowH});
    AddRising(row);
    GainShown += 1;
}

// Covers damage labels and gain rows. The pointers are borrowed and should not be kept across
// UpdateDamage, which queues expired nodes for deletion.
std::vector<Control*> CharacterView::DamageNodes() const {
    std::vector<Control*> out;
    for (const auto& r : _damage) out.push_back(r.Node);
    return out;
}

void CharacterView::UpdateDamage(uint64_t now) {
    // Runs from the back, so erasing an entry does not shift those still to be visited.
    for (size_t k = _damage.size(); k-- > 0;) {
        const Rising& r = _damage[k];
        // The subtraction is signed: a now slightly before the start gives a small negative t
        // instead of a huge unsigned one.
        const double t = double(int64_t(now) - int64_t(r.Start)) / double(DamageMs);
        if (t >= 1) {
            r.Node->QueueFree();
            _damage.erase(_damage.begin() + std::ptrdiff_t(k));
            continue;
        }
        r.Node->SetPosition({32 - r.Node->Size().X / 2, float(-140.8 - t * 40 * Ts)});
        // Fully opaque for the first 70 percent of the time, then linear to zero: at t 0.85 the
        // alpha is 0.5.
        const float alpha = t < 0.7 ? 1.0f : float(1 - (t - 0.7) / 0.3);
        r.Node->SetModulate({1, 1, 1, alpha});
    }
}

// ---- Shaders of the looks ("lp" is the fragment's local position) ----

const char* const CharacterView::BoostShader = R"(shader_type canvas_item;
uniform float pulse = 0.0;
uniform vec3 glow = vec3(1.0, 0.32, 0.12);
void fragment() {
    vec4 c = COLOR;
    float p = pulse * c.a;
    COLOR = vec4(mix(c.rgb, glow, 0.32 * p) + glow * 0.16 * p, c.a);
}
)";

// Pixels more than 1 unit below the feet keep their colour. "up" is the height above the feet in
// tiles; the phase 9 * up - 6 * TIME makes the rings climb two thirds of a tile per second.
// Between 1.1 and 1.7 tiles up the figure also turns partly transparent, by at most 35 percent at
// full fade.
const char* const CharacterView::HomeShader = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float feet_y = 0.0;
uniform float tile = 64.0;
uniform vec3 spirit = vec3(0.55, 0.86, 1.0);
uniform vec3 ember = vec3(1.0, 0.84, 0.48);
varying vec2 lp;
void vertex() {
    lp = VERTEX;
}
void fragment() {
    vec4 c = COLOR;
    if (lp.y <= feet_y + 1.0 && fade > 0.0) {
        float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        float up = (feet_y - lp.y) / tile;
        float rings = pow(0.5 + 0.5 * sin(9.0 * up - 6.0 * TIME), 8.0);
        float breathe = 0.5 + 0.5 * sin(3.0 * TIME);
        vec3 col = mix(c.rgb, spirit * (0.55 + luma), 0.55 * fade) + ember * rings * 0.6 * fade
            + spirit * (0.12 + 0.12 * breathe) * fade;
        float top = smoothstep(1.1, 1.7, up);
        float a = c.a * (1.0 - 0.35 * fade * top * (0.6 + 0.4 * sin(5.0 * TIME + 10.0 * up)));
        c = vec4(col, a);
    }
    COLOR = c;
}
)";

const char* const CharacterView::StoneShader = R"(shader_type canvas_item;
uniform float amount = 0.0;
uniform float feet_y = 0.0;
uniform float tile = 64.0;
uniform vec3 stone = vec3(0.60, 0.61, 0.62);
varying vec2 lp;
void vertex() {
    lp = VERTEX;
}
void fragment() {
    vec4 c = COLOR;
    if (lp.y <= feet_y + 1.0 && amount > 0.0) {
        float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        float grain = fract(sin(dot(floor(lp * 0.75), vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
        float up = clamp((feet_y - lp.y) / (tile * 1.6), 0.0, 1.0);
        vec3 g = stone * (0.30 + 0.85 * luma) + vec3(0.07 * grain + 0.05 * up);
        c = vec4(mix(c.rgb, g, amount), c.a);
    }
    COLOR = c;
}
)";

// Even at full amount 18 percent of the original colour remains, and alpha is untouched. Heights
// are not scaled by a tile size here, which is why SetHeld sets no "tile" value.
const char* const CharacterView::PaleShader = R"(shader_type canvas_item;
uniform float amount = 0.0;
uniform float feet_y = 0.0;
uniform vec3 frost = vec3(0.86, 0.92, 1.0);
varying vec2 lp;
void vertex() {
    lp = VERTEX;
}
void fragment() {
    vec4 c = COLOR;
    if (lp.y <= feet_y + 1.0 && amount > 0.0) {
        float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        vec3 pale = mix(vec3(luma), frost * luma, 0.45) * 0.62 + vec3(0.34 + 0.035 * sin(2.2 * TIME + 0.12 * lp.y));
        c = vec4(mix(c.rgb, pale, 0.82 * amount), c.a);
    }
    COLOR = c;
}
)";

} // namespace Morvek::Game
