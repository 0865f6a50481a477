/*
 * Converts the generated art, world, sounds and music into the data files of the pack. The Make
 * functions build one table each from the art or from constants written here, and the Write
 * functions serialize the tables and hand them to PackOut. Several JSON texts are first parsed
 * again with the reader of their own type, and a failure throws before that text is handed over.
 * The atlas and character art must be complete by then, because their records are copied as they
 * stand.
 */
#include "DataFiles.h"
#include "Core/Data/Balance.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/MusicPlan.h"
#include "Core/Data/OccluderMasks.h"
#include "Core/Data/ParticleDefs.h"
#include "Core/Data/SoundTable.h"
#include "Core/Data/WorkCatalog.h"
#include "GfxIds.h"
#include <stdexcept>

namespace Morvek::Pack {

using namespace Core::Data;

namespace {
// Copies the atlas records one to one under the same numbers. Page keeps its sign, which is what
// tells a terrain graphic from an atlas graphic, and an animated record carries its frame list
// along with the rectangle of its first frame.
GfxTable MakeGfx(const Atlas& atlas) {
    GfxTable t;
    for (const auto& [n, e] : atlas.Entries()) {
        GfxRecord r;
        r.Frames = e.Frames;
        r.Page = e.Page;
        r.X = e.X; r.Y = e.Y; r.Width = e.Width; r.Height = e.Height;
        r.Speed = e.Speed;
        t.Set(n, r);
    }
    return t;
}

CharTables MakeChars(const CharacterArt& art) {
    CharTables c;
    for (const auto& b : art.Bodies) {
        BodyRecord r;
        for (int i = 0; i < 4; ++i) r.Walk[i] = b.Walk[i];
        r.HeadX = b.HeadX;
        r.HeadY = b.HeadY;
        c.Bodies[b.Id] = r;
    }
    for (const auto& [id, g] : art.Heads) c.Heads[id] = g;
    for (const auto& [id, g] : art.Helmets) c.Helmets[id] = g;
    for (const auto& [id, g] : art.Weapons) c.Weapons[id] = g;
    for (const auto& [id, g] : art.Shields) c.Shields[id] = g;
    for (const auto& f : art.Fxs) c.Fxs[f.Id] = {f.Gfx, f.OffsetX, f.OffsetY};
    // Runs after the body loop because it looks into c.Bodies: a creature whose body is not among
    // the drawn ones gets no record instead of one that points nowhere.
    for (const Creature& cr : Creatures())
        if (c.Bodies.count(cr.Body)) c.Creatures[cr.Id] = {0, cr.Body};
    return c;
}

Balance MakeBalance(const CharacterArt& art) {
    Balance b;
    b.BaseAttribute = 18;
    b.TraitMax = 20;
    b.MaxCharacters = 10;
    // The rows below fill these fields by position, so a field added or moved here has to be added
    // or moved in each row too.
    struct C { int32_t Id; const char* Name; const char* Key; int32_t Resist; double Life; int32_t Energy; int32_t Mana;
               std::array<double, 8> Mods; std::vector<std::string> Spells; };
    const C classes[] = {
        {1, "Mago", "mago", 10, 6.5, 10, 100, {0.8, 0.5, 0.5, 0.5, 0.4, 0.5, 0.5, 0.4}, {"Dardo Mágico", "Curar Heridas Leves"}},
        {2, "Clérigo", "clerigo", 5, 8.0, 14, 60, {0.9, 0.9, 0.85, 0.7, 0.5, 0.85, 0.7, 0.5}, {"Curar Heridas Leves"}},
        {3, "Guerrero", "guerrero", 0, 10.0, 20, 0, {1.0, 1.0, 1.0, 0.8, 0.6, 1.0, 0.8, 0.6}, {}},
        {4, "Pícaro", "picaro", 0, 8.5, 18, 0, {1.1, 0.8, 0.9, 0.8, 0.7, 0.95, 0.8, 0.7}, {}},
        {5, "Druida", "druida", 10, 7.5, 14, 80, {0.85, 0.6, 0.7, 0.8, 0.5, 0.7, 0.8, 0.5}, {"Dardo Mágico"}},
        {6, "Paladín", "paladin", 5, 9.5, 18, 40, {0.9, 1.0, 0.95, 0.7, 0.6, 0.95, 0.7, 0.6}, {"Curar Heridas Leves"}},
        {7, "Cazador", "cazador", 0, 8.5, 18, 0, {1.0, 0.8, 0.85, 1.0, 0.6, 0.85, 1.0, 0.6}, {}},
        {8, "Trovador", "trovador", 5, 7.0, 14, 50, {1.05, 0.7, 0.75, 0.75, 0.6, 0.75, 0.75, 0.6}, {"Dardo Mágico"}},
    };
    for (const C& c : classes) {
        ClassRecord r;
        r.Id = c.Id; r.Name = c.Name; r.Key = c.Key; r.MagicResist = c.Resist; r.LifePerLevel = c.Life;
        r.EnergyPerLevel = c.Energy; r.StartingMana = c.Mana; r.Modifiers = c.Mods; r.Spells = c.Spells;
        b.Classes.push_back(r);
    }
    struct Rc { int32_t Id; const char* Name; const char* Key; std::array<int32_t, 5> Mods; };
    const Rc races[] = {{1, "Humano", "humano", {1, 1, 0, 0, 2}}, {2, "Elfo", "elfo", {-1, 3, 2, 1, -1}},
                        {3, "Enano", "enano", {3, -1, -2, -1, 3}}, {4, "Orco", "orco", {4, 0, -3, -2, 2}}};
    for (const Rc& rc : races) {
        RaceRecord r;
        r.Id = rc.Id; r.Name = rc.Name; r.Key = rc.Key; r.Modifiers = rc.Mods;
        // Six heads per people, three male then three female (ids in drawing order).
        for (int g = 0; g < 2; ++g)
            for (int k = 0; k < 3; ++k) {
                // Head ids are numbered in blocks of six by race id, so race ids have to stay
                // consecutive from 1. Race 2 has heads 7 to 12, and its second group starts at 1 *
                // 6 + 1 * 3 + 0 + 1 = 10. An id without art is skipped, which leaves that list
                // shorter.
                int32_t head = (rc.Id - 1) * 6 + g * 3 + k + 1;
                if (art.Heads.count(head)) r.Heads[g].push_back(head);
            }
        b.Races.push_back(r);
    }
    b.Cities = {{"Villa Morvek", 1, 50, 53, false}, {"Puerto Salobre", 7, 58, 53, false}};
    return b;
}

ClassIcons MakeClassIcons() {
    ClassIcons c;
    const std::pair<int32_t, int32_t> icons[] = {{1, GfxIds::Staff}, {2, GfxIds::Book}, {3, GfxIds::Sword}, {4, GfxIds::Dagger},
                                                 {5, GfxIds::PotionGreen}, {6, GfxIds::KiteShieldIcon}, {7, GfxIds::Bow}, {8, GfxIds::Ring}};
    const char* names[] = {"Mago", "Clérigo", "Guerrero", "Pícaro", "Druida", "Paladín", "Cazador", "Trovador"};
    // Icons and names are paired by their position in the two lists, not by class id, so both must
    // keep the same order. The names repeat those in MakeBalance and have to be changed together
    // with them.
    for (int i = 0; i < 8; ++i) c.Icons[icons[i].first] = {icons[i].second, names[i]};
    return c;
}

WorkCatalog MakeWork() {
    WorkCatalog w;
    w.Workbenches = {Decor::Anvil, Decor::Forge, Decor::Carpentry};
    w.Tools = {{Objects::WoodAxe, 1}, {Objects::Pickaxe, 2}, {Objects::FishingRod, 3}};
    w.Resources[0] = {Decor::OakTree, Decor::PineTree};
    w.Resources[1] = {Decor::DeadTree};
    w.Resources[2] = {Decor::IronVein, Decor::GoldVein};
    w.Categories = {{1, "Armas"}, {2, "Armaduras"}, {3, "Herramientas"}, {4, "Muebles"}, {5, "Pociones"}};
    return w;
}

// Solid parts of tall objects on an 8 x 12 grid: trunks and walls hide what stands behind, leaf gaps less.
// An animated object (a torch, the fountain) is looked up by its own number, so it gets the mask of its
// first frame; without one its whole rectangle would count as solid.
OccluderMasks MakeOccluders(const Atlas& atlas) {
    OccluderMasks masks;
    for (const auto& [n, entry] : atlas.Entries()) {
        // A record with one frame or none stands for itself. If the first frame of an animation is
        // not in the atlas, the object gets no mask.
        const GfxEntry* first = entry.Frames.size() > 1 ? atlas.Find(entry.Frames[0]) : &entry;
        if (!first) continue;
        const GfxEntry& e = *first;
        // Terrain graphics and records without a page are passed over, as is anything below 64 x
        // 96. That minimum gives each grid cell at least 8 x 8 pixels to judge.
        if (e.Page <= 0 || e.Width < 64 || e.Height < 96) continue;
        // Pixels also resolves an animation to its first frame, so the raster matches the record
        // just tested.
        Raster px = atlas.Pixels(n);
        OccluderMask m;
        m.Columns = 8;
        m.Rows = 12;
        for (int row = 0; row < m.Rows; ++row)
            for (int col = 0; col < m.Columns; ++col) {
                // Multiplying before dividing makes neighbouring cells share their edges, so no
                // pixel column is lost or counted twice when the width is not a multiple of 8. At
                // width 100 the first cells cover 0 to 11 and 12 to 24.
                int x0 = col * px.Width() / m.Columns, x1 = (col + 1) * px.Width() / m.Columns;
                int y0 = row * px.Height() / m.Rows, y1 = (row + 1) * px.Height() / m.Rows;
                int opaque = 0, total = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) { ++total; if (px.At(x, y).A > 128) ++opaque; }
                // A cell is solid when more than half of its pixels are mostly opaque: in an 8 x 8
                // cell 33 are enough and 32 are not. Cells are appended row by row, so the index
                // is row * 8 + col.
                m.Solid.push_back(total > 0 && opaque * 2 > total);
            }
        masks.Masks[n] = m;
    }
    return masks;
}

// The ambient emitters that maps place (World.h names the ids).
ParticleDefs MakeParticles() {
    ParticleDefs p;
    ParticleDef embers;  // sparks rising from a campfire, drifting and fading
    // Relies on four ember graphics with consecutive numbers starting at GfxIds::Ember.
    for (int i = 0; i < 4; ++i) embers.Gfx.push_back(GfxIds::Ember + i);
    embers.Additive = true;
    embers.Tint = {255, 170, 80};
    embers.Rate = 10;
    embers.Max = 24;
    embers.LifeMs = {500, 1200};
    embers.AreaX = {-6, 6};
    embers.AreaY = {-2, 2};
    embers.VelocityX = {-2, 2};
    // Both bounds are negative because Y grows downwards, so the sparks move up at varying speed.
    embers.VelocityY = {-14, -6};
    embers.Spin = {-90, 90};
    p.Defs[Objects::CampfireParticles] = embers;
    return p;
}

// Works for a type whose static Parse takes the text and a name and whose result offers Ok and
// ErrorText. It tests acceptance and does not compare the parsed values with the originals. The
// name serves for the messages, so the plain file name is passed without its folder.
template <class T> void CheckRoundTrip(const std::string& name, const std::string& text) {
    // What the pack writes must be what the client accepts: refuse to ship a table its parser rejects.
    auto parsed = T::Parse(text, name);
    if (!parsed.Ok()) throw std::runtime_error(name + " does not parse: " + parsed.ErrorText());
}
}

