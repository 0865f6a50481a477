// Batching in null mode: the CPU half of the renderer, checked on the batches it makes.
#include <gtest/gtest.h>

#include "engine/PaintNode.h"
#include "engine/scene/Viewport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/scene/resources/ThemeDB.h"
#include "engine/servers/CanvasBatcher.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/text/GlyphAtlas.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace {
using enginetest::AddPainter;
using enginetest::Painter;

// The pixels don't matter here, but each call gives a separate texture, and that is what splits
// batches.
Ref<Texture2D> Page(int size = 64) { return ImageTexture::CreateFromImage(Image::Create(size, size, false, Image::Format::Rgba8)); }

Ref<ShaderMaterial> MakeMaterial(const char* code) {
    auto shader = MakeRef<Shader>();
    shader->SetCode(code);
    auto mat = MakeRef<ShaderMaterial>();
    mat->SetShader(shader);
    return mat;
}

// Batches the root viewport of the frame just drawn.
CanvasBatcher& Batch(SceneTree& tree) {
    // Kept between calls and between tests, so the returned reference shows the latest build only:
    // finish with one result before calling Batch again.
    static CanvasBatcher batcher;
    tree.ProcessFrame(1.0 / 60);
    // The root viewport is the last in the frame's list.
    batcher.Build(RenderingServer::LastFrame().Viewports.back());
    return batcher;
}
} // namespace

TEST(CanvasBatching, RunsOfOneTextureAndTextShareBatches) {
    SceneTree tree;
    auto a = Page(), b = Page();
    // Four runs of ten painters, with textures in the order a, b, a, b. Each painter draws one
    // quad, so quads have to be joined across items and not just within one.
    for (int run = 0; run < 4; ++run)
        for (int i = 0; i < 10; ++i)
            AddPainter(tree.Root(), [t = run % 2 ? b : a](Painter& p) { p.DrawTextureRectRegion(t, Rect2(0, 0, 8, 8), Rect2(8, 8, 8, 8)); });
    auto font = ThemeDB::FallbackFont();
    for (int i = 0; i < 5; ++i)
        AddPainter(tree.Root(), [font](Painter& p) {
            p.DrawStringOutline(font, {0, 20}, "Ab", HorizontalAlignment::Left, -1, 14, 2, Color(0, 0, 0));
            p.DrawString(font, {0, 20}, "Ab", HorizontalAlignment::Left, -1, 14, Color(1, 1, 1));
        });
    CanvasBatcher& batcher = Batch(tree);
    // Four texture runs, then every glyph of both passes on the one atlas page.
    ASSERT_EQ(batcher.Batches.size(), 5u);
    // The first batch counts as a change too, which makes the number equal to that of the batches.
    EXPECT_EQ(batcher.StateChanges, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(batcher.Batches[size_t(i)].Key.Texture, (i % 2 ? b : a).get());
        // Count is in indices: a quad is two triangles, so 10 x 6 = 60.
        EXPECT_EQ(batcher.Batches[size_t(i)].Count, 60u); // ten quads
    }
    EXPECT_EQ(batcher.Batches[4].Key.TextureSource, BatchKey::Source::GlyphPage);
    // Five labels, each with two glyphs in two passes, and six indices per glyph: 5 x 4 x 6 = 120.
    EXPECT_EQ(batcher.Batches[4].Count, 5u * 4u * 6u);
}

