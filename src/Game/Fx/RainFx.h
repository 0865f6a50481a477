#pragma once
// Rain: a full-view overlay of falling streaks drawn by one shader, small splashes on the ground and on water
// around the player, and two looping ambience beds (outdoors and under a roof) on players of their own, outside
// the sound-effect voices. Whether and how strongly it rains is the core's rain state; the game controller
// steps it once a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Models/RainState.h"
#include "Game/Fx/FxWorld.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class RainFx : public Node {
public:
    static constexpr int Layer = 5;
    static constexpr float ScrollWrapX = 45056, ScrollWrapY = 49152; // pixels; the streaks repeat within these
    static constexpr int32_t WindowW = 27, WindowH = 17;             // splash window in tiles
    static constexpr int32_t WindowLeft = 13, WindowUp = 8;          // from the player's tile to its first tile
    static constexpr int GroundWater = 2;
    static constexpr float IndoorShare = 0.8f;
    static constexpr const char* OutSound = "rain_out";
    static constexpr const char* InSound = "rain_in";

    static constexpr const char* StreakShader = R"(shader_type canvas_item;
uniform float intensity = 0.0;
uniform vec2 view_px = vec2(1280.0, 720.0);
uniform vec2 scroll = vec2(0.0);
uniform float wind = 0.16;

float hash(vec2 v) {
    return fract(sin(dot(v, vec2(127.1, 311.7))) * 43758.5453);
}

float streaks(vec2 q, float s, float speed, float d) {
    vec2 cell_size = vec2(11.0 * s, 120.0 * s);
    vec2 p = q;
    p.x += p.y * wind;
    p.y -= TIME * speed;
    vec2 cell = floor(p / cell_size);
    vec2 local = p - cell * cell_size;
    if (hash(cell) > d) {
        return 0.0;
    }
    float column = (0.15 + 0.7 * hash(cell + vec2(3.1))) * cell_size.x;
    float top = hash(cell + vec2(7.7)) * cell_size.y * 0.55;
    float len = cell_size.y * (0.22 + 0.18 * hash(cell + vec2(1.3)));
    float half_w = 0.55 * s + 0.35;
    float cover = smoothstep(half_w, 0.0, abs(local.x - column));
    float t = (local.y - top) / len;
    float inside = step(0.0, t) * step(t, 1.0);
    return cover * inside * (0.25 + 0.75 * clamp(t, 0.0, 1.0));
}

void fragment() {
    vec2 p = UV * view_px + scroll;
    float k = clamp(intensity, 0.0, 1.0);
    float density = mix(0.25, 1.0, k);
    float a = 0.50 * streaks(p, 1.7, 1700.0, 0.42 * density)
            + 0.36 * streaks(p + vec2(37.0, 11.0), 1.05, 1250.0, 0.55 * density)
            + 0.22 * streaks(p + vec2(13.0, 71.0), 0.65, 900.0, 0.65 * density);
    a *= k;
    float alpha = clamp(0.20 * k + a, 0.0, 0.8);
    vec3 col = mix(vec3(0.05, 0.07, 0.11), vec3(0.80, 0.86, 0.94), clamp(a / max(alpha, 0.001), 0.0, 1.0));
    COLOR = vec4(col, alpha);
}
)";

    // Splashes are plain records drawn by one node inside the world (above the ground, below the characters).
    class SplashLayer : public Node2D {
    public:
        static constexpr size_t Capacity = 256;
        static constexpr size_t Max = 400;
        static constexpr float WaterLife = 0.75f, GroundLife = 0.34f; // seconds

        struct Splash {
            Vector2 At;
            float Age = 0, Life = 0, Size = 1, Angle = 0;
            bool Water = false;
        };

        SplashLayer();
        // Nothing when Max splashes live already.
        void Add(Vector2 at, bool water, float size, float angle);
        void Step(float dt);
        size_t Count() const { return _splashes.size(); }
        const std::vector<Splash>& Splashes() const { return _splashes; }

    protected:
        void _Draw() override;

    private:
        std::vector<Splash> _splashes;
    };

    explicit RainFx(FxWorld& world);
    ~RainFx() override;

    void _Ready() override;
    void _ExitTree() override;

    // dt in seconds; trigger of the player's tile; view in screen pixels (the play area); zoom of the camera.
    void Tick(float dt, bool dungeon, uint8_t trigger, Vector2i focus, Rect2 view, float zoom);

    // Pictures and tests that must come out the same every time.
    void SeedForTests(uint64_t seed) { _rng.SetSeed(seed); }

    Core::RainState& State() { return _state; }
    const Core::RainState& State() const { return _state; }
    bool ShownForTests() const { return _quad->Visible(); }
    size_t SplashesForTests() const { return _splashes ? _splashes->Count() : 0; }
    SplashLayer* SplashesNodeForTests() const { return _splashes.Get(); }
    AudioStreamPlayer* BedForTests(bool indoor) const { return indoor ? _in : _out; }
    ColorRect* OverlayForTests() const { return _quad; }

private:
    void Bed(AudioStreamPlayer* player, const char* name, float level);
    static float Wrap(float v, float modulus);

    FxWorld& _g;
    CanvasLayer* _layer = nullptr;
    ColorRect* _quad = nullptr;
    Ref<ShaderMaterial> _mat;
    WeakRef<SplashLayer> _splashes; // lives in the world streamer, not under this node
    AudioStreamPlayer* _out = nullptr;
    AudioStreamPlayer* _in = nullptr;
    RandomNumberGenerator _rng;
    Core::RainState _state;
    float _carry = 0;
};

} // namespace Morvek::Game
