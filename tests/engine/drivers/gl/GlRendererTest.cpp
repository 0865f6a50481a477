// Pixel checks of the OpenGL renderer in offscreen mode (SDL's offscreen driver with Mesa).
#include <gtest/gtest.h>

#include "engine/PaintNode.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/ViewportTexture.h"

#include <filesystem>
#include <functional>

#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/drivers/sdl/SdlDisplayBackend.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/scene/resources/ThemeDB.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/shader/TestShaders.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace {
// Pixel coordinates in the tests have to stay below 64 and 48, except where a test resizes the
// window first.
constexpr Vector2i ViewSize{64, 48};
// What a frame shows where nothing is painted. The blend tests calculate with its 0.3, so another
// clear colour changes their expected values too.
const Color Background{0.3f, 0.3f, 0.3f, 1.0f};

using enginetest::AddPainter;
using enginetest::Painter;

// The tolerance allows two steps of an 8-bit channel for rounding. Alpha is not compared. The
// ASSERT leaves only this helper, so a test that reads the image itself must check it first.
void ExpectPixel(const Ref<Image>& img, int x, int y, Color expected, float tolerance = 2.5f / 255.0f) {
    ASSERT_TRUE(img);
    Color c = img->GetPixel(x, y);
    EXPECT_NEAR(c.R, expected.R, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.G, expected.G, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.B, expected.B, tolerance) << "at " << x << "," << y;
}

Ref<ImageTexture> Quadrants() {
    // 4x4: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto img = Image::Create(4, 4, false, Image::Format::Rgba8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color c = y < 2 ? (x < 2 ? Color(1, 0, 0) : Color(0, 1, 0)) : (x < 2 ? Color(0, 0, 1) : Color(1, 1, 1));
            img->SetPixel(x, y, c);
        }
    return ImageTexture::CreateFromImage(img);
}

// Each call makes a new shader and a new material, so a parameter or code change in one test item
// can't reach another.
Ref<ShaderMaterial> MakeMaterial(const char* code) {
    auto shader = MakeRef<Shader>();
    shader->SetCode(code);
    auto mat = MakeRef<ShaderMaterial>();
    mat->SetShader(shader);
    return mat;
}

// Gives each test a display server with a real OpenGL renderer, an empty scene tree and a list of
// the errors logged. A test adds painters to the tree, calls Frame() and then looks at the pixels
// or at Stats().
class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<SdlDisplayBackend>(); });
        GD::SetQuiet(true);
        // The sink captures this fixture, so it has to be taken out again before the fixture is
        // destroyed; both the skip below and TearDown do that. Lines below error level are
        // dropped.
        GD::SetSink([this](LogLevel l, const std::string& line) { if (l == LogLevel::Error) errors.push_back(line); });
        // A display without a current GL renderer counts as a failure too, because the tests call
        // Current() without checking it.
        if (!DisplayServer::Initialize(DisplayMode::Offscreen, "test", ViewSize) || !gl::GlRenderer::Current()) {
            GD::SetSink(nullptr);
            GD::SetQuiet(false);
            // GoogleTest still runs TearDown after a skip in SetUp, with tree still null at that
            // point.
            GTEST_SKIP() << "no OpenGL context can be created here";
        }
        // Errors logged during start-up don't belong to the test, and one test expects an exact
        // number of them.
        errors.clear();
        tree = std::make_unique<SceneTree>();
    }
    void TearDown() override {
        // The tree goes before the display server, the reverse of SetUp, so nodes and the textures
        // they hold are released while the renderer is still there.
        tree.reset();
        DisplayServer::Shutdown();
        GD::SetSink(nullptr);
        GD::SetQuiet(false);
    }
    // Runs one tick of the tree, which also draws it, and reads the root viewport back. Each call
    // is a whole frame, so the statistics read afterwards belong to that call alone.
    Ref<Image> Frame() {
        tree->ProcessFrame(1.0 / 60);
        return RenderingServer::Backend()->ReadViewportImage(0);
    }
    // This is a reference to the renderer's own record of its last frame, so read it before the
    // next Frame() call.
    const gl::FrameStats& Stats() { return gl::GlRenderer::Current()->LastFrameStats(); }

    std::unique_ptr<SceneTree> tree;
    std::vector<std::string> errors;
};
} // namespace

