/*
 * Generates the game world in code: the layers, flags, triggers and decor of its maps, and the
 * records that tie the maps together. MakeWorld walks the plan table, gives each map it keeps a
 * Builder, lets one biome routine draw on it, then moves the finished record into the World and
 * registers its layout entry and doors. Exits and the atlas follow that loop because they check
 * which maps were registered. As a rule a routine draws water first, then roads that reserve their
 * cells, then the remaining ground, scattered objects and overlays, since the later steps fill
 * what the earlier ones left.
 */
#include "World.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace Morvek::Pack {

using namespace Core::Data;

namespace {
// Cells run from 1 to N on both axes. Decor and door positions are stored as uint8_t, so N cannot
// grow past 255.
constexpr int N = 100;   // cells per side of every map

// Selects the drawing routine in MakeWorld: Town and Port share one, Crypt and Cave another. A
// value without its own case there goes to Wild, whose default branch draws the swamp.
enum class Biome { Town, Forest, Hills, Snow, Coast, Farmland, Port, Lake, Swamp, Crypt, Cave, Arena };

struct MapPlan {
    // Also seeds the map's random generator and, for maps off the grid, sets their place in the
    // world, so renumbering a map changes both.
    uint16_t Number;
    const char* File;
    const char* Name;
    Biome Kind;
    int GridX, GridY;   // place in the 3 x 3 surface grid, -1 = away from it
    uint16_t Music;
    bool Safe = false;
    bool Battle = false;
};

// The table is built on the first call and shared afterwards. Its order is also the order of the
// maps in the World.
const std::vector<MapPlan>& Plans() {
    static const std::vector<MapPlan> plans = {
        {1, "map1.map", "Villa Morvek", Biome::Town, 1, 1, 1, true},
        {2, "map2.map", "Bosque de Robles", Biome::Forest, 0, 0, 2},
        {3, "map3.map", "Colinas del Norte", Biome::Hills, 1, 0, 2},
        {4, "map4.map", "Pinar Helado", Biome::Snow, 2, 0, 2},
        {5, "map5.map", "Costa Occidental", Biome::Coast, 0, 1, 2},
        {6, "map6.map", "Camino del Este", Biome::Farmland, 2, 1, 2},
        {7, "map7.map", "Puerto Salobre", Biome::Port, 0, 2, 1, true},
        {8, "map8.map", "Lago Sereno", Biome::Lake, 1, 2, 2},
        {9, "map9.map", "Pantano Gris", Biome::Swamp, 2, 2, 3},
        {10, "map10.map", "Catacumbas de Morvek", Biome::Crypt, -1, -1, 3},
        {11, "map11.map", "Cueva de los Novatos", Biome::Cave, -1, -1, 3},
        {12, "map12.map", "Coliseo", Biome::Arena, -1, -1, 1, false, true},
    };
    return plans;
}

// World tile of a map's cell (1, 1): surface maps side by side, the others far away in a row.
void OriginOf(const MapPlan& p, int32_t& x, int32_t& y) {
    // Map 6 at grid (2, 1) starts at (200, 100); map 12, off the grid, starts at (1400, 0).
    // Off-grid maps must be numbered from 10 up, or their origin slides back towards the surface.
    // The step of 200 leaves 100 empty tiles between them.
    if (p.GridX >= 0) { x = p.GridX * N; y = p.GridY * N; }
    else { x = 1000 + (p.Number - 10) * 200; y = 0; }
}

// Sea and lakes are a property of the world plane, so neighbouring maps agree at their borders.
bool SurfaceWater(int wx, int wy) {
    // Taking away 0.5 centres the noise, so it pushes the shorelines both ways instead of only
    // outwards.
    float n = ValueNoise(wx / 9.0f, wy / 9.0f, 1 << 16, 501) - 0.5f;
    // The western sea along the coast and the port (grid column 0, rows 1 and 2).
    if (wy >= 100 && wx < 22 + n * 10 + 4 * std::sin(wy * 0.07f)) return true;
    // Lago Sereno.
    float lx = wx - 150.0f, ly = wy - 250.0f;
    // An ellipse about 24 tiles by 19 in half-axes around (150, 250), which is cell (51, 51) of
    // map 8. The noise moves the limit around 1 and makes the shore uneven.
    if (lx * lx / 600.0f + ly * ly / 380.0f < 1.0f + n * 0.5f) return true;
    // Swamp pools.
    if (wx >= 200 && wy >= 200) {
        // A finer noise scale than the shoreline's gives small separate pools where it peaks above
        // 0.74. The limit of 205 keeps the first six columns and rows of the map dry, so no pool
        // is cut off at the border with the farmland, which draws no water.
        float p = ValueNoise(wx / 6.0f, wy / 6.0f, 1 << 16, 777);
        if (p > 0.74f && wx > 205 && wy > 205) return true;
    }
    return false;
}

// Holds one map while it is drawn. Coordinates are the map's own, from 1 to N. Ground, Object,
// Reserve, Road and Zone skip cells outside the map, but the reference accessors L, Flags, Trigger
// and Building do not check, so their callers must stay inside.
class Builder {
public:
    // The seed depends on the map number alone, so drawing one map does not disturb the random
    // sequence of another, and leaving maps out of the small world does not alter those that
    // remain.
    Builder(const MapPlan& plan, int32_t ox, int32_t oy) : M(plan.Number, plan.Name, N, N), _ox(ox), _oy(oy), _rng(plan.Number * 7919u) {
        M.Music = plan.Music;
    }
    MapRecord M;
    // Filled by House and read by MakeWorld, which puts a closed door on each of these cells.
    std::vector<std::pair<int, int>> DoorCells;

