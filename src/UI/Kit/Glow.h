#pragma once
// One shared soft white spot that widgets tint and stretch behind bright things.
#include "Morvek.h"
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
};

}
