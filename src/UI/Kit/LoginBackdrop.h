#pragma once
// The moving picture behind the login screen: the real world streamed into an off-screen viewport, seen
// through a camera gliding along a tour of places, each faded in once its area is built and faded out before
// the next. A shader softens and darkens it toward the screen's border. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Core/Models/TourOrder.h"
#include "Core/Models/TourStop.h"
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

class LoginBackdrop : public Control {
public:
    static constexpr float FadeSecs = 1.4f;    // seconds of a full fade
    static constexpr double TimeoutSec = 10;   // a stop is shown after this even if not fully built
    static constexpr int MaxWidth = OffscreenWorld::MaxWidth;
    static constexpr float SpanPx = 1664;      // world pixels across the picture (26 tiles)
    static constexpr int ReadyFrames = 3;

    static constexpr const char* Code = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float light = 0.74;
uniform vec2 texel = vec2(0.0008, 0.0014);
void fragment() {
    vec2 c = SCREEN_UV - vec2(0.5);
    float box = max(abs(c.x), abs(c.y)) * 2.0;
    float radial = length(c) * 2.0;
    float edge = max(smoothstep(0.66, 1.0, box), smoothstep(0.95, 1.40, radial));
    // The blur grows toward the border.
    float r = 7.0 * smoothstep(0.40, 1.0, box);
    vec4 px = texture(TEXTURE, UV);
    for (int i = 0; i < 12; i++) {
        float a = float(i) * 2.39996;
        float d = sqrt((float(i) + 0.5) / 12.0) * r;
        px += texture(TEXTURE, UV + vec2(cos(a), sin(a)) * d * texel);
    }
    px = px / 13.0;
    float l = dot(px.rgb, vec3(0.299, 0.587, 0.114));
    vec3 col = mix(px.rgb, vec3(l), 0.22) * vec3(1.05, 0.98, 0.88) * light;
    COLOR = vec4(col, px.a * (1.0 - edge) * fade);
}
)";

    // The tour over every stop of the static list whose map the world layout has.
    explicit LoginBackdrop(std::shared_ptr<const App::GameData> data);
    // The same over a list of one's own (the tests); a seed fixes the shuffle.
    LoginBackdrop(std::shared_ptr<const App::GameData> data, std::span<const Core::TourStop> stops,
                  std::optional<uint64_t> seed);

    int32_t TourCount() const { return int32_t(_tours.size()); }

    void FitViewport();
    void StartNext();
    void MoveCamera();

    // The current stop and its state, for the tests and the gallery.
    const Core::TourStop& Stop() const { return _tour; }
    bool IsShowing() const { return _showing; }
    float TourTime() const { return _time; }
    float Shown() const { return OffscreenWorld::Ease(_fade); }
    engine::SubViewport* View() const { return _vp; }
    engine::Camera2D* Camera() const { return _camera; }
    World::WorldStreamer* Streamer() const { return _streamer; }
    const Ref<ShaderMaterial>& Material() const { return _material; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    std::shared_ptr<const App::GameData> _data;
    std::vector<Core::TourStop> _tours;
    Core::TourOrder _order;
    Ref<ShaderMaterial> _material;
    engine::TextureRect* _view;
    engine::SubViewport* _vp = nullptr;
    engine::Camera2D* _camera = nullptr;
    World::WorldStreamer* _streamer = nullptr;
    Core::TourStop _tour;
    int32_t _wx = 0, _wy = 0;
    bool _showing = false;
    double _settle = 0;
    int32_t _readyCount = 0;
    float _time = 0;
    float _fade = 0;
};

} // namespace Morvek::UI