    int I(int x, int y) const { return M.Index(x, y); }
    bool In(int x, int y) const { return M.InBounds(x, y); }
    // Layers count from 1 here but from 0 in the record. The routines use 1 for ground, 2 for
    // coasts and overlays, 3 for objects and 4 for roofs.
    int32_t& L(int layer, int x, int y) { return M.Layers[layer - 1][I(x, y)]; }
    uint8_t& Flags(int x, int y) { return M.Flags[I(x, y)]; }
    uint8_t& Trigger(int x, int y) { return M.Trigger[I(x, y)]; }
    uint16_t& Building(int x, int y) { return M.Building[I(x, y)]; }
    // Layers[2] is layer 3, the objects. In must be tested first because the other tests index
    // with the cell. Overlays on layer 2 do not count as occupied.
    bool Free(int x, int y) const {
        return In(x, y) && M.Layers[2][I(x, y)] == 0 && !(M.Flags[I(x, y)] & MapRecord::FlagWater) && !_reserved[I(x, y)] &&
               M.Building[I(x, y)] == 0;
    }
    void Reserve(int x, int y) { if (In(x, y)) _reserved[I(x, y)] = true; }
    void ReserveRect(int x0, int y0, int w, int h) { for (int y = y0; y < y0 + h; ++y) for (int x = x0; x < x0 + w; ++x) Reserve(x, y); }
    Rng& R() { return _rng; }
    // Cell 1 lies on the origin itself, hence the - 1: cell 100 of map 1 is at 199 and cell 1 of
    // map 6 at 200, with no gap or overlap.
    int Wx(int x) const { return _ox + x - 1; }
    int Wy(int y) const { return _oy + y - 1; }
    // Choices made with this hash depend on the place and the salt, not on the order of calls as
    // those from R() do. A different salt gives the same cell a separate choice.
    uint32_t H(int x, int y, uint32_t salt) const { return Hash2(Wx(x), Wy(y), salt); }

    // Picks one of the consecutive graphics from base on by the cell's hash, and overwrites what
    // was there. variants must not be 0, as it is a divisor.
    void Ground(int x, int y, int32_t base, int variants = GfxIds::Variants) {
        if (In(x, y)) L(1, x, y) = base + int(H(x, y, 11) % uint32_t(variants));
    }
    // Passing block = false does not clear a block set earlier. Code that empties a cell with
    // graphic 0 therefore also clears FlagBlocked itself.
    void Object(int x, int y, int32_t gfx, bool block = true) {
        if (!In(x, y)) return;
        L(3, x, y) = gfx;
        if (block) Flags(x, y) |= MapRecord::FlagBlocked;
    }
    void AddDecor(int x, int y, uint16_t id, int32_t gfx) { M.Decor.push_back({uint8_t(x), uint8_t(y), id, gfx}); }

