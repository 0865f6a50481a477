#pragma once
// Deterministic sample values for every field of every message, filled through the same field lists the codec
// uses, so a new message or field is covered without a test edit.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <limits>

namespace Morvek::Core::Protocol::Testing {

// A small deterministic generator (splitmix64).
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }

private:
    std::uint64_t _state;
};

template <class T> void Fill(SampleRandom& rng, T& v);

inline void FillText(SampleRandom& rng, std::string& s) {
    static const char* const pieces[] = {"a", "Z", "7", " ", "ñ", "á", "€", "😀", "Ü", "[", "\"", ""};
    s.clear();
    std::size_t n = rng.Below(6);
    for (std::size_t i = 0; i < n; ++i) s += pieces[rng.Below(std::size(pieces))];
}

template <class T> void Fill(SampleRandom& rng, T& v) {
    if constexpr (std::is_same_v<T, bool>) v = rng.Below(2) == 1;
    else if constexpr (std::is_integral_v<T>) {
        // Mix small values with the extremes, where sign and width mistakes show.
        switch (rng.Below(4)) {
        case 0: v = std::numeric_limits<T>::min(); break;
        case 1: v = std::numeric_limits<T>::max(); break;
        default: v = static_cast<T>(rng.Next()); break;
        }
    } else if constexpr (std::is_same_v<T, f32>) v = static_cast<f32>(static_cast<std::int32_t>(rng.Next())) / 1024.0f;
    else if constexpr (std::is_same_v<T, PackedMapPos>) v.Value = static_cast<u32>(rng.Next());
    else if constexpr (std::is_same_v<T, Facing>) v.Value = static_cast<u8>(1 + rng.Below(4));
    else if constexpr (std::is_same_v<T, Str>) FillText(rng, v);
    else if constexpr (IsList<T>::value) {
        v.resize(rng.Below(4));
        for (auto& e : v) Fill(rng, e);
    } else if constexpr (IsOpt<T>::value) {
        if (rng.Below(2)) {
            v.emplace();
            Fill(rng, *v);
        } else v.reset();
    } else if constexpr (IsArray<T>::value) {
        for (auto& e : v) Fill(rng, e);
    } else {
        VisitFields(v, [&rng](std::string_view, auto& f) { Fill(rng, f); });
    }
}

} // namespace Morvek::Core::Protocol::Testing