TEST_F(Offscreen, EveryGameStyleShaderCompilesForReal) {
    for (auto& s : testshaders::All()) {
        auto t = shader::Translate(s.Code);
        // Stops here when the translation fails, since the driver could only be given incomplete
        // code.
        ASSERT_TRUE(t.Ok) << s.Name << ": " << t.Error;
        // CompileForTests returns the driver's complaint, and an empty string means success.
        EXPECT_EQ(gl::GlRenderer::Current()->CompileForTests(t), "") << s.Name;
    }
}

TEST_F(Offscreen, RectanglesModulateAndReadBackTopRowFirst) {
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 16, 8), Color(1, 0, 0)); });
    auto* tinted = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(20, 0, 16, 16), Color::White()); });
    // Modulate is passed on to children, so the child below is tinted as well.
    tinted->SetModulate(Color(0, 1, 1, 1));
    auto* child = AddPainter(tinted, [](Painter& p) { p.DrawRect(Rect2(40, 0, 16, 16), Color::White()); });
    // Self modulate touches this item alone. It multiplies with the inherited tint: white becomes
    // (0, 1, 1) with alpha 0.5.
    child->SetSelfModulate(Color(1, 1, 1, 0.5f));
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 30, 16, 16), Color(0, 0, 1), false, 2); });

    auto img = Frame();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetSize(), ViewSize);
    ExpectPixel(img, 1, 1, Color(1, 0, 0));          // top-left of the frame is the canvas origin
    ExpectPixel(img, 8, 12, Background);             // the red rectangle is 8 high
    ExpectPixel(img, 28, 8, Color(0, 1, 1));         // modulate tints the item
    // Half of (0, 1, 1) plus half of the 0.3 background: red is 0.15, green and blue are 0.5 +
    // 0.15 = 0.65.
    ExpectPixel(img, 48, 8, Color(0.15f, 0.65f, 0.65f)); // inherited modulate, own alpha 0.5 over grey
    ExpectPixel(img, 0, 38, Color(0, 0, 1));         // outline edge
    ExpectPixel(img, 8, 38, Background);             // unfilled inside
}

TEST_F(Offscreen, TextureRegionsAndFilters) {
    auto tex = Quadrants();
    auto* n = AddPainter(tree->Root(), [tex](Painter& p) {
        // The source rectangle is in texels, so (2, 0, 2, 2) is the top-right quarter of the 4x4
        // texture.
        p.DrawTextureRectRegion(tex, Rect2(0, 0, 16, 16), Rect2(2, 0, 2, 2)); // the green quadrant
        p.DrawTextureRect(tex, Rect2(20, 0, 16, 16), false);                  // the whole texture
        p.DrawTextureRectRegion(tex, Rect2(40, 0, 16, 16), Rect2(0, 2, 2, 2), Color(1, 1, 1, 1), false, true); // blue, clipped
    });
    // Nearest keeps the quadrant borders sharp. Linear filtering would mix in the neighbouring
    // quadrants at the outermost pixels, which are sampled below.
    n->SetTextureFilter(CanvasItem::TextureFilterEnum::Nearest);
    auto img = Frame();
    for (int x : {0, 7, 15}) ExpectPixel(img, x, 8, Color(0, 1, 0));
    // The 4 texels are spread over 16 pixels from x = 20, so the left half ends at 28: 22 falls in
    // the red quadrant and 33 in the green one.
    ExpectPixel(img, 22, 2, Color(1, 0, 0));
    ExpectPixel(img, 33, 2, Color(0, 1, 0));
    ExpectPixel(img, 22, 13, Color(0, 0, 1));
    ExpectPixel(img, 33, 13, Color(1, 1, 1));
    // The first and last columns and the bottom row of the third draw; a sample from outside the
    // blue region would show here first.
    for (int x : {40, 47, 55}) ExpectPixel(img, x, 15, Color(0, 0, 1));
    EXPECT_EQ(Stats().DrawCalls, 1) << "three draws of one texture batch into one call";
}