    // Water from the world plane, coasts on the water cells that touch land, sand on the land around.
    void SurfaceWaterAndCoasts() {
        // The flags must be in place before roads and paths are drawn, because those use them to
        // leave water cells alone.
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x)
                if (SurfaceWater(Wx(x), Wy(y))) { L(1, x, y) = GfxIds::Water; Flags(x, y) |= MapRecord::FlagWater; }
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x) {
                // Asks the world plane again instead of reading the flags, so cells at the map's
                // edge can also see their neighbours on the next map.
                bool water = SurfaceWater(Wx(x), Wy(y));
                int nb = 0;
                // The order of these offsets gives the bits their meaning for CoastShape: bits 0
                // to 3 are north, east, south and west, bits 4 to 7 north-east, south-east,
                // south-west and north-west. Land along the whole north side sets bits 0, 4 and 7,
                // which is 145.
                const int dx[8] = {0, 1, 0, -1, 1, 1, -1, -1}, dy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
                for (int k = 0; k < 8; ++k)
                    if (!SurfaceWater(Wx(x) + dx[k], Wy(y) + dy[k])) nb |= 1 << k;
                if (water) {
                    int shape = CoastShape(nb);
                    // Each shape owns eight consecutive graphics and the hash picks one of them. A
                    // negative shape leaves the water without a coast overlay.
                    if (shape >= 0) L(2, x, y) = GfxIds::CoastFirst + shape * 8 + int(H(x, y, 21) % 8);
                } else if (nb != 0xFF) {
                    Ground(x, y, GfxIds::Sand);   // a beach around the water
                }
            }
    }
    // Fills the ground of every cell not set yet from a base kind with patches of another.
    void FillGround(int32_t base, int variants, int32_t patch, float patchAmount, uint32_t seed) {
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x) {
                // Ground 0 means not drawn yet. This is what lets beaches, roads and plazas drawn
                // earlier survive, so they have to come before this call.
                if (L(1, x, y) != 0) continue;
                float n = ValueNoise(Wx(x) / 7.0f, Wy(y) / 7.0f, 1 << 16, seed);
                // A patchAmount of 0.3 lays the patch kind where the noise is above 0.7; it is a
                // threshold, not an exact share of the area. A patch of 0 switches patches off.
                if (patch && n > 1 - patchAmount) Ground(x, y, patch);
                else Ground(x, y, base, variants);
            }
    }
    // Works for straight roads along one axis. The width is spread evenly around the line, so 3
    // gives offsets -1 to 1, while an even width of 4 gives -2 to 2, five cells.
    void Road(int x0, int y0, int x1, int y1, int width = 3) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                for (int k = -(width / 2); k <= width / 2; ++k) {
                    int rx = x0 == x1 ? x + k : x, ry = x0 == x1 ? y : y + k;
                    if (In(rx, ry) && !(Flags(rx, ry) & MapRecord::FlagWater)) { Ground(rx, ry, GfxIds::Road); Reserve(rx, ry); }
                }
    }
    void DirtPath(int x0, int y0, int x1, int y1) {
        float x = float(x0), y = float(y0);
        // Stops within about a cell of the target, because the wobbling steps may not land on it
        // exactly. It also keeps len above zero for the divisions below.
        while (std::abs(x - x1) + std::abs(y - y1) > 1) {
            int cx = int(std::lround(x)), cy = int(std::lround(y));
            for (int k = -1; k <= 0; ++k)
                for (int j = -1; j <= 0; ++j)
                    if (In(cx + k, cy + j) && !(Flags(cx + k, cy + j) & MapRecord::FlagWater)) { Ground(cx + k, cy + j, GfxIds::Dirt); Reserve(cx + k, cy + j); }
            float dx = float(x1) - x, dy = float(y1) - y, len = std::hypot(dx, dy);
            // One step of length 1 towards the target plus a sideways nudge of up to 0.3 per axis.
            // The direction is worked out afresh each time, so the path bends but still arrives.
            // The nudge comes from a hash of the cell, which makes the path repeatable.
            x += dx / len + (Unit(Hash2(cx, cy, 5)) - 0.5f) * 0.6f;
            y += dy / len + (Unit(Hash2(cy, cx, 6)) - 0.5f) * 0.6f;
        }
    }
    // Scatters objects where the noise is dense enough; trees become gatherable decor.
    void Scatter(const std::vector<int32_t>& gfx, float density, uint32_t seed, uint16_t decor = 0, int spacing = 2) {
        // Starts at 2 and stops before N, so the outermost cells get no scattered objects.
        for (int y = 2; y < N; ++y)
            for (int x = 2; x < N; ++x) {
                if (!Free(x, y)) continue;
                float n = ValueNoise(Wx(x) / 11.0f, Wy(y) / 11.0f, 1 << 16, seed);
                // The noise gathers objects into groves. With density 0.3 a cell where the noise
                // is 0.5 has a chance of 0.3, and one where it is 0.8 a chance of 0.48.
                if (Unit(H(x, y, seed)) > density * n * 2) continue;
                bool crowded = false;
                // Looks spacing - 1 cells each way: 2 checks a 3 x 3 square, 3 a 5 x 5 one, and 1
                // just the cell itself. Objects from earlier calls count too, so whatever is
                // scattered first gets the first choice of places.
                for (int j = -spacing + 1; j < spacing && !crowded; ++j)
                    for (int i = -spacing + 1; i < spacing; ++i)
                        if (In(x + i, y + j) && L(3, x + i, y + j) != 0) { crowded = true; break; }
                if (crowded) continue;
                // A second salt is needed because the cells that get here all had low values of
                // the first hash. The list must not be empty, as its size is the divisor.
                int32_t g = gfx[H(x, y, seed + 1) % gfx.size()];
                Object(x, y, g);
                if (decor) AddDecor(x, y, decor, g);
            }
    }
    // Fills free cells of layer 2 and skips those with objects, so it belongs after Scatter, which
    // does not look at layer 2. Where two calls follow each other, the second gets the cells the
    // first passed over.
    void Overlays(int32_t base, int variants, float density, uint32_t seed) {
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x)
                if (L(2, x, y) == 0 && L(3, x, y) == 0 && !(Flags(x, y) & MapRecord::FlagWater) && !_reserved[I(x, y)] &&
                    Unit(H(x, y, seed)) < density)
                    L(2, x, y) = base + int(H(x, y, seed + 3) % uint32_t(variants));
    }
    // A house: walls with a door in the front (south) wall, a wooden floor, furniture, a roof over all but
    // the front wall row (so the door shows), indoor triggers and its building number.
    void House(int x0, int y0, int w, int h, uint16_t id, int32_t roof, uint8_t indoor, bool smithy = false) {
        // For a house at x 30 with width 8 the door is at 34. Town repeats this sum to place its
        // lamp post, so both must change together.
        int doorX = x0 + w / 2;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // Written without a bounds check, so the whole rectangle has to lie inside the
                // map.
                Building(x, y) = id;
                Reserve(x, y);
                bool wall = x == x0 || x == x0 + w - 1 || y == y0 || y == y0 + h - 1;
                Ground(x, y, GfxIds::WoodFloor);
                L(2, x, y) = 0;
                if (wall && !(y == y0 + h - 1 && x == doorX)) {
                    // Windows sit in the front wall, one cell in from each corner.
                    bool window = y == y0 + h - 1 && (x == x0 + 1 || x == x0 + w - 2);
                    Object(x, y, window ? GfxIds::HouseWallWindow + int(H(x, y, 31) % 2) : GfxIds::HouseWall + int(H(x, y, 32) % 4));
                } else {
                    // The doorway counts as indoors as well, while the walls keep trigger 0 and
                    // may later take the trigger of a surrounding Zone.
                    Trigger(x, y) = indoor;
                }
            }
        DoorCells.push_back({doorX, y0 + h - 1});
        // Furniture along the back wall.
        Object(x0 + 1, y0 + 1, smithy ? GfxIds::Barrel : GfxIds::Bed);
        Object(x0 + w - 2, y0 + 1, GfxIds::Shelf);
        // Needs the extra width for a table and a chair side by side. The chair does not block, so
        // it can be walked over.
        if (w >= 6) { Object(x0 + 2, y0 + 2, GfxIds::Table); Object(x0 + 3, y0 + 2, GfxIds::Chair, false); }
        if (h >= 5) L(2, doorX, y0 + h - 3) = GfxIds::Rug + int(id % 4);
        // Roof rows y0 .. y0 + h - 2.
        int rows = h - 1;
        for (int r = 0; r < rows; ++r)
            for (int x = x0; x < x0 + w; ++x) {
                // Every roof part comes as three graphics: left edge, middle and right edge.
                int col = x == x0 ? 0 : (x == x0 + w - 1 ? 2 : 1);
                int part;
                if (r == 0) part = col;                     // top row, taller
                else if (r == rows - 1) part = 6 + col;     // eaves
                else if (r == rows / 2) part = 3 + col;     // ridge
                else part = (r < rows / 2 ? 9 : 12) + col;  // slopes
                L(4, x, y0 + r) = roof + part;
            }
        // Lamp by the door.
        if (In(doorX + 1, y0 + h)) { Reserve(doorX, y0 + h); }
    }
    // Both corners are included. Cells that already have a trigger keep it, so houses must be
    // drawn before the zone around them.
    void Zone(int x0, int y0, int x1, int y1, uint8_t trigger) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (In(x, y) && Trigger(x, y) == 0) Trigger(x, y) = trigger;
    }
    // MakeWorld finds the way out of a dungeon by looking for this graphic on layer 3.
    void Portal(int x, int y) { Object(x, y, GfxIds::Portal, false); Reserve(x, y); }

private:
    int32_t _ox, _oy;
    Rng _rng;
    // Cells that scattering and overlays must leave alone. It is used during drawing and is not
    // part of the finished record. Ground and Object ignore it.
    std::vector<bool> _reserved = std::vector<bool>(N * N, false);
};
}

