/*
 * Runs each listed shader of the small pack through the engine's own translator and checks that
 * the result declares the uniforms the client sets. The table in the test drives everything: a
 * file name without extension, then the names to look for among the translated uniforms.
 */
#include "PackFiles.h"
#include "engine/servers/shader/ShaderTranslator.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
const fs::path Small = MORVEK_PACK_SMALL_DIR;

struct ShaderCase {
    const char* File;
    // Compared by name only, so a uniform's type is not checked, and extra uniforms in the shader
    // are no error.
    std::vector<std::string> Uniforms;   // what the client sets on it
};
}

TEST(PackShaders, EveryShaderTranslatesAndDeclaresTheClientsParameters) {
    const ShaderCase cases[] = {
        {"dungeon_surface", {"geometry_tex", "floor_tex", "wall_tex", "cap_tex", "lava_tex", "world_offset"}},
        {"handpainted_dungeon", {"geometry_tex", "floor_tex", "art_tex", "world_offset"}},
        {"water_body", {"origin", "tiles"}},
        {"water_shore", {"origin", "tiles"}},
        {"battle_spot", {"team_color", "phase", "taken"}},
        {"battle_label", {"width", "phase"}},
        {"spectate_curtain", {"base_color", "smoke_color", "glow_color", "ember_color", "fade", "rect_size"}},
        {"spectate_logo", {"shine_color", "sweep"}},
        {"fx_enhance", {"size", "frame", "seed", "heat", "embers", "bloom", "grade", "blend", "tex_a", "tex_b",
                        "rect_a", "rect_b", "mix_ab"}},
    };
    for (const ShaderCase& c : cases) {
        fs::path path = Small / "assets/shaders" / (std::string(c.File) + ".gdshader");
        ASSERT_TRUE(fs::exists(path)) << path;
        engine::shader::Translation t = engine::shader::Translate(PackTest::ReadText(path));
        // A failed translation ends the whole test, so the shaders after it in the table are not
        // tried in that run.
        ASSERT_TRUE(t.Ok) << c.File << ": " << t.Error;
        for (const std::string& u : c.Uniforms) {
            bool declared = std::any_of(t.Uniforms.begin(), t.Uniforms.end(), [&](const auto& d) { return d.Name == u; });
            EXPECT_TRUE(declared) << c.File << " lacks uniform " << u;
        }
    }
}
