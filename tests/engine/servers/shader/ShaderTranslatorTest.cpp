/*
 * Translates small shaders and inspects the result: the generated GLSL as text, plus the blend
 * mode, flags and uniforms read from the code. Failures are checked by line number and by a
 * fragment of the message. The last tests go one level up, to Shader, which logs such failures,
 * and to ShaderMaterial, which answers with the shader's default where no parameter is set.
 * Compile errors are passed in by hand there, as plain text.
 */
#include <gtest/gtest.h>

#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/shader/ShaderTranslator.h"
#include "engine/servers/shader/TestShaders.h"

using namespace engine;
using namespace engine::shader;

namespace {
// Points into t.Uniforms, so the translation has to be a named variable that outlives the pointer.
// Returns null when no uniform has the name.
const Uniform* Find(const Translation& t, const std::string& name) {
    for (auto& u : t.Uniforms)
        if (u.Name == name) return &u;
    return nullptr;
}

// Collects error lines for as long as it is in scope. The sink captures this, so the object must
// stay where it was built; the destructor removes the sink before errors is destroyed.
struct LogCapture {
    std::vector<std::string> errors;
    LogCapture() {
        GD::SetQuiet(true);
        GD::SetSink([this](LogLevel l, const std::string& line) { if (l == LogLevel::Error) errors.push_back(line); });
    }
    ~LogCapture() {
        GD::SetSink(nullptr);
        GD::SetQuiet(false);
    }
};
} // namespace

TEST(ShaderTranslator, EveryGameStyleShaderTranslates) {
    for (auto& s : testshaders::All()) {
        SCOPED_TRACE(s.Name);
        Translation t = Translate(s.Code);
        ASSERT_TRUE(t.Ok) << t.Error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. GLSL wants the version directive ahead of other code.
        EXPECT_EQ(t.VertexSource.rfind("#version 330 core\n", 0), 0u);
        EXPECT_EQ(t.FragmentSource.rfind("#version 330 core\n", 0), 0u);
        EXPECT_NE(t.FragmentSource.find("o_color = COLOR"), std::string::npos);
        // Stage functions land in their own stage only.
        EXPECT_EQ(t.VertexSource.find("user_fragment"), std::string::npos);
        EXPECT_EQ(t.FragmentSource.find("user_vertex"), std::string::npos);
        // Hints never reach GLSL.
        for (const char* hint : {"hint_range", "source_color", "filter_nearest", "hint_screen_texture", "render_mode", "shader_type"})
            EXPECT_EQ(t.FragmentSource.find(hint), std::string::npos) << hint;
    }
}

TEST(ShaderTranslator, RenderModesSetBlendAndFlags) {
    struct Case { const char* code; BlendMode blend; bool unshaded; };
    // Outline has no render_mode line, so it shows the defaults: Mix and not unshaded. The last
    // case shows that one line can set a blend mode and a flag together.
    const Case cases[] = {
        {testshaders::Outline, BlendMode::Mix, false},
        {testshaders::Slash, BlendMode::Add, true},
        {testshaders::Whirl, BlendMode::PremultAlpha, false},
        {"shader_type canvas_item; render_mode blend_mul;", BlendMode::Mul, false},
        {"shader_type canvas_item; render_mode blend_sub, unshaded;", BlendMode::Sub, true},
    };
    for (auto& c : cases) {
        Translation t = Translate(c.code);
        ASSERT_TRUE(t.Ok) << t.Error;
        EXPECT_EQ(t.Blend, c.blend) << c.code;
        EXPECT_EQ(t.Unshaded, c.unshaded) << c.code;
    }
}