namespace {
using G = std::vector<int32_t>;
const G Oaks = {GfxIds::Oak, GfxIds::Oak + 1, GfxIds::Oak + 2, GfxIds::Oak + 3};
const G Pines = {GfxIds::Pine, GfxIds::Pine + 1};
const G SnowPines = {GfxIds::Pine + 2, GfxIds::Pine + 3};
const G Bushes = {GfxIds::Bush, GfxIds::Bush + 1, GfxIds::Bush + 2, GfxIds::Bush + 3};
const G Rocks = {GfxIds::Rock, GfxIds::Rock + 1, GfxIds::Rock + 2, GfxIds::Rock + 3};

// Draws both towns. The port adds the sea, builds fewer houses and shifts some parts eastwards.
void Town(Builder& b, bool port) {
    if (port) b.SurfaceWaterAndCoasts();
    // Roads first: they cross the map and lead on into the neighbours.
    b.Road(50, 1, 50, 100);
    b.Road(1, 50, 100, 50);
    // The plaza.
    for (int y = 42; y <= 58; ++y)
        for (int x = 42; x <= 58; ++x) { b.Ground(x, y, GfxIds::StoneFloor); b.Reserve(x, y); }
    b.Object(50, 46, GfxIds::Fountain);
    b.Object(45, 45, GfxIds::Statue);
    b.Object(55, 45, GfxIds::Banner);
    for (int x : {43, 57}) for (int y : {43, 57}) b.Object(x, y, GfxIds::LampPost);
    // In the small world the way down to the catacombs is the cell just south of this well, set by
    // coordinates in MakeWorld, so the two must move together.
    b.Object(44, 55, GfxIds::Well);
    // Market stalls.
    for (int k = 0; k < 4; ++k) { b.Object(53 + k, 55, k % 2 ? GfxIds::Crate : GfxIds::Barrel); }
    b.FillGround(GfxIds::Grass, 8, GfxIds::Dirt, 0.08f, 601);
    // Houses on both sides of the roads.
    uint16_t id = 1;
    const int32_t roofs[] = {GfxIds::RoofRed, GfxIds::RoofThatch, GfxIds::RoofSlate};
    struct H { int X, Y, W, Hh; };
    const H houses[] = {{30, 38, 8, 7}, {40, 32, 7, 6}, {60, 32, 8, 7}, {70, 38, 7, 6}, {30, 54, 7, 6}, {62, 53, 8, 7},
                        {38, 62, 6, 5}, {58, 63, 7, 6}, {24, 44, 5, 5}, {76, 56, 6, 5}};
    int count = port ? 5 : int(std::size(houses));
    for (int i = 0; i < count; ++i) {
        H h = houses[i];
        // Moves the westernmost house from column 30 to 38, further from the sea, whose shore lies
        // around column 22.
        if (port) h.X += 8;
        // Roofs rotate through the three kinds. The port starts two further on, so its first house
        // has slate where the town's has red.
        b.House(h.X, h.Y, h.W, h.Hh, id++, roofs[(i + (port ? 2 : 0)) % 3], 4);
        b.Object(h.X + h.W / 2 + 1, h.Y + h.Hh, GfxIds::LampPost);
    }
    // The smithy yard: anvil, forge and carpenter's bench (workbenches with their signs), three tiles
    // apart so that the floating signs over them do not overlap.
    int sx = port ? 66 : 61, sy = 44;
    // Reserved so that trees and bushes do not fill the space between the benches.
    for (int y = sy; y < sy + 4; ++y) for (int x = sx; x < sx + 9; ++x) { b.Ground(x, y, GfxIds::Dirt); b.Reserve(x, y); }
    b.Object(sx + 1, sy + 1, GfxIds::Anvil);
    // The object supplies the graphic and the block, the decor record the bench itself, so both
    // must name the same cell.
    b.AddDecor(sx + 1, sy + 1, Decor::Anvil, GfxIds::Anvil);
    b.Object(sx + 4, sy + 1, GfxIds::Forge);
    b.AddDecor(sx + 4, sy + 1, Decor::Forge, GfxIds::Forge);
    b.Object(sx + 7, sy + 1, GfxIds::Workbench);
    b.AddDecor(sx + 7, sy + 1, Decor::Carpentry, GfxIds::Workbench);
    for (int x = sx; x < sx + 9; ++x) b.Object(x, sy + 4, GfxIds::Fence + (x % 2), true);
    // Opens a gap in the middle of the fence. Graphic 0 removes the picture, and the flag set with
    // the fence has to be cleared separately.
    b.Object(sx + 4, sy + 4, 0, false);
    b.Flags(sx + 4, sy + 4) &= uint8_t(~MapRecord::FlagBlocked);
    // Signposts at the town's edges, gardens and trees outside.
    for (auto [x, y] : {std::pair{52, 20}, {52, 80}, {20, 52}, {80, 52}}) b.Object(x, y, GfxIds::Signpost);
    // Comes after the houses so that their indoor triggers stay.
    b.Zone(20, 20, 80, 80, 7);   // the town is a safe zone
    b.Scatter(Oaks, 0.05f, 611, Decor::OakTree, 3);
    b.Scatter(Bushes, 0.04f, 612);
    b.Overlays(GfxIds::Flowers, 8, 0.05f, 613);
    b.Overlays(GfxIds::Tufts, 8, 0.08f, 614);
    b.Object(50, 58, 0, false);
    b.Flags(50, 58) &= uint8_t(~MapRecord::FlagBlocked);
}

// Draws the remaining surface maps. Paths that leave a map aim for row or column 50, where the
// town's roads and the neighbours' paths meet them.
void Wild(Builder& b, Biome kind) {
    switch (kind) {
    case Biome::Forest:
        b.DirtPath(100, 50, 50, 50);
        b.DirtPath(50, 100, 50, 50);
        b.DirtPath(50, 50, 70, 30);
        b.FillGround(GfxIds::Meadow, 4, GfxIds::Grass, 0.3f, 621);
        // Keeps a 9 x 9 clearing around the cave entrance. It also covers (70, 32), where players
        // coming out of the cave arrive.
        for (int y = 26; y <= 34; ++y) for (int x = 66; x <= 74; ++x) b.Reserve(x, y);
        b.Portal(70, 30);   // the cave entrance
        b.Object(60, 56, GfxIds::Campfire, true);
        b.M.Particles.push_back({60, 56, Objects::CampfireParticles});
        b.Object(58, 56, GfxIds::Log);
        b.Object(62, 57, GfxIds::Stump);
        // Can follow the camp's objects because reserving affects later scattering, not what
        // already stands there.
        b.ReserveRect(56, 53, 8, 7);
        b.Scatter(Oaks, 0.3f, 622, Decor::OakTree, 2);
        b.Scatter(Pines, 0.1f, 623, Decor::PineTree, 2);
        b.Scatter(Bushes, 0.12f, 624);
        b.Scatter({GfxIds::Mushroom, GfxIds::Mushroom + 1}, 0.04f, 625, 0, 1);
        b.Overlays(GfxIds::Leaves, 4, 0.1f, 626);
        b.Overlays(GfxIds::Tufts, 8, 0.1f, 627);
        break;
    case Biome::Hills:
        b.DirtPath(50, 100, 50, 40);
        b.DirtPath(1, 50, 100, 50);
        b.FillGround(GfxIds::Grass, 8, GfxIds::Dirt, 0.2f, 631);
        b.Scatter(Rocks, 0.1f, 632, 0, 2);
        // Veins are scattered like trees, with a decor id that marks them as more than plain rock.
        b.Scatter({GfxIds::OreRock}, 0.06f, 633, Decor::IronVein, 3);
        b.Scatter({GfxIds::GoldRock}, 0.02f, 634, Decor::GoldVein, 4);
        b.Scatter(Pines, 0.1f, 635, Decor::PineTree, 2);
        b.Overlays(GfxIds::Pebbles, 4, 0.06f, 636);
        b.Overlays(GfxIds::Tufts, 8, 0.08f, 637);
        break;
    case Biome::Snow:
        b.DirtPath(1, 50, 60, 50);
        b.FillGround(GfxIds::Snow, 4, 0, 0, 641);
        b.Scatter(SnowPines, 0.3f, 642, Decor::PineTree, 2);
        b.Scatter(Rocks, 0.05f, 643, 0, 2);
        b.Scatter({GfxIds::OreRock}, 0.03f, 644, Decor::IronVein, 3);
        break;
    case Biome::Coast:
        b.SurfaceWaterAndCoasts();
        b.DirtPath(100, 50, 40, 50);
        b.FillGround(GfxIds::Grass, 8, GfxIds::Sand, 0.15f, 651);
        b.Scatter({GfxIds::Palm, GfxIds::Palm + 1}, 0.1f, 652, 0, 3);
        b.Scatter(Bushes, 0.06f, 653);
        b.Scatter(Rocks, 0.03f, 654);
        b.Overlays(GfxIds::Tufts, 8, 0.06f, 655);
        break;
    case Biome::Farmland:
        b.Road(1, 50, 100, 50);
        b.FillGround(GfxIds::Grass, 8, 0, 0, 661);
        for (int f = 0; f < 4; ++f) {
            // The four fields start at (15, 20), (55, 20), (15, 60) and (55, 60), each 22 x 16
            // cells.
            int x0 = 15 + (f % 2) * 40, y0 = f < 2 ? 20 : 60;
            for (int y = y0; y < y0 + 16; ++y)
                for (int x = x0; x < x0 + 22; ++x) {
                    b.Ground(x, y, GfxIds::Dirt);
                    b.Reserve(x, y);
                    // The fence leaves a gap in the top and bottom sides, at (26, 20) and (26, 35)
                    // for the first field. Inside, every second row carries crops on layer 2,
                    // which does not block.
                    if (x == x0 || x == x0 + 21 || y == y0 || y == y0 + 15) { if (x != x0 + 11) b.Object(x, y, GfxIds::Fence + (x + y) % 2); }
                    else if (y % 2 == 0) b.L(2, x, y) = GfxIds::Tufts + (x % 8);
                }
        }
        b.House(44, 34, 7, 6, 1, GfxIds::RoofThatch, 1);
        b.Object(48, 57, GfxIds::Signpost);
        b.Scatter(Oaks, 0.05f, 662, Decor::OakTree, 3);
        b.Overlays(GfxIds::Flowers, 8, 0.04f, 663);
        break;
    case Biome::Lake:
        b.SurfaceWaterAndCoasts();
        b.DirtPath(50, 1, 50, 20);
        b.FillGround(GfxIds::Grass, 8, GfxIds::Meadow, 0.2f, 671);
        b.Scatter(Oaks, 0.08f, 672, Decor::OakTree, 3);
        b.Scatter(Bushes, 0.08f, 673);
        b.Overlays(GfxIds::Flowers, 8, 0.08f, 674);
        b.Overlays(GfxIds::Tufts, 8, 0.08f, 675);
        break;
    default:   // swamp with a graveyard over the catacombs
        b.SurfaceWaterAndCoasts();
        b.DirtPath(1, 50, 50, 50);
        b.DirtPath(50, 1, 50, 50);
        b.FillGround(GfxIds::Meadow, 4, GfxIds::Dirt, 0.25f, 681);
        // Keeps trees and overlays out of the graveyard, including (50, 57), where the stair from
        // the catacombs leads.
        for (int y = 40; y <= 60; ++y) for (int x = 40; x <= 60; ++x) b.Reserve(x, y);
        // Two rows of six stones, at y 43 and 47, three cells apart from x 42 to 57.
        for (int k = 0; k < 12; ++k) b.Object(42 + (k % 6) * 3, 43 + (k / 6) * 4, GfxIds::Tombstone + k % 2);
        b.Portal(50, 55);   // the catacombs' stair
        b.Object(49, 55, GfxIds::Torch, true);
        b.Object(51, 55, GfxIds::Torch, true);
        b.Scatter({GfxIds::DeadTree, GfxIds::DeadTree + 1}, 0.2f, 682, Decor::DeadTree, 3);
        b.Scatter({GfxIds::Mushroom, GfxIds::Mushroom + 1}, 0.05f, 683, 0, 1);
        b.Overlays(GfxIds::Bones, 4, 0.02f, 684);
        b.Overlays(GfxIds::Tufts, 8, 0.06f, 685);
        break;
    }
}

// A dungeon: rooms joined by corridors in solid rock; walls stand on the rock cells along a room's north
// side (where they face the viewer); the rest of the rock is dark and blocked. The catacombs' east end
// breaks into a natural cave, so one dungeon shows all four kinds of dungeon art: dug crypt (type 1),
// cave (2), a painted crypt hall (3) and a painted cave grotto (4).
void Dungeon(Builder& b, bool crypt) {
    // Which cells are cave: the whole newbie cave; in the catacombs, east of a ragged line near x = 74.
    auto cave = [&](int x, int y) { return !crypt || x >= 72 + int(ValueNoise(0.5f, y / 6.0f, 1 << 16, 79) * 4); };
    auto floorGfx = [&](int x, int y) { return cave(x, y) ? GfxIds::NewbieCave : GfxIds::Catacombs; };
    auto wallGfx = [&](int x, int y) {
        return cave(x, y) ? GfxIds::CaveWall + int(b.H(x, y, 71) % 2) : GfxIds::CryptWall + int(b.H(x, y, 71) % 4);
    };
    // All carving goes into this mask first. A wall can be chosen only when its neighbours are
    // final, so nothing is drawn until every room and corridor is open.
    std::vector<bool> open(N * N, false);
    auto carve = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (b.In(x, y)) open[b.I(x, y)] = true;
    };
    struct Room { int X, Y, W, H; };
    std::vector<Room> rooms;
    Rng& rng = b.R();
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            // The order of these draws fixes the layout: one more or one fewer call changes every
            // room after it.
            int w = rng.Int(9, 16), h = rng.Int(8, 14);
            // Each room stays within its own slot of 22 cells. In the second column a room 16 wide
            // starts between 28 and 34 and ends by 49, and the next slot begins at 52, so rock
            // remains between them.
            int x = 4 + gx * 24 + rng.Int(0, 22 - std::min(w, 20)), y = 4 + gy * 24 + rng.Int(0, 22 - std::min(h, 20));
            // The index is gy * 4 + gx. The links and the choice of painted rooms below depend on
            // it.
            rooms.push_back({x, y, w, h});
            carve(x, y, w, h);
        }
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Room& a = rooms[i];
        int ax = a.X + a.W / 2, ay = a.Y + a.H / 2;
        // Digs an L three cells wide: along this room's centre row to the other's centre column,
        // then along that column to the other's centre.
        auto link = [&](const Room& c) {
            int cx = c.X + c.W / 2, cy = c.Y + c.H / 2;
            carve(std::min(ax, cx), ay - 1, std::abs(cx - ax) + 1, 3);
            carve(cx - 1, std::min(ay, cy), 3, std::abs(cy - ay) + 1);
        };
        // Links each room to the one on its right, except in the last column, and to the one below
        // where there is one. That connects all sixteen.
        if (i % 4 != 3) link(rooms[i + 1]);
        if (i + 4 < rooms.size()) link(rooms[i + 4]);
    }
    // The painted rooms: the catacombs' great hall and, in the cave wing, a grotto; the newbie cave's hall.
    auto inRoom = [](const Room& r, int x, int y) { return x >= r.X && x < r.X + r.W && y >= r.Y && y < r.Y + r.H; };
    // Room 5 is the second in the second row; room 11, the grotto, is the last in the third row,
    // far enough east to be cave.
    const Room& hall = rooms[5];
    const Room* grotto = crypt ? &rooms[11] : nullptr;
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x) {
            if (open[b.I(x, y)]) {
                bool painted = inRoom(hall, x, y) || (grotto && inRoom(*grotto, x, y));
                // Plain stone mostly; rubble and glowing seams only here and there.
                uint32_t h = b.H(x, y, 70) % 100;
                // Values below 80 give the two plain graphics, 80 to 91 the third and 92 to 99 the
                // fourth, so roughly 80, 12 and 8 percent.
                int variant = h < 80 ? int(h % 2) : (h < 92 ? 2 : 3);
                int32_t paintedGfx = cave(x, y) ? GfxIds::PaintedCave : GfxIds::PaintedCrypt;
                b.L(1, x, y) = painted ? paintedGfx + int(h % 4) : floorGfx(x, y) + variant;
                b.Trigger(x, y) = 2;   // underground: no weather
            } else {
                b.Flags(x, y) |= MapRecord::FlagBlocked;
                bool below = y < N && open[b.I(x, y + 1)];
                bool beside = false;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        if (b.In(x + i, y + j) && open[b.I(x + i, y + j)]) beside = true;
                // The wall test comes first because a cell above open floor also counts as beside
                // it. Rock touching no open cell keeps ground 0.
                if (below) b.Object(x, y, wallGfx(x, y));
                else if (beside) b.Ground(x, y, cave(x, y) ? GfxIds::CaveCap : GfxIds::CryptCap, 2);
            }
        }
    // Furnishing: torches on some walls, pillars in the big rooms, bones and rubble.
    for (const Room& r : rooms) {
        // A torch goes on the top floor row, every five columns, and only where a wall stands
        // behind it. Where a corridor enters from the north there is none, so the torch does not
        // block the way.
        for (int x = r.X + 2; x < r.X + r.W - 2; x += 5)
            if (b.L(3, x, r.Y - 1) != 0 && b.In(x, r.Y)) b.Object(x, r.Y, GfxIds::Torch, true);
        if (r.W >= 12 && r.H >= 10) {
            b.Object(r.X + 2, r.Y + 3, cave(r.X + 2, r.Y + 3) ? GfxIds::Stalagmite : GfxIds::Pillar);
            b.Object(r.X + r.W - 3, r.Y + 3, cave(r.X + r.W - 3, r.Y + 3) ? GfxIds::Stalagmite + 1 : GfxIds::Pillar);
        }
    }
    for (int y = 2; y < N; ++y)
        for (int x = 2; x < N; ++x)
            if (open[b.I(x, y)] && b.L(3, x, y) == 0 && b.L(2, x, y) == 0) {
                float u = Unit(b.H(x, y, 72));
                bool rock = cave(x, y);
                // One number decides among exclusive bands: under 0.03 debris, under 0.06 cracks,
                // then in caves up to 0.075 a stalagmite and up to 0.085 a mushroom. Of these only
                // the stalagmite blocks.
                if (u < 0.03f) b.L(2, x, y) = rock ? GfxIds::Pebbles + int(b.H(x, y, 73) % 4) : GfxIds::Bones + int(b.H(x, y, 73) % 4);
                else if (u < 0.06f) b.L(2, x, y) = GfxIds::Cracks + int(b.H(x, y, 74) % 4);
                else if (rock && u < 0.075f) b.Object(x, y, GfxIds::Stalagmite + int(b.H(x, y, 75) % 4));
                else if (rock && u < 0.085f) b.Object(x, y, GfxIds::Mushroom + int(b.H(x, y, 76) % 2), false);
            }
    // The way back up, in the first room.
    const Room& first = rooms[0];
    // The passes above may have put something solid here, and Portal does not clear the block.
    b.Object(first.X + 2, first.Y + 2, 0, false);
    b.Flags(first.X + 2, first.Y + 2) &= uint8_t(~MapRecord::FlagBlocked);
    b.Portal(first.X + 2, first.Y + 2);
}

