/*
 * Finds a map's minimap picture by turning the map number into a design number, the design into a
 * file path, and loading that file if it exists. Results, nulls too, stay in a cache keyed by map
 * until SetDesignOf or ResetForTests empties it.
 */
#include "UI/Hud/MinimapTextures.h"

#include <cstdio>
#include <unordered_map>

#include "engine/scene/ResourceLoader.h"

namespace Morvek::UI {

namespace {
std::unordered_map<uint16_t, Ref<Texture2D>>& Cache() {
    static std::unordered_map<uint16_t, Ref<Texture2D>> cache;
    return cache;
}
MinimapTextures::DesignFn& Design() {
    static MinimapTextures::DesignFn fn;
    return fn;
}
}

std::string MinimapTextures::PathOf(uint32_t design) {
    // The largest design, 4294967295, gives 39 characters and the terminator, so 64 bytes leave
    // room.
    char name[64];
    std::snprintf(name, sizeof name, "res://assets/minimap/map_%04u.png", unsigned(design));
    return name;
}

Ref<Texture2D> MinimapTextures::Get(uint16_t map) {
    auto& cache = Cache();
    if (auto it = cache.find(map); it != cache.end()) return it->second;  // misses too
    // With map 5 set to design 37, this loads map_0037.png and stores it under 5.
    uint32_t design = Design() ? Design()(map) : map;
    std::string path = PathOf(design);
    Ref<Texture2D> texture;
    if (ResourceLoader::Exists(path)) texture = ResourceLoader::Load<Texture2D>(path);
    cache.emplace(map, texture);  // under the map asked for, not its design
    return texture;
}

const MinimapTextures::DesignFn& MinimapTextures::DesignOf() { return Design(); }

void MinimapTextures::SetDesignOf(DesignFn fn) {
    Design() = std::move(fn);
    Cache().clear();  // what was looked up belonged to the old design table
}

size_t MinimapTextures::CachedForTests() { return Cache().size(); }
void MinimapTextures::ResetForTests() {
    Cache().clear();
    Design() = nullptr;
}

} // namespace Morvek::UI
