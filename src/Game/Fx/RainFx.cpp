/*
 * Turns the rain state into streaks, splashes and sound, all driven from Tick, which steps the
 * state first and then uses its levels for the shader, the splash plan and both beds. The splash
 * layer is created here but _Ready hangs it under the streamer, so it is held by a weak reference
 * and may be gone before this node. It is released on two paths: _ExitTree queues it when it has a
 * parent, and the destructor deletes it when it has none.
 */
#include "Game/Fx/RainFx.h"

#include <cmath>

#include "Audio/AudioSystem.h"
#include "Gfx/Px.h"
#include "Gfx/ShaderCache.h"
#include "engine/core/Variant.h"

namespace Morvek::Game {

namespace {
constexpr Color SplashColour(float alpha) { return Color(0.82f, 0.88f, 0.96f, alpha); }
constexpr float Tau = 6.28318530717958647692f;
} // namespace

// ---- SplashLayer ----

RainFx::SplashLayer::SplashLayer() {
    SetName("RainSplashes");
    _splashes.reserve(Capacity);
}

void RainFx::SplashLayer::Add(Vector2 at, bool water, float size, float angle) {
    if (_splashes.size() >= Max) return;
    _splashes.push_back({at, 0, water ? WaterLife : GroundLife, size, angle, water});
}

void RainFx::SplashLayer::Step(float dt) {
    if (_splashes.empty()) return;
    // Runs from the back so that the element moved into a freed slot has already been aged in this
    // step; going forward, it would be skipped.
    for (size_t i = _splashes.size(); i-- > 0;) {
        Splash& s = _splashes[i];
        // Removed as soon as its age would reach its life, so _Draw sees an f below 1.
        if (s.Life <= s.Age + dt) {
            s = _splashes.back(); // order does not matter; nothing shifts
            _splashes.pop_back();
        } else {
            s.Age += dt;
        }
    }
    // Also reached when the last splash has just gone, which clears it from the screen.
    QueueRedraw();
}

void RainFx::SplashLayer::_Draw() {
    for (const Splash& s : _splashes) {
        const float f = s.Age / s.Life, g = 1 - f;
        if (s.Water) {
            // The vertical scale flattens the circles into ellipses lying on the surface. At size
            // 1 the outer ring grows from 3 to 18 px while fading, and a smaller one follows after
            // a quarter of the life.
            DrawSetTransform(s.At, 0, Vector2(1, 0.45f));
            DrawArc(Vector2(), (f * 15 + 3) * s.Size, 0, Tau, 20, SplashColour(g * 0.45f), 1.4f, false);
            if (f > 0.25f)
                DrawArc(Vector2(), (3 + (f - 0.25f) * 15) * s.Size * 0.7f, 0, Tau, 16, SplashColour(g * 0.3f), 1.1f, false);
        } else {
            DrawSetTransform(s.At, 0, Vector2(1, 0.42f));
            DrawArc(Vector2(), (f * 8 + 2) * s.Size, 0, Tau, 14, SplashColour(g * 0.55f), 1.5f, false);
            // Back to an even scale, or the droplets would be flattened like the ring.
            DrawSetTransform(s.At, 0, Vector2(1, 1));
            // Height of the droplets' hop: 0 at the start, 1 at half the life and 0 again at the
            // end. At size 1 that lifts them 9 px at the top, while the three move outwards 120
            // degrees apart.
            const float h = std::sin(f * float(M_PI));
            for (int j = 0; j < 3; ++j) {
                const float a = float(j) * Tau / 3 + s.Angle;
                const Vector2 c(std::cos(a) * 10 * f * s.Size, (std::sin(a) * 4 * f - h * 9) * s.Size);
                DrawCircle(c, (1 - f * 0.5f) * s.Size * 1.6f, SplashColour(g * 0.7f));
            }
        }
    }
    DrawSetTransform(Vector2(), 0, Vector2(1, 1));
}

// ---- RainFx ----

RainFx::RainFx(FxWorld& world) : _g(world) {
    SetName("RainFx");
    _layer = new CanvasLayer();
    _layer->SetName("Rain");
    _layer->SetLayer(Layer);
    _quad = new ColorRect();
    // The overlay covers the whole view and must not catch mouse input meant for what lies below.
    _quad->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _quad->Hide();
    _splashes = new SplashLayer();
    _out = new AudioStreamPlayer();
    _out->SetName("RainOut");
    _out->SetBus(Audio::AudioSystem::SfxBus);
    _in = new AudioStreamPlayer();
    _in->SetName("RainIn");
    _in->SetBus(Audio::AudioSystem::SfxBus);
    _layer->AddChild(_quad);
    AddChild(_layer);
    AddChild(_out);
    AddChild(_in);
    _mat = Gfx::ShaderCache::Material(StreakShader);
    _quad->SetMaterial(_mat);
    _rng.Randomize();
}

RainFx::~RainFx() {
    // Never placed in a streamer: nobody else will free it.
    if (SplashLayer* splashes = _splashes.Get(); splashes && !splashes->GetParent()) delete splashes;
}

void RainFx::_Ready() {
    if (Node* streamer = _g.Streamer(); streamer && _splashes) {
        streamer->AddChild(_splashes.Get());
        // Taking the index of the entities node puts the splashes just before it, so they are
        // drawn beneath. The index means something only if both share the same parent.
        if (Node* entities = _g.Entities(); entities && entities->GetParent() == streamer)
            streamer->MoveChild(_splashes.Get(), entities->GetIndex());
    }
}

void RainFx::_ExitTree() {
    if (SplashLayer* splashes = _splashes.Get(); splashes && splashes->GetParent()) splashes->QueueFree();
}

float RainFx::Wrap(float v, float modulus) {
    // fmod keeps the sign of v, so Wrap(-10, 45056) first gives -10 and then 45046.
    float r = std::fmod(v, modulus);
    if (r < 0) r += modulus;
    // Adding the modulus to a tiny negative remainder can round up to the modulus itself, which
    // has to count as 0.
    return r >= modulus ? 0 : r;
}

void RainFx::Tick(float dt, bool dungeon, uint8_t trigger, Vector2i focus, Rect2 view, float zoom) {
    _state.Step(dt, dungeon, trigger);
    const float intensity = _state.Intensity();
    const bool shown = intensity > Core::RainState::Dry;
    _quad->SetVisible(shown);
    if (shown) {
        _quad->SetPosition(view.Position);
        _quad->SetSize(view.Size);
        _mat->SetShaderParameter("intensity", intensity);
        _mat->SetShaderParameter("view_px", view.Size);
        const Vector2 px = _g.OwnDrawnPos();
        // Following the player's drawn position, scaled by the zoom, ties the streaks to the world
        // rather than the screen. Wrapping keeps the numbers small for the shader however far the
        // player walks.
        _mat->SetShaderParameter("scroll", Vector2(Wrap(px.X * zoom, ScrollWrapX), Wrap(px.Y * zoom, ScrollWrapY)));
    }

    const Core::WorldModel* world = _g.World();
    const auto ground = [world](int32_t x, int32_t y) { return world ? world->GroundKind(Vector2i(x, y)) : 0; };
    const auto random = [this] { return _rng.Randf(); };
    // The window is centred on the player: 13 tiles to either side and 8 up and down make 27 by
    // 17.
    const auto spawns = Core::RainState::PlanSplashes(random, focus.X - WindowLeft, focus.Y - WindowUp, WindowW, WindowH,
                                                      intensity, dt, _carry, ground);
    if (SplashLayer* splashes = _splashes.Get()) {
        for (const Core::RainState::Splash& s : spawns) {
            if (splashes->Count() >= SplashLayer::Max) break;
            // Drawn into named values because C++ does not fix the order in which arguments are
            // evaluated; a seeded run would otherwise depend on the compiler.
            const float r1 = _rng.Randf(), r2 = _rng.Randf(), r3 = _rng.Randf(), r4 = _rng.Randf();
            const Vector2 at = Gfx::Px::Tile(s.X, s.Y) + Vector2(r1 * 64, r2 * 64);
            splashes->Add(at, s.Kind == GroundWater, r3 * 0.5f + 0.8f, r4 * Tau);
        }
        // Runs in dry weather too, so splashes left from the last shower still age and vanish.
        splashes->Step(dt);
    }

    Bed(_out, OutSound, intensity);
    Bed(_in, InSound, _state.IndoorLevel() * IndoorShare);
}

void RainFx::Bed(AudioStreamPlayer* player, const char* name, float level) {
    if (level <= Core::RainState::Dry) {
        if (player->Playing()) player->Stop();
        return;
    }
    if (!player->Playing()) {
        Audio::AudioSystem* audio = Audio::AudioSystem::Instance();
        // Each early return leaves the player stopped, so the next Tick comes through here again.
        if (!audio) return;
        const std::optional<std::string> key = audio->Catalog().Name(name, 0);
        if (!key) return;
        Ref<AudioStream> stream = audio->Stream(*key);
        if (!stream) return; // not loaded (yet): tried again next frame
        player->SetStream(stream);
        player->Play(0);
    }
    // 8.685889 is 20 / ln 10, which turns a linear level into decibels: 1 gives 0 dB, 0.5 about -6
    // dB. Set on every call, so the volume follows the rain as it swells and fades.
    player->SetVolumeDb(std::log(level) * 8.685889f);
}

} // namespace Morvek::Game