void ArenaMap(Builder& b) {
    b.FillGround(GfxIds::StoneFloor, 4, 0, 0, 691);
    // The ring: sand inside a stone wall, with a gate to the south; the waiting area around it is safe.
    for (int y = 30; y <= 70; ++y)
        for (int x = 30; x <= 70; ++x) {
            // Stretching y by 1.1 flattens the ring: 18 cells reach sideways but about 16.4 up and
            // down. The gate is the gap in the wall at x 49 to 51.
            float d = std::hypot(x - 50.0f, (y - 50.0f) * 1.1f);
            if (d < 18) b.Ground(x, y, GfxIds::ArenaSand);
            else if (d < 19.5f && !(std::abs(x - 50) <= 1 && y > 60)) b.Object(x, y, GfxIds::StoneWall + int(b.H(x, y, 81) % 4));
        }
    b.Zone(1, 1, 100, 100, 8);
    // Takes the safe trigger off the fighting floor again. The distance test must match the one
    // that laid the sand, or the two areas drift apart.
    for (int y = 33; y <= 67; ++y)
        for (int x = 33; x <= 67; ++x)
            if (std::hypot(x - 50.0f, (y - 50.0f) * 1.1f) < 18) b.Trigger(x, y) = 0;
    for (int k = 0; k < 6; ++k) b.Object(34 + k * 6, 26, GfxIds::Banner);
    for (int x : {46, 54}) b.Object(x, 70, GfxIds::Torch, true);
}
}