TEST(CanvasBatching, MaterialsAndScreenReadsSplitBatches) {
    SceneTree tree;
    auto tex = Page();
    // Six items share this one draw, so a split between them can come only from their materials.
    auto draw = [tex](Painter& p) { p.DrawTextureRect(tex, Rect2(0, 0, 4, 4), false); };
    AddPainter(tree.Root(), draw);
    auto* added = AddPainter(tree.Root(), draw);
    auto add = MakeRef<CanvasItemMaterial>();
    add->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
    added->SetMaterial(add);
    auto* reader = AddPainter(tree.Root(), draw);
    reader->SetMaterial(MakeMaterial("shader_type canvas_item;\nuniform sampler2D screen_tex : hint_screen_texture;\n"
                                     "void fragment() { COLOR = texture(screen_tex, SCREEN_UV); }\n"));
    AddPainter(tree.Root(), draw);
    AddPainter(tree.Root(), draw);
    auto broken = MakeMaterial("shader_type canvas_item;\nvoid fragment() {\n"); // does not translate
    // The broken shader is expected to complain, so the log is silenced around the frame.
    GD::SetQuiet(true);
    AddPainter(tree.Root(), draw)->SetMaterial(broken); // draws unshaded: joins the plain ones
    CanvasBatcher& batcher = Batch(tree);
    // Restored before the first ASSERT, which could leave the test early and keep the log silent
    // for the tests after it.
    GD::SetQuiet(false);
    ASSERT_EQ(batcher.Batches.size(), 4u);
    EXPECT_EQ(batcher.Batches[1].Key.Blend, shader::BlendMode::Add);
    // The copy is taken just before this batch, so the shader sees the two items below it but not
    // those that follow.
    EXPECT_TRUE(batcher.Batches[2].CopyScreenBefore);
    EXPECT_NE(batcher.Batches[2].Key.Shader, nullptr);
    // The next plain batch needs no copy; the flag belongs to the reading batch alone.
    EXPECT_FALSE(batcher.Batches[3].CopyScreenBefore);
    EXPECT_EQ(batcher.Batches[3].Key.Shader, nullptr);
    // Three quads of six indices. An item whose shader didn't translate has no shader in its key
    // and so matches the plain ones.
    EXPECT_EQ(batcher.Batches[3].Count, 18u) << "the two plain items and the unshaded one";
}

TEST(CanvasBatching, VerticesArriveInViewportPixelsUnlessTheShaderMovesThem) {
    SceneTree tree;
    // The canvas is scaled by 2 and then shifted by 10 to the right; the expected positions below
    // follow from that.
    tree.Root()->SetCanvasTransform(Transform2D::FromParts({10, 0}, 0, {2, 2}));
    auto* plain = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(1, 1, 2, 2), Color(1, 0, 0, 0.5f)); });
    plain->SetPosition({5, 5});
    plain->SetModulate(Color(1, 1, 1, 0.5f));
    auto* local = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(1, 1, 2, 2), Color(1, 1, 1)); });
    local->SetPosition({5, 5});
    // This shader only reads VERTEX, but the value it sees must be the item's own, so its vertices
    // can't be transformed beforehand.
    local->SetMaterial(MakeMaterial("shader_type canvas_item;\nvarying vec2 lp;\nvoid vertex() { lp = VERTEX; }\n"
                                    "void fragment() { COLOR = vec4(lp, 0.0, 1.0); }\n"));
    CanvasBatcher& batcher = Batch(tree);
    ASSERT_EQ(batcher.Batches.size(), 2u);
    // First is a position in the index list, not in the vertex list, so a vertex is found through
    // Indices.
    const BatchVertex& v = batcher.Vertices[batcher.Indices[batcher.Batches[0].First]];
    // The corner at 1 plus the item's position 5 makes 6, times 2 is 12, plus the shift of 10 is
    // 22. Vertically there is no shift, so Y stays 12.
    EXPECT_FLOAT_EQ(v.X, 10 + 2 * 6);
    EXPECT_FLOAT_EQ(v.Y, 2 * 6);
    EXPECT_FLOAT_EQ(v.A, 0.25f) << "the command's colour times the inherited modulate";
    const CanvasBatch& moved = batcher.Batches[1];
    EXPECT_TRUE(moved.Key.Local);
    // The transform travels in the key instead: the item's origin (5, 5) becomes (5 x 2 + 10, 5 x
    // 2) = (20, 10).
    EXPECT_EQ(moved.Key.Model.Origin, Vector2(20, 10));
    EXPECT_FLOAT_EQ(batcher.Vertices[batcher.Indices[moved.First]].X, 1);
}

