#pragma once
// The game library's common header: engine names without the prefix, and the game's namespaces.
#include "engine/Engine.h"

namespace Morvek {
using namespace engine;
}
