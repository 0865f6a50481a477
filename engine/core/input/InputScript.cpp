/*
 * Turns the text of an input script into steps sorted by frame and plays them back against the
 * run's frame counter. Parse builds the events in advance and stops at the first bad line. TakeDue
 * then hands out steps from a cursor, _next, that only moves forward, and stops at a wait that has
 * not been met. Heard and Met end such a hold, and _held shifts the later steps by the frames it
 * lasted. TakeDue must therefore be called once per frame of the run, since each call during a
 * hold counts as one held frame.
 */
#include "engine/core/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Utf8.h"
#include "engine/core/input/Key.h"

namespace engine {

namespace {

// The highest frame number a script may use, about 1.1 trillion; a larger one is a parse error.
constexpr long MaxFrame = 1L << 40;

// Cuts the next word off the front of rest and leaves the separator after it in place: " 640 360"
// gives "640" and leaves " 360". The steps that take free text rely on that remaining space. With
// only blanks left, both the word and rest become empty.
std::string_view Word(std::string_view& rest) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    size_t end = rest.find_first_of(" \t", start);
    std::string_view word = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// Accepts a whole decimal number from 0 to max and leaves out untouched on failure. "12a" fails
// because strtol stops at the "a", and a number too big for long comes back as LONG_MAX, which is
// above the limits used here. The copy gives strtol the terminating zero a string_view lacks.
bool Number(std::string_view text, long max, long& out) {
    std::string s(text);
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > max) return false;
    out = v;
    return true;
}

// "Ctrl+Shift+A" into a key event (pressed or released) with its modifiers.
Ref<InputEventKey> KeyEvent(std::string_view chord, bool pressed) {
    auto k = MakeRef<InputEventKey>();
    std::string_view rest = chord;
    // Each pass strips one modifier from the front. "Ctrl++" loses "Ctrl+" and leaves "+", where
    // the loop stops with the plus as the key. An unknown modifier makes the whole chord fail with
    // a null Ref.
    while (true) {
        size_t plus = rest.find('+');
        // A lone "+" or a trailing one is the key itself.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string mod(rest.substr(0, plus));
        std::transform(mod.begin(), mod.end(), mod.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (mod == "ctrl") k->SetCtrlPressed(true);
        else if (mod == "shift") k->SetShiftPressed(true);
        else if (mod == "alt") k->SetAltPressed(true);
        else if (mod == "meta") k->SetMetaPressed(true);
        else return {};
        rest = rest.substr(plus + 1);
    }
    // Names are found whatever their case. Letters have no entry in the name table, so "a" falls
    // through to the next test and becomes the code of "A", 65.
    Key key = FindKeycode(std::string(rest));
    // Letters, digits and signs go by their character, as the key names write them.
    if (key == Key::None && rest.size() == 1 && rest[0] > ' ' && rest[0] < 0x7F) key = Key(std::toupper((unsigned char)rest[0]));
    if (key == Key::None) return {};
    k->SetKeycode(key);
    k->SetPhysicalKeycode(key);
    k->SetPressed(pressed);
    return k;
}

Ref<InputEventMouseButton> MouseButtonEvent(Vector2 at, MouseButton button, bool pressed) {
    auto mb = MakeRef<InputEventMouseButton>();
    mb->SetButtonIndex(button);
    mb->SetPressed(pressed);
    mb->SetPosition(at);
    mb->SetGlobalPosition(at);
    // A press carries its own button's bit in the mask; after the release no button is held.
    mb->SetButtonMask(pressed ? MouseButtonToMask(button) : 0);
    return mb;
}

// Relative and velocity keep their defaults, so the event tells where the pointer is, not how far
// it moved.
Ref<InputEventMouseMotion> MotionEvent(Vector2 at) {
    auto m = MakeRef<InputEventMouseMotion>();
    m->SetPosition(at);
    m->SetGlobalPosition(at);
    return m;
}

} // namespace

Result<InputScript> InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNo = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string at = "line " + std::to_string(lineNo) + ": ";
        std::string_view rest = line;
        std::string_view frameWord = Word(rest);
        // Blank and comment lines were already counted, so error messages keep the file's own line
        // numbers. A "#" starts a comment only as the first character of the first word.
        if (frameWord.empty() || frameWord[0] == '#') continue;
        Step step;
        step.Line = lineNo;
        if (!Number(frameWord, MaxFrame, step.Frame) || step.Frame < 1)
            return Fail(at + "the frame must be a positive number, not '" + std::string(frameWord) + "'");
        std::string_view what = Word(rest);
        // Reads two words off rest as whole pixels from 0 to 65536; negative or fractional
        // coordinates are refused.
        auto point = [&](Vector2& out) {
            long x = 0, y = 0;
            if (!Number(Word(rest), 1 << 16, x) || !Number(Word(rest), 1 << 16, y)) return false;
            out = Vector2(float(x), float(y));
            return true;
        };
        if (what == "key" || what == "press" || what == "release") {
            std::string_view chord = Word(rest);
            Ref<InputEventKey> down = KeyEvent(chord, what != "release");
            if (!down) return Fail(at + "unknown key '" + std::string(chord) + "'");
            step.Events.push_back(down);
            // The chord already parsed once above, so this second event, the release, needs no
            // check.
            if (what == "key") step.Events.push_back(KeyEvent(chord, false));
        } else if (what == "type") {
            // The text is the rest of the line after one separating space.
            std::string_view typed = rest.empty() ? rest : rest.substr(1);
            if (typed.empty()) return Fail(at + "'type' needs the text to type");
            if (!Str::IsValidUtf8(typed)) return Fail(at + "the text to type is not UTF-8");
            // One pressed event per code point, with no keycode and no release. Stepping by the
            // character's byte length keeps a two-byte letter such as "é" as one event.
            for (size_t i = 0; i < typed.size();) {
                Str::Utf8Char c = Str::DecodeUtf8(typed, i);
                auto k = MakeRef<InputEventKey>();
                k->SetPressed(true);
                k->SetUnicode(c.CodePoint);
                step.Events.push_back(k);
                i += c.Length;
            }
        } else if (what == "click" || what == "move") {
            Vector2 p;
            if (!point(p)) return Fail(at + "'" + std::string(what) + "' takes x and y in pixels");
            // A click also moves the pointer first, so the motion reaches the target before the
            // button goes down.
            step.Events.push_back(MotionEvent(p));
            if (what == "click") {
                std::string_view which = Word(rest);
                MouseButton button = MouseButton::Left;
                if (which == "right") button = MouseButton::Right;
                else if (!which.empty() && which != "left") return Fail(at + "a click is left or right, not '" + std::string(which) + "'");
                step.Events.push_back(MouseButtonEvent(p, button, true));
                step.Events.push_back(MouseButtonEvent(p, button, false));
            }
        } else if (what == "wait") {
            auto& until = step.Until;
            // The limit runs from 1 second to a day, 86400 seconds.
            if (!Number(Word(rest), 24 * 3600, until.Seconds) || until.Seconds < 1)
                return Fail(at + "'wait' takes the most seconds to wait, then log, screen or file");
            std::string_view kind = Word(rest);
            if (kind == "log") until.What = Step::Wait::Kind::Log;
            else if (kind == "screen") until.What = Step::Wait::Kind::Screen;
            else if (kind == "file") until.What = Step::Wait::Kind::File, until.Path = std::string(Word(rest));
            else return Fail(at + "a wait is for the log, the screen or a file, not '" + std::string(kind) + "'");
            // Like typed text, the text is the rest of the line after one separating space.
            std::string_view text = rest.empty() ? rest : rest.substr(1);
            if (until.Path.empty() && kind == "file") return Fail(at + "a file wait takes the file, then the text");
            if (text.empty()) return Fail(at + "'wait' needs the text to wait for");
            if (!Str::IsValidUtf8(text)) return Fail(at + "the text to wait for is not UTF-8");
            // Copied because the view points into the caller's text, which may be gone by the time
            // the script runs.
            until.Text = std::string(text);
        } else if (what == "screenshot") {
            std::string_view path = Word(rest);
            if (path.empty()) return Fail(at + "'screenshot' takes a PNG path");
            step.Screenshot = std::string(path);
        } else {
            return Fail(at + "unknown step '" + std::string(what) + "' (key, press, release, type, click, move, screenshot, wait)");
        }
        // The free text of type and wait is still in rest at this point, so those two are exempt.
        // For the others a leftover word is an error, as in "61 move 1 2 3".
        if (what != "type" && what != "wait" && !Word(rest).empty()) return Fail(at + "too many words");
        script._steps.push_back(std::move(step));
    }
    // Lines may be written in any frame order; TakeDue needs them ascending, because it stops at
    // the first step not yet due.
    std::stable_sort(script._steps.begin(), script._steps.end(), [](const Step& a, const Step& b) { return a.Frame < b.Frame; });
    return script;
}

