#pragma once
// What the batcher needs to know of the textures, fonts and materials a render list names, as plain
// data. The scene answers (it registers itself when a tree starts drawing); below the scene the
// objects are only handles, compared and handed on, never looked into.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/servers/shader/ShaderTranslator.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

class Font;
class Material;
class Shader;
class ShaderMaterial;
class Texture2D;

struct RenderTextureInfo {
    // Something to sample: pixels, or a viewport's render target.
    bool Drawable = false;
    Vector2 Size;
};

// A material resolved for drawing. No shader: the built-in one.
struct RenderMaterialInfo {
    const engine::Shader* Shader = nullptr;
    const ShaderMaterial* Params = nullptr;
    shader::BlendMode Blend = shader::BlendMode::Mix;
    bool Local = false;       // the shader moves vertices: they stay in item space
    bool ReadsScreen = false; // the shader samples what is drawn so far
};

class CanvasResources {
public:
    virtual ~CanvasResources() = default;
    virtual RenderTextureInfo Texture(const Texture2D& texture) const = 0;
    // `usable` says whether a shader can be used (the renderer compiles it); empty: every shader that
    // translated is. An unusable one draws unshaded.
    virtual RenderMaterialInfo Material(const engine::Material& material,
                                        const std::function<bool(const engine::Shader&)>& usable) const = 0;
    virtual void LayoutString(const Font& font, Vector2 position, const std::string& text, HorizontalAlignment alignment,
                              float width, int fontSize, int outlineSize, std::vector<GlyphQuad>& out) const = 0;
    // Goes up whenever a string laid out before may come out differently (a font's settings changed).
    virtual uint64_t TextVersion() const { return 0; }

    // The one in use; null until the scene sets it (then textures and text draw nothing).
    static const CanvasResources* Get();
    static void Set(const CanvasResources* resources);
};

} // namespace engine
