/*
 * Checks how DungeonMaterial loads the shader and textures of an art type and turns them into
 * materials. Ensure is called again and again until it answers true; For then hands out a
 * material, or null where the graphic is drawn plainly or its set is not complete. Progress and
 * materials are kept in static state, so a test that loads files first makes a DungeonFolder,
 * which resets that state and writes small images. Files are broken or removed after the folder is
 * made and before the first Ensure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Gfx/GfxTestUtil.h"
#include "UI/LogCapture.h"
#include "World/DungeonMaterial.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/Image.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/resources/ShaderMaterial.h"

using namespace gfxtest;
using Morvek::Core::Data::WorldTile;
using Morvek::Gfx::TextureStore;
using Morvek::World::DungeonMaterial;

namespace {

// A resource folder with the pack's shaders and small texture sets written here, so a test can break one file.
class DungeonFolder : public PageFolder {
public:
    // Static state is cleared first, so sets completed by an earlier test do not count here. The
    // images to write are taken from PathsOf itself; its lists also name shaders, which come
    // through the link and are skipped by the .png check.
    DungeonFolder() {
        DungeonMaterial::ResetForTests();
        fs::create_directory_symlink(fs::path(MORVEK_PACK_DIR) / "assets" / "shaders", Local("res://assets/shaders"));
        fs::create_directories(Local("res://assets/terrain/materials"));
        fs::create_directories(Local("res://assets/terrain/handpainted"));
        for (int type = 1; type <= 4; ++type)
            for (const std::string& path : DungeonMaterial::PathsOf(type))
                if (path.ends_with(".png")) WriteImage(path);
    }
    // Runs before the base class destructor, so the reset happens while PageFolder is still
    // intact.
    ~DungeonFolder() { DungeonMaterial::ResetForTests(); }

    static fs::path Local(const std::string& res) { return ProjectSettings::GlobalizePath(res); }
    static void WriteImage(const std::string& res) {
        auto img = Image::Create(8, 8, false, Image::Format::Rgba8);
        img->Fill(Color(0.4f, 0.4f, 0.5f, 1));
        img->SavePng(Local(res));
    }
    // The temporary stream closes at the end of the statement, so the bad content is written out
    // before the caller goes on.
    static void Break(const std::string& res) { std::ofstream(Local(res), std::ios::trunc) << "not a png"; }
    static void Remove(const std::string& res) { fs::remove(Local(res)); }

    // Calls Ensure once a frame, with every load finishing in between, until it answers true; the number of calls
    // (two or three: a small file may already finish during the call that asked for it).
    static int CallsUntilReady(int type, int32_t page) {
        // Gives up after ten rounds with -1, which fails the tests' checks for at least 2 instead
        // of looping for ever.
        for (int calls = 1; calls <= 10; ++calls) {
            if (DungeonMaterial::Ensure(type, page)) return calls;
            ResourceLoader::WaitForAllInternal();
            TextureStore::Poll();
        }
        return -1;
    }
};

const std::string CatacombsWall = "res://assets/terrain/materials/catacombs-wall.png";

} // namespace

TEST(DungeonMaterial, OffsetRepeatsEveryThirtyTwoTiles) {
    struct Case {
        WorldTile origin;
        Vector2 offset;
    };
    // Offsets are in pixels, 64 to a tile, and wrap at 32 tiles. Negative tiles wrap upwards: -1
    // becomes 31, giving 31 * 64 = 1984, while 33 becomes 1, giving 64. A plain % would leave -1
    // negative.
    for (Case c : {Case{{-1, 33}, {1984, 64}}, Case{{0, 0}, {0, 0}}, Case{{32, -32}, {0, 0}}, Case{{31, -33}, {1984, 1984}},
                   Case{{-64, 65}, {0, 64}}})
        EXPECT_EQ(DungeonMaterial::Offset(c.origin), c.offset) << c.origin.X << ", " << c.origin.Y;
}

TEST(DungeonMaterial, EachArtTypeNamesItsShaderAndSet) {
    using Paths = std::vector<std::string>;
    const std::string m = "res://assets/terrain/materials/", h = "res://assets/terrain/handpainted/";
    EXPECT_EQ(DungeonMaterial::PathsOf(0), Paths{});
    EXPECT_EQ(DungeonMaterial::PathsOf(1), (Paths{DungeonMaterial::SurfaceShader, m + "catacombs-floor.png", m + "catacombs-wall.png",
                                                  m + "catacombs-cap.png", m + "catacombs-accent.png"}));
    EXPECT_EQ(DungeonMaterial::PathsOf(2), (Paths{DungeonMaterial::SurfaceShader, m + "newbie-floor.png", m + "newbie-wall.png",
                                                  m + "newbie-cap.png", m + "newbie-accent.png"}));
    EXPECT_EQ(DungeonMaterial::PathsOf(3), (Paths{DungeonMaterial::HandpaintedShader, h + "catacombs-floor.png"}));
    EXPECT_EQ(DungeonMaterial::PathsOf(4), (Paths{DungeonMaterial::HandpaintedShader, h + "newbie-floor.png"}));
}

TEST(DungeonMaterial, PlainGraphicsNeedNothing) {
    DungeonFolder folder;
    EXPECT_TRUE(DungeonMaterial::Ensure(0, -3005));
    EXPECT_EQ(TextureStore::PendingCount(), 0) << "no art page for a plain graphic";
    EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(DungeonMaterial::SurfaceShader), ResourceLoader::ThreadLoadStatus::InvalidResource);
    EXPECT_EQ(DungeonMaterial::For(0, -3005, {0, 0}), nullptr);
}

TEST(DungeonMaterial, SetIsReadyTheCallAfterItsLastFileFinished) {
    DungeonFolder folder;
    EXPECT_FALSE(DungeonMaterial::Ensure(1, -3005));
    EXPECT_EQ(DungeonMaterial::For(1, -3005, {0, 0}), nullptr) << "not complete yet";
    ResourceLoader::WaitForAllInternal();
    // The files are loaded by now, but the call that notices this still answers false and the next
    // one answers true. A caller therefore has to keep asking.
    EXPECT_FALSE(DungeonMaterial::Ensure(1, -3005)) << "every file finished during this call";
    EXPECT_TRUE(DungeonMaterial::Ensure(1, -3005));
    EXPECT_FALSE(DungeonMaterial::IsPlainForTests(1));
    EXPECT_GE(DungeonFolder::CallsUntilReady(2, -3005), 2) << "each type completes on its own";
}

TEST(DungeonMaterial, HandpaintedTypesAlsoWaitForTheArtPage) {
    DungeonFolder folder;
    // The art page number is the graphic's page minus 1000, so -3005 needs -4005. It is added
    // before the first Ensure so that there is a file to load.
    folder.AddPage(-4005, 16, 16);
    ASSERT_GE(DungeonFolder::CallsUntilReady(3, -3005), 2);
    EXPECT_TRUE(TextureStore::Get(-4005)) << "page -3005's art page";

    // The set is complete; a graphic on another page still waits for its own art page.
    folder.AddPage(-4007, 16, 16);
    EXPECT_FALSE(DungeonMaterial::Ensure(3, -3007));
    PageFolder::LoadAll();
    EXPECT_TRUE(DungeonMaterial::Ensure(3, -3007));

    kittest::LogCapture log;
    EXPECT_TRUE(DungeonMaterial::Ensure(3, -3006)) << "an art page without a file is ready but empty";
    EXPECT_EQ(log.Count(LogLevel::Warning, "terrain/4006.png"), 1);
    // Page 0 stands for no page. Minus 1000 it would give -1000, hence the check that
    // terrain/1000.png is not reported.
    EXPECT_GE(DungeonFolder::CallsUntilReady(4, 0), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "terrain/1000.png"), 0) << "no page: no art page";
}

TEST(DungeonMaterial, BatchesShareMaterialsAndObjectsGetTheirOwn) {
    DungeonFolder folder;
    folder.AddPage(-3005, 16, 16);
    folder.AddPage(-4005, 16, 16);
    // Asks for the geometry page itself, which the waits and polls in CallsUntilReady then finish;
    // geometry_tex is compared with it below.
    TextureStore::Ensure(-3005);
    ASSERT_GE(DungeonFolder::CallsUntilReady(1, -3005), 2);
    ASSERT_GE(DungeonFolder::CallsUntilReady(3, -3005), 2);

    Ref<ShaderMaterial> batch = DungeonMaterial::For(1, -3005, {0, 0});
    ASSERT_TRUE(batch);
    EXPECT_EQ(DungeonMaterial::For(1, -3005, {0, 0}), batch);
    EXPECT_EQ(DungeonMaterial::For(1, -3005, {32, -64}), batch) << "the offset repeats every 32 tiles";
    // Each of these differs from batch in one part: offset, page or type.
    for (Ref<ShaderMaterial> other : {DungeonMaterial::For(1, -3005, {1, 0}), DungeonMaterial::For(1, -3006, {0, 0}),
                                      DungeonMaterial::For(3, -3005, {0, 0})})
        EXPECT_NE(other, batch);
    // Counted after the calls above, because the later shared ones for types 3 and 1 repeat their
    // arguments and add nothing. That leaves the object materials as what could raise the number.
    const int cached = DungeonMaterial::MaterialCountForTests();

    EXPECT_EQ(batch->Shader()->ResourcePath(), DungeonMaterial::SurfaceShader);
    EXPECT_EQ(batch->GetShaderTexture("geometry_tex"), TextureStore::Get(-3005));
    for (const char* name : {"floor_tex", "wall_tex", "cap_tex", "lava_tex"}) EXPECT_TRUE(batch->GetShaderTexture(name)) << name;
    EXPECT_NE(batch->GetShaderTexture("floor_tex"), batch->GetShaderTexture("wall_tex"));
    EXPECT_FALSE(batch->GetShaderTexture("art_tex"));
    EXPECT_EQ(batch->GetShaderParameter("world_offset").AsVector2(), Vector2(0, 0));

    Ref<ShaderMaterial> painted = DungeonMaterial::For(3, -3005, {0, 0});
    EXPECT_EQ(painted->Shader()->ResourcePath(), DungeonMaterial::HandpaintedShader);
    EXPECT_EQ(painted->GetShaderTexture("art_tex"), TextureStore::Get(-4005));
    EXPECT_TRUE(painted->GetShaderTexture("floor_tex"));
    EXPECT_FALSE(painted->GetShaderTexture("wall_tex"));
    // A page that is not loaded leaves the texture slot empty, but For still gives a material.
    EXPECT_FALSE(DungeonMaterial::For(1, -3006, {0, 0})->GetShaderTexture("geometry_tex")) << "page -3006 is not loaded";

    // The fourth argument asks for an object's own material, new on each call. Its values are
    // added to the offset: 1 * 64 + 5 = 69 and 0 + 6 = 6.
    Ref<ShaderMaterial> object = DungeonMaterial::For(1, -3005, {1, 0}, Vector2(5, 6));
    EXPECT_NE(object, DungeonMaterial::For(1, -3005, {1, 0}, Vector2(5, 6)));
    EXPECT_EQ(object->GetShaderParameter("world_offset").AsVector2(), Vector2(69, 6));
    EXPECT_EQ(DungeonMaterial::MaterialCountForTests(), cached) << "objects' materials are not kept";
}

// A set with a file that cannot be loaded still completes, so chunks that use it are built; its graphics
// draw plainly, the file is reported once and never asked for again, and the other sets keep their look.
TEST(DungeonMaterial, FailedFileCompletesTheSetWithoutItsLook) {
    struct Case {
        int type;
        std::string path;
        bool remove;  // no file at all, rather than a file that is not an image
        int healthy;  // a type whose own files are all fine
    };
    // The first case spoils one of four images, the second takes away the single image of its
    // type.
    const Case cases[] = {
        {1, CatacombsWall, false, 2},
        {4, "res://assets/terrain/handpainted/newbie-floor.png", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made afresh for each case, so the reset clears the failed set before the next one
        // starts.
        DungeonFolder folder;
        if (c.remove) DungeonFolder::Remove(c.path);
        else DungeonFolder::Break(c.path);
        kittest::LogCapture log;
        EXPECT_GE(DungeonFolder::CallsUntilReady(c.type, 0), 2);
        EXPECT_TRUE(DungeonMaterial::IsPlainForTests(c.type));
        EXPECT_EQ(DungeonMaterial::For(c.type, 0, {0, 0}), nullptr) << "drawn plainly";
        // Ensure keeps answering true after a failure. A retry hidden in these calls would show up
        // below as a second error or a new load status.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(DungeonMaterial::Ensure(c.type, 0));
        EXPECT_EQ(log.Count(LogLevel::Error, "[terrain] could not load " + c.path), 1);
        EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(c.path), ResourceLoader::ThreadLoadStatus::InvalidResource) << "not asked again";

        EXPECT_GE(DungeonFolder::CallsUntilReady(c.healthy, 0), 2);
        EXPECT_TRUE(DungeonMaterial::For(c.healthy, 0, {0, 0}));
    }
}
