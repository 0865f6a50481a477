/*
 * Advances the spectate director once a frame and turns its state into picture and sound. _Process
 * feeds it the tick time and area readiness, plays a pending sound cue, then passes its alphas to
 * the visibility flags, the backdrop shader and the logo layer. The logo layer keeps its own
 * clock, which runs only while the curtain shows and drives pulse, sway and shine.
 */
#include "UI/Kit/SpectateCurtain.h"

#include "Audio/AudioSystem.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/resources/Shader.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

namespace {

// A material over the shader file; without the file it has no shader and the item draws unshaded.
Ref<ShaderMaterial> MaterialFor(const char* path) {
    auto mat = MakeRef<ShaderMaterial>();
    if (ResourceLoader::Exists(path)) mat->SetShader(ResourceLoader::Load<Shader>(path));
    return mat;
}

} // namespace

SpectateCurtain::LogoLayer::LogoLayer(Core::SpectateDirector& director) : _director(director) {
    if (ResourceLoader::Exists(LogoPath)) _tex = ResourceLoader::Load<Texture2D>(LogoPath);
    _mat = MaterialFor(LogoShader);
    _mat->SetShaderParameter("shine_color", P::GoldHi);
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetMaterial(_mat);
}

float SpectateCurtain::LogoLayer::Sweep() const {
    // fmod keeps the sign, so before SweepStart the phase is negative and would pass the length
    // test; the check on _t rules that out. At 7.0 s the phase is 0.8 and the sweep 0.44; from 3.0
    // s to 6.2 s the result is -1.
    const double phase = std::fmod(_t - SweepStart, SweepEvery);
    return _t > SweepStart && phase < SweepSeconds ? float(phase / SweepSeconds) : -1.0f;
}

void SpectateCurtain::LogoLayer::Tick(double dt) {
    _t += dt;
    _mat->SetShaderParameter("sweep", Sweep());
    // Size and sway are computed in _Draw, so each tick has to ask for a new one.
    QueueRedraw();
}

float SpectateCurtain::LogoLayer::BaseWidth() const {
    // At scale 1 a layer 1000 pixels wide gives 620; from about 1162 pixels the cap of 720 holds.
    return std::min(MaxWidth, Size().X * WidthShare) * _director.LogoScale();
}

void SpectateCurtain::LogoLayer::_Draw() {
    // The height below is divided by the texture width, so an absent or zero-width texture must
    // stop here.
    if (!_tex || _tex->GetWidth() <= 0) return;
    const float t = float(_t);
    const float pulse = std::sin(t * 1.1f);
    // Moves the origin to the layer's centre, so the logo turns about its own middle. It bobs by
    // up to 5 pixels and tilts by up to 0.35 degrees.
    DrawSetTransform(Size() / 2 + Vector2(0, std::sin(t * 0.9f) * 5), std::sin(t * 0.55f) * 0.0061086523f);
    const float w = BaseWidth() * (1 + pulse * 0.012f);
    const float h = w * float(_tex->GetHeight()) / float(_tex->GetWidth());
    DrawTextureRect(_tex, Rect2(-w / 2, -h / 2, w, h), false, Color(1, 1, 1, _director.LogoAlpha()));
    DrawSetTransform({0, 0});
}

SpectateCurtain::SpectateCurtain(Core::SpectateDirector& director, std::function<bool()> areaReady)
    : _director(director), _areaReady(std::move(areaReady)) {
    _backdrop = new ColorRect();
    _backdrop->SetMouseFilter(MouseFilterEnum::Ignore);
    _backdrop->SetColor(Color::White());
    _backdrop->SetAnchorsPreset(LayoutPreset::FullRect);
    _bgMat = MaterialFor(BackdropShader);
    _bgMat->SetShaderParameter("base_color", MorvekTheme::BgSolid);
    _bgMat->SetShaderParameter("smoke_color", P::Steel);
    _bgMat->SetShaderParameter("glow_color", P::Candle);
    _bgMat->SetShaderParameter("ember_color", P::WaxHi);
    _backdrop->SetMaterial(_bgMat);
    _logo = new LogoLayer(director);
    _logo->SetAnchorsPreset(LayoutPreset::FullRect);
    SetMouseFilter(MouseFilterEnum::Ignore);
    Hide();
    // The backdrop goes in first so that the logo lies over it.
    AddChild(_backdrop);
    AddChild(_logo);
}

void SpectateCurtain::_Process(double delta) {
    // Runs while hidden too, since only the director can tell when the curtain must appear. An
    // empty predicate counts as not ready.
    _director.Update(Time::GetTicksMsec(), _areaReady && _areaReady());
    if (_director.SoundCue()) {
        // Cleared even when there is no audio system, so the cue can't sound late.
        _director.ClearSoundCue();
        if (auto* audio = Audio::AudioSystem::Instance()) audio->CurtainSound();
    }
    const bool show = _director.CurtainAlpha() > 0 || _director.LogoAlpha() > 0;
    // Visible() still holds the previous frame's state here, so this must come before SetVisible.
    if (show || Visible()) QueueRedraw();
    SetVisible(show);
    // Beyond this point nothing runs while hidden, so the logo clock pauses and later goes on from
    // the same time.
    if (!show) return;
    _backdrop->SetVisible(_director.BackdropFade() > 0);
    _bgMat->SetShaderParameter("fade", _director.BackdropFade());
    _bgMat->SetShaderParameter("rect_size", Size());
    _logo->SetVisible(_director.LogoAlpha() > 0);
    _logo->Tick(delta);
}

void SpectateCurtain::_Draw() {
    DrawRect(Rect2({0, 0}, Size()), Color(MorvekTheme::BgSolid, _director.CurtainAlpha()));
}

}
