#pragma once
// A scripted player for automated runs: key presses, typed text, mouse moves and clicks, and screenshots,
// each at a given frame. One step a line, "<frame> <what> <arguments>"; "#" starts a comment:
//
//     30 type ana@correo.com       characters, as the keyboard's text input sends them
//     31 key Tab                   press and release; modifiers first: "key Ctrl+A"
//     40 press Right               held until a later "release Right"
//     60 click 640 360             left button at the root viewport's pixel; "click 640 360 right"
//     61 move 100 200
//     90 screenshot user://shot.png
//
// Frames count from 1: a step's events are fed before that frame runs, a screenshot is taken after it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/input/InputEvent.h"

namespace engine {

class InputScript {
public:
    struct Step {
        long Frame = 0;
        int Line = 0;
        std::vector<Ref<InputEvent>> Events;  // in order
        std::string Screenshot;               // a path, or empty
    };

    // Every step, ordered by frame (lines of one frame keep their order); a failure names the line.
    static Result<InputScript> Parse(std::string_view text);
    static Result<InputScript> Load(const std::string& path);

    const std::vector<Step>& Steps() const { return _steps; }
    // The steps due at `frame`, each returned once, in order.
    std::vector<const Step*> TakeDue(long frame);
    // Steps never reached (the run ended first).
    size_t Left() const { return _steps.size() - _next; }

private:
    std::vector<Step> _steps;
    size_t _next = 0;
};

} // namespace engine
