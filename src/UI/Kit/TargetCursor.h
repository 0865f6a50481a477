#pragma once
// The targeting mouse cursor shown while an action waits for a click on the world.
#include <cstdint>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

class TargetCursor {
public:
    static constexpr int Side = 31;           // pixels
    static constexpr Vector2 Hotspot{15, 15};

    static bool On() { return _on; }
    static void Set(bool on);
    // The cursor texture, made once.
    static Ref<Texture2D> Build();
    // How many times the texture was made (tests).
    static int BuildsForTests() { return _builds; }

    // RGBA8 rows top to bottom: a ring with a cross and a centre dot in `mark`, outlined in `backing`.
    static std::vector<uint8_t> MarkPixels(uint32_t mark, uint32_t backing);

private:
    static inline bool _on = false;
    static inline int _builds = 0;
};

}
