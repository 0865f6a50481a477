#pragma once
// One shared soft white spot that widgets tint and stretch behind bright things.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

class Glow {
public:
    static constexpr int Side = 64; // pixels

    // The cached texture, built on the first call and kept for good.
    static const Ref<Texture2D>& Texture();
    // A new radial disc: opaque white in the centre, alpha 0.4 at 40 % of the radius, clear at the edge.
    static Ref<Texture2D> Make();
    // A radial spot of one colour: `inner` alpha at `from`, `mid` alpha at `midOffset` of the way to `to`, clear
    // there; side x side pixels, points in texture coordinates.
    static Ref<Texture2D> Radial(Color colour, float inner, float midOffset, float mid, int side, Vector2 from, Vector2 to);
};

}
