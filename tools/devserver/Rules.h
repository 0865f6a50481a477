#pragma once
// Small helpers the rule files share (Combat.cpp, Actions.cpp, Arena.cpp, Trade.cpp, Realms.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Models/NumberFormat.h"
#include "Game.h"

namespace Morvek::DevServer::Rules {

inline std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// What a ghost is told when it asks for what only the living may do.
inline const std::string DeadLine = "¡¡Estás muerto!!";

// "1 moneda", "250 monedas", "1.500 monedas": a sum of gold as the console says it.
inline std::string Coins(int64_t n) { return Core::NumberFormat::Grouped(n) + (n == 1 ? " moneda" : " monedas"); }

inline void Log(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

// The pack's figures: bodies below 20 are people who wear a head; from 20 on a body is a whole creature (skeleton,
// goblin, orc, wolf, giant spider, giant rat, bat, spectre, training dummy) drawn with its own head, so it gets none.
constexpr uint16_t FirstCreatureBody = 20;
constexpr uint16_t DummyBody = 28;
inline uint16_t HeadFor(uint16_t body, uint16_t head) { return body >= FirstCreatureBody ? 0 : head; }
// The body of a creature of the world's own kinds by its name (Combat.cpp); 0 for a name it does not know.
uint16_t CreatureBody(const std::string& name);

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
