/*
 * Keeps at most one emitter node per source tile in a window around the focus tile and steps them
 * all from Tick. A plan is made only when the focus differs from _center; SetCampfire and Clear
 * just reset _center to Unplanned, so the new plan waits for the next Tick that finds the field
 * visible. Plan rebuilds _want, spawns what is missing from _live and queues for freeing what is
 * no longer wanted. Each Emitter holds its own simulation and draws whatever particles that
 * currently contains.
 */
#include "Game/Fx/ParticleField.h"

#include "App/ClientSettings.h"
#include "Game/Fx/Fx.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "Core/Data/DataFile.h"
#include "engine/core/GD.h"

namespace Morvek::Game {

namespace {
constexpr const char* Tag = "[particles] ";
} // namespace

// ---- Emitter ----

ParticleField::Emitter::Emitter(const Core::Data::GfxTable& gfx, Core::ParticleSim sim, int32_t x, int32_t y)
    : _g(gfx), _sim(std::move(sim)) {
    SetPosition(Gfx::Px::Tile(x, y));
    const Core::Data::ParticleDef& def = _sim.Definition();
    // Tint bytes become the 0 to 1 range of Color, so 51 gives 0.2. Additive definitions are drawn
    // slightly weaker, at alpha 0.85.
    _tint = Color(def.Tint[0] / 255.0f, def.Tint[1] / 255.0f, def.Tint[2] / 255.0f, def.Additive ? AdditiveAlpha : 1.0f);
    if (def.Additive) SetMaterial(Fx::Additive());
    // Asked for up front because _Draw only looks textures up and skips a particle whose page is
    // not there.
    for (int32_t gfxNumber : def.Gfx) Gfx::GfxDraw::Ensure(_g, gfxNumber);
}

void ParticleField::Emitter::Step(double dt) {
    // The simulation counts in milliseconds: a dt of 0.016 s is passed as 16. A step that returns
    // false costs no redraw.
    if (_sim.Step(dt * 1000)) QueueRedraw();
}

void ParticleField::Emitter::_Draw() {
    for (const Core::ParticleSim::Particle& p : _sim.Particles()) {
        if (p.Life <= 0 || p.Gfx == 0) continue;
        const Core::Data::GfxRecord* record = _g.Get(p.Gfx);
        // An animation without a page of its own shows its first frame.
        if (record && !record->Frames.empty() && record->Page == 0) record = _g.Get(record->Frames[0]);
        if (!record || record->Page == 0) continue;
        const Ref<Texture2D> texture = Gfx::TextureStore::Get(record->Page);
        if (!texture) continue;
        const float rotation = p.Rotation == 0 ? 0.0f : p.Rotation * float(M_PI) / 180.0f;
        // Simulation units are half pixels, counted from 16 units inside the tile: a particle at
        // (0, 0) lands 32 px right of and below the node's corner. The rectangle below is centred
        // on this point, so the rotation turns the graphic about its own middle.
        DrawSetTransform(Vector2((p.X + 16) * 2, (p.Y + 16) * 2), rotation, Vector2(1, 1));
        const auto w = float(record->Width), h = float(record->Height);
        DrawTextureRectRegion(texture, Rect2(-w / 2, -h / 2, w, h), Rect2(float(record->X), float(record->Y), w, h), _tint,
                              false, true);
    }
    DrawSetTransform(Vector2(), 0, Vector2(1, 1));
}

// ---- ParticleField ----

ParticleField::ParticleField(FxWorld& world) : _g(world), _defs(ReadDefs()) {
    SetName("Particles");
    SetZIndex(Z);
}

Core::Data::ParticleDefs ParticleField::ReadDefs() {
    auto read = Core::Data::DataFile::Load(DefsPath);
    // A Problem is reported, while a result with neither Problem nor Bytes passes silently. Both
    // end in empty definitions, which keep Tick from showing or planning anything.
    if (!read.Problem.empty()) {
        GD::PushError(std::string(Tag) + DefsPath + ": " + read.Problem + "; the world shows no particles");
        return {};
    }
    if (!read.Bytes) return {};
    auto parsed = Core::Data::ParticleDefs::Parse(*read.Bytes, DefsPath);
    if (parsed) return std::move(parsed).Value();
    GD::PushError(std::string(Tag) + parsed.ErrorText() + "; the world shows no particles");
    return {};
}

// The casts to uint32_t stop a negative x from spreading its sign bits over y: (-1, 2) becomes
// 0x00000002FFFFFFFF.
int64_t ParticleField::TileKey(int32_t x, int32_t y) { return int64_t((uint64_t(uint32_t(y)) << 32) | uint64_t(uint32_t(x))); }

void ParticleField::Tick(double dt, Vector2i focus) {
    const bool visible = App::ClientSettings::Particles() && !_defs.Defs.empty();
    SetVisible(visible);
    if (!visible) return; // emitters keep their state until shown again
    // Unplanned has the smallest int32_t as its X, which no ordinary focus equals, so a reset
    // always leads to a plan here.
    if (focus != _center) Plan(focus);
    for (auto& [key, emitter] : _live) emitter->Step(dt);
}

void ParticleField::SetCampfire(int32_t wx, int32_t wy, bool on) {
    // Every floor object reports here; only a change plans the emitters again.
    const int64_t key = TileKey(wx, wy);
    // insert and erase both tell whether the set really changed, so reporting the same state again
    // leaves the current plan alone.
    if (on ? _campfires.insert(key).second : _campfires.erase(key) != 0) Replan();
}

void ParticleField::Clear() {
    // QueueFree only takes effect later, so the map is emptied at once to keep Tick from stepping
    // nodes that are on their way out.
    for (auto& [key, emitter] : _live) emitter->QueueFree();
    _live.clear();
    _campfires.clear();
    Replan();
}

void ParticleField::Plan(Vector2i focus) {
    _center = focus;
    // The window holds 41 by 27 tiles, 1107 in all, so the limit of 96 can be reached. Campfires
    // then take their places before the map sources.
    _want.clear();
    // Campfires first, row by row.
    for (int32_t dy = -RangeY; dy <= RangeY && _want.size() < MaxEmitters; ++dy)
        for (int32_t dx = -RangeX; dx <= RangeX && _want.size() < MaxEmitters; ++dx)
            if (const int64_t key = TileKey(focus.X + dx, focus.Y + dy); _campfires.count(key)) _want.insert(key);

    const Core::Data::WorldLayout& layout = _g.Layout();
    if (const Core::WorldModel* world = _g.World()) {
        for (const Core::Data::LayoutMap& m : layout.Maps()) {
            const Core::Data::MapRecord* record = world->Get(m.Number);
            if (!record) continue;
            for (const Core::Data::ParticleSource& source : record->Particles) {
                const Core::Data::WorldTile tile = layout.MapToWorld(m.Number, source.X, source.Y);
                if (tile.X < focus.X - RangeX || tile.X > focus.X + RangeX || tile.Y < focus.Y - RangeY || tile.Y > focus.Y + RangeY)
                    continue;
                // Leaves only this map's sources; for later maps the same test stops at their
                // first source inside the window.
                if (_want.size() >= MaxEmitters) break;
                const int64_t key = TileKey(tile.X, tile.Y);
                _want.insert(key);
                // A tile that already has an emitter keeps it, so its simulation runs on while the
                // player walks.
                if (_live.count(key)) continue;
                if (const Core::Data::ParticleDef* def = _defs.Of(source.Def)) Spawn(tile.X, tile.Y, *def);
            }
        }
    }

    const Core::Data::ParticleDef* campfire = _defs.Of(CampfireGroup);
    for (const int64_t key : _want) {
        // Map sources were spawned above, so a tile that has both a source and a campfire shows
        // the source's emitter.
        if (_live.count(key) || !_campfires.count(key) || !campfire) continue;
        // Undoes TileKey: the low half is x, the high half y, and the cast back to int32_t
        // restores negative values.
        Spawn(int32_t(uint32_t(uint64_t(key))), int32_t(uint32_t(uint64_t(key) >> 32)), *campfire);
    }

    for (auto it = _live.begin(); it != _live.end();) {
        if (_want.count(it->first)) {
            ++it;
            continue;
        }
        it->second->QueueFree();
        it = _live.erase(it);
    }
}

void ParticleField::Spawn(int32_t x, int32_t y, const Core::Data::ParticleDef& def) {
    // Every emitter gets a seed of its own, so neighbouring campfires do not start from the same
    // one.
    ++_seed;
    auto* emitter = new Emitter(_g.Gfx(), Core::ParticleSim(def, _seed), x, y);
    // Callers check _live first. Overwriting an entry would leave the old emitter in the tree with
    // nothing to step or free it.
    _live[TileKey(x, y)] = emitter;
    AddChild(emitter);
}

ParticleField::Emitter* ParticleField::EmitterAtForTests(int32_t wx, int32_t wy) const {
    auto it = _live.find(TileKey(wx, wy));
    return it == _live.end() ? nullptr : it->second;
}

} // namespace Morvek::Game