TEST(CanvasBatching, RectanglesWhollyOutsideTheViewAreLeftOut) {
    SceneTree tree;
    // Taken from the viewport, so the right and bottom cases hold for whatever size the tree
    // starts with.
    Vector2 size = tree.Root()->GetVisibleRect().Size;
    auto tex = Page();
    std::vector<Rect2> rects = {{-20, -20, 10, 10},              // off the top left
                                {size.X + 1, 0, 10, 10},         // off the right
                                {-5, -5, 10, 10},                // straddles the corner
                                {size.X - 1, size.Y - 1, 8, 8}}; // one pixel inside
    // One painter draws the four rectangles, so each has to be tested by itself; checking the item
    // as a whole would keep them all.
    AddPainter(tree.Root(), [tex, rects](Painter& p) {
        for (Rect2 r : rects) p.DrawTextureRect(tex, r, false);
    });
    // A shader that moves vertices may bring them into view: nothing of it is left out.
    auto* moved = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(-50, -50, 10, 10), Color(1, 1, 1)); });
    // The shader shifts by 60, which brings the rectangle from -50 to 10 and into view. The
    // batcher can't know that from the vertices alone.
    moved->SetMaterial(MakeMaterial("shader_type canvas_item;\nvoid vertex() { VERTEX += vec2(60.0); }\n"));
    CanvasBatcher& batcher = Batch(tree);
    ASSERT_EQ(batcher.Batches.size(), 2u);
    // Two of the four remain, and each keeps its full six indices: a rectangle that is partly
    // visible is not cut down.
    EXPECT_EQ(batcher.Batches[0].Count, 2u * 6u);
    EXPECT_EQ(batcher.Batches[1].Count, 6u);
}

namespace {
// Everything a batch run hands the renderer, as text.
std::string Dump(const CanvasBatcher& b) {
    // Textures are written as addresses, so two dumps can be compared only within one run of the
    // program.
    std::string out = "changes " + std::to_string(b.StateChanges) + "\n";
    for (const CanvasBatch& batch : b.Batches) {
        const BatchKey& k = batch.Key;
        out += "batch " + std::to_string(batch.First) + "+" + std::to_string(batch.Count) + " src" + std::to_string(int(k.TextureSource)) +
               " tex" + std::to_string(reinterpret_cast<uintptr_t>(k.Texture)) + " page" + std::to_string(k.GlyphPage) + " f" +
               std::to_string(k.Filter) + " r" + std::to_string(k.Repeat) + " px" + std::to_string(k.TexturePixelSize.X) + " clip" +
               std::to_string(k.Clip) + " blend" + std::to_string(int(k.Blend)) + " copy" + std::to_string(batch.CopyScreenBefore) + "\n";
    }
    for (uint32_t i : b.Indices) out += std::to_string(i) + " ";
    out += "\n";
    for (const BatchVertex& v : b.Vertices)
        out += std::to_string(v.X) + "," + std::to_string(v.Y) + "," + std::to_string(v.U) + "," + std::to_string(v.V) + "," +
               std::to_string(v.R) + "," + std::to_string(v.A) + " ";
    return out;
}
} // namespace

