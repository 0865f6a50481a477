#pragma once
// The ambient particles of the world near the player: one emitter node per source tile (the maps' particle
// sources and lit campfires) inside a window around the player's tile, at most 96. Planned only when the
// player's tile or the campfires change; stepped by the game controller once a frame.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "Core/Data/ParticleDefs.h"
#include "Core/Models/ParticleSim.h"
#include "Game/Fx/FxWorld.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Game {

class ParticleField : public Node2D {
public:
    static constexpr int32_t RangeX = 20, RangeY = 13; // half the window, in tiles
    static constexpr size_t MaxEmitters = 96;
    static constexpr uint16_t CampfireGroup = 104;      // the definition campfires show
    static constexpr int Z = 1;
    static constexpr const char* DefsPath = "res://data/particles.json";

    // One source tile's emitter, at the tile's top-left corner.
    class Emitter : public Node2D {
    public:
        static constexpr float AdditiveAlpha = 0.85f;

        Emitter(const Core::Data::GfxTable& gfx, Core::ParticleSim sim, int32_t x, int32_t y);
        void Step(double dt);
        const Core::ParticleSim& Sim() const { return _sim; }
        Color Tint() const { return _tint; }

    protected:
        void _Draw() override;

    private:
        const Core::Data::GfxTable& _g;
        Core::ParticleSim _sim;
        Color _tint;
    };

    explicit ParticleField(FxWorld& world);

    // dt in seconds; focus is the player's world tile.
    void Tick(double dt, Vector2i focus);
    void SetCampfire(int32_t wx, int32_t wy, bool on);
    void Clear();

    size_t EmittersForTests() const { return _live.size(); }
    Emitter* EmitterAtForTests(int32_t wx, int32_t wy) const;
    const Core::Data::ParticleDefs& Defs() const { return _defs; }
    // x in the low 32 bits, y in the high 32 bits.
    static int64_t TileKey(int32_t x, int32_t y);

private:
    void Plan(Vector2i focus);
    void Spawn(int32_t x, int32_t y, const Core::Data::ParticleDef& def);
    static Core::Data::ParticleDefs ReadDefs();
    void Replan() { _center = Unplanned; }

    static constexpr Vector2i Unplanned{-2147483647 - 1, 0};

    FxWorld& _g;
    Core::Data::ParticleDefs _defs;
    std::map<int64_t, Emitter*> _live;
    std::set<int64_t> _campfires;
    std::set<int64_t> _want;
    Vector2i _center = Unplanned;
    uint32_t _seed = 0;
};

} // namespace Morvek::Game
