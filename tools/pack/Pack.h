#pragma once
// The generator's commands, each writing its part of the pack.
#include "PackOut.h"
#include <string>

namespace Morvek::Pack {

// Runs one command ("ui-skin", "import-map", "import-sounds", "import-music", "worldmap", "all",
// "contact-sheet"); false for an unknown command.
bool RunCommand(const std::string& command, PackOut& out);

}