Result<InputScript> InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read the input script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is valid and gives a script with no steps.
    auto parsed = Parse(text.str());
    if (!parsed) return Fail(path + ", " + parsed.ErrorText());
    return parsed;
}

// The returned pointers lead into _steps, so they are good only as long as this script keeps that
// vector.
std::vector<const InputScript::Step*> InputScript::TakeDue(long frame) {
    std::vector<const Step*> due;
    if (_holding) {
        ++_held;
        return due;
    }
    // Held frames are taken off the run's frame. If a wait at frame 95 holds through the calls for
    // 96 to 105, _held is 10, and at run frame 106 the step written for 96 comes due.
    while (_next < _steps.size() && _steps[_next].Frame <= frame - _held) {
        const Step& step = _steps[_next++];
        due.push_back(&step);
        if (step.Until.What == Step::Wait::Kind::None) continue;
        // The line came before the wait was reached, so the wait is passed without holding. The
        // flag is used up, and the next log wait needs a line of its own.
        if (step.Until.What == Step::Wait::Kind::Log && _nextLogWaitHeard) {
            _nextLogWaitHeard = false;
            continue;
        }
        // Later steps stay queued, even those of the same frame. _next already points past the
        // wait, which is why the holding step is found at _next - 1.
        _holding = true;
        break;
    }
    return due;
}

void InputScript::Heard(std::string_view line) {
    // The next wait, holding or ahead: only a log wait hears lines, and only one not met yet.
    size_t at = _holding ? _next - 1 : _next;
    while (at < _steps.size() && _steps[at].Until.What == Step::Wait::Kind::None) ++at;
    // Waits are met strictly in order: while a screen or file wait comes next, a logged line is
    // dropped, even if a later log wait has that text.
    if (at == _steps.size() || _steps[at].Until.What != Step::Wait::Kind::Log) return;
    if (line.find(_steps[at].Until.Text) == std::string_view::npos) return;
    // A hold ends at once; a wait still ahead is only marked, for TakeDue to pass when it gets
    // there.
    if (_holding) Met();
    else _nextLogWaitHeard = true;
}

// The cursor needs no move, since it already stands past the wait. The next TakeDue call carries
// on from there.
void InputScript::Met() {
    _holding = false;
    _nextLogWaitHeard = false;
}

} // namespace engine