// Files are handed over one after another, so an exception from a rejected table leaves the
// earlier ones already passed to out, and the pack is then incomplete.
void WriteGameData(PackOut& out, const Atlas& atlas, const TerrainArtTypes& art, const CharacterArt& chars, const World& world) {
    GfxTable gfx = MakeGfx(atlas);
    out.WriteBytes("data/gfx.lag", gfx.Write());
    std::string text = MakeChars(chars).Write();
    CheckRoundTrip<CharTables>("chars.json", text);
    out.WriteText("data/chars.json", text);
    text = world.Layout.Write();
    CheckRoundTrip<WorldLayout>("world.json", text);
    out.WriteText("data/world.json", text);
    // The file name comes from the layout, not from the map, so each map number needs an entry in
    // world.Layout.
    for (const MapRecord& m : world.Maps) out.WriteBytes("data/" + world.Layout.Map(m.Number)->File, m.Write());
    text = MakeBalance(chars).Write();
    CheckRoundTrip<Balance>("balance.json", text);
    out.WriteText("data/balance.json", text);
    out.WriteText("data/class_icons.json", MakeClassIcons().Write());
    out.WriteText("data/exits.json", world.Exits.Write());
    out.WriteText("data/doors.json", world.Doors.Write());
    out.WriteText("data/work.json", MakeWork().Write());
    out.WriteText("data/battle.json", world.Battle.Write());
    out.WriteText("data/retos.json", world.Retos.Write());
    // The world is const, so the art types are merged into a copy. They have to be set before
    // Write, or the file would lack the types known only to the art generator.
    TerrainArt terrain = world.Terrain;
    for (const auto& [g, type] : art.ArtType) terrain.SetArtType(g, type);
    text = terrain.Write();
    // This parser also takes the graphics table, which CheckRoundTrip has no parameter for, so the
    // check is written out here. It uses the same table that went into gfx.lag.
    auto parsed = TerrainArt::Parse(text, gfx, "terrain_art.json");
    if (!parsed.Ok()) throw std::runtime_error("terrain_art.json does not parse: " + parsed.ErrorText());
    out.WriteText("data/terrain_art.json", text);
    out.WriteText("data/occluders.json", MakeOccluders(atlas).Write());
    text = MakeParticles().Write();
    CheckRoundTrip<ParticleDefs>("particles.json", text);
    out.WriteText("data/particles.json", text);
}

void WriteSoundTable(PackOut& out, const SoundSet& sounds) {
    SoundTable t;
    // The fields are passed by position, so their order has to match the record that Add takes.
    for (const SoundFile& s : sounds.Sounds) t.Add({s.Key, s.File, s.LengthMs, s.Loop, s.Number});
    for (const auto& [g, key] : sounds.Emitters) t.SetEmitter(g, key);
    t.SetSteps(sounds.Steps);
    std::string text = t.Write();
    CheckRoundTrip<SoundTable>("sounds.json", text);
    out.WriteText("data/sounds.json", text);
}

void WriteMusicPlan(PackOut& out, const MusicSet& music) {
    MusicPlan p;
    p.Login = music.Login;
    p.Tracks = music.Tracks;
    out.WriteText("data/music.json", p.Write());
}

void WriteWorldMapData(PackOut& out, const World& world) {
    // world.Atlas is the world map's data, parsed back as a WorldMapAtlas, and has nothing to do
    // with the texture Atlas used above.
    std::string text = world.Atlas.Write();
    CheckRoundTrip<WorldMapAtlas>("worldmap.json", text);
    out.WriteText("data/worldmap.json", text);
}

}