// The batches stay in the GPU's buffers between frames: a still frame uploads nothing, a moved item
// only its own vertices, and each frame still shows what was drawn.
TEST_F(Offscreen, KeptBatchesUploadOnlyWhatChanged) {
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 8, 8), Color(1, 0, 0)); });
    auto* moving = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 8, 8), Color(0, 1, 0)); });
    moving->SetPosition({20, 0});
    auto img = Frame();
    ExpectPixel(img, 24, 4, Color(0, 1, 0));
    // The first frame uploads both rectangles, four vertices each.
    EXPECT_EQ(Stats().VerticesUploaded, 8u);

    img = Frame();
    EXPECT_EQ(Stats().VerticesUploaded, 0u) << "a still frame";
    ExpectPixel(img, 4, 4, Color(1, 0, 0));
    ExpectPixel(img, 24, 4, Color(0, 1, 0));

    // A new position changes the values of the vertices but not their number or order, so they can
    // be overwritten in place.
    moving->SetPosition({20, 20});
    img = Frame();
    EXPECT_EQ(Stats().VerticesUploaded, 4u) << "only the moved rectangle";
    ExpectPixel(img, 4, 4, Color(1, 0, 0));
    // The place it left shows the background again: the frame is drawn in full even though only
    // four vertices were sent.
    ExpectPixel(img, 24, 4, Background);
    ExpectPixel(img, 24, 24, Color(0, 1, 0));

    // The third rectangle brings the total to 3 x 4 = 12 vertices, and here the whole set is sent
    // again.
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(40, 0, 8, 8), Color(0, 0, 1)); });
    img = Frame();
    EXPECT_EQ(Stats().VerticesUploaded, 12u) << "an item added: everything";
    ExpectPixel(img, 24, 24, Color(0, 1, 0));
    ExpectPixel(img, 44, 4, Color(0, 0, 1));
}

TEST_F(Offscreen, ATextureLeavesTheGpuWithItsLastReference) {
    // Counts are taken relative to this one, since the engine may already have textures of its own
    // on the GPU.
    size_t before = gl::GlRenderer::Current()->TexturesOnGpu();
    Ref<Texture2D> tex = Quadrants();
    // The lambda holds a copy of the reference, so the painter keeps the texture alive
    // independently of the local variable.
    auto* painter = AddPainter(tree->Root(), [tex](Painter& p) { p.DrawTextureRect(tex, Rect2(0, 0, 8, 8), false); });
    Frame();
    EXPECT_EQ(gl::GlRenderer::Current()->TexturesOnGpu(), before + 1);
    EXPECT_EQ(Stats().TextureUploads, 1);
    Frame();
    EXPECT_EQ(Stats().TextureUploads, 0) << "uploaded once, then reused";
    painter->Free(); // its commands and its paint function held the other references
    Frame();
    EXPECT_EQ(gl::GlRenderer::Current()->TexturesOnGpu(), before + 1) << "still held here";
    tex.reset();
    // Dropping the reference is followed by a frame before the count is read, so the test requires
    // the removal by the end of the next frame, not at the moment of the reset.
    Frame();
    EXPECT_EQ(gl::GlRenderer::Current()->TexturesOnGpu(), before);
}

TEST_F(Offscreen, TheRootViewportsTextureGivesTheFrameAsAnImage) {
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 10, 5), Color(1, 0, 0)); });
    Frame();
    Ref<Image> img = tree->Root()->GetTexture()->GetImage();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetSize(), ViewSize);
    ExpectPixel(img, 0, 0, Color(1, 0, 0)); // top row first
    ExpectPixel(img, 9, 4, Color(1, 0, 0));
    // One pixel past the rectangle in both directions, which also catches an image that comes back
    // upside down or shifted.
    ExpectPixel(img, 10, 5, Background);
    // The background is opaque, so an image of the frame must not come out transparent where
    // nothing was painted.
    EXPECT_EQ(img->GetPixel(30, 30).A, 1.0f);
}

