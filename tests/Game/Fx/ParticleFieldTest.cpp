/*
 * Checks how a field turns the particle sources of maps, and campfires set by hand, into emitters
 * around a focus tile. The fixture writes a definitions file and fills a world double; the tests
 * put definitions and maps in place before the first tick, because the first plan is made from
 * them. Each tick takes a time step and the focus, and may replan before the particles move.
 * Results are read from the emitter count, the emitter on a given tile and, in the last test, the
 * drawn commands.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "Audio/SoundWorld.h"
#include "Game/Fx/Fx.h"
#include "Game/Fx/FxWorldDouble.h"
#include "Game/Fx/ParticleField.h"
#include "Gfx/GfxTestUtil.h"
#include "Gfx/Px.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

namespace Morvek::Tests {
namespace {

using Core::Data::ParticleDef;
using Core::Data::ParticleDefs;
using Game::ParticleField;

// A still particle on the tile's centre, one alive at a time, living long.
ParticleDef Still(int32_t gfx, bool additive = false, float spin = 0) {
    // The high rate fills the single slot within a tick of a millisecond, and the life of 100 s
    // outlasts every test here, so an emitter of this kind draws exactly one particle.
    ParticleDef d;
    d.Gfx = {gfx};
    d.Additive = additive;
    d.Tint = {255, 128, 0};
    d.Rate = 1000;
    d.Max = 1;
    d.LifeMs = {100000, 100000};
    d.Spin = {spin, spin};
    return d;
}

class ParticleFieldTest : public SoundWorld {
protected:
    // Definitions 1 and 2 differ only in blending, and the campfire group has an entry of its own
    // because campfires get no emitter without it. A test that needs other definitions writes the
    // file again before it calls Make().
    void SetUp() override {
        SoundWorld::SetUp();
        Gfx::Px::SetOrigin({});
        ParticleDefs defs;
        defs.Defs[1] = Still(10);
        defs.Defs[2] = Still(10, true);
        defs.Defs[ParticleField::CampfireGroup] = Still(10);
        WriteDefs(defs);
        world.gfx.Set(10, gfxtest::Still(1, 8, 6, 4, 2));
    }
    void WriteDefs(const ParticleDefs& defs) { WriteRes("data/particles.json", defs.Write()); }
    ParticleField* Make() {
        field = new ParticleField(world);
        // Once the streamer hangs under the root it has a parent, so the double's destructor
        // leaves it, and the field below it, to the tree.
        world.StreamerNode()->AddChild(field);
        tree->Root()->AddChild(world.StreamerNode());
        return field;
    }
    // A 100 x 100 map with cell (1, 1) at world tile (1, 1) and these sources.
    void MapWith(std::vector<Core::Data::ParticleSource> sources, uint16_t number = 1, int32_t ox = 1) {
        // The map is added unloaded so that its sources are in the record before Load hands it to
        // the world model. The reference points into a vector and holds only until the next
        // AddMap. With ox = 1 a source's cell numbers are also its world tile.
        auto& m = world.AddMap(number, ox, 1, 100, 100, false);
        m.Particles = std::move(sources);
        world.Load(number);
    }

    FxWorldDouble world;
    ParticleField* field = nullptr;
};

TEST_F(ParticleFieldTest, IsNamedOnLayerOneAndHiddenWithoutDefinitionsOrWithTheOptionOff) {
    MapWith({{50, 50, 1}});
    Make();
    EXPECT_EQ(field->Name(), "Particles");
    EXPECT_EQ(field->ZIndex(), 1);
    field->Tick(0.016, {50, 50});
    EXPECT_TRUE(field->Visible());
    EXPECT_EQ(field->EmittersForTests(), 1u);

    App::ClientSettings::Set("particles", false);
    field->Tick(0.016, {60, 50});
    EXPECT_FALSE(field->Visible());
    EXPECT_EQ(field->EmittersForTests(), 1u) << "neither planned nor stepped while hidden";
    App::ClientSettings::Set("particles", true);
    field->Tick(0.016, {60, 50});
    EXPECT_TRUE(field->Visible());
}

TEST_F(ParticleFieldTest, MissingOrBrokenDefinitionsLeaveTheFieldHidden) {
    for (const char* text : {"", "{ not json"}) {
        SCOPED_TRACE(text);
        Log.clear();
        if (*text) WriteRes("data/particles.json", std::string(text));
        else std::filesystem::remove(engine::ProjectSettings::GlobalizePath("res://data/particles.json"));
        // The map of the first pass stays in the layout and the world, so the second pass adds its
        // own under another number.
        MapWith({{50, 50, 1}}, uint16_t(*text ? 2 : 1));
        ParticleField f(world);
        f.Tick(0.016, {50, 50});
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(f.EmittersForTests(), 0u);
        EXPECT_EQ(Count("particles.json"), *text ? 1 : 0) << "a broken file is named once";
    }
}

// A folder or a pipe in the definitions' place is named, not taken for a missing file (nor waited on).
TEST_F(ParticleFieldTest, AFolderOrAPipeInPlaceOfTheDefinitionsIsNamed) {
    const std::string path = engine::ProjectSettings::GlobalizePath("res://data/particles.json");
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        Log.clear();
        // The path has to be free first: it holds SetUp's file on the first pass and the folder on
        // the second, and mkfifo fails on a name that exists.
        std::filesystem::remove_all(path);
        if (std::string(kind) == "folder") std::filesystem::create_directory(path);
        else ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        ParticleField f(world);
        f.Tick(0.016, {50, 50});
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(Count(std::string(kind) == "folder" ? "particles.json: es una carpeta, no un archivo; the world shows no particles"
                                                      : "particles.json: es una tubería (FIFO), no un archivo; the world shows no particles"),
                  1);
    }
    // A pipe left here would block whoever next opened the path for plain reading or writing,
    // since each end waits for the other.
    std::filesystem::remove_all(path);
}

TEST_F(ParticleFieldTest, WalkingReplansTheWindowFreeingWhatLeavesAndSpawningWhatEnters) {
    // The window reaches 20 tiles to each side and 13 up and down. Two sources lie exactly on its
    // left and right edges and two lie one tile beyond its top and bottom, so a single diagonal
    // step changes what is wanted.
    MapWith({{30, 50, 1}, {70, 50, 1}, {50, 36, 1}, {50, 64, 1}});
    Make();
    field->Tick(0.016, {50, 50}); // x 30..70, y 37..63
    EXPECT_NE(field->EmitterAtForTests(30, 50), nullptr);
    EXPECT_NE(field->EmitterAtForTests(70, 50), nullptr);
    EXPECT_EQ(field->EmitterAtForTests(50, 36), nullptr);
    EXPECT_EQ(field->EmitterAtForTests(50, 64), nullptr);
    // The pointer is kept to tell an emitter that survived the replan from a new one built on the
    // same tile, which would have lost its living particles.
    ParticleField::Emitter* kept = field->EmitterAtForTests(70, 50);

    field->Tick(0.016, {51, 51}); // x 31..71, y 38..64
    EXPECT_EQ(field->EmitterAtForTests(30, 50), nullptr);
    EXPECT_EQ(field->EmitterAtForTests(70, 50), kept) << "a tile still wanted keeps its emitter";
    EXPECT_NE(field->EmitterAtForTests(50, 64), nullptr);
    // The tiles left are (70, 50) and (50, 64); (50, 36) is now two rows above the window.
    EXPECT_EQ(field->EmittersForTests(), 2u);
    EXPECT_EQ(kept->Position(), Gfx::Px::Tile(70, 50));
}

TEST_F(ParticleFieldTest, NinetySixTilesAtMostCampfiresFirstThenSourcesInMapOrder) {
    std::vector<Core::Data::ParticleSource> sources;
    for (uint8_t x = 31; x <= 70; ++x) sources.push_back({x, 40, 1}); // 40 in the window
    sources.push_back({50, 41, 999}); // unknown definition: wants its tile, gets no emitter
    MapWith(sources, 1);
    std::vector<Core::Data::ParticleSource> more;
    for (uint8_t x = 31; x <= 70; ++x) more.push_back({x, 45, 1});
    MapWith(more, 2, 1); // same place in the world, a second map later in the layout
    Make();
    // Row 60 lies inside the window's rows 37 to 63, so all 20 campfires compete for the 96 places
    // and are served before any map source.
    for (int32_t x = 31; x <= 50; ++x) field->SetCampfire(x, 60, true); // 20 campfires
    field->Tick(0.016, {50, 50});
    // 20 campfires + 41 tiles of the first map + 35 of the second = 96 wanted; the unknown one has no emitter.
    EXPECT_EQ(field->EmittersForTests(), 95u);
    EXPECT_NE(field->EmitterAtForTests(50, 60), nullptr);
    EXPECT_EQ(field->EmitterAtForTests(50, 41), nullptr);
    // The campfires and the first map leave 96 - 20 - 41 = 35 places. The second map fills them in
    // order from x = 31, so 65 is its last tile and 66 the first one refused.
    EXPECT_NE(field->EmitterAtForTests(65, 45), nullptr);
    EXPECT_EQ(field->EmitterAtForTests(66, 45), nullptr);
}

TEST_F(ParticleFieldTest, CampfiresAppearWithoutMovingAndClearForgetsEverything) {
    MapWith({{50, 50, 1}});
    Make();
    field->Tick(0.016, {50, 50});
    field->SetCampfire(52, 50, true);
    // The focus is the same as before, so only the change of campfires can bring about the new
    // plan.
    field->Tick(0.016, {50, 50});
    ASSERT_NE(field->EmitterAtForTests(52, 50), nullptr);
    EXPECT_EQ(field->EmittersForTests(), 2u);
    field->SetCampfire(52, 50, false);
    field->Tick(0.016, {50, 50});
    EXPECT_EQ(field->EmitterAtForTests(52, 50), nullptr);

    field->SetCampfire(50, 50, true); // shares the source's tile: one emitter, the source's
    field->Tick(0.016, {50, 50});
    EXPECT_EQ(field->EmittersForTests(), 1u);

    field->SetCampfire(53, 53, true);
    field->Tick(0.016, {50, 50});
    field->Clear();
    EXPECT_EQ(field->EmittersForTests(), 0u);
    // Clear empties the count at once, but queued nodes leave the tree in a frame, so one of no
    // length runs before the children are counted.
    tree->ProcessFrame(0);
    EXPECT_EQ(field->GetChildCount(), 0);
    // Clear must also forget the last focus: this one has not moved, and the source would stay
    // missing if the field took its old plan as still good.
    field->Tick(0.016, {50, 50});
    EXPECT_EQ(field->EmittersForTests(), 1u) << "the map's source comes back; the campfires were forgotten";
}

TEST_F(ParticleFieldTest, WithoutTheCampfireDefinitionCampfiresShowNothing) {
    ParticleDefs defs;
    defs.Defs[1] = Still(10);
    WriteDefs(defs);
    MapWith({});
    Make();
    field->SetCampfire(50, 50, true);
    field->Tick(0.016, {50, 50});
    EXPECT_EQ(field->EmittersForTests(), 0u);
}

TEST_F(ParticleFieldTest, ParticlesDrawOnTheTileCentreTurnedByTheirRotationInTheTint) {
    gfxtest::PageFolder folder; // a resource folder of its own, with the page
    folder.AddPage(1);
    ParticleDefs defs;
    defs.Defs[1] = Still(10);
    defs.Defs[2] = Still(10, true, 90000); // 90 degrees in a millisecond
    std::filesystem::create_directories(ProjectSettings::GlobalizePath("res://data"));
    std::ofstream(ProjectSettings::GlobalizePath("res://data/particles.json")) << defs.Write();
    MapWith({{50, 50, 1}, {52, 50, 2}});
    Make();
    struct Case {
        int32_t x;
        float rotation, alpha;
        bool additive;
    };
    field->Tick(0.001, {50, 50}); // spawns, which asks for the page
    gfxtest::PageFolder::LoadAll();
    // The particle born in the first tick turns for one millisecond here: 90000 x 0.001 = 90
    // degrees for definition 2, none for definition 1.
    field->Tick(0.001, {50, 50});
    for (Case c : {Case{50, 0, 1, false}, Case{52, float(M_PI) / 2, 0.85f, true}}) {
        ParticleField::Emitter* e = field->EmitterAtForTests(c.x, 50);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Material() == Game::Fx::Additive(), c.additive);
        e->QueueRedraw();
        CanvasItem::RunPendingRedrawsInternal();
        auto drawn = gfxtest::OfType(e->GetCommandsInternal(), CanvasCommandType::TextureRectRegion);
        ASSERT_EQ(drawn.size(), 1u) << c.x;
        // The rectangle starts at minus half of 8 x 6, which puts the picture's middle on the
        // transform's origin, so it turns about its own centre.
        EXPECT_EQ(drawn[0].Rect, Rect2(-4, -3, 8, 6));
        EXPECT_EQ(drawn[0].SrcRect, Rect2(4, 2, 8, 6));
        EXPECT_TRUE(drawn[0].ClipUv);
        EXPECT_EQ(drawn[0].Transform.Origin, Vector2(32, 32)) << "the tile's centre";
        // The turned X axis gives the angle: at 90 degrees it is (0, 1), and atan2(1, 0) is half
        // of pi.
        const Vector2 x = drawn[0].Transform.X;
        EXPECT_NEAR(std::atan2(x.Y, x.X), c.rotation, 1e-3f);
        EXPECT_TRUE(drawn[0].GetColor().IsEqualApprox(Color(1, 128 / 255.0f, 0, c.alpha)));
    }
}

} // namespace
} // namespace Morvek::Tests
