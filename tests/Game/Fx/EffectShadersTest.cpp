/*
 * Feeds shader source held by the effect classes straight to the engine's translator and compares
 * the blend mode it reports with a table. No effect node is created, so this covers the program
 * text and not how an effect uses it.
 */
#include <gtest/gtest.h>

#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/CritFx.h"
#include "Game/Fx/DizzyFx.h"
#include "Game/Fx/HomeAuraFx.h"
#include "Game/Fx/LevelUpFx.h"
#include "Game/Fx/ResurrectFx.h"
#include "Game/Fx/StabFx.h"
#include "Game/Fx/TrapZoneFx.h"
#include "Game/Fx/UnboundFx.h"
#include "Game/Fx/WhirlFx.h"
#include "engine/servers/shader/ShaderTranslator.h"

using namespace Morvek::Game;
using engine::shader::BlendMode;

// Every effect look is program text: each must translate, with the blending its effect is drawn with.
TEST(EffectShaders, EveryLookTranslatesWithItsBlending) {
    struct Case {
        const char* name;
        const char* code;
        BlendMode blend;
    };
    // Nothing collects the shaders automatically: a new look is covered only once it has a row
    // here. The blend column is written out by hand, so changing a shader's blending means
    // changing its row too.
    const Case cases[] = {
        {"slash", CritFx::SlashShader, BlendMode::Add},
        {"wave", CritFx::WaveShader, BlendMode::Mix},
        {"dagger", StabFx::DaggerShader, BlendMode::Mix},
        {"flash", StabFx::FlashShader, BlendMode::Add},
        {"splat", BloodSplatFx::SplatShader, BlendMode::Mix},
        {"ring", LevelUpFx::RingShader, BlendMode::Add},
        {"beam", LevelUpFx::BeamShader, BlendMode::Add},
        {"cross", ResurrectFx::CrossShader, BlendMode::Add},
        {"column", UnboundFx::ColumnShader, BlendMode::Add},
        {"unbound ring", UnboundFx::RingShader, BlendMode::Add},
        {"whirl", WhirlFx::ShaderCode, BlendMode::PremultAlpha},
        {"dizzy", DizzyFx::DizzyShader, BlendMode::Mix},
        {"aura", HomeAuraFx::AuraShader, BlendMode::Add},
        {"zone", TrapZoneFx::ZoneShader, BlendMode::Mix},
    };
    for (const Case& c : cases) {
        auto t = engine::shader::Translate(c.code);
        // A failed row does not stop the loop, so one run names each broken shader along with the
        // translator's error.
        EXPECT_TRUE(t.Ok) << c.name << ": " << t.Error;
        EXPECT_EQ(t.Blend, c.blend) << c.name;
    }
}
