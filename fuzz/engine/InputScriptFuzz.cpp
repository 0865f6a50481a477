// The host's input script is a file the user hands it: any text parses to steps or to an error naming a line.
#include "Core/Data/Splice.h"
#include "engine/core/input/InputScript.h"

#include <string>

namespace {

const std::string Valid = "# a scripted player\n30 type ana@correo.com\n31 key Ctrl+A\n40 press Right\n52 release Right\n"
                          "60 click 640 360 right\n61 move 10 20\n90 screenshot user://shot.png\n";

void Parse(const std::string& text) {
    auto script = engine::InputScript::Parse(text);
    if (!script) {
        if (script.ErrorText().empty()) __builtin_trap();
        return;
    }
    long last = 0;
    for (const auto& step : script->Steps()) {
        if (step.Frame < last) __builtin_trap(); // ordered by frame
        last = step.Frame;
    }
    while (!script->TakeDue(last + 1).empty()) {}
    if (script->Left() != 0) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Parse(std::string(reinterpret_cast<const char*>(data), size));
    Parse(Morvek::Fuzz::Splice(Valid, data, size));
    return 0;
}