const std::vector<Creature>& Creatures() {
    static const std::vector<Creature> all = {
        {1, "Esqueleto", 20, 0, 120, 4, 9, 60, 25, true},   {2, "Goblin", 21, 0, 60, 2, 6, 30, 12, true},
        {3, "Orco", 22, 0, 220, 8, 16, 140, 60, true},      {4, "Lobo", 23, 0, 80, 3, 7, 40, 0, true},
        {5, "Araña gigante", 24, 0, 160, 6, 12, 90, 20, true}, {6, "Rata gigante", 25, 0, 30, 1, 3, 10, 2, true},
        {7, "Murciélago", 26, 0, 40, 2, 4, 15, 0, true},   {8, "Espectro", 27, 0, 300, 10, 20, 220, 90, true},
        {9, "Herrero", 4, 13, 500, 0, 0, 0, 0, false},      {10, "Guardia", 12, 1, 800, 20, 30, 0, 0, false},
    };
    return all;
}

namespace {
// Reads the layout to skip maps left out of the small world, so it must run after all maps are
// added.
void FillWorldMap(World& w) {
    WorldMapAtlas& a = w.Atlas;
    a.CellPixelWidth = a.CellPixelHeight = 200;
    a.SurfaceSheet.SheetTitle = "Tierras de Morvek";
    a.SurfaceSheet.ImagePath = "worldmap/surface.png";
    a.SurfaceSheet.GridColumns = a.SurfaceSheet.GridRows = 3;
    // The pairs are a creature id from Creatures() and how many of it the map lists.
    struct Where { uint16_t Map; std::vector<std::pair<int, int>> Creatures; const char* Subtitle; };
    const Where where[] = {
        {1, {{9, 1}, {10, 4}}, "Ciudad"}, {2, {{4, 12}, {2, 8}}, ""}, {3, {{2, 10}, {3, 3}}, ""}, {4, {{4, 14}}, ""},
        {5, {{6, 10}}, ""}, {6, {{6, 6}, {4, 4}}, ""}, {7, {{10, 3}}, "Ciudad"}, {8, {{6, 8}}, ""},
        {9, {{1, 10}, {8, 2}}, ""}, {10, {{1, 25}, {8, 6}, {7, 10}}, "Mazmorra"}, {11, {{6, 20}, {7, 15}, {5, 4}}, "Mazmorra"},
        {12, {}, "Arena"},
    };
    for (const MapPlan& p : Plans()) {
        if (!w.Layout.Known(p.Number)) continue;
        if (p.GridX >= 0) a.SurfaceSheet.Cells[p.Number] = {p.GridX, p.GridY};
        AtlasMap entry;
        entry.Title = p.Name;
        for (const Where& wh : where)
            if (wh.Map == p.Number) {
                entry.Subtitle = wh.Subtitle;
                for (auto [c, n] : wh.Creatures) entry.Creatures.push_back({c, n});
            }
        entry.Dungeon = p.Kind == Biome::Crypt || p.Kind == Biome::Cave;
        a.MapEntries[p.Number] = entry;
    }
    const struct { uint16_t Map; const char* Title; const char* Image; uint16_t Entrance; } dungeons[] = {
        {10, "Catacumbas de Morvek", "worldmap/catacumbas.png", 9}, {11, "Cueva de los Novatos", "worldmap/cueva.png", 2}};
    for (const auto& d : dungeons) {
        if (!w.Layout.Known(d.Map)) continue;
        AtlasSheet s;
        s.SheetTitle = d.Title;
        s.ImagePath = d.Image;
        s.GridColumns = s.GridRows = 1;
        s.Cells[d.Map] = {0, 0};
        // In the small world the catacombs are present but the swamp is not, so their sheet gets
        // no entrance.
        if (w.Layout.Known(d.Entrance)) s.Entrances.push_back(d.Entrance);
        s.IsDungeon = 1;
        a.DungeonSheets.push_back(s);
    }
    for (const Creature& c : Creatures()) {
        AtlasNpc n;
        n.Name = c.Name;
        n.Picture = "worldmap/npc/" + std::to_string(c.Id) + ".png";
        n.Body = c.Body;
        n.Head = c.Head;
        n.HitPoints = c.Hp; n.MinHit = c.MinHit; n.MaxHit = c.MaxHit; n.Experience = c.Exp; n.Gold = c.Gold;
        n.Hostile = c.Hostile;
        a.NpcRecords[c.Id] = n;
    }
}
}

