#pragma once
// The diorama behind the character screens: the world around a character's place, streamed live into an
// off-screen viewport and shown through a lens shader that keeps the area around the figure sharp and
// candle-lit while it blurs and darkens the rest. Asking for another place fades the old one out, builds a
// streamer for the new one and fades it in once its area is built (or after a timeout). Main thread only.
#include <cstdint>
#include <memory>

#include "Morvek.h"
#include "UI/Kit/OffscreenWorld.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace engine {
class Camera2D;
class SubViewport;
class TextureRect;
} // namespace engine

namespace Morvek::App {
class GameData;
}
namespace Morvek::World {
class WorldStreamer;
}

namespace Morvek::UI {

class PlaceStage : public Control {
public:
    static constexpr float GameScale = 0.641026f; // the game camera's zoom
    static constexpr float TilePx = 64 * GameScale;
    static constexpr float FadeIn = 0.45f;        // seconds of a full fade-in
    static constexpr float FadeOut = 0.14f;       // seconds of a full fade-out
    static constexpr double TimeoutSec = 12;      // a place is shown after this even if not fully built
    static constexpr int MaxWidth = OffscreenWorld::MaxWidth;
    static constexpr int ReadyFrames = 3;         // frames in a row the area must be ready

    static constexpr const char* Code = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float reveal = 0.0;
uniform vec4 lens = vec4(0.25, 0.2, 0.75, 0.7);
uniform vec2 focus = vec2(0.5, 0.5);
uniform vec2 texel = vec2(0.0008, 0.0014);
void fragment() {
    vec2 o = max(lens.xy - UV, UV - lens.zw);
    float outside = step(0.0, max(o.x, o.y));
    float blur = outside * (1.0 - reveal);
    vec4 px = texture(TEXTURE, UV);
    if (blur > 0.01) {
        // A golden-angle disc up to ten pixels wide.
        vec4 acc = px;
        for (int i = 0; i < 20; i++) {
            float a = float(i) * 2.39996;
            float r = sqrt((float(i) + 0.5) / 20.0) * 10.0 * blur;
            acc += texture(TEXTURE, UV + vec2(cos(a), sin(a)) * r * texel);
        }
        px = acc / 21.0;
    }
    float l = dot(px.rgb, vec3(0.299, 0.587, 0.114));
    vec3 far = mix(px.rgb, vec3(l), 0.45) * vec3(1.0, 0.9, 0.78) * 0.36;
    vec2 size = max(lens.zw - lens.xy, vec2(0.0001));
    vec2 q = (UV - focus) / size;
    float pool = 1.0 - smoothstep(0.10, 0.70, length(q * vec2(1.0, 1.35)));
    vec2 e = min(UV - lens.xy, lens.zw - UV) / size;
    float edge = smoothstep(0.0, 0.16, min(e.x, e.y * 1.6));
    vec3 near = mix(px.rgb, vec3(l), 0.10) * vec3(1.04, 0.97, 0.88) * (0.64 + 0.48 * pool) * mix(0.42, 1.0, edge);
    COLOR = vec4(mix(mix(near, far, outside), px.rgb, reveal), px.a * fade);
}
)";

    explicit PlaceStage(std::shared_ptr<const App::GameData> data);

    // Asks for a place; the next frames fade over to it.
    void Show(uint16_t map, int32_t x, int32_t y);
    bool Showing(uint16_t map, int32_t x, int32_t y) const;
    bool Known(uint16_t map) const;
    bool HasPlace() const { return _wanted.Set && Known(_wanted.Map); }
    bool IsReady() const { return _built && _shown == _wanted; }
    float Shown() const;
    int32_t BuiltChunks() const;

    Vector2 FocusPoint() const { return _focus; }
    void SetFocusPoint(Vector2 focus);
    Rect2 Lens() const { return _lens; }
    void SetLens(Rect2 lens);
    float Reveal() const { return _reveal; }
    void SetReveal(float reveal);

    // Re-size the viewport to the screen's physical resolution and re-point the camera.
    void Fit();
    void Aim();

    // What the stage is made of, for the screens' tests and the benchmark.
    engine::SubViewport* View() const { return _vp; }
    engine::Camera2D* Camera() const { return _camera; }
    World::WorldStreamer* Streamer() const { return _streamer; }
    const Ref<ShaderMaterial>& Material() const { return _material; }
    float Stretch() const { return _stretch; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    struct Place {
        bool Set = false;
        uint16_t Map = 0;
        int32_t X = 0, Y = 0;
        bool operator==(const Place& o) const { return Set == o.Set && (!Set || (Map == o.Map && X == o.X && Y == o.Y)); }
    };
    void Swap();
    void ShowRoofs();

    std::shared_ptr<const App::GameData> _data;
    Ref<ShaderMaterial> _material;
    engine::TextureRect* _view;
    engine::SubViewport* _vp = nullptr;
    engine::Camera2D* _camera = nullptr;
    World::WorldStreamer* _streamer = nullptr;
    Place _wanted, _shown;
    int32_t _wx = 0, _wy = 0;
    bool _built = true; // nothing wanted: nothing to build
    double _loadTime = 0;
    int32_t _readyCount = 0;
    float _fade = 0;
    float _reveal = 0;
    Vector2 _focus;
    Rect2 _lens;
    float _stretch = 1;
};

} // namespace Morvek::UI
