#pragma once
// A stand-in for the world seen through the in-game frame: grass in a checker of tiles with a path across.
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace kitgallery {

class PlayGround : public Morvek::Control {
protected:
    void _Draw() override {
        using namespace Morvek;
        DrawRect(Rect2({0, 0}, Size()), Color8(58, 92, 44));
        for (int x = 0; x < int(Size().X); x += 64)
            for (int y = 0; y < int(Size().Y); y += 64)
                if ((x / 64 + y / 64) % 2) DrawRect(Rect2(float(x), float(y), 64, 64), Color8(66, 101, 50));
        DrawRect(Rect2(0, Size().Y / 2 - 24, Size().X, 48), Color8(139, 112, 76));
    }
};

} // namespace kitgallery
