#pragma once
// Words floating over a tile whose speaker has no view here: the text pops up from a little below its
// resting line, grows slightly while it rises, stays, fades out and frees itself. Timing follows the
// engine's millisecond clock, not the frame delta.
#include <cstdint>
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::Game {

class FloatingWordsFx : public Node2D {
public:
    FloatingWordsFx(const std::string& text, Color colour, uint64_t lifeMs, uint64_t inMs, uint64_t outMs, float width,
                    float centerX, float bottom, float rise, int32_t fontSize, int32_t outlineSize);

    void Layout(uint64_t now);
    Label* LabelForTests() const { return _label; }
    uint64_t Until() const { return _until; }

    void _Process(double delta) override;

private:
    Label* _label;
    uint64_t _start, _until, _in, _out;
    float _width, _centerX, _bottom, _rise;
};

} // namespace Morvek::Game
