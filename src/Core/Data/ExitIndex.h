#pragma once
// Map exits (exits.json): which cells lead to which place, queried around a place for prefetching.
#include "Core/Data/WorldLayout.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

struct ExitRecord {
    MapPlace From;
    MapPlace To;
    bool operator==(const ExitRecord&) const = default;
};

class ExitIndex {
public:
    static constexpr int32_t PrefetchRadius = 7;
    static engine::Result<ExitIndex> Parse(std::string_view json, const std::string& file = "exits.json");
    static const ExitIndex& Empty();
    std::string Write() const;

    void Add(ExitRecord exit);
    const std::vector<ExitRecord>& Exits() const { return _exits; }
    // The destinations of the exits on the same map within a Chebyshev radius of a place, in file order,
    // each destination once.
    std::vector<MapPlace> Query(MapPlace place, int32_t radius) const;
    // The destination of an exit at exactly that cell, if any.
    const MapPlace* At(MapPlace place) const;

    bool operator==(const ExitIndex& o) const { return _exits == o._exits; }

private:
    std::vector<ExitRecord> _exits;
    std::unordered_map<uint16_t, std::vector<size_t>> _byMap;
};

}
