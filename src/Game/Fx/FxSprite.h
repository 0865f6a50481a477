#pragma once
// A spell or world effect graphic played on a tile for a number of cycles, at 70.6 % opacity, standing on the
// tile's bottom edge; frees itself when its time is over. Used when shader effects are off.
#include <cstdint>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Game {

class FxSprite : public Node2D {
public:
    static constexpr int Z = 1;
    static constexpr float MissingSpeedMs = 500; // one cycle of a graphic the table lacks
    static constexpr int32_t MaxLoops = 50;      // an endless effect ends after 51 cycles here
    static constexpr Color Tint{1, 1, 1, 180.0f / 255.0f};

    // loops: extra cycles the server asks for (negative plays once); (wx, wy): the world tile.
    FxSprite(const Core::Data::GfxTable& gfx, const Core::Data::FxRecord& fx, int32_t loops, int32_t wx, int32_t wy);

    // Cycles played for a loop count, and the life in ms for a cycle speed.
    static int32_t Cycles(int32_t loops);
    uint64_t UntilForTests() const { return _until; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable& _g;
    Core::Data::FxRecord _fx;
    uint64_t _start;
    uint64_t _until;
};

} // namespace Morvek::Game
