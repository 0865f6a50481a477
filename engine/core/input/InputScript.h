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
//     95 wait 60 log [game] Ana enters the world     hold until a logged line holds the text (seconds at most)
//     96 wait 20 screen Comprar                     ... until a visible label, button, field or menu item
//                                                   shows just that
//     97 wait 60 file /tmp/server.txt Ana signs in   ... until a line of that file holds it
//
// Frames count from 1: a step's events are fed before that frame runs, a screenshot is taken after it. A wait
// holds every later step; frames spent waiting do not count, so the frames of the steps after a wait count from
// the frame it was met. A log wait is also met by a line logged after the wait before it was met (or from the
// start), so a line that comes before its wait is reached is not missed. A wait not met in its seconds fails the
// run.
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
        struct Wait {
            enum class Kind { None, Log, Screen, File } What = Kind::None;
            long Seconds = 0;
            std::string Text;
            std::string Path;  // of a file wait
        } Until;
    };

    // Every step, ordered by frame (lines of one frame keep their order); a failure names the line.
    static Result<InputScript> Parse(std::string_view text);
    static Result<InputScript> Load(const std::string& path);

    const std::vector<Step>& Steps() const { return _steps; }
    // The steps due at the run's `frame`, each returned once, in order. A wait step is returned too, and unless
    // it was met already it holds the script: until Met(), nothing is due and every frame asked for is held.
    std::vector<const Step*> TakeDue(long frame);
    // The wait holding the script, or null.
    const Step* Waiting() const { return _holding ? &_steps[_next - 1] : nullptr; }
    // A logged line: meets the next log wait whose text it holds.
    void Heard(std::string_view line);
    // The holding wait is met (a screen or file wait, which the host looks for).
    void Met();
    // Frames held by waits so far: the run's frame minus these is the script's.
    long HeldFrames() const { return _held; }
    // Steps never reached (the run ended first).
    size_t Left() const { return _steps.size() - _next; }

private:
    std::vector<Step> _steps;
    size_t _next = 0;
    bool _holding = false;
    long _held = 0;
    bool _nextLogWaitHeard = false;  // the next log wait's text came since the wait before it was met
};

} // namespace engine