TEST_F(Offscreen, HigherZDrawsOnTop) {
    auto* red = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 32, 32), Color(1, 0, 0)); });
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(16, 16, 32, 32), Color(0, 1, 0)); });
    // Red comes first in the tree and would lie under green. The pixel at (20, 20) is in the
    // overlap from 16 to 32, so only the z index can make it red.
    red->SetZIndex(1);
    auto img = Frame();
    ExpectPixel(img, 20, 20, Color(1, 0, 0));
    ExpectPixel(img, 40, 40, Color(0, 1, 0));
}

TEST_F(Offscreen, AdditiveBlendAddsToWhatIsBelow) {
    auto* add = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 16, 16), Color(0.5f, 0, 0)); });
    auto mat = MakeRef<CanvasItemMaterial>();
    mat->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
    add->SetMaterial(mat);
    auto* mul = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(20, 0, 16, 16), Color(0.5f, 1, 0)); });
    auto mulMat = MakeRef<CanvasItemMaterial>();
    mulMat->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Mul);
    mul->SetMaterial(mulMat);
    auto img = Frame();
    // Add: 0.3 + 0.5 = 0.8 in red, while green and blue keep the 0.3 of the background.
    ExpectPixel(img, 8, 8, Color(0.8f, 0.3f, 0.3f));
    // Multiply: 0.3 x 0.5 = 0.15, 0.3 x 1 = 0.3 and 0.3 x 0 = 0.
    ExpectPixel(img, 28, 8, Color(0.15f, 0.3f, 0.0f));
}

TEST_F(Offscreen, ShadersSeeUvParametersAndLocalVertices) {
    auto uvMat = MakeMaterial("shader_type canvas_item;\nuniform vec4 tint : source_color = vec4(1.0);\n"
                          "void fragment() { COLOR = vec4(UV.x, UV.y, 0.0, 1.0) * tint; }\n");
    auto* uv = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 32, 32), Color::White()); });
    uv->SetMaterial(uvMat);
    uvMat->SetShaderParameter("tint", Color(1, 1, 1, 1));

    // The hole is in the item's own pixels: moving the item moves the hole with it.
    auto holeMat = MakeMaterial(testshaders::Hole);
    // The hole runs from 4 to 12 in the item's own pixels. With the item at x = 40 it covers 44 to
    // 52 on screen, so (48, 8) is inside while (41, 1) and (54, 14) are not.
    holeMat->SetShaderParameter("hole", Rect2(4, 4, 8, 8));
    auto* holed = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 16, 16), Color(0, 0, 1)); });
    holed->SetPosition({40, 0});
    holed->SetMaterial(holeMat);

    auto img = Frame();
    ASSERT_TRUE(img);
    Color c = img->GetPixel(24, 8);
    // A pixel is shaded at its centre: column 24 of a 32-pixel rectangle has UV.x = 24.5 / 32,
    // about 0.77.
    EXPECT_NEAR(c.R, 24.5f / 32, 0.02f);
    EXPECT_NEAR(c.G, 8.5f / 32, 0.02f);
    ExpectPixel(img, 41, 1, Color(0, 0, 1));
    ExpectPixel(img, 48, 8, Background); // inside the hole
    ExpectPixel(img, 54, 14, Color(0, 0, 1));

    // Only the parameter changes here and no redraw is requested, yet the next frame must use it.
    // The green tint leaves just the UV.y part, 8.5 / 32.
    uvMat->SetShaderParameter("tint", Color(0, 1, 0, 1));
    img = Frame();
    ExpectPixel(img, 24, 8, Color(0, 8.5f / 32, 0), 0.02f);
}