// The renderer keeps one batcher for every frame: after any change it gives what a fresh one gives.
TEST(CanvasBatching, AReusedBatcherGivesWhatAFreshOneGives) {
    // The list mixes textured and plain quads, a circle, a tiled texture and text, so a change to
    // one item has neighbours of different kinds whose batches it may disturb.
    SceneTree tree;
    auto a = Page(), b = Page(32);
    auto shaded = MakeMaterial("shader_type canvas_item; void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }");
    std::vector<Painter*> p;
    for (int i = 0; i < 6; ++i)
        p.push_back(AddPainter(tree.Root(), [t = i % 2 ? b : a, i](Painter& q) {
            // Neighbouring items alternate between the textures and each adds an untextured
            // rectangle, which leaves few draws to join and makes a wrongly kept batch visible.
            q.DrawTextureRectRegion(t, Rect2(float(i) * 10, 0, 8, 8), Rect2(4, 4, 8, 8));
            q.DrawRect(Rect2(0, 20, 4, 4), Color(1, 0, 0));
        }));
    p.push_back(AddPainter(tree.Root(), [](Painter& q) { q.DrawCircle({30, 30}, 5, Color(0, 1, 0)); }));
    p.push_back(AddPainter(tree.Root(), [a](Painter& q) { q.DrawTextureRect(a, Rect2(0, 0, 100, 50), true); }));
    auto font = ThemeDB::FallbackFont();
    p.push_back(AddPainter(tree.Root(), [font](Painter& q) { q.DrawString(font, {0, 40}, "Ab", HorizontalAlignment::Left, -1, 14); }));
    struct Change {
        const char* Name;
        std::function<void()> Apply;
    };
    // The changes add up, each starting from the state the ones before it left. The last row frees
    // p[1], so a new row that uses p[1] has to go above it.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"an item moves", [&] { p[1]->SetPosition({3, 4}); }},
        {"an item moves out of view", [&] { p[2]->SetPosition({-500, 0}); }},
        {"and back", [&] { p[2]->SetPosition({0, 0}); }},
        {"colour", [&] { p[3]->SetModulate(Color(0.5f, 0.5f, 0.5f, 0.5f)); }},
        {"texture grows without a redraw", [&] { static_cast<ImageTexture*>(a.get())->SetImage(Image::Create(128, 128, false, Image::Format::Rgba8)); }},
        {"texture empties", [&] { static_cast<ImageTexture*>(b.get())->SetImage(MakeRef<Image>()); }},
        {"screen-reading material", [&] { p[4]->SetMaterial(shaded); }},
        {"blend material", [&] {
             auto add = MakeRef<CanvasItemMaterial>();
             add->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
             p[0]->SetMaterial(add);
         }},
        {"an item draws again", [&] { p[6]->QueueRedraw(); }},
        {"order", [&] { tree.Root()->MoveChild(p[5], 0); }},
        {"an item goes", [&] { p[1]->Free(); }},
    };
    CanvasBatcher reused;
    for (const Change& c : changes) {
        c.Apply();
        tree.ProcessFrame(1.0 / 60);
        // Fetched again after each ProcessFrame, since the reference belongs to the frame just
        // drawn.
        const RenderViewport& root = RenderingServer::LastFrame().Viewports.back();
        reused.Build(root);
        // A new batcher for each change has nothing to remember, so its output is the standard for
        // the reused one.
        CanvasBatcher fresh;
        fresh.Build(root);
        EXPECT_EQ(Dump(reused), Dump(fresh)) << c.Name;
        // A second build of the same list must neither add to the output nor lose any of it.
        reused.Build(root);
        EXPECT_EQ(Dump(reused), Dump(fresh)) << c.Name << ", built again";
    }
}

