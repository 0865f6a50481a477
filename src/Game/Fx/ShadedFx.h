#pragma once
// A spell or world effect graphic played through the pack's enhancement shader: two animation frames
// cross-faded by a weight, shaped by the effect's own heat, embers, bloom, grade and blend. Frees itself when
// its loops are over; an endless one (loops above 65534) lives until its owner frees it.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class ShadedFx : public Node2D {
public:
    static constexpr const char* ShaderPath = "res://assets/shaders/fx_enhance.gdshader";
    static constexpr int32_t EndlessLoops = 65535; // this many or more plays until freed
    static constexpr float MissingSpeedMs = 500;
    static constexpr int32_t MissingSide = 64;       // pixels, for a graphic the table lacks

    // seed: 0..10; origin: where the tile's top-left corner lies in the node's space (callers pass (0, -64)).
    ShadedFx(const Core::Data::GfxTable& gfx, uint32_t effectId, const Core::Data::FxRecord& fx, int32_t loops, float seed,
             Vector2 origin);

    void _Ready() override;
    void _Process(double delta) override;
    void Step(double dt);

    bool Infinite() const { return _infinite; }
    int32_t Loops() const { return _loops; }
    float SpeedMs() const { return _speedMs; }
    const std::vector<int32_t>& Frames() const { return _frames; }
    ColorRect* Surface() const { return _rect; }
    const Ref<ShaderMaterial>& Mat() const { return _mat; }

private:
    bool Bind(const char* textureUniform, const char* rectUniform, int32_t graphic);
    static const Ref<Shader>& SharedShader();

    const Core::Data::GfxTable& _g;
    std::vector<int32_t> _frames;
    float _speedMs = MissingSpeedMs;
    int32_t _loops = 0;
    bool _infinite = false;
    ColorRect* _rect = nullptr;
    Ref<ShaderMaterial> _mat;
    double _ms = 0;
};

} // namespace Morvek::Game