TEST_F(Offscreen, ScreenTextureReadsWhatIsDrawnBefore) {
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 32, 48), Color(1, 0, 0)); });
    auto inv = MakeMaterial("shader_type canvas_item;\nuniform sampler2D screen_tex : hint_screen_texture;\n"
                        "void fragment() { COLOR = vec4(vec3(1.0) - texture(screen_tex, SCREEN_UV).rgb, 1.0); }\n");
    // Covers x from 16 to 64, so its left part lies over the red rectangle and the rest over bare
    // background.
    auto* over = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(16, 0, 48, 24), Color::White()); });
    over->SetMaterial(inv);
    auto img = Frame();
    ExpectPixel(img, 20, 4, Color(0, 1, 1));  // over red
    // Inverted background: 1 - 0.3 = 0.7 in each channel.
    ExpectPixel(img, 40, 20, Color(0.7f, 0.7f, 0.7f)); // over the grey background
    ExpectPixel(img, 8, 40, Color(1, 0, 0));
    // One item reads the screen, so one copy is enough; the plain rectangle before it must not
    // cause another.
    EXPECT_EQ(Stats().ScreenCopies, 1);
}

TEST_F(Offscreen, AShaderTheDriverRejectsLogsOnceAndDrawsUnshaded) {
    // The undeclared name is on the fourth line of this code, the blank one counted, and that is
    // the line number expected in the message.
    auto bad = MakeMaterial("shader_type canvas_item;\n\nvoid fragment() {\n    COLOR = nope;\n}\n");
    auto* n = AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 16, 16), Color(0, 1, 0)); });
    n->SetMaterial(bad);
    auto img = Frame();
    ExpectPixel(img, 8, 8, Color(0, 1, 0));
    // The second frame meets the same broken shader and must not log it again.
    Frame();
    // An ASSERT, because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[shader] inline shader:4: fragment stage"), std::string::npos) << errors[0];
    // The shader itself is marked invalid as a result of the driver's refusal.
    EXPECT_FALSE(bad->Shader()->IsValid());
}

TEST_F(Offscreen, TextDrawsGlyphsAndOutlinesCoverMore) {
    auto font = ThemeDB::FallbackFont();
    ASSERT_TRUE(font);
    AddPainter(tree->Root(), [font](Painter& p) { p.DrawString(font, Vector2(2, 20), "Mm", HorizontalAlignment::Left, -1, 16, Color(1, 1, 1)); });
    AddPainter(tree->Root(), [font](Painter& p) {
        p.DrawStringOutline(font, Vector2(34, 20), "Mm", HorizontalAlignment::Left, -1, 16, 4, Color(1, 1, 1));
    });
    auto img = Frame();
    // Counts bright pixels between two columns in the top 30 rows. The limit of 0.6 lies between
    // the 0.3 of the background and white, so a faint glyph edge is not counted.
    auto count = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = x0; x < x1; ++x) n += img->GetPixel(x, y).R > 0.6f ? 1 : 0;
        return n;
    };
    // The plain text starts at x = 2 and the outlined text at x = 34, so each half of the frame
    // holds one of them.
    int fill = count(0, 32), outline = count(32, 64);
    EXPECT_GT(fill, 20);
    EXPECT_GT(outline, fill + 20);
    ExpectPixel(img, 20, 40, Background); // nothing below the baseline's descent
}

TEST_F(Offscreen, ConsecutiveDrawsOfOneTextureAreOneDrawCall) {
    auto a = Quadrants(), b = Quadrants();
    AddPainter(tree->Root(), [a](Painter& p) {
        // A hundred quads in a 10 x 10 grid. They don't touch, but that is no reason to split
        // them: what matters is that they use the same texture.
        for (int i = 0; i < 100; ++i) p.DrawTextureRect(a, Rect2(float(i % 10) * 6, float(i / 10) * 4, 4, 4), false);
    });
    Frame();
    EXPECT_EQ(Stats().DrawCalls, 1);
    AddPainter(tree->Root(), [a, b](Painter& p) {
        // Starts with b and then alternates, so no two neighbouring draws, the step from the first
        // painter included, use the same texture.
        for (int i = 0; i < 10; ++i) p.DrawTextureRect(i % 2 ? a : b, Rect2(float(i) * 6, 40, 4, 4), false);
    });
    Frame();
    // 1 for the run of a hundred plus 10 for the alternating quads.
    EXPECT_EQ(Stats().StateChanges, 11); // the first painter's run, then every alternation
    EXPECT_LE(Stats().DrawCalls, 2 * Stats().StateChanges);
}

