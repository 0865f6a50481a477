/*
 * Builds one square per starting spot and one title per arena when the node becomes ready, then
 * places and animates those on the viewer's map each frame. _Ready fills two lists with plain
 * pointers to the child nodes and a copy of their map cells, and _Process works from these lists
 * without going back to the arenas. Two callbacks supply the viewer's map and whether a cell is
 * occupied; either may be empty, which counts as map 0 or as a free cell.
 */
#include "World/BattleSpots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Gfx/Px.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/core/Variant.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::World {

namespace {
// Missing shader files are no error: spots and titles then show without the effect.
Ref<Shader> LoadShader(const char* path) {
    if (!ResourceLoader::Exists(path)) return nullptr;
    return ResourceLoader::Load<Shader>(path, ResourceLoader::CacheMode::Reuse);
}

// One settings object serves all the titles, so a change to it shows on each of them.
Ref<LabelSettings> TitleLook() {
    auto look = MakeRef<LabelSettings>();
    look->SetFont(UI::MorvekTheme::Fonts::Title());
    look->SetFontSize(BattleSpots::TitleFontSize);
    look->SetFontColor(UI::MorvekTheme::Palette::GoldHi);
    look->SetOutlineSize(16);
    look->SetOutlineColor(Color(0.07f, 0.04f, 0.02f, 0.95f));
    look->SetShadowSize(22);
    look->SetShadowColor(Color(1.0f, 0.7f, 0.25f, 0.35f));
    // With no offset the shadow spreads evenly around the letters and reads as a glow.
    look->SetShadowOffset({0, 0});
    return look;
}
} // namespace

// Members initialise in declaration order, so _maps can read _config only while _config stays
// declared before it.
BattleSpots::BattleSpots(const Core::Data::BattleConfig& config, const Core::Data::WorldLayout& layout, CurrentMap map, Taken taken)
    : _config(config), _layout(&layout), _map(std::move(map)), _taken(std::move(taken)), _maps(_config.ArenaMaps()) {
    SetName("BattleSpots");
    SetZIndex(1);
}

void BattleSpots::_Ready() {
    const Ref<Shader> spotShader = LoadShader(SpotShaderPath);
    const Ref<Shader> labelShader = LoadShader(LabelShaderPath);
    int c = 0;  // spots so far, over the whole configuration
    const Ref<LabelSettings> look = TitleLook();
    for (const Core::Data::Arena& arena : _config.Arenas) {
        for (int team = 0; team < 2; ++team) {
            const Color color = team == 0 ? Red : Blue;
            for (const Core::Data::CellXY& cell : arena.Spots[size_t(team)]) {
                auto* square = new ColorRect();
                square->SetSize({SpotSide, SpotSide});
                square->SetMouseFilter(Control::MouseFilterEnum::Ignore);
                // Each square needs its own material because the phase and the taken value differ
                // by spot; a shared one would light them all together.
                Ref<ShaderMaterial> material;
                if (spotShader) {
                    material = MakeRef<ShaderMaterial>();
                    material->SetShader(spotShader);
                    material->SetShaderParameter("team_color", Variant(color));
                    material->SetShaderParameter("phase", Variant(double(float(c) * SpotPhaseStep)));
                    square->SetColor(color);
                    square->SetMaterial(material);
                } else {
                    square->SetColor(Color(color, PlainAlpha));
                }
                ++c;
                AddChild(square);
                _spots.push_back({square, material, cell.X, cell.Y, 0, arena.Map});
            }
        }

        auto* title = new Label();
        title->SetText(std::to_string(arena.TeamSize) + " VS " + std::to_string(arena.TeamSize));
        title->SetHorizontalAlignment(HorizontalAlignment::Center);
        title->SetVerticalAlignment(VerticalAlignment::Center);
        title->SetMouseFilter(Control::MouseFilterEnum::Ignore);
        title->SetLabelSettings(look);
        // Set before the shader's width parameter reads the size below, which would otherwise get
        // an earlier value.
        title->SetSize(TitleSize);
        if (labelShader) {
            auto material = MakeRef<ShaderMaterial>();
            material->SetShader(labelShader);
            material->SetShaderParameter("width", Variant(double(title->Size().X)));
            // c already includes this arena's spots: with six per arena, the first title gets 5.4
            // and the second 10.8.
            material->SetShaderParameter("phase", Variant(double(float(c) * TitlePhaseStep)));
            title->SetMaterial(material);
        }
        AddChild(title);
        _labels.push_back({title, arena.TitleX, arena.TitleY, arena.Map});
    }
}

void BattleSpots::_Process(double delta) {
    const uint16_t m = _map ? _map() : 0;
    const bool shown = _config.Count != 0 && _maps.count(m) != 0;
    SetVisible(shown);
    // Nothing below runs while hidden, so each Lit value stays where it was and its fade resumes
    // from there.
    if (!shown) return;

    // Share of the remaining distance covered this frame. At 60 frames per second it is 0.1, so a
    // newly taken spot goes 0, 0.1, 0.19. A half-second frame would give 3, and the cap makes it
    // land on the target instead of overshooting.
    const float step = std::min(1.0f, float(delta) * LitRate);
    for (Spot& spot : _spots) {
        const bool here = spot.Map == m;
        spot.Square->SetVisible(here);
        if (!here) continue;
        const Core::Data::WorldTile tile = _layout->MapToWorld(spot.Map, spot.X, spot.Y);
        const Vector2 p = Gfx::Px::Tile(tile.X, tile.Y);
        const Vector2 size = spot.Square->Size();
        // Centres the square on its 64-pixel tile: with a side of 134.4 it starts 35.2 pixels left
        // of and above the tile's own position.
        spot.Square->SetPosition({p.X + 32 - size.X / 2, p.Y + 32 - size.Y / 2});
        const float target = _taken && _taken(spot.Map, spot.X, spot.Y) ? 1.0f : 0.0f;
        spot.Lit += (target - spot.Lit) * step;
        if (spot.Material) spot.Material->SetShaderParameter("taken", Variant(double(spot.Lit)));
    }

    const double seconds = double(Time::GetTicksMsec()) / 1000.0;
    for (size_t i = 0; i < _labels.size(); ++i) {
        Title& title = _labels[i];
        const bool here = title.Map == m;
        title.Text->SetVisible(here);
        if (!here) continue;
        // MapToWorld takes whole cells, so the fraction is split off and added back in pixels:
        // 10.5 becomes cell 10 plus 32 pixels. Rounding down keeps the fraction from going
        // negative, so -0.25 gives cell -1 plus 48 pixels.
        const double fx = std::floor(title.X), fy = std::floor(title.Y);
        const Core::Data::WorldTile tile = _layout->MapToWorld(title.Map, int32_t(fx), int32_t(fy));
        const Vector2 p = Gfx::Px::Tile(tile.X, tile.Y);
        const Vector2 point(p.X + float((title.X - fx) * 64), p.Y + float((title.Y - fy) * 64));
        const Vector2 size = title.Text->Size();
        // Swings 3 pixels up and down about every 3.9 seconds; adding the index sets neighbouring
        // titles one radian apart.
        const float bob = TitleBob * float(std::sin(seconds * TitleBobSpeed + double(i)));
        title.Text->SetPosition({point.X + 32 - size.X / 2, point.Y + 32 - size.Y / 2 + bob});
    }
}

} // namespace Morvek::World
