#pragma once
// Small helpers the fighting and acting rule files share (Combat.cpp, Actions.cpp, Arena.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game.h"

namespace Morvek::DevServer::Rules {

inline std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

inline void Log(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

inline P::Pos Packed(Place p) { return P::PackedMapPos::Make(p.Map, p.X, p.Y); }
inline Place Unpacked(P::Pos p) { return Place{p.Map(), p.X(), p.Y()}; }

// Tiles between two places of one map (the larger of the two distances); a large number across maps.
inline int Reach(Place a, Place b) {
    if (a.Map != b.Map) return 1 << 20;
    return std::max(std::abs(int(a.X) - int(b.X)), std::abs(int(a.Y) - int(b.Y)));
}

inline Place Ahead(Place p, uint8_t heading) {
    int x = p.X, y = p.Y;
    if (heading == P::Facing::Up) --y;
    else if (heading == P::Facing::Down) ++y;
    else if (heading == P::Facing::Left) --x;
    else if (heading == P::Facing::Right) ++x;
    if (x < 0 || y < 0 || x > 255 || y > 255) return p;
    return Place{p.Map, uint8_t(x), uint8_t(y)};
}

// The heading that looks from `from` toward `to` along the longer axis.
inline uint8_t Toward(Place from, Place to) {
    const int dx = int(to.X) - int(from.X), dy = int(to.Y) - int(from.Y);
    if (std::abs(dx) >= std::abs(dy) && dx != 0) return dx > 0 ? P::Facing::Right : P::Facing::Left;
    return dy < 0 ? P::Facing::Up : P::Facing::Down;
}

} // namespace Morvek::DevServer::Rules
