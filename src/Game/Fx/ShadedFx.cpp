/*
 * Plays an effect's frames on one rectangle whose shader mixes two frames at a time. The
 * constructor settles the frame list, cycle length, loop count and size; Step then turns the
 * elapsed time into a pair of frames and a weight, and binds both textures. The Shader is shared
 * by all instances, but each has a material of its own, so their parameters stay apart.
 */
#include "Game/Fx/ShadedFx.h"

#include <algorithm>

#include "Core/Models/EffectMath.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/TextureStore.h"
#include "engine/core/GD.h"
#include "engine/core/Variant.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::Game {

using Core::EffectMath;

const Ref<Shader>& ShadedFx::SharedShader() {
    // Loaded on first use and kept for the whole run. A failed load is kept as well, so the error
    // is reported once and not tried again.
    static const Ref<Shader> shader = [] {
        auto s = ResourceLoader::Load<Shader>(ShaderPath, ResourceLoader::CacheMode::Reuse);
        if (!s) GD::PushError(std::string("[fx] cannot load ") + ShaderPath + "; shaded effects stay hidden");
        return s;
    }();
    return shader;
}

ShadedFx::ShadedFx(const Core::Data::GfxTable& gfx, uint32_t effectId, const Core::Data::FxRecord& fx, int32_t loops,
                   float seed, Vector2 origin)
    : _g(gfx) {
    SetName("Fx" + std::to_string(effectId));
    const Core::Data::GfxRecord* g = _g.Get(fx.Gfx);
    // A graphic without frames stands in as its own single frame, so _frames is never empty and
    // _frames[0] is valid below.
    if (g && !g->Frames.empty()) _frames = g->Frames;
    else _frames = {fx.Gfx};
    // One whole cycle lasts at least 1 ms, so a record with speed 0 cannot give a cycle without
    // length.
    _speedMs = std::max(1.0f, g ? g->Speed : MissingSpeedMs);
    _infinite = loops >= EndlessLoops;
    _loops = _infinite ? 0 : loops;

    const Core::Data::GfxRecord* first = _g.Get(_frames[0]);
    const int32_t w = first ? first->Width : MissingSide, h = first ? first->Height : MissingSide;
    const int32_t pad = EffectMath::ShadedMargin(w, h);

    _rect = new ColorRect();
    // The margin is added on both sides here and taken off the position below, so the graphic
    // itself stays where it would be without one.
    _rect->SetSize(Vector2(float(w + 2 * pad), float(h + 2 * pad)));
    // Stands centred on the tile's bottom edge, as the plain sprite would draw it.
    _rect->SetPosition(origin + Vector2(float((64 - w) / 2 + fx.OffsetX - pad), float((64 - h) + fx.OffsetY - pad)));
    _rect->SetColor(Color::White());
    _rect->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _rect->Hide();
    _mat = MakeRef<ShaderMaterial>();
    _mat->SetShader(SharedShader());
    _rect->SetMaterial(_mat);

    const auto tuning = EffectMath::ShadedTuning(int32_t(effectId));
    // Matched to the tuning values by position, so the order must agree with ShadedTuning and
    // there must be a name for every value.
    const char* names[] = {"heat", "embers", "bloom", "grade", "blend"};
    for (size_t i = 0; i < tuning.size(); ++i) _mat->SetShaderParameter(names[i], tuning[i]);
    _mat->SetShaderParameter("size", _rect->Size());
    _mat->SetShaderParameter("frame", Vector2(float(w), float(h)));
    _mat->SetShaderParameter("seed", seed);

    AddChild(_rect);
    for (int32_t frame : _frames) Gfx::GfxDraw::Ensure(_g, frame);
}

// Picks and binds the first frames before any time has passed.
void ShadedFx::_Ready() { Step(0); }

void ShadedFx::_Process(double delta) { Step(delta); }

void ShadedFx::Step(double dt) {
    _ms += dt * 1000;
    if (EffectMath::ShadedEnded(_ms, _speedMs, _loops, _infinite)) {
        QueueFree();
        return;
    }
    // With a cycle of 800 ms and 2 loops, the frames wrap until 1600 ms; at 1700 ms the closing
    // cycle is 100 ms in. The loops therefore come before that last pass, and with 0 loops it
    // starts at once.
    const bool wrap = _infinite || _ms < double(_speedMs) * _loops;
    // The last cycle plays through to its last frame and holds there, without blending back to the first.
    const double at = wrap ? _ms : _ms - double(_speedMs) * _loops;
    const EffectMath::FramePair pair = EffectMath::ShadedFrames(at, _speedMs, int32_t(_frames.size()), wrap);
    // Both binds run before the results are combined, so two missing pages are requested in the
    // same frame.
    const bool okA = Bind("tex_a", "rect_a", _frames[size_t(pair.A)]);
    const bool okB = Bind("tex_b", "rect_b", _frames[size_t(pair.B)]);
    _mat->SetShaderParameter("mix_ab", pair.Weight);
    // Without the shader the surface would be a plain white box.
    _rect->SetVisible(okA && okB && SharedShader());
}

bool ShadedFx::Bind(const char* textureUniform, const char* rectUniform, int32_t graphic) {
    const Core::Data::GfxRecord* record = _g.Get(graphic);
    if (!record || record->Page == 0) return false;
    const Ref<Texture2D> texture = Gfx::TextureStore::Get(record->Page);
    if (!texture) {
        // The page is requested and the rectangle stays hidden; the next Step looks again, while
        // the effect's time keeps running.
        Gfx::TextureStore::Ensure(record->Page);
        return false;
    }
    const auto tw = float(texture->GetWidth()), th = float(texture->GetHeight());
    _mat->SetShaderParameter(textureUniform, texture);
    // Pixel positions become fractions of the page: X 64 on a page 256 wide gives 0.25.
    _mat->SetShaderParameter(rectUniform, Variant(Rect2(float(record->X) / tw, float(record->Y) / th,
                                                        float(record->Width) / tw, float(record->Height) / th)));
    return true;
}

} // namespace Morvek::Game