namespace {
// The two batchers hand the renderer exactly the same vertices, indices and batches.
void ExpectSameBatches(const CanvasBatcher& kept, const CanvasBatcher& fresh, const std::string& what) {
    EXPECT_EQ(kept.StateChanges, fresh.StateChanges) << what;
    // The sizes must match before memcmp, which reads as many bytes from the fresh vertices as the
    // kept ones have.
    ASSERT_EQ(kept.Vertices.size(), fresh.Vertices.size()) << what;
    // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different.
    EXPECT_TRUE(std::memcmp(kept.Vertices.data(), fresh.Vertices.data(), kept.Vertices.size() * sizeof(BatchVertex)) == 0) << what;
    EXPECT_EQ(kept.Indices, fresh.Indices) << what;
    // The loop below indexes both lists by the length of the kept one, so a difference in size has
    // to stop here.
    ASSERT_EQ(kept.Batches.size(), fresh.Batches.size()) << what;
    for (size_t i = 0; i < kept.Batches.size(); ++i) {
        const CanvasBatch &a = kept.Batches[i], &b = fresh.Batches[i];
        EXPECT_TRUE(a.Key.Identical(b.Key) && a.First == b.First && a.Count == b.Count && a.CopyScreenBefore == b.CopyScreenBefore)
            << what << ", batch " << i;
    }
}

// The kept batcher after a Build against a fresh one of the same list, then built again unchanged.
void ExpectKeptAsFresh(CanvasBatcher& kept, const RenderViewport& root, const std::string& what) {
    // The caller must already have built kept from this same root. On return kept has been built
    // once more, so LastChange and ItemsRebuilt describe that second, unchanged build and no
    // longer the caller's.
    CanvasBatcher fresh;
    fresh.Build(root);
    ExpectSameBatches(kept, fresh, what);
    kept.Build(root);
    ExpectSameBatches(kept, fresh, what + ", built again");
}
} // namespace