TEST(ShaderTranslator, UniformsCarryTypesDefaultsAndHints) {
    Translation boost = Translate(testshaders::Boost);
    ASSERT_TRUE(boost.Ok);
    const Uniform* glow = Find(boost, "glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->Type, UniformType::Vec3);
    EXPECT_TRUE(glow->SourceColor);
    EXPECT_EQ(glow->Default, (std::vector<float>{1.0f, 0.32f, 0.12f}));
    EXPECT_EQ(Find(boost, "pulse")->Default, std::vector<float>{0.0f});

    Translation veil = Translate(testshaders::Veil);
    ASSERT_TRUE(veil.Ok);
    EXPECT_EQ(Find(veil, "open_cells")->Type, UniformType::Sampler2D);
    // filter_nearest is stored as 1, and repeat_disable below as 2.
    EXPECT_EQ(Find(veil, "open_cells")->Filter, 1);
    EXPECT_EQ(Find(veil, "map_cells")->Repeat, 2);
    EXPECT_EQ(Find(veil, "sea")->Default, (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));

    Translation vig = Translate(testshaders::Vignette);
    ASSERT_TRUE(vig.Ok);
    EXPECT_TRUE(vig.UsesScreenTexture);
    EXPECT_TRUE(vig.UsesScreenUv);
    EXPECT_TRUE(Find(vig, "screen_tex")->ScreenTexture);
    EXPECT_EQ(Find(vig, "texel")->Default, (std::vector<float>{0.001f, 0.001f})); // vec2(x) broadcasts

    Translation whirl = Translate(testshaders::Whirl);
    EXPECT_EQ(Find(whirl, "front")->Type, UniformType::Bool);
    // Defaults are kept as floats whatever the type, so true becomes 1.0.
    EXPECT_EQ(Find(whirl, "front")->Default, std::vector<float>{1.0f});
    Translation zone = Translate(testshaders::Zone);
    EXPECT_EQ(Find(zone, "cells")->Type, UniformType::Int);
    EXPECT_EQ(Find(zone, "hover")->Default, (std::vector<float>{-1.0f, -1.0f}));
    Translation hole = Translate(testshaders::Hole);
    // Hole gives no initialiser: HasDefault tells that apart from an explicit zero, while Default
    // still holds a zero for each of the four components.
    EXPECT_FALSE(Find(hole, "hole")->HasDefault);
    EXPECT_EQ(Find(hole, "hole")->Default, (std::vector<float>{0, 0, 0, 0}));
}

TEST(ShaderTranslator, VaryingsAndBuiltinsReachBothStages) {
    Translation home = Translate(testshaders::Home);
    ASSERT_TRUE(home.Ok);
    EXPECT_TRUE(home.UsesVertexInVertexStage);
    EXPECT_TRUE(home.UsesTime);
    EXPECT_NE(home.VertexSource.find("out vec2 lp;"), std::string::npos);
    EXPECT_NE(home.FragmentSource.find("in vec2 lp;"), std::string::npos);
    EXPECT_NE(home.VertexSource.find("user_vertex();"), std::string::npos);
    // Boost has no vertex() at all, so the flag stays false.
    EXPECT_FALSE(Translate(testshaders::Boost).UsesVertexInVertexStage);
    // Godot's constants exist unless the code defines its own.
    EXPECT_NE(Translate(testshaders::Slash).FragmentSource.find("const float PI"), std::string::npos);
    // GLSL rejects a second global PI, so the translator must leave out its own when the shader
    // defines one.
    Translation own = Translate("shader_type canvas_item;\nconst float PI = 3.0;\nvoid fragment() { COLOR.r = PI; }\n");
    ASSERT_TRUE(own.Ok);
    EXPECT_EQ(own.FragmentSource.find("PI = 3.14159"), std::string::npos);
}

TEST(ShaderTranslator, CodeKeepsItsLineNumbersInTheGeneratedSource) {
    Translation t = Translate("shader_type canvas_item;\n\nuniform float a = 1.0;\n\n\nvoid fragment() {\n  COLOR.r = a;\n}\n");
    ASSERT_TRUE(t.Ok);
    EXPECT_NE(t.FragmentSource.find("#line 3\nuniform float a;"), std::string::npos);
    EXPECT_NE(t.FragmentSource.find("#line 6\nvoid user_fragment()"), std::string::npos);
}

TEST(ShaderTranslator, BadCodeFailsWithTheLine) {
    struct Case { const char* code; int line; const char* words; };
    const Case cases[] = {
        {"void fragment() { }", 1, "shader_type canvas_item"},
        {"shader_type spatial;", 1, "unsupported shader type"},
        {"shader_type canvas_item;\nrender_mode blend_add, wobbly;", 2, "wobbly"},
        {"shader_type canvas_item;\n\nuniform float a : hint_sparkle;", 3, "hint_sparkle"},
        {"shader_type canvas_item;\nuniform vec3 c = vec3(1.0, 2.0);", 2, "components"},
        {"shader_type canvas_item;\nuniform float f = sin(1.0);", 2, "not a constant"},
        {"shader_type canvas_item;\nuniform float a;\nuniform float a;", 3, "twice"},
        {"shader_type canvas_item;\nvoid fragment() {\n  COLOR = vec4(1.0);\n", 2, "missing '}'"},
        {"shader_type canvas_item;\nuniform float a", 2, "missing ';'"},
        {"shader_type canvas_item;\nuniform mat9 m;", 2, "unsupported uniform type"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        Translation t = Translate(c.code);
        EXPECT_FALSE(t.Ok);
        EXPECT_EQ(t.ErrorLine, c.line);
        EXPECT_NE(t.Error.find(c.words), std::string::npos) << t.Error;
    }
}

TEST(Shader, ABadShaderLogsOneErrorWithItsLine) {
    LogCapture log;
    auto shader = MakeRef<Shader>();
    EXPECT_TRUE(shader->IsValid());
    shader->SetCode("shader_type canvas_item;\nrender_mode blend_wobble;\n");
    EXPECT_FALSE(shader->IsValid());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("[shader] inline shader:2: "), std::string::npos) << log.errors[0];
    // The 7 in "0:7(12)" becomes the line in the log. This two-line text adds one entry and the
    // second report adds none, so the count stops at 2: one translation error and one compile
    // error.
    shader->ReportCompileErrorInternal("fragment", "0:7(12): error: `nope' undeclared\n0:8: error: more");
    shader->ReportCompileErrorInternal("fragment", "again");
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find(":7: fragment stage: error: `nope' undeclared"), std::string::npos) << log.errors[1];
}

TEST(ShaderMaterial, ParametersFallBackToTheShaderDefaults) {
    auto shader = MakeRef<Shader>();
    shader->SetCode(testshaders::Boost);
    ShaderMaterial mat;
    mat.SetShader(shader);
    EXPECT_DOUBLE_EQ(mat.GetShaderParameter("pulse").AsFloat(), 0.0);
    EXPECT_TRUE(mat.GetShaderParameter("glow").AsColor().IsEqualApprox(Color(1.0f, 0.32f, 0.12f)));
    mat.SetShaderParameter("pulse", 0.75);
    EXPECT_DOUBLE_EQ(mat.GetShaderParameter("pulse").AsFloat(), 0.75);
    // Setting nil removes the override, so the default 0.0 shows through again.
    mat.SetShaderParameter("pulse", Variant());
    EXPECT_DOUBLE_EQ(mat.GetShaderParameter("pulse").AsFloat(), 0.0);
    EXPECT_TRUE(mat.GetShaderParameter("missing").IsNil());

    CanvasItemMaterial add;
    EXPECT_EQ(add.BlendMode(), CanvasItemMaterial::BlendModeEnum::Mix);
    add.SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
    // Pins the number behind Add, so reordering the enum fails here.
    EXPECT_EQ(int(add.BlendMode()), 1);
}
