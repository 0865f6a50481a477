#pragma once
// The generator's commands, each writing its part of the pack.
#include "PackOut.h"
#include "engine/core/Result.h"
#include <string>

namespace Morvek::Pack {

// The commands: "ui-skin", "import-map", "import-sounds", "import-music", "worldmap", "all", "contact-sheet".
bool IsCommand(const std::string& command);
// Runs one command; fails for an unknown command or with what went wrong while writing.
engine::Result<void> RunCommand(const std::string& command, PackOut& out);

}
