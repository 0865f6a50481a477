#pragma once
// One map of the world (binary map file): four layers of graphic numbers, per-cell building, flags and
// trigger values, the decor list and the particle sources.
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Morvek::Core::Data {

struct DecorEntry {
    uint8_t X = 0, Y = 0;  // cell, from 1
    uint16_t Decor = 0;    // decor identifier (workbenches, gatherable resources, ...)
    int32_t Gfx = 0;
    bool operator==(const DecorEntry&) const = default;
};

struct ParticleSource {
    uint8_t X = 0, Y = 0;
    uint16_t Def = 0;  // particle definition id
    bool operator==(const ParticleSource&) const = default;
};

class MapRecord {
public:
    static constexpr char Magic[4] = {'M', 'M', 'A', 'P'};
    static constexpr uint16_t Version = 1;
    static constexpr int32_t MaxSize = 255;     // cells per side (cell coordinates are 8-bit)
    static constexpr size_t MaxNameBytes = 256;

    // Cell flag bits.
    static constexpr uint8_t FlagBlocked = 1;
    static constexpr uint8_t FlagWater = 2;   // water ground: sailing, ground kind 2

    // Parses a map file; the number stored in the file must be the number asked for.
    static engine::Result<MapRecord> Parse(std::span<const uint8_t> bytes, uint16_t number, const std::string& file = "map");
    std::vector<uint8_t> Write() const;

    // A blank map of the given size (all layers 0).
    MapRecord() = default;
    MapRecord(uint16_t number, std::string name, int32_t width, int32_t height);

    uint16_t Number = 0;
    std::string Name;
    int32_t Width = 0, Height = 0;
    uint16_t Music = 0;
    std::array<std::vector<int32_t>, 4> Layers;  // layer n at Layers[n - 1]; cell (x, y) at (y - 1) * Width + (x - 1)
    std::vector<uint16_t> Building;              // building number per cell, 0 = none
    std::vector<uint8_t> Flags;                  // FlagBlocked, FlagWater
    std::vector<uint8_t> Trigger;                // trigger / zone value per cell
    std::vector<DecorEntry> Decor;
    std::vector<ParticleSource> Particles;

    bool InBounds(int32_t x, int32_t y) const { return x >= 1 && y >= 1 && x <= Width && y <= Height; }
    int32_t Index(int32_t x, int32_t y) const { return (y - 1) * Width + (x - 1); }
    // Cell reads; 0 outside the map.
    int32_t LayerAt(int layer, int32_t x, int32_t y) const;
    uint16_t BuildingAt(int32_t x, int32_t y) const;
    uint8_t FlagsAt(int32_t x, int32_t y) const;
    uint8_t TriggerAt(int32_t x, int32_t y) const;
    bool WaterAt(int32_t x, int32_t y) const { return (FlagsAt(x, y) & FlagWater) != 0; }
    bool BlockedAt(int32_t x, int32_t y) const { return (FlagsAt(x, y) & FlagBlocked) != 0; }
    // Ground kind: 2 = water, 1 = land, 0 = outside.
    int GroundKindAt(int32_t x, int32_t y) const;

    bool operator==(const MapRecord&) const = default;
};

// Trigger values that make a cell safe, and the indoor test.
struct Triggers {
    static bool IsSafe(uint8_t trigger) { return trigger == 4 || trigger == 7 || trigger == 8; }
    static bool IsIndoor(uint8_t trigger) { return trigger == 1 || trigger == 2 || trigger == 4; }
};

}
