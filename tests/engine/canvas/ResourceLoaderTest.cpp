/*
 * Tests loading resources from real files: the direct path with its cache, the threaded path with
 * its status, and formats registered by the caller. The fixture writes a small PNG into a
 * temporary folder before each test and removes the folder afterwards. A threaded load is
 * requested, waited for and then collected, after which the direct path finds the same object.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resource.h"
#include "engine/scene/Image.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

class ResourceLoaderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        _dir = std::filesystem::temp_directory_path() / ("morvek_loader_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        auto img = Image::Create(6, 3, false, Image::Format::Rgba8);
        img->Fill(Color(1, 0, 0, 1));
        // The 6 by 3 red image is what the size and pixel checks expect. A failed save stops the
        // test here, before a load can fail for the wrong reason.
        ASSERT_EQ(img->SavePng(Path("page.png")), Error::Ok);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }

    std::filesystem::path _dir;
};

TEST_F(ResourceLoaderFiles, LoadReusesTheLiveObjectUnlessToldOtherwise) {
    EXPECT_TRUE(ResourceLoader::Exists(Path("page.png")));
    EXPECT_FALSE(ResourceLoader::Exists(Path("none.png")));
    auto a = ResourceLoader::Load<Texture2D>(Path("page.png"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetSize(), Vector2(6, 3));
    EXPECT_EQ(a->GetImage()->GetPixel(2, 1), Color(1, 0, 0, 1));
    // Compares pointers, not contents: the same live object has to come back.
    EXPECT_EQ(ResourceLoader::Load(Path("page.png")), a);
    // Ignore decodes the file again into a separate object, and the cached one stays in place.
    EXPECT_NE(ResourceLoader::Load(Path("page.png"), "", ResourceLoader::CacheMode::Ignore), a);
    // This works because no other reference is held: the results of the loads above were
    // temporaries.
    a.reset(); // the last reference goes: the cache forgets it
    EXPECT_FALSE(ResourceLoader::HasCached(Path("page.png")));

    GD::SetQuiet(true);
    EXPECT_EQ(ResourceLoader::Load(Path("none.png")), nullptr);
    EXPECT_EQ(ResourceLoader::Load(Path("page.unknown")), nullptr);
    GD::SetQuiet(false);
}

TEST_F(ResourceLoaderFiles, ThreadedLoadsReportProgressAndFailure) {
    std::string good = Path("page.png"), missing = Path("missing.png");
    EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(good), ResourceLoader::ThreadLoadStatus::InvalidResource);
    GD::SetQuiet(true);
    ASSERT_EQ(ResourceLoader::LoadThreadedRequest(good, "Texture2D"), Error::Ok);
    ASSERT_EQ(ResourceLoader::LoadThreadedRequest(missing, "Texture2D"), Error::Ok);
    auto status = ResourceLoader::LoadThreadedGetStatus(good);
    // Either answer is right, since the worker may or may not have finished by now.
    EXPECT_TRUE(status == ResourceLoader::ThreadLoadStatus::InProgress || status == ResourceLoader::ThreadLoadStatus::Loaded);
    // From here on both requests are settled, so the exact states can be checked.
    ResourceLoader::WaitForAllInternal();
    GD::SetQuiet(false);
    EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(good), ResourceLoader::ThreadLoadStatus::Loaded);
    EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(missing), ResourceLoader::ThreadLoadStatus::Failed);
    EXPECT_STREQ(ResourceLoader::StatusName(ResourceLoader::ThreadLoadStatus::Failed), "Failed");

    auto texture = std::dynamic_pointer_cast<Texture2D>(ResourceLoader::LoadThreadedGet(good));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 6);
    // Collected once; the synchronous path now finds the same object in the cache.
    EXPECT_EQ(ResourceLoader::LoadThreadedGetStatus(good), ResourceLoader::ThreadLoadStatus::InvalidResource);
    EXPECT_EQ(ResourceLoader::Load(good), texture);
    // A failed request can still be collected, and gives null.
    EXPECT_EQ(ResourceLoader::LoadThreadedGet(missing), nullptr);
}

TEST_F(ResourceLoaderFiles, RegisteredFormatsDecodeByExtension) {
    struct Note : Resource {
        std::string Text;
    };
    // Registered in lower case, while the file below ends in ".NOTE", so the lookup has to ignore
    // case.
    ResourceLoader::RegisterFormat("note", [](const std::string& path) {
        auto note = MakeRef<Note>();
        note->Text = FileAccess::GetFileAsString(path);
        return note;
    });
    ASSERT_EQ(FileAccess::StoreFileAtomic(Path("a.NOTE"), "hola", 4, false), Error::Ok);
    auto note = ResourceLoader::Load<Note>(Path("a.NOTE"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Text, "hola");
    // The callback never sets a path, so the loader must have filled it in.
    EXPECT_EQ(note->ResourcePath(), Path("a.NOTE"));
}

} // namespace
