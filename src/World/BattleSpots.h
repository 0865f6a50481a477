#pragma once
// The arenas' starting spots, each team in its colour and lit while somebody stands on one, and over each
// arena a floating title with the fighters per side ("3 VS 3"). Shown only while the viewer is on an arena map.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "Core/Data/BattleConfig.h"
#include "Core/Data/WorldLayout.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"

namespace engine {
class ColorRect;
class Label;
class Shader;
class ShaderMaterial;
} // namespace engine

namespace Morvek::World {

class BattleSpots : public Node2D {
public:
    static constexpr Color Red = Color8(0xff, 0x3c, 0xbe);   // team 1
    static constexpr Color Blue = Color8(0x14, 0xdc, 0xaa);  // team 2
    static constexpr float SpotTiles = 2.1f;                 // side of a spot
    static constexpr float SpotSide = SpotTiles * 64;        // 134.4 pixels
    static constexpr float PlainAlpha = 0.35f;               // a spot without its shader: a translucent square
    static constexpr float LitRate = 6;                      // per second, toward lit or dark
    static constexpr Vector2 TitleSize{320, 102.4f};
    static constexpr int TitleFontSize = 64;
    static constexpr float TitleBob = 3;       // pixels
    static constexpr float TitleBobSpeed = 1.6f;  // radians per second
    static constexpr float SpotPhaseStep = 0.37f;
    static constexpr float TitlePhaseStep = 0.9f;
    static constexpr const char* LabelShaderPath = "res://assets/shaders/battle_label.gdshader";
    static constexpr const char* SpotShaderPath = "res://assets/shaders/battle_spot.gdshader";

    using CurrentMap = std::function<uint16_t()>;
    // Whether a character stands on that cell of that map.
    using Taken = std::function<bool(uint16_t map, int32_t x, int32_t y)>;

    // The layout must outlive the node; the configuration is copied.
    BattleSpots(const Core::Data::BattleConfig& config, const Core::Data::WorldLayout& layout, CurrentMap map, Taken taken);

    struct Spot {
        ColorRect* Square;
        Ref<ShaderMaterial> Material;  // null without the spot shader
        int32_t X, Y;
        float Lit;  // 0..1
        uint16_t Map;
    };
    struct Title {
        Label* Text;
        double X, Y;  // map cells, fractional
        uint16_t Map;
    };
    const std::vector<Spot>& SpotsForTests() const { return _spots; }
    const std::vector<Title>& TitlesForTests() const { return _labels; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Core::Data::BattleConfig _config;
    const Core::Data::WorldLayout* _layout;
    CurrentMap _map;
    Taken _taken;
    std::set<uint16_t> _maps;
    std::vector<Spot> _spots;
    std::vector<Title> _labels;
};

} // namespace Morvek::World
