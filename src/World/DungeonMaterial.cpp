/*
 * Turns a terrain-art type into shader materials. Ensure waits for the files that PathsOf names
 * and, once all have finished, stores them as one set per type; For then takes that set and builds
 * or reuses a material for a page and an origin. Sets and materials live in static maps shared by
 * all callers, so a For that comes before a successful Ensure finds no set and answers null.
 */
#include "World/DungeonMaterial.h"

#include <limits>

#include "Gfx/TextureStore.h"
#include "World/BackgroundFiles.h"
#include "engine/core/GD.h"
#include "engine/core/Variant.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::World {

std::vector<std::string> DungeonMaterial::PathsOf(int artType) {
    if (artType <= 0) return {};
    // Types 1 and 3 share one name, 2 and 4 the other: type 3 gives
    // handpainted/catacombs-floor.png.
    const std::string set = artType == 1 || artType == 3 ? "catacombs" : "newbie";
    if (Handpainted(artType)) return {HandpaintedShader, "res://assets/terrain/handpainted/" + set + "-floor.png"};
    const std::string base = "res://assets/terrain/materials/" + set;
    return {SurfaceShader, base + "-floor.png", base + "-wall.png", base + "-cap.png", base + "-accent.png"};
}

std::optional<int32_t> DungeonMaterial::ArtPage(int32_t page) {
    // The subtraction runs in 64 bits, so a page near the lower int32 limit is caught by the test
    // instead of wrapping: page 1203 gives 203, page -2147483648 gives none.
    const int64_t art = int64_t(page) - ArtPageOffset;
    if (art < std::numeric_limits<int32_t>::min()) return std::nullopt;
    return int32_t(art);
}

bool DungeonMaterial::Ensure(int artType, int32_t page) {
    bool result = true;
    if (Handpainted(artType) && page != 0)
        if (auto art = ArtPage(page)) result = Gfx::TextureStore::Ensure(*art);
    // The art page is asked for above even when the set is known, because a set is kept per type
    // while the art page differs from graphic to graphic.
    if (artType <= 0 || _sets.count(artType)) return result;

    const std::vector<std::string> paths = PathsOf(artType);
    bool complete = true;
    // The call stands left of the && so that every file is asked even after one has answered
    // false.
    for (const std::string& path : paths) complete = BackgroundFiles::Finished(path, "[terrain] could not load ") && complete;
    if (!complete) return false;

    Set set;
    for (size_t i = 0; i < paths.size(); ++i) {
        Ref<Resource> resource = BackgroundFiles::Get(paths[i]);
        if (i == 0) set.ShaderRes = std::dynamic_pointer_cast<Shader>(resource);
        else set.Textures.push_back(std::dynamic_pointer_cast<Texture2D>(resource));
        // A failed file (or one that is not what it should be) leaves the type without its look.
        if (!(i == 0 ? bool(set.ShaderRes) : bool(set.Textures.back()))) set.Plain = true;
    }
    _sets.emplace(artType, std::move(set));
    return result;
}

Vector2 DungeonMaterial::Offset(Core::Data::WorldTile origin) {
    // The result stays within 0..1984 (31 * 64), for negative tiles too: tile -1 gives posmod 31
    // and so 1984.
    return {float(Mathf::PosMod(origin.X, OffsetPeriod) * 64), float(Mathf::PosMod(origin.Y, OffsetPeriod) * 64)};
}

const DungeonMaterial::Set* DungeonMaterial::Complete(int artType) {
    auto it = _sets.find(artType);
    return it == _sets.end() || it->second.Plain ? nullptr : &it->second;
}

Ref<ShaderMaterial> DungeonMaterial::For(int artType, int32_t page, Core::Data::WorldTile origin, std::optional<Vector2> customOffset) {
    const Set* set = artType > 0 ? Complete(artType) : nullptr;
    if (!set) return nullptr;
    const Vector2 off = Offset(origin);
    // Origins 32 tiles apart have the same offset and so share a material. Both parts are whole
    // multiples of 64, so the casts lose nothing.
    const auto key = std::make_tuple(artType, page, int32_t(off.X), int32_t(off.Y));
    if (!customOffset) {
        auto it = _materials.find(key);
        if (it != _materials.end()) return it->second;
    }

    auto material = MakeRef<ShaderMaterial>();
    material->SetShader(set->ShaderRes);
    if (Ref<Texture2D> geometry = Gfx::TextureStore::Get(page)) material->SetShaderParameter("geometry_tex", geometry);
    material->SetShaderParameter("floor_tex", set->Textures[0]);
    // PathsOf names a single texture for hand-painted types, so indices 1 to 3 exist for the
    // surface types alone.
    if (!Handpainted(artType)) {
        material->SetShaderParameter("wall_tex", set->Textures[1]);
        material->SetShaderParameter("cap_tex", set->Textures[2]);
        material->SetShaderParameter("lava_tex", set->Textures[3]);
    } else if (auto art = ArtPage(page)) {
        if (Ref<Texture2D> painted = Gfx::TextureStore::Get(*art)) material->SetShaderParameter("art_tex", painted);
    }
    material->SetShaderParameter("world_offset", Variant(off + customOffset.value_or(Vector2())));

    // A material with a custom offset is not kept: under this key it would be handed to callers
    // that need another offset.
    if (!customOffset) _materials[key] = material;
    return material;
}

bool DungeonMaterial::IsPlainForTests(int artType) {
    auto it = _sets.find(artType);
    return it != _sets.end() && it->second.Plain;
}

void DungeonMaterial::ResetForTests() {
    BackgroundFiles::ResetForTests();
    _sets.clear();
    _materials.clear();
}

} // namespace Morvek::World