// A kept batcher rewrites only what changed: the vertices of an item that keeps its shape in place,
// everything after an item that changed shape, everything when a texture, material or font
// resolves differently. Each step gives exactly what a fresh batcher gives.
TEST(CanvasBatching, KeptBatchesRebuildOnlyWhatChanged) {
    using Change = CanvasBatcher::ChangeEnum;
    SceneTree tree;
    auto a = Page(), b = Page(32);
    std::vector<Painter*> p;
    for (int i = 0; i < 6; ++i)
        p.push_back(AddPainter(tree.Root(), [t = i % 2 ? b : a, i](Painter& q) {
            q.DrawTextureRectRegion(t, Rect2(float(i) * 10, 0, 8, 8), Rect2(4, 4, 8, 8));
        }));
    // The painter captures this variable by reference, so assigning another texture has no effect
    // until the painter is asked to redraw. The text below works the same way.
    Ref<Texture2D> swapped = a; // what p[6] draws
    p.push_back(AddPainter(tree.Root(), [&swapped](Painter& q) { q.DrawTextureRect(swapped, Rect2(0, 60, 8, 8), false); }));
    // A variation of its own, so making it bold later leaves the shared fallback font alone.
    auto font = MakeRef<FontVariation>();
    font->SetBaseFont(ThemeDB::FallbackFont());
    std::string text = "Ab";
    Painter* label = AddPainter(tree.Root(), [font, &text](Painter& q) {
        q.DrawStringOutline(font, {0, 40}, text, HorizontalAlignment::Left, -1, 14, 2, Color(0, 0, 0));
        q.DrawString(font, {0, 40}, text, HorizontalAlignment::Left, -1, 14);
    });
    auto* clip = new ColorRect();
    clip->SetColor(Color(0, 0, 1));
    clip->SetSize({40, 40});
    clip->SetPosition({100, 100});
    // Makes the box cut off its children, so moving it also moves the clip rectangle that the
    // child's batch depends on.
    clip->SetClipContents(true);
    tree.Root()->AddChild(clip);
    Painter* clipped = AddPainter(clip, [](Painter& q) { q.DrawRect(Rect2(0, 0, 10, 10), Color(1, 0, 0)); });
    // Starts with the default blend mode. A later step changes the mode on this object without
    // touching the item that uses it.
    auto blend = MakeRef<CanvasItemMaterial>();
    Painter* blended = AddPainter(tree.Root(), [](Painter& q) { q.DrawCircle({30, 30}, 5, Color(0, 1, 0)); });
    blended->SetMaterial(blend);
    auto shaded = MakeMaterial("shader_type canvas_item; void fragment() { COLOR = vec4(1.0); }");
    AddPainter(tree.Root(), [](Painter& q) { q.DrawRect(Rect2(50, 50, 5, 5), Color(1, 1, 1)); })->SetMaterial(shaded);

    struct Step {
        const char* Name;
        std::function<void()> Apply;
        // The kind of change the kept batcher must report for the step.
        std::optional<Change> Expected; // none: whichever the batcher finds right
    };
    // The steps add up and their order matters. One of them erases p[5] from the list, which
    // shifts the positions after it; the steps below that one no longer use p.
    const std::vector<Step> steps = {
        {"nothing", [] {}, Change::None},
        {"a sprite moves", [&] { p[1]->SetPosition({3, 4}); }, Change::Vertices},
        {"two sprites change colour", [&] { p[2]->SetModulate(Color(1, 1, 1, 0.5f)); p[4]->SetSelfModulate(Color(1, 0, 0)); }, Change::Vertices},
        {"a sprite redraws the same", [&] { p[3]->QueueRedraw(); }, Change::Vertices},
        {"two frames, batched once", [&] {
             p[1]->SetPosition({7, 8});
             // This frame is never passed to the kept batcher. The loop draws another one before
             // building, so the move of p[1] must still be noticed two frames later, together with
             // that of p[3].
             tree.ProcessFrame(1.0 / 60);
             p[3]->SetPosition({1, 1});
         }, Change::Vertices},
        {"a sprite moves out of view", [&] { p[2]->SetPosition({-500, 0}); }, Change::All},
        {"and back", [&] { p[2]->SetPosition({0, 0}); }, Change::All},
        {"the clipped child moves", [&] { clipped->SetPosition({5, 5}); }, Change::Vertices},
        {"the clip moves", [&] { clip->SetPosition({90, 100}); }, Change::All},
        {"a sprite draws another texture", [&] { swapped = b; p[6]->QueueRedraw(); }, Change::All},
        {"the text changes", [&] { text = "Abc"; label->QueueRedraw(); }, std::nullopt},
        {"z", [&] { p[0]->SetZIndex(3); }, Change::All},
        {"an item comes", [&] { p.push_back(AddPainter(tree.Root(), [a](Painter& q) { q.DrawTextureRect(a, Rect2(0, 0, 4, 4), false); })); }, Change::All},
        {"an item goes", [&] { p[5]->Free(); p.erase(p.begin() + 5); }, Change::All},
        {"a texture grows without a redraw", [&] { static_cast<ImageTexture*>(a.get())->SetImage(Image::Create(128, 128, false, Image::Format::Rgba8)); }, Change::All},
        {"a material's blend mode", [&] { blend->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add); }, Change::All},
        {"a shader's code", [&] { shaded->Shader()->SetCode("shader_type canvas_item; render_mode blend_add; void fragment() { COLOR = vec4(1.0); }"); }, Change::All},
        {"the font grows bold", [&] { font->SetVariationEmbolden(0.5f); }, Change::All},
        {"the glyph atlas starts over", [] { text::GlyphAtlas::Get().ClearForTests(); }, Change::All},
        {"nothing again", [] {}, Change::None},
    };
    CanvasBatcher kept;
    tree.ProcessFrame(1.0 / 60);
    // Without this first build there would be nothing to keep, and the first step could not report
    // None.
    kept.Build(RenderingServer::LastFrame().Viewports.back());
    for (const Step& s : steps) {
        s.Apply();
        tree.ProcessFrame(1.0 / 60);
        const RenderViewport& root = RenderingServer::LastFrame().Viewports.back();
        // Must run before ExpectKeptAsFresh, which expects kept to be up to date with this root.
        kept.Build(root);
        if (s.Expected) {
            EXPECT_EQ(int(kept.LastChange), int(*s.Expected)) << s.Name;
        }
        // An empty Expected equals no value, so the text step skips this check as well.
        if (s.Expected == Change::Vertices) {
            // The steps marked Vertices touch one or two items each, so a third rebuilt item means
            // that an untouched one was prepared again.
            EXPECT_LE(kept.ItemsRebuilt, 2) << s.Name;
        }
        ExpectKeptAsFresh(kept, root, s.Name);
        // Reads the result of the second build inside ExpectKeptAsFresh: the same list again must
        // count as no change.
        EXPECT_EQ(int(kept.LastChange), int(Change::None)) << s.Name << ", built again";
    }
}

