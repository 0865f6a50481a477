#pragma once
// The little parchment bubble with three bouncing dots over a player who is typing in the chat. It pops
// in from its tail point (the node's origin) on Restart; its owner hides it when the typing stops.
#include <cstdint>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/StyleBoxFlat.h"

namespace Morvek::Game {

class TypingBalloon : public Node2D {
public:
    static constexpr uint64_t PopMs = 160;
    static constexpr uint64_t CycleMs = 1050;

    void Restart();
    // The bubble shared by every balloon.
    static const Ref<StyleBoxFlat>& Box();
    // The pop-in scale at a time.
    float ScaleAt(uint64_t nowMs) const;
    // A dot's jump 0..1 at a time (0 resting).
    static float Jump(int dot, uint64_t nowMs);

    void _Process(double delta) override;

protected:
    void _Draw() override;

private:
    uint64_t _since = 0;
};

} // namespace Morvek::Game
