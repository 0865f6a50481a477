/*
 * Takes the process-wide texture store through a page's life: Ensure requests it, Poll collects
 * the finished load and evicts idle pages, and Get hands out the texture. The store outlives each
 * test, so a test that fills it declares a PageFolder first, which empties the store on entry and
 * again on exit. Eviction tests also hold a Clock, since idle time is measured in engine time. The
 * shader cache test at the end needs neither.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "Gfx/ShaderCache.h"
#include "UI/LogCapture.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"

using namespace gfxtest;
using Morvek::Gfx::ShaderCache;
using Morvek::Gfx::TextureStore;

namespace {
// The engine clock, driven by hand.
struct Clock {
    Clock() { Time::SetTicksUsecForTests(1'000'000); }
    // The override is global: left in place, it would freeze time for later tests.
    ~Clock() { Time::ClearTicksOverrideForTests(); }
    // Time stands still between calls, so each Poll sees exactly the moment set here.
    void SetMs(uint64_t ms) { Time::SetTicksUsecForTests(ms * 1000); }
};
} // namespace

TEST(TextureStore, PathsOfAtlasAndTerrainPages) {
    EXPECT_EQ(TextureStore::PathOf(7), "res://assets/atlas/7.png");
    // A negative number selects the terrain folder, and the file name drops the sign.
    EXPECT_EQ(TextureStore::PathOf(-3005), "res://assets/terrain/3005.png");
    EXPECT_EQ(TextureStore::PathOf(1000000), "res://assets/atlas/1000000.png");
}

TEST(TextureStore, MissingPageWarnsOnceAndCountsAsReady) {
    PageFolder folder;
    kittest::LogCapture log;
    // True means there is nothing to wait for, not that a texture exists; callers still have to
    // check Get.
    EXPECT_TRUE(TextureStore::Ensure(42));
    EXPECT_TRUE(TextureStore::Ensure(42));
    EXPECT_TRUE(TextureStore::Ensure(42));
    EXPECT_EQ(log.Count(LogLevel::Warning, "[gfx] missing texture res://assets/atlas/42.png (run: morvek-pack import-map ...)"), 1);
    EXPECT_FALSE(TextureStore::Get(42));
    EXPECT_EQ(TextureStore::PendingCount(), 0);
}

TEST(TextureStore, OneRequestPerPageAndTheLoadIsCollectedByPoll) {
    PageFolder folder;
    folder.AddPage(3);
    // The file exists, so this starts a load and returns false; the texture appears only once Poll
    // has collected it.
    EXPECT_FALSE(TextureStore::Ensure(3));
    EXPECT_FALSE(TextureStore::Ensure(3)) << "pending";
    EXPECT_EQ(TextureStore::PendingCount(), 1);
    EXPECT_FALSE(TextureStore::Get(3));
    PageFolder::LoadAll();
    EXPECT_EQ(TextureStore::PendingCount(), 0);
    EXPECT_EQ(TextureStore::LoadedCount(), 1);
    EXPECT_TRUE(TextureStore::Ensure(3));
    ASSERT_TRUE(TextureStore::Get(3));
    EXPECT_EQ(TextureStore::Get(3)->GetWidth(), 128);
}

TEST(TextureStore, PageZeroIsNoImage) {
    PageFolder folder;
    kittest::LogCapture log;
    // No file exists for page 0 either, but unlike page 42 it gives no warning.
    EXPECT_TRUE(TextureStore::Ensure(0));
    EXPECT_FALSE(TextureStore::Get(0));
    EXPECT_EQ(log.Count(LogLevel::Warning, "[gfx]"), 0);
    EXPECT_EQ(TextureStore::PendingCount(), 0);
}

TEST(TextureStore, FailedLoadIsReportedAndThenReadyButEmpty) {
    PageFolder folder;
    folder.AddBrokenPage(5);
    kittest::LogCapture log;
    // A broken file still counts as present, so the failure surfaces only at collection. The page
    // is then marked missing, which stops Ensure from requesting it again.
    EXPECT_FALSE(TextureStore::Ensure(5));
    PageFolder::LoadAll();
    EXPECT_EQ(log.Count(LogLevel::Warning, "[gfx] atlas page res://assets/atlas/5.png failed to load (Failed); regenerate it with morvek-pack import-map"), 1);
    EXPECT_TRUE(TextureStore::IsMissing(5));
    EXPECT_TRUE(TextureStore::Ensure(5));
    EXPECT_FALSE(TextureStore::Get(5));
    EXPECT_EQ(TextureStore::PendingCount(), 0);
}

TEST(TextureStore, HeldTerrainPagesStayAndIdleOnesGoAfterFifteenSeconds) {
    PageFolder folder;
    Clock clock;
    folder.AddPage(-3500, 16, 16);
    folder.AddPage(-3501, 16, 16);
    clock.SetMs(1000);
    TextureStore::Ensure(-3500);
    TextureStore::Ensure(-3501);
    PageFolder::LoadAll();
    TextureStore::Retain(-3500);
    TextureStore::Retain(-3501);

    clock.SetMs(100'000);
    TextureStore::Poll();
    EXPECT_TRUE(TextureStore::Get(-3500)) << "a held page is never evicted";

    clock.SetMs(200'000);
    // Releasing restarts the idle time: it counts from 200 000, not from the load at 1000.
    TextureStore::Release(-3501);  // touched at 200 000
    clock.SetMs(215'000);
    TextureStore::Poll();
    EXPECT_EQ(TextureStore::LoadedCount(), 2) << "idle exactly 15 000 ms stays";
    // Idle for 15 001 ms is over the limit, but the last pass ran at 215 000, so the next must
    // wait until 216 000.
    clock.SetMs(215'001);
    TextureStore::Poll();
    EXPECT_EQ(TextureStore::LoadedCount(), 2) << "at most one pass a second";
    clock.SetMs(216'000);
    TextureStore::Poll();
    EXPECT_EQ(TextureStore::LoadedCount(), 1);
    EXPECT_FALSE(TextureStore::IsTouched(-3501));
    EXPECT_TRUE(TextureStore::Get(-3500));
    EXPECT_FALSE(TextureStore::Ensure(-3501)) << "an evicted page loads again";
    PageFolder::LoadAll();
}

TEST(TextureStore, PageIdleForMoreThanFifteenSecondsIsEvicted) {
    PageFolder folder;
    Clock clock;
    folder.AddPage(-3600, 16, 16);
    clock.SetMs(1000);
    TextureStore::Ensure(-3600);
    PageFolder::LoadAll();  // a pass ran here; the next may run from 2000 on
    clock.SetMs(1999);
    // This poll must not renew the page's touch: counted from 1999, it would be idle only 14 002
    // ms at 16 001 and would stay.
    TextureStore::Poll();
    clock.SetMs(16'001);
    TextureStore::Poll();  // idle 15 001 ms: evicted by this pass
    EXPECT_EQ(TextureStore::LoadedCount(), 0);
}

TEST(TextureStore, OnlyContinuousTerrainPagesAreTouchedOrEvicted) {
    PageFolder folder;
    Clock clock;
    folder.AddPage(-4100, 16, 16);
    folder.AddPage(12, 16, 16);
    // Pages -3999 and -3000 are the two ends of the evictable range, both included; -4100 lies
    // outside it and 12 is an atlas page.
    folder.AddPage(-3999, 16, 16);
    folder.AddPage(-3000, 16, 16);
    TextureStore::Ensure(-4100);
    TextureStore::Ensure(12);
    TextureStore::Ensure(-3999);
    TextureStore::Ensure(-3000);
    PageFolder::LoadAll();
    EXPECT_FALSE(TextureStore::IsTouched(-4100));
    EXPECT_FALSE(TextureStore::IsTouched(12));
    EXPECT_TRUE(TextureStore::IsTouched(-3999));
    EXPECT_TRUE(TextureStore::IsTouched(-3000));
    clock.SetMs(10'000'000);
    TextureStore::Poll();
    EXPECT_TRUE(TextureStore::Get(-4100));
    EXPECT_TRUE(TextureStore::Get(12));
    // The two pages left are -4100 and 12, so both ends of the range were evicted.
    EXPECT_EQ(TextureStore::LoadedCount(), 2);
}

TEST(TextureStore, ReleaseDropsOneHolderAndTheEntryWithTheLast) {
    PageFolder folder;
    // Holders are counted even though no file for this page was written.
    TextureStore::Retain(-3100);
    TextureStore::Retain(-3100);
    TextureStore::Release(-3100);
    EXPECT_EQ(TextureStore::UsersOf(-3100), 1);
    TextureStore::Release(-3100);
    EXPECT_EQ(TextureStore::UsersOf(-3100), 0);
    // The count stops at 0; at -1 it would cancel out the next Retain.
    TextureStore::Release(-3100);  // not held: nothing to drop
    EXPECT_EQ(TextureStore::UsersOf(-3100), 0);
}

TEST(ShaderCache, OneShaderPerSourceAndAMaterialPerCaller) {
    const std::string code = "shader_type canvas_item;\nvoid fragment() { COLOR = vec4(1.0); }\n";
    auto a = ShaderCache::Get(code);
    EXPECT_EQ(ShaderCache::Get(code), a);
    EXPECT_EQ(a->Code(), code);
    // The exact text is the key, so even a trailing space gives another shader.
    EXPECT_NE(ShaderCache::Get(code + " "), a);
    auto m1 = ShaderCache::Material(code);
    auto m2 = ShaderCache::Material(code);
    // Separate materials let callers set parameters without changing each other's, while the
    // shader stays shared.
    EXPECT_NE(m1, m2);
    EXPECT_EQ(m1->Shader(), a);
    EXPECT_EQ(m2->Shader(), a);
}