TEST_F(Offscreen, EveryPackShaderCompilesForReal) {
    std::filesystem::path dir = std::filesystem::path(MORVEK_PACK_DIR) / "assets" / "shaders";
    // The shaders come from a generated pack, so the test skips when there is none.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no generated pack at " << dir;
    int seen = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".gdshader") continue;
        auto shader = MakeRef<Shader>();
        // Set so that the shader is tied to its file; the shaders made from plain strings in this
        // suite have no path.
        shader->SetResourcePath(entry.path().string());
        shader->SetCode(FileAccess::GetFileAsString(entry.path().string()));
        ASSERT_TRUE(shader->TranslationInternal().Ok) << entry.path() << ": " << shader->TranslationInternal().Error;
        EXPECT_EQ(gl::GlRenderer::Current()->CompileForTests(shader->TranslationInternal()), "") << entry.path();
        ++seen;
    }
    // A directory that holds no shaders would otherwise pass without testing anything.
    EXPECT_GT(seen, 0);
}

TEST_F(Offscreen, WindowModeAndSizeFollowTheCallsAndTheFrameFollowsTheSize) {
    EXPECT_EQ(DisplayServer::WindowGetMode(), WindowMode::Windowed);
    // The list ends with Windowed, so the resize below acts on an ordinary window.
    for (WindowMode m : {WindowMode::Fullscreen, WindowMode::ExclusiveFullscreen, WindowMode::Windowed}) {
        DisplayServer::WindowSetMode(m);
        EXPECT_EQ(DisplayServer::WindowGetMode(), m);
    }
    // Larger than both window sizes, so the far corner of the frame is green only if the drawing
    // area has grown too: (99, 79) lies outside the first 64 x 48.
    AddPainter(tree->Root(), [](Painter& p) { p.DrawRect(Rect2(0, 0, 200, 200), Color(0, 1, 0)); });
    DisplayServer::WindowSetSize({100, 80});
    EXPECT_EQ(DisplayServer::WindowGetSize(), Vector2i(100, 80));
    auto img = Frame();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetSize(), Vector2i(100, 80));
    ExpectPixel(img, 99, 79, Color(0, 1, 0));
    DisplayServer::Present(); // copies the frame to the (offscreen) window without error
}

TEST_F(Offscreen, SubViewportDrawsIntoATextureThatOthersShow) {
    auto* sub = new SubViewport();
    sub->SetSize({8, 8});
    // Redraws the sub-viewport each frame, so its content doesn't depend on whether something has
    // already asked for it.
    sub->SetRenderTargetUpdateMode(SubViewport::UpdateMode::Always);
    tree->Root()->AddChild(sub);
    AddPainter(sub, [](Painter& p) {
        p.DrawRect(Rect2(0, 0, 8, 4), Color(1, 0, 0));
        p.DrawRect(Rect2(0, 4, 8, 4), Color(0, 0, 1));
    });
    Ref<Texture2D> tex = sub->GetTexture();
    // The 8 x 8 texture is shown at twice its size: row 2 on screen is row 1 of the texture (red),
    // and row 13 is row 6 (blue).
    auto* shown = AddPainter(tree->Root(), [tex](Painter& p) { p.DrawTextureRect(tex, Rect2(0, 0, 16, 16), false); });
    shown->SetTextureFilter(CanvasItem::TextureFilterEnum::Nearest);
    // One frame has to be enough, so the sub-viewport must be drawn before the root viewport that
    // shows it.
    auto img = Frame();
    ExpectPixel(img, 8, 2, Color(1, 0, 0));
    ExpectPixel(img, 8, 13, Color(0, 0, 1));
    ExpectPixel(img, 30, 8, Background);

    Ref<Image> own = tex->GetImage();
    ASSERT_TRUE(own);
    // The image has the sub-viewport's own size, not the 16 x 16 at which it is shown.
    EXPECT_EQ(own->GetSize(), Vector2i(8, 8));
    ExpectPixel(own, 0, 0, Color(1, 0, 0));
    ExpectPixel(own, 7, 7, Color(0, 0, 1));
}
