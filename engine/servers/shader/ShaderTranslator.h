#pragma once
// Translates the engine's canvas-item shading language to GLSL 3.30 core: a vertex and a fragment
// source around the renderer's fixed inputs, plus what the renderer must know (uniforms with their
// defaults and hints, blend mode, built-ins used). Needs no GL context.
#include <string>
#include <vector>

namespace engine::shader {

// Blend modes; the numbers match CanvasItemMaterial::BlendModeEnum.
enum class BlendMode { Mix = 0, Add = 1, Sub = 2, Mul = 3, PremultAlpha = 4, Disabled = 5 };

enum class UniformType { Float, Int, Bool, Vec2, Vec3, Vec4, IVec2, IVec3, IVec4, Mat2, Mat3, Mat4, Sampler2D };

struct Uniform {
    std::string Name;
    UniformType Type = UniformType::Float;
    std::vector<float> Default; // components of the default value (zeros when none was written)
    bool HasDefault = false;
    // Sampler hints.
    bool ScreenTexture = false;
    int Filter = 0;    // 0 the item's filter; else the CanvasItem texture filter number (1..4)
    int Repeat = 0;    // 0 default, 1 enable, 2 disable
    int DefaultTexture = 0; // 0 white, 1 black, 2 transparent
    bool SourceColor = false;
    int Line = 0;
};

struct Translation {
    bool Ok = false;
    std::string Error; // "<line>: <message>"
    int ErrorLine = 0;
    std::string VertexSource, FragmentSource;
    std::vector<Uniform> Uniforms;
    BlendMode Blend = BlendMode::Mix;
    bool Unshaded = false;
    bool UsesTime = false;
    bool UsesScreenTexture = false;
    bool UsesScreenUv = false;
    // vertex() reads or writes VERTEX: the renderer must hand it the item's local positions.
    bool UsesVertexInVertexStage = false;
};

// Names the generated sources use for the renderer's fixed inputs.
namespace Fixed {
inline constexpr const char* Position = "a_position"; // location 0, vec2, item-local (or final) pixels
inline constexpr const char* TexCoord = "a_uv";       // location 1, vec2
inline constexpr const char* VertColor = "a_color";   // location 2, vec4
inline constexpr const char* Model = "u_model";       // mat3: item to target pixels (identity for pre-transformed vertices)
inline constexpr const char* TargetSize = "u_target_size"; // vec2: target pixels
inline constexpr const char* Time = "TIME";
inline constexpr const char* Texture = "TEXTURE";
inline constexpr const char* TexturePixelSize = "TEXTURE_PIXEL_SIZE";
inline constexpr const char* ScreenTexture = "SCREEN_TEXTURE";
inline constexpr const char* ScreenPixelSize = "SCREEN_PIXEL_SIZE";
inline constexpr const char* Output = "o_color";
} // namespace Fixed

Translation Translate(const std::string& code);

} // namespace engine::shader
