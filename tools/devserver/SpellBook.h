#pragma once
// The spells every character of the development server knows, shared by the fights (Combat.cpp) and the
// spell book's own requests (Player.cpp).
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Morvek::DevServer {

struct Spell {
    uint16_t Number;
    const char* Name;
    int32_t Mana, Min, Max;
    int32_t Effect;
    uint16_t Sound;
    bool Self;
    enum { Harm, Heal, Revive } Does;
    uint32_t CooldownMs;
    const char* Description;
};
inline constexpr Spell Book[] = {
    {1, "Dardo mágico", 4, 3, 6, 2, 14, false, Spell::Harm, 1000, "Un dardo de energía que hiere a quien alcanza."},
    {2, "Curar heridas", 10, 12, 20, 3, 12, true, Spell::Heal, 2000, "Cierra las heridas de quien lo lanza."},
    {3, "Bola de fuego", 20, 12, 24, 1, 10, false, Spell::Harm, 3000, "Una esfera de llamas que quema al blanco."},
    {4, "Descarga eléctrica", 14, 8, 16, 4, 13, false, Spell::Harm, 2000, "Un rayo que sacude al blanco."},
    {5, "Resucitar", 30, 0, 0, 6, 19, false, Spell::Revive, 5000, "Devuelve la vida a un fantasma."},
};
inline constexpr size_t BookSlots = 35;

inline const Spell* SpellNumbered(uint16_t number) {
    for (const Spell& s : Book)
        if (s.Number == number) return &s;
    return nullptr;
}

} // namespace Morvek::DevServer
