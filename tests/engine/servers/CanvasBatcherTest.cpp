// Batching in null mode: the CPU half of the renderer, checked on the batches it makes.
#include <gtest/gtest.h>

#include "engine/PaintNode.h"
#include "engine/scene/Viewport.h"

#include <functional>

#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/scene/resources/ThemeDB.h"
#include "engine/servers/CanvasBatcher.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace {
using enginetest::AddPainter;
using enginetest::Painter;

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
    static CanvasBatcher batcher;
    tree.ProcessFrame(1.0 / 60);
    batcher.Build(RenderingServer::LastFrame().Viewports.back());
    return batcher;
}
} // namespace

TEST(CanvasBatching, RunsOfOneTextureAndTextShareBatches) {
    SceneTree tree;
    auto a = Page(), b = Page();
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
    EXPECT_EQ(batcher.StateChanges, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(batcher.Batches[size_t(i)].Key.Texture, (i % 2 ? b : a).get());
        EXPECT_EQ(batcher.Batches[size_t(i)].Count, 60u); // ten quads
    }
    EXPECT_EQ(batcher.Batches[4].Key.TextureSource, BatchKey::Source::GlyphPage);
    EXPECT_EQ(batcher.Batches[4].Count, 5u * 4u * 6u);
}

TEST(CanvasBatching, MaterialsAndScreenReadsSplitBatches) {
    SceneTree tree;
    auto tex = Page();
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
    GD::SetQuiet(true);
    AddPainter(tree.Root(), draw)->SetMaterial(broken); // draws unshaded: joins the plain ones
    CanvasBatcher& batcher = Batch(tree);
    GD::SetQuiet(false);
    ASSERT_EQ(batcher.Batches.size(), 4u);
    EXPECT_EQ(batcher.Batches[1].Key.Blend, shader::BlendMode::Add);
    EXPECT_TRUE(batcher.Batches[2].CopyScreenBefore);
    EXPECT_NE(batcher.Batches[2].Key.Shader, nullptr);
    EXPECT_FALSE(batcher.Batches[3].CopyScreenBefore);
    EXPECT_EQ(batcher.Batches[3].Key.Shader, nullptr);
    EXPECT_EQ(batcher.Batches[3].Count, 18u) << "the two plain items and the unshaded one";
}

TEST(CanvasBatching, VerticesArriveInViewportPixelsUnlessTheShaderMovesThem) {
    SceneTree tree;
    tree.Root()->SetCanvasTransform(Transform2D::FromParts({10, 0}, 0, {2, 2}));
    auto* plain = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(1, 1, 2, 2), Color(1, 0, 0, 0.5f)); });
    plain->SetPosition({5, 5});
    plain->SetModulate(Color(1, 1, 1, 0.5f));
    auto* local = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(1, 1, 2, 2), Color(1, 1, 1)); });
    local->SetPosition({5, 5});
    local->SetMaterial(MakeMaterial("shader_type canvas_item;\nvarying vec2 lp;\nvoid vertex() { lp = VERTEX; }\n"
                                    "void fragment() { COLOR = vec4(lp, 0.0, 1.0); }\n"));
    CanvasBatcher& batcher = Batch(tree);
    ASSERT_EQ(batcher.Batches.size(), 2u);
    const BatchVertex& v = batcher.Vertices[batcher.Indices[batcher.Batches[0].First]];
    EXPECT_FLOAT_EQ(v.X, 10 + 2 * 6);
    EXPECT_FLOAT_EQ(v.Y, 2 * 6);
    EXPECT_FLOAT_EQ(v.A, 0.25f) << "the command's colour times the inherited modulate";
    const CanvasBatch& moved = batcher.Batches[1];
    EXPECT_TRUE(moved.Key.Local);
    EXPECT_EQ(moved.Key.Model.Origin, Vector2(20, 10));
    EXPECT_FLOAT_EQ(batcher.Vertices[batcher.Indices[moved.First]].X, 1);
}

TEST(CanvasBatching, RectanglesWhollyOutsideTheViewAreLeftOut) {
    SceneTree tree;
    Vector2 size = tree.Root()->GetVisibleRect().Size;
    auto tex = Page();
    std::vector<Rect2> rects = {{-20, -20, 10, 10},              // off the top left
                                {size.X + 1, 0, 10, 10},         // off the right
                                {-5, -5, 10, 10},                // straddles the corner
                                {size.X - 1, size.Y - 1, 8, 8}}; // one pixel inside
    AddPainter(tree.Root(), [tex, rects](Painter& p) {
        for (Rect2 r : rects) p.DrawTextureRect(tex, r, false);
    });
    // A shader that moves vertices may bring them into view: nothing of it is left out.
    auto* moved = AddPainter(tree.Root(), [](Painter& p) { p.DrawRect(Rect2(-50, -50, 10, 10), Color(1, 1, 1)); });
    moved->SetMaterial(MakeMaterial("shader_type canvas_item;\nvoid vertex() { VERTEX += vec2(60.0); }\n"));
    CanvasBatcher& batcher = Batch(tree);
    ASSERT_EQ(batcher.Batches.size(), 2u);
    EXPECT_EQ(batcher.Batches[0].Count, 2u * 6u);
    EXPECT_EQ(batcher.Batches[1].Count, 6u);
}
