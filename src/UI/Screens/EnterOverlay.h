#pragma once
// The passage from the character screens into the world: the current frame freezes, zooms and blurs
// toward the chosen character, floods with forge light from it, holds (cooling to embers on a slow load)
// until the game is ready, then opens a hole from the character through which the game shows.
#include <functional>

#include "App/ShellParts.h"
#include "Core/Models/EnterTimeline.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Image.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::UI {

class EnterOverlay : public CanvasLayer, public App::EnterOverlayHooks {
public:
    static constexpr int LayerIndex = 100;
    static constexpr float EdgeMix = 0.35f; // of the way from wax to bright wax
    static constexpr const char* Code = R"(shader_type canvas_item;
uniform vec2 center = vec2(0.5, 0.5);
uniform float aspect = 1.7778;
uniform float max_r = 1.2;
uniform float zoom = 1.0;
uniform float blur = 0.0;
uniform float flash = 0.0;
uniform float dim = 0.0;
uniform float open = 0.0;
uniform vec3 c_core = vec3(1.0, 0.886, 0.706);
uniform vec3 c_mid = vec3(1.0, 0.722, 0.467);
uniform vec3 c_edge = vec3(0.42, 0.11, 0.08);
uniform vec3 c_iron = vec3(0.078, 0.075, 0.078);
uniform vec3 c_coal = vec3(0.051, 0.039, 0.031);
void fragment() {
    // The frame pulled toward the character, blurred along the rays from it.
    vec2 uv = center + (UV - center) / zoom;
    vec3 acc = vec3(0.0);
    for (int i = 0; i < 12; i++) {
        acc += texture(TEXTURE, uv + (center - uv) * blur * 0.12 * float(i) / 11.0).rgb;
    }
    vec3 blurred = acc / 12.0;
    float d = length((UV - center) * vec2(aspect, 1.0));
    float core = 1.0 - smoothstep(0.0, 0.9, d);
    // Light born on the character, spreading outwards.
    float fl = clamp(flash * (1.0 + 0.7 * max_r) - 0.7 * d, 0.0, 1.0);
    float t = d / max_r;
    vec3 light = mix(c_core, c_mid, smoothstep(0.0, 0.35, t));
    light = mix(light, c_edge, smoothstep(0.3, 0.75, t));
    light = mix(light, c_iron, smoothstep(0.7, 1.05, t));
    vec3 col = mix(blurred * (1.0 + blur * 0.35 * core), light, fl);
    // A slow load cools the light to embers.
    vec3 coal = mix(c_coal, c_edge * 0.8, core * core);
    col = mix(col, coal, dim * fl);
    // The opening: transparent inside a growing circle, with a glowing rim.
    float r = open * (max_r + 0.6);
    float alpha = smoothstep(r - 0.6, r, d);
    float rim = clamp(1.0 - abs(d - (r - 0.3)) / 0.3, 0.0, 1.0) * step(0.001, open) * (1.0 - open);
    col += c_mid * rim * 0.45;
    COLOR = vec4(col, alpha);
}
)";

    EnterOverlay();
    ~EnterOverlay() override;

    // Asked every active frame whether the game may be revealed.
    std::function<bool()> GameReady;
    bool Active() const override { return _timeline.Active(); }
    void SetGameReady(std::function<bool()> ready) override { GameReady = std::move(ready); }

    // How long the passage waits for the game before it asks the screen that began it whether to give up.
    static constexpr double AnswerWaitSeconds = 20;
    // What the screen that gave up says.
    static constexpr const char* NoAnswerText = "El servidor no respondió. Probá entrar de nuevo.";

    // Starts the passage toward `focus` (viewport pixels). A failed capture or an empty view starts nothing;
    // while active it restarts the pacing over the frame already frozen. `giveUp` is asked once, after
    // AnswerWaitSeconds without a ready game: true (the server never answered, the screen takes over again) ends
    // the passage at once; false (a game is there, still loading) keeps holding.
    void Begin(Vector2 focus, std::function<bool()> giveUp = {});
    void Cancel();

    // The distance from `centre` (0..1 in both axes) to the farthest corner, in aspect space.
    static float MaxRadius(Vector2 centre, float aspect);

    const Core::EnterTimeline& Timeline() const { return _timeline; }
    Control* RootForTests() const { return _root; }
    TextureRect* FrameForTests() const { return _frame; }
    const Ref<ShaderMaterial>& MaterialForTests() const { return _mat; }
    // Stands in for the viewport's picture in tests that draw nothing.
    static inline std::function<Ref<Image>()> CaptureForTests;

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void Apply();
    Ref<Image> Capture();

    Core::EnterTimeline _timeline;
    std::function<bool()> _giveUp;
    double _waited = 0; // seconds active without a ready game
    Ref<ShaderMaterial> _mat;
    Control* _root;
    TextureRect* _frame;
    bool _built = false;
};

} // namespace Morvek::UI