World MakeWorld(bool small) {
    World w;
    w.Layout.SetChunkSize(32);
    w.Layout.SetStart({1, 50, 53});
    w.Layout.AddWaterGround({GfxIds::Water, GfxIds::WaterLast});
    for (const MapPlan& p : Plans()) {
        // The small world keeps just the town and the catacombs.
        if (small && p.Number != 1 && p.Number != 10) continue;
        int32_t ox, oy;
        OriginOf(p, ox, oy);
        Builder b(p, ox, oy);
        switch (p.Kind) {
        case Biome::Town: Town(b, false); break;
        case Biome::Port: Town(b, true); break;
        case Biome::Crypt: Dungeon(b, true); break;
        case Biome::Cave: Dungeon(b, false); break;
        case Biome::Arena: ArenaMap(b); break;
        default: Wild(b, p.Kind); break;
        }
        for (auto [x, y] : b.DoorCells) w.Doors.Set(p.Number, uint8_t(x), uint8_t(y), GfxIds::DoorClosed);
        LayoutMap lm;
        lm.Number = p.Number;
        lm.File = p.File;
        lm.Name = p.Name;
        lm.Design = p.Number;
        lm.Safe = p.Safe;
        lm.Battle = p.Battle;
        lm.OriginX = ox;
        lm.OriginY = oy;
        w.Layout.AddMap(lm);
        // Moves the record out of the builder, so nothing may use b.M after this.
        w.Maps.push_back(std::move(b.M));
    }
    auto exit = [&](MapPlace from, MapPlace to) {
        // Exits to or from an absent map are dropped, so the calls below can be the same for both
        // sizes of world. The maps must be registered first.
        if (!w.Layout.Known(from.Map) || !w.Layout.Known(to.Map)) return;
        w.Exits.Add({from, to});
    };
    // Dungeon stairs both ways, the arena gate from the town; the first dungeon room holds the way up.
    exit({9, 50, 55}, {10, 0, 0});
    // X = 0 marks an end still to be filled in; real cells start at 1, so it cannot be mistaken
    // for one.
    exit({2, 70, 30}, {11, 0, 0});
    // Fill the dungeon ends from where their portals were placed.
    for (const MapRecord& m : w.Maps) {
        if (m.Number != 10 && m.Number != 11) continue;
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x)
                if (m.LayerAt(3, x, y) == GfxIds::Portal) {
                    // Arrivals land two cells south of the surface stair, not on it, where they
                    // would stand on the exit back down.
                    MapPlace up = m.Number == 10 ? MapPlace{9, 50, 57} : MapPlace{2, 70, 32};
                    MapPlace down{m.Number, x, y + 1};
                    exit({m.Number, x, y}, up);
                    std::vector<ExitRecord> fixed;
                    // Works on copies and rebuilds the index after the loop, so the list is not
                    // changed while it is being read. Other exits are carried over as they are.
                    for (ExitRecord e : w.Exits.Exits()) {
                        if (e.To.Map == m.Number && e.To.X == 0) e.To = down;
                        fixed.push_back(e);
                    }
                    w.Exits = ExitIndex();
                    for (const ExitRecord& e : fixed) w.Exits.Add(e);
                }
    }
    if (small) {
        // The small world joins its two maps directly: the town's plaza well leads into the catacombs.
        MapPlace down{10, 0, 0};
        // Finds the portal again, since the exit from the swamp that would have held its place
        // does not exist in this world. The outer loop stops as soon as down.X is set.
        for (const MapRecord& m : w.Maps)
            if (m.Number == 10)
                for (int y = 1; y <= m.Height && !down.X; ++y)
                    for (int x = 1; x <= m.Width; ++x)
                        if (m.LayerAt(3, x, y) == GfxIds::Portal) { down = {10, x, y + 1}; break; }
        exit({1, 44, 56}, down);
        // Undoes the + 1 above to get the portal's own cell. The way back arrives at (44, 57), one
        // cell south of the exit at (44, 56).
        exit({10, down.X, down.Y - 1}, {1, 44, 57});
    }
    exit({1, 50, 21}, {12, 50, 74});
    // Each arrival is one cell away from the exit that leads back, so players are not put down on
    // it.
    exit({12, 50, 75}, {1, 50, 22});

    // Arenas: three fighters a side facing each other across the ring.
    Arena a;
    a.Map = 12;
    a.TeamSize = 3;
    // Ten cells either side of the centre, with team-mates four rows apart, which keeps all six
    // inside the ring's radius of 18.
    a.Spots[0] = {{40, 50}, {40, 46}, {40, 54}};
    a.Spots[1] = {{60, 50}, {60, 46}, {60, 54}};
    a.TitleX = 50.5;
    a.TitleY = 41.0;
    w.Battle.Count = 1;
    w.Battle.Arenas.push_back(a);
    // The copy keeps the map and the title position; only the team size and the starting spots
    // differ.
    Arena duel = a;
    duel.TeamSize = 1;
    duel.Spots[0] = {{44, 50}};
    duel.Spots[1] = {{56, 50}};
    w.Retos.Count = 1;
    w.Retos.Arenas.push_back(duel);
    w.Retos.HallMap = 12;
    w.Retos.FreeArena = {36, 36, 64, 64};
    w.Retos.Cubicles = {{1, {10, 10, 18, 18}}, {2, {22, 10, 32, 18}}, {3, {80, 10, 92, 20}}};
    w.Retos.DuelRooms = {{{12}, {12}, {12}, {}, {}}};
    FillWorldMap(w);
    return w;
}

}
