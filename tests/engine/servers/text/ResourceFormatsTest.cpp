/*
 * Loads fonts and shaders through ResourceLoader by file extension and checks how bad files fail:
 * a broken shader still yields an object, a broken font yields null, and each logs one error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/resources/FontFile.h"
#include "engine/scene/resources/Shader.h"

using namespace engine;

namespace {
std::string WriteTemp(const std::string& name, const std::string& text) {
    // The process id keeps test runs that share the temporary directory from overwriting each
    // other's files.
    auto path = std::filesystem::temp_directory_path() / ("morvek-formats-" + std::to_string(::getpid()) + "-" + name);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path.string();
}
} // namespace

TEST(ResourceFormats, FontsAndShadersLoadByExtension) {
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    auto font = ResourceLoader::Load<FontFile>(ttf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FontName(), "DejaVu Sans");
    EXPECT_EQ(ResourceLoader::Load<FontFile>(ttf), font) << "reused while held";

    std::string good = WriteTemp("good.gdshader", "shader_type canvas_item;\nuniform float fade = 1.0;\n");
    auto shader = ResourceLoader::Load<Shader>(good);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsValid());
    EXPECT_NE(shader->FindUniform("fade"), nullptr);

    std::vector<std::string> errors;
    GD::SetQuiet(true);
    // The sink refers to a local vector, so it is removed before the first ASSERT below can
    // return.
    GD::SetSink([&](LogLevel l, const std::string& line) { if (l == LogLevel::Error) errors.push_back(line); });
    std::string bad = WriteTemp("bad.gdshader", "shader_type canvas_item;\nrender_mode sparkle;\n");
    auto broken = ResourceLoader::Load<Shader>(bad);
    std::string notFont = WriteTemp("bad.ttf", "not a font");
    auto noFont = ResourceLoader::Load<FontFile>(notFont);
    GD::SetSink(nullptr);
    GD::SetQuiet(false);
    ASSERT_NE(broken, nullptr) << "a shader that does not translate still loads and draws unshaded";
    EXPECT_FALSE(broken->IsValid());
    EXPECT_EQ(noFont, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(bad + ":2: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("bad.ttf"), std::string::npos) << errors[1];
    for (auto& p : {good, bad, notFont}) std::filesystem::remove(p);
}