// Items coming and going: the items after them take their kept output, shifted, when they start from the
// same open batch, and the result is exactly a fresh batcher's. Runs of one texture share a batch across
// items, so an item added or removed inside a run, at its edge, or one that reads the screen changes
// what its neighbours join.
TEST(CanvasBatching, ItemsAddedAndRemovedKeepTheRestOfTheBatches) {
    SceneTree tree;
    auto a = Page(), b = Page(32);
    auto reads = MakeMaterial("shader_type canvas_item; void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }");
    auto sprite = [](const Ref<Texture2D>& t, float x) {
        return [t, x](Painter& q) { q.DrawTextureRectRegion(t, Rect2(x, 0, 8, 8), Rect2(4, 4, 8, 8)); };
    };
    // A parent of its own, so the positions given to MoveChild count the sprites alone.
    auto* world = new Node2D();
    tree.Root()->AddChild(world);
    std::vector<Painter*> p;
    // Runs of three with the same texture: 0 to 2 use a, 3 to 5 use b, and so on, which makes
    // eight runs of 24 sprites.
    for (int i = 0; i < 24; ++i) p.push_back(AddPainter(world, sprite(i / 3 % 2 ? b : a, float(i) * 10)));
    auto insert = [&](const Ref<Texture2D>& t, int at) {
        // AddPainter puts the new sprite last and MoveChild then brings it to its place. It is not
        // added to p, so p[i] still means the sprite created as number i, even though its position
        // among the children may have changed.
        Painter* n = AddPainter(world, sprite(t, 300));
        world->MoveChild(n, at);
        return n;
    };
    struct Step {
        const char* Name;
        std::function<void()> Apply;
        // An added item may cost two, itself and the one after it, which can start from a
        // different open batch. A removal may cost one, the item that follows the gap.
        int MostRebuilt; // the items prepared afresh, at most
    };
    const std::vector<Step> steps = {
        {"one added at the end", [&] { AddPainter(world, sprite(a, 400)); }, 1},
        {"one added at the front", [&] { insert(b, 0); }, 2},
        {"one added inside a run of its texture", [&] { insert(a, 2); }, 2},
        {"one of the other texture inside a run", [&] { insert(b, 8); }, 2},
        {"one removed inside a run", [&] { p[4]->Free(); }, 1},
        {"the last of a run removed", [&] { p[11]->Free(); }, 1},
        {"the first item removed", [&] { p[0]->Free(); }, 1},
        {"several come and go at once", [&] {
             // Two removals at one each and two insertions at two each give the limit of 6. Freed
             // sprites stay in p as stale pointers, so a later step must not use their numbers
             // again.
             p[14]->Free();
             p[19]->Free();
             insert(a, 5);
             insert(b, 12);
         }, 6},
        {"a screen reader added", [&] { insert(a, 6)->SetMaterial(reads); }, 2},
        {"and one moves beside it", [&] { p[20]->SetPosition({2, 2}); }, 2},
    };
    CanvasBatcher kept;
    tree.ProcessFrame(1.0 / 60);
    kept.Build(RenderingServer::LastFrame().Viewports.back());
    for (const Step& s : steps) {
        s.Apply();
        tree.ProcessFrame(1.0 / 60);
        const RenderViewport& root = RenderingServer::LastFrame().Viewports.back();
        kept.Build(root);
        // Read before ExpectKeptAsFresh, whose second build would replace the number. It guards
        // the saving itself: a batcher that rebuilt everything would give the right output and
        // still fail here.
        EXPECT_LE(kept.ItemsRebuilt, s.MostRebuilt) << s.Name;
        ExpectKeptAsFresh(kept, root, s.Name);
    }
}
